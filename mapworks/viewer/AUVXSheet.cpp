/*
 * Assembles the three pages into one sheet and turns its OK button into an export command. SetFile
 * hands the same open file to each page, and OnCommand flushes edits, lets the base class close
 * the sheet, then exports by path.
 */
#include "viewer/AUVXSheet.h"

#include "export/ExportEntries.h"


AUVXSheet::AUVXSheet(const CString& title, CWnd* parent) : CPropertySheet(title.GetString(), parent) {
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  AddPage(&page1);
  AddPage(&page2);
  AddPage(&page3);
  exporter = [](const CString& p) { return Convert_ZID_FITS(p); };
}

void AUVXSheet::SetFile(AUVXFile* file) {
  page1.SetFile(file);
  page2.SetFile(file);
  page3.SetFile(file);
}

BOOL AUVXSheet::OnInitDialog() {
  CPropertySheet::OnInitDialog();
  if (CWnd* ok = GetDlgItem(IDOK)) ok->SetWindowText("&In to FITS...");
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->SetWindowText("&Close");
  // "&Close" is the default button: Enter closes the viewer.
  if (CWnd* ok = GetDlgItem(IDOK)) ok->SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  return TRUE;
}

LRESULT AUVXSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The dialog manager asks for the default button when Enter is pressed; this answer keeps it on
  // Close, whatever the base class would say.
  if (message == DM_GETDEFID) return MAKELRESULT(IDCANCEL, DC_HASDEFID);
  return CPropertySheet::WindowProc(message, wParam, lParam);
}

BOOL AUVXSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  bool ok = LOWORD(wParam) == IDOK;
  // The export reads the file: the pending edits of the pages go into it first.
  if (ok) {
    page1.CommitHeaderEdits();
    page3.WriteBack();
  }
  BOOL r = CPropertySheet::OnCommand(wParam, lParam);
  // The base call sets m_nResult, so the export runs only once the sheet has accepted IDOK.
  if (ok && m_nResult == IDOK && exporter) exportResult = exporter(path);
  return r;
}
