/*
 * Lists the tables in the file's directory and shows the chosen one in two grids, one for its
 * cells and one for its keywords. SetFile loads the directory and the first table, OnInitDialog
 * then fills the list box, and a new choice there goes through ShowTable. The page owns the loaded
 * table while the grids are handed a plain pointer to it.
 */
#include "viewer/AUVXPage2.h"

#include <platgui/CListBox.h>

#include "zid/AUVXFile.h"
#include "zid/AUVXTable.h"
#include "zid/ZIDLayout.h"

BEGIN_MESSAGE_MAP(AUVXPage2, CPropertyPage)
ON_LBN_SELCHANGE(AUVXPage2::IDC_TABLES, OnTableChange)
END_MESSAGE_MAP()

AUVXPage2::AUVXPage2() : CPropertyPage((UINT)IDD) {}

AUVXPage2::~AUVXPage2() = default;

CString AUVXPage2::EntryText(int id) {
  CString s = (id & zid::kSuiteTable) ? "Qel  " : "FITS ";
  // The low byte is the first letter: 0x4E41 gives "AN". A zero byte is left out.
  for (char c : {(char)(id & 0xFF), (char)((id >> 8) & 0xFF)})
    if (c) s += c;
  return s;
}

void AUVXPage2::SetFile(AUVXFile* f) {
  file = f;
  shown.reset();
  current = -1;
  if (!f || !directory.Load(*f)) directory = AUVXTableHeader();
  if (!ShowTable(0)) {
    // Without a new table the grids must let go of the one just freed.
    cells.SetParameters(nullptr);
    keywords.SetParameters(nullptr);
  }
}

int AUVXPage2::ShowTable(int k) {
  if (!file || k < 0 || k >= directory.count()) return 0;
  const AUVXTableItem e = directory(k);
  std::unique_ptr<AUVXTable> t(new AUVXTable);
  // The table is loaded and its code compared with the directory entry before anything shown is
  // replaced, so a failure keeps the old table.
  if (!file->Seek(e.offset()) || !t->Load(*file->GetFile(), e.size()) || t->code() != (e.id() & 0xFFFF)) return 0;
  // The grids point at the new table before the old one goes.
  cells.SetParameters(t.get());
  keywords.SetParameters(t.get());
  shown = std::move(t);
  current = k;
  return 1;
}

BOOL AUVXPage2::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  cells.UpDateControl("", this, IDC_CELLS, WS_BORDER | WS_GROUP | WS_TABSTOP);
  keywords.UpDateControl("", this, IDC_KEYWORDS, WS_BORDER | WS_GROUP | WS_TABSTOP);
  for (int k = 0; k < directory.count(); ++k) {
    CString line = EntryText(directory(k).id());
    SendDlgItemMessage(IDC_TABLES, LB_ADDSTRING, 0, (LPARAM)line.GetString());
  }
  if (current >= 0) SendDlgItemMessage(IDC_TABLES, LB_SETCURSEL, (WPARAM)current, 0);
  return TRUE;
}

void AUVXPage2::OnTableChange() {
  int k = (int)SendDlgItemMessage(IDC_TABLES, LB_GETCURSEL, 0, 0);
  // The list box returns -1 when no line is selected.
  if (k < 0 || k == current) return;
  // A table that cannot be read leaves the shown one and its line selected.
  if (!ShowTable(k) && current >= 0) SendDlgItemMessage(IDC_TABLES, LB_SETCURSEL, (WPARAM)current, 0);
}
