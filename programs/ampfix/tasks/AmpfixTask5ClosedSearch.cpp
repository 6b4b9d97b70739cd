/*
 * Hands the loop search the averaged interval's baselines, numbered from 0.
 */
#include "tasks/AmpfixTask5ClosedSearch.h"

#include <zid/AUVXTimeMeanArray.h>

int AmpfixTask5ClosedSearch::GetBaseLines() { return m_mean.count(); }

ABL AmpfixTask5ClosedSearch::GetBase(int i) { return ABL(m_mean.item(i).tlsc1(), m_mean.item(i).tlsc2()); }
