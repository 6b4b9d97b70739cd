/*
 * Corrects the records of checked sources in place through the gain list; Working returns 1 on
 * every path, so a record it passes over is still copied.
 */
#include "tasks/AmpfixTask8Work2ZID.h"

#include <gains/AGainArray.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXSources.h>

int AmpfixTask8Work2ZID::Init() {
  if (m_gains) m_gains->BuildIndex();
  return 1;
}

int AmpfixTask8Work2ZID::Working(AUVXGroup& group, AUVXVisibility& vis, int) {
  if (!m_gains || !m_fq || !m_sources || !m_checks) return 1;
  const int k = m_sources->IndexForID(group.source);
  if (k < 0 || k >= m_checks->count() || !(*m_checks)(k)) return 1;
  m_gains->Linear(group, vis, *m_fq, srcId, 0, 1, m_dataStokes, m_gainStokes);
  return 1;
}
