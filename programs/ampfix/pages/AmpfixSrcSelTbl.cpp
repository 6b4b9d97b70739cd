/*
 * Supplies the rows of a source table from the source list and keeps one tick bit for each. A row
 * number is a position in both, so list and ticks must stay in step; a row outside them reads as
 * an empty name, ID 0 or no tick.
 */
#include "pages/AmpfixSrcSelTbl.h"

#include <zid/AUVXSources.h>

int AmpfixSrcSelTbl::SetParameters(AUVXFile*, AUVXSources* sources) {
  m_sources = sources;
  const int n = sources ? sources->count() : 0;
  m_checks.GrowBy(n);
  for (int i = 0; i < n; ++i) m_checks(i, 1);
  ASourceViewTbl::SetParameters(n, colNumber | colName | colID, 1);
  SetScrollMode(1);
  // Before the window exists there is nothing to rebuild.
  if (m_hWnd) ReConstruct(selection);
  return 1;
}

int AmpfixSrcSelTbl::nSelected() { return m_checks.GetMarks(); }

CString AmpfixSrcSelTbl::GetName(int index) {
  return m_sources && index >= 0 && index < m_sources->count() ? (*m_sources)(index).Name() : CString();
}

int AmpfixSrcSelTbl::GetID(int index) {
  return m_sources && index >= 0 && index < m_sources->count() ? (*m_sources)(index).ID : 0;
}

int AmpfixSrcSelTbl::GetCheck(int index) { return index >= 0 && index < m_checks.count() ? m_checks(index) : 0; }

void AmpfixSrcSelTbl::SetCheck(int index, int on) {
  if (index >= 0 && index < m_checks.count()) m_checks(index, on ? 1 : 0);
}
