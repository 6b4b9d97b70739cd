/*
 * Loads a whole calibration text into an edit control and writes it back when it was changed. The
 * control is built in OnInitDialog, in the place of a template control, and its modify flag then
 * decides in OnOK whether the file is touched at all.
 */
#include "pages/ATXTEditDlg.h"

#include <string>

#include <foundation/AFile.h>
#include <platcore/files.h>
#include <platcore/uihooks.h>
#include <platgui/gdi.h>
#include <zid/ZIDTransform.h>

#include "res/resource.h"

ATXTEditDlg::ATXTEditDlg(const CString& path, CWnd* parent) : CDialog(IDD_TXT_EDIT, parent), m_path(path) {}

BOOL ATXTEditDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText("Edition of the Calibration File: " + m_path);
  CRect r(0, 0, 100, 100);
  // The template control only supplies the rectangle; it is destroyed before the edit is created
  // under the same id.
  if (CWnd* place = GetDlgItem(IDC_TEXT)) {
    place->GetWindowRect(&r);
    ScreenToClient(&r);
    place->DestroyWindow();
  }
  m_edit.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP | ES_MULTILINE |
                    ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN,
                r, this, IDC_TEXT);
  m_edit.SendMessage(WM_SETFONT, (WPARAM)GetStockObject(SYSTEM_FIXED_FONT), TRUE);
  m_edit.SendMessage(EM_EXLIMITTEXT, 0, 0);  // no limit but the control's largest
  std::string text;
  AFile f;
  if (f.Open(m_path, 0x8000)) {
    const int64_t size = f.GetFileSize();
    if (size > 0) {
      text.resize((size_t)size);
      if (!f.ReadL(text.data(), size)) text.clear();
    }
  }
  m_edit.SetWindowText(text.c_str());
  // Loading is not an edit: without this reset OnOK could take an untouched text for a changed
  // one.
  m_edit.SetModify(FALSE);
  m_edit.SetFocus();
  // FALSE keeps the focus just set on the edit; TRUE would let the dialog move it to its first
  // control.
  return FALSE;
}

void ATXTEditDlg::OnOK() {
  if (m_edit.GetModify()) {
    CString text;
    m_edit.GetWindowText(text);
    // The text goes to a new file beside the old one, which it replaces only once it is whole.
    CString scratch;
    bool saved = false;
    if (zid::CreateScratch(m_path, 0, scratch)) {
      AFile f;
      const std::string& bytes = text.str();
      // Each step runs only if the one before succeeded, so the rename comes after a successful
      // Close. An empty text skips the write and leaves an empty file.
      saved = f.Open(scratch, 0x0001 | 0x8000) && (bytes.empty() || f.WriteL(bytes.data(), (int64_t)bytes.size())) &&
              f.Close() && plat::renameFile(scratch, m_path) == 0;
      if (!saved) plat::removeFile(scratch);
    }
    if (!saved) {
      AfxMessageBox("It is impossible to write file : " + m_path, MB_OK);
      // Returning before CDialog::OnOK keeps the dialog open, so the typed text is not lost.
      return;
    }
  }
  CDialog::OnOK();
}
