/*
 * Lets the user mark telescopes in a catalogue that is shared with the caller by pointer, so marks
 * and edits reach the caller directly. The button handlers run the edit dialog and pass its result
 * to AddEntry, EditEntry or DeleteEntry. These change the list, bring the table and its selection
 * up to date and write the file. The list is sorted at the start and again after an edit, so that
 * Find can supply positions in it.
 */
#include "page1/AMTlscSelectDlg.h"

#include <platcore/uihooks.h>

#include "model/Catalogues.h"
#include "page1/AMTlscEditDlg.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(AMTlscSelectDlg, CDialog)
  ON_EN_CHANGE(IDC_SEL_SEARCH, OnSearch)
  ON_BN_CLICKED(IDC_SEL_ADD, OnAdd)
  ON_BN_CLICKED(IDC_SEL_EDIT, OnEdit)
  ON_BN_CLICKED(IDC_SEL_DELETE, OnDelete)
END_MESSAGE_MAP()

BOOL AMTlscSelectDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Sorting comes before the table is filled, since the table shows entries by their index.
  catalogue->Sort();
  catalogue->ClearMarks();
  table.SetCatalogue(catalogue);
  table.UpDateControl("", this, IDC_PLACE1021, WS_CHILD | WS_BORDER | WS_TABSTOP | WS_HSCROLL);
  table.SelectIndex(0);
  return TRUE;
}

void AMTlscSelectDlg::WriteCatalogue() {
  if (!skysim::WriteTelescopes(filePath, *catalogue)) AfxMessageBox("err telescope file", MB_OK);
}

void AMTlscSelectDlg::Rebuild(int select) {
  table.SetCatalogue(catalogue);
  table.SelectIndex(select);
  if (table.m_hWnd) table.Invalidate(FALSE);
}

void AMTlscSelectDlg::OnSearch() {
  CString text;
  GetDlgItemText(IDC_SEL_SEARCH, text);
  int index = 0;
  catalogue->Find(text, CString(), index);
  // Find can give a position past the end, which is moved to the last entry. An empty catalogue
  // gives -1, which SelectIndex ignores.
  table.SelectIndex(index >= catalogue->count() ? catalogue->count() - 1 : index);
}

int AMTlscSelectDlg::AddEntry(const AMTlscInfoItem& entry) {
  int index = 0;
  // When nothing matches, index is where the new entry is inserted. When an entry matches, it is
  // overwritten only after the user agrees.
  if (!catalogue->Find(entry.name, entry.idName, index)) {
    AMTlscInfoItem t = entry;
    t.mark = 0;
    catalogue->InsertAt(index, t);
    Rebuild(index);
    WriteCatalogue();
    return index;
  }
  if (AfxMessageBox(IDS_TLSC_EXISTS, MB_YESNO | MB_ICONQUESTION) != IDYES) return -1;
  AMTlscInfoItem& old = (*catalogue)(index);
  // The mark belongs to the current choice rather than to the edited data, so it is carried over.
  const int mark = old.mark;
  old = entry;
  old.mark = mark;
  table.SelectIndex(index);
  if (table.m_hWnd) table.Invalidate(FALSE);
  // The overwritten entry is kept in the file as well, or the next start would bring the old one back.
  WriteCatalogue();
  return index;
}

void AMTlscSelectDlg::EditEntry(int index, const AMTlscInfoItem& entry) {
  if (index < 0 || index >= catalogue->count()) return;
  const int mark = (*catalogue)(index).mark;
  (*catalogue)(index) = entry;
  (*catalogue)(index).mark = mark;
  // A changed name can move the entry, so it is looked up again to select it at its new place.
  catalogue->Sort();
  int at = 0;
  catalogue->Find(entry.name, entry.idName, at);
  Rebuild(at);
  WriteCatalogue();
}

void AMTlscSelectDlg::DeleteEntry(int index) {
  if (index < 0 || index >= catalogue->count()) return;
  catalogue->DeleteItems(index, 1);
  // After the last of 5 entries is deleted, index 4 becomes 3.
  Rebuild(index >= catalogue->count() ? catalogue->count() - 1 : index);
  WriteCatalogue();
}

void AMTlscSelectDlg::OnAdd() {
  AMTlscEditDlg dlg(this);
  if (dlg.DoModal() == IDOK) AddEntry(dlg.item);
}

void AMTlscSelectDlg::OnEdit() {
  const int index = table.SelectedIndex();
  if (index < 0) return;
  AMTlscEditDlg dlg(this);
  // The dialog works on its own copy, so Cancel leaves the catalogue as it was.
  dlg.item = (*catalogue)(index);
  if (dlg.DoModal() == IDOK) EditEntry(index, dlg.item);
}

// With no entry selected the index is -1, which DeleteEntry ignores.
void AMTlscSelectDlg::OnDelete() { DeleteEntry(table.SelectedIndex()); }

void AMTlscSelectDlg::OnOK() {
  // One marked entry is enough to close; without any, the dialog stays open.
  for (int i = 0; i < catalogue->count(); ++i)
    if ((*catalogue)(i).mark) {
      CDialog::OnOK();
      return;
    }
  AfxMessageBox(IDS_NO_TLSC_MARKED, MB_OK);
}
