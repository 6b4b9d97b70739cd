/*
 * Corrects the records of ticked sources in place. A record's source ID is first turned into its
 * index in the source list, because the marks are kept by index.
 */
#include "tasks/AmpfixExtGainWork2ZID.h"

#include <gains/AGainArray.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXSources.h>

int AmpfixExtGainWork2ZID::Init() {
  if (m_gains) m_gains->BuildIndex();
  return 1;
}

int AmpfixExtGainWork2ZID::Working(AUVXGroup& group, AUVXVisibility& vis, int) {
  if (!m_gains || !m_fq || !m_sources || !m_marks) return 1;
  int k = -1;
  for (int i = 0; i < m_sources->count() && k < 0; ++i)
    if ((*m_sources)(i).ID == group.source) k = i;
  if (k < 0 || k >= m_marks->count() || !(*m_marks)(k)) return 1;
  const double t = group.time;
  // Linear takes the time from the group, so it is moved to the gain file's axis for this call
  // alone.
  group.time = t + timeShift;
  m_gains->Linear(group, vis, *m_fq, refSource, useAmpl, usePhase, dataStokes, gainStokes);
  group.time = t;
  return 1;
}
