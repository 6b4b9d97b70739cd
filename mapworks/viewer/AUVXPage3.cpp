/*
 * Runs the record page, where three grids show the record list, the values and the header. A list
 * selection comes back through onRecord to ShowRecord, which writes pending edits before moving
 * the other two grids. Mode and source changes rebuild only the list, from an ID looked up in
 * sources. SetFile must run before the dialog is created, because OnInitDialog fills the source
 * combo once from what SetFile read.
 */
#include "viewer/AUVXPage3.h"

#include <memory>

#include "zid/AUVXFile.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXTable.h"

BEGIN_MESSAGE_MAP(AUVXPage3, CPropertyPage)
ON_BN_CLICKED(AUVXPage3::IDC_ALL, OnMode)
ON_BN_CLICKED(AUVXPage3::IDC_ONE_SOURCE, OnMode)
ON_CBN_SELCHANGE(AUVXPage3::IDC_SOURCE, OnSource)
ON_CBN_SELCHANGE(AUVXPage3::IDC_DATA_AS, OnDataAs)
ON_WM_DESTROY()
END_MESSAGE_MAP()

AUVXPage3::AUVXPage3() : CPropertyPage((UINT)IDD) {}

void AUVXPage3::SetFile(AUVXFile* f) {
  file = f;
  // Both tables are deleted on return, so nothing built from them here may keep pointing into
  // them.
  std::unique_ptr<AUVXTable> su(f ? f->GetTable("SU") : nullptr), nx(f ? f->GetTable("NX") : nullptr);
  sources = AUVXSources();
  if (su) sources.Init(*su);
  firstSource = sources.count() > 0 ? sources(0).ID : 0;
  currentSource = 0;
  mode = 0;
  list.SetParameters(nx ? new AUVXPosition(*nx) : nullptr, f ? f->count() : 0, firstSource, mode);
  // The callback captures this; the list is a member, so it does not outlive the page.
  list.onRecord = [this](int n) { ShowRecord(n); };
  values.SetParameters(f);
  header.SetParameters(f);
  if (f && f->count() > 0) {
    header.Load(0);
    values.Load(0);
  }
}

void AUVXPage3::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  // The radio group starts at IDC_ALL: its first button gives mode 0, the next one 1.
  DDX_Radio(pDX, IDC_ALL, mode);
}

BOOL AUVXPage3::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  for (int k = 0; k < sources.count(); ++k) {
    CString name = sources(k).Name();
    SendDlgItemMessage(IDC_SOURCE, CB_ADDSTRING, 0, (LPARAM)name.GetString());
  }
  // OnSource uses the combo index directly as an index into sources, so the combo has to keep the
  // order of insertion.
  SendDlgItemMessage(IDC_SOURCE, CB_SETCURSEL, 0, 0);
  if (CWnd* w = GetDlgItem(IDC_SOURCE)) w->EnableWindow(FALSE);
  if (sources.count() <= 1)
    for (int id : {IDC_ALL, IDC_ONE_SOURCE})
      if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
  // The order matters: OnDataAs turns index 1, amplitude and phase, into SetMode's true.
  for (const char* t : {"Real, Imag", "Amplitude, phase"}) SendDlgItemMessage(IDC_DATA_AS, CB_ADDSTRING, 0, (LPARAM)t);
  SendDlgItemMessage(IDC_DATA_AS, CB_SETCURSEL, 0, 0);
  list.UpDateControl("", this, IDC_RECORDS, WS_BORDER | WS_GROUP | WS_TABSTOP);
  values.UpDateControl("", this, IDC_VALUES, WS_BORDER | WS_GROUP | WS_TABSTOP);
  header.UpDateControl("", this, IDC_HEADER, WS_BORDER | WS_GROUP | WS_TABSTOP);
  return TRUE;
}

int AUVXPage3::WriteBack() {
  int ok = header.WriteBack();
  // The values are written first in this expression, so a failed header write does not skip them.
  return values.WriteBack() && ok;
}

int AUVXPage3::ShowRecord(int n) {
  // Both grids must already be on n to skip the work; if only one is, the record is loaded again.
  if (n == values.Record() && n == header.Record()) return 1;
  WriteBack();
  // A record that cannot be reached leaves the shown one, and the list goes back to its row.
  if (!viewer::CanShowRecord(file, n) || !header.Load(n) || !values.Load(n)) {
    int row = list.RowOf(values.Record());
    if (row > 0) list.SelectRow(row);
    return 0;
  }
  return 1;
}

void AUVXPage3::Reload() {
  int n = values.Record();
  if (n < 0) return;
  header.Load(n);
  values.Load(n);
}

void AUVXPage3::OnMode() {
  // UpdateData overwrites mode through DoDataExchange, so the old value is saved first to detect a
  // real change.
  int old = mode;
  if (!UpdateData(TRUE)) return;
  if (CWnd* w = GetDlgItem(IDC_SOURCE)) w->EnableWindow(mode == 1);
  if (mode == old) return;
  // With no sources the index 0 is out of range, and firstSource, then 0, is used.
  int source = currentSource >= 0 && currentSource < sources.count() ? sources(currentSource).ID : firstSource;
  list.Rebuild(source, mode, values.Record());
}

void AUVXPage3::OnSource() {
  int k = (int)SendDlgItemMessage(IDC_SOURCE, CB_GETCURSEL, 0, 0);
  if (k < 0 || k >= sources.count() || k == currentSource) return;
  currentSource = k;
  list.Rebuild(sources(k).ID, mode, -1);
}

void AUVXPage3::OnDataAs() {
  values.SetMode((int)SendDlgItemMessage(IDC_DATA_AS, CB_GETCURSEL, 0, 0) == 1);
}

void AUVXPage3::OnDestroy() {
  // Edits are written before the base class handles the destruction of the page.
  WriteBack();
  CPropertyPage::OnDestroy();
}
