/*
 * Corrects phases only; the result of Linear is handed on, so that 0 leaves the record out and
 * counts it.
 */
#include "tasks/APhCWork2ZID.h"

#include <gains/AGainArray.h>
#include <zid/AUVXFqTbl.h>

int APhCWork2ZID::Init() {
  if (m_gains) m_gains->BuildIndex();
  return 1;
}

int APhCWork2ZID::Working(AUVXGroup& group, AUVXVisibility& vis, int) {
  if (!m_gains || !m_fq) return 0;
  const int ok = m_gains->Linear(group, vis, *m_fq, sourceId, 0, 1, dataStokes, gainStokes);
  if (!ok) ++dropped;
  return ok;
}
