/*
 * Reads the input's BP table into rows and hands them to the table of choices. Without such a
 * table Setup returns 0 and the page's grid is never created.
 */
#include "pages/AmpfixPage10.h"

#include <zid/AUVXFile.h>

#include "res/resource.h"

AmpfixPage10::AmpfixPage10() : AmpfixPage(IDD_PAGE10, 10) {}

int AmpfixPage10::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  m_bpTable.reset(file ? file->GetTable("BP") : nullptr);
  // Emptied before the test below, so no rows of an earlier input remain when this one has no
  // table.
  m_bpRows.Free();
  if (!m_bpTable) return 0;
  LoadBPTable(*m_bpTable, m_bpRows);
  m_table.SetParameters(sources, &m_bpRows);
  return 1;
}

BOOL AmpfixPage10::OnInitDialog() {
  AmpfixPage::OnInitDialog();
  if (m_bpTable) m_table.UpDateControl("", this, IDC_TABLE, WS_CHILD | WS_TABSTOP | 0x800000);
  return TRUE;
}
