/*
 * Serves a source table from bit arrays and a source list that it only points to, so these must
 * stay alive while the table is in use. An index out of range reads as an empty name, ID 0 and no
 * mark.
 */
#include "pages/AmpfixPage6SrcTbl.h"

#include <zid/AUVXSources.h>

void AmpfixPage6SrcTbl::Connect(ABitArray* marks, ABitArray* valid, AUVXSources* sources) {
  m_marks = marks, m_valid = valid, m_sources = sources;
  SetParameters(sources ? sources->count() : 0, colNumber | colName | colID | optExtendable, 1);
}

int AmpfixPage6SrcTbl::nSelected() {
  int n = 0;
  for (int i = 0; m_marks && i < m_marks->count(); ++i) n += GetCheck(i);
  return n;
}

CString AmpfixPage6SrcTbl::GetName(int index) {
  return m_sources && index >= 0 && index < m_sources->count() ? (*m_sources)(index).Name() : CString();
}

int AmpfixPage6SrcTbl::GetID(int index) {
  return m_sources && index >= 0 && index < m_sources->count() ? (*m_sources)(index).ID : 0;
}

int AmpfixPage6SrcTbl::GetCheck(int index) {
  return m_marks && index >= 0 && index < m_marks->count() ? (*m_marks)(index) : 0;
}

void AmpfixPage6SrcTbl::SetCheck(int index, int on) {
  // Clearing a mark is allowed even for a source that is not valid; only setting one needs
  // validity.
  if (m_marks && index >= 0 && index < m_marks->count() && (on == 0 || IsValidSource(index)))
    (*m_marks)(index, on ? 1 : 0);
}

int AmpfixPage6SrcTbl::IsValidSource(int index) {
  if (!m_valid) return 1;
  return index >= 0 && index < m_valid->count() ? (*m_valid)(index) : 0;
}
