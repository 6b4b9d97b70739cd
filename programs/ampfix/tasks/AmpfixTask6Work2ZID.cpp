/*
 * Sorts records during the copy: those of unknown sources or with a failed correction are counted
 * and left out, those of unmarked sources pass unchanged, the rest are corrected.
 */
#include "tasks/AmpfixTask6Work2ZID.h"

#include <zid/AUVXGroup.h>
#include <zid/AUVXSources.h>

#include "tasks/AmpfixPage6GainArray.h"

int AmpfixTask6Work2ZID::Working(AUVXGroup& group, AUVXVisibility& vis, int) {
  if (!m_gains || !m_fq || !m_gains->m_sources || !m_gains->m_marks) return 0;
  const int k = m_gains->m_sources->IndexForID(group.source);
  if (k < 0) return ++dropped, 0;
  if (k >= m_gains->m_marks->count() || !(*m_gains->m_marks)(k)) return 1;
  if (!m_gains->Correct(group, vis, *m_fq, refSource, dataStokes, gainStokes)) return ++dropped, 0;
  return 1;
}
