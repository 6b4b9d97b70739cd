/*
 * Takes the path from the command line or an open dialog, checks and reads the file, and runs the
 * viewer's dialog on it. The dialog is modal, so the whole session passes inside InitInstance,
 * which returns FALSE on every path.
 */
#include "CTablepeekApp.h"

#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <platcore/uihooks.h>

#include "AIDIpieFile.h"
#include "CTablepeekDlg.h"

BOOL CTablepeekApp::InitInstance() {
  CWinApp::InitInstance();
  CString path = FirstArgument(m_lpCmdLine ? m_lpCmdLine : "");
  if (path.IsEmpty()) {
    path = ".fits";
    if (!fnFileDialog1(path, "FITS-IDI files (*.idifits,*.fits)|*.idifits;*.fits;*.fts", "Open FITS-IDI file", true,
                       "fits", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY))
      return FALSE;
  }
  // Declared before the dialog, which points to it, and so destroyed after it.
  AIDIpieFile file;
  if (!file.file.Open(path, 0x8000)) {
    AfxMessageBox(CString("Can`t open file: ") + path, MB_OK);
    return FALSE;
  }
  if (!CheckFITSIDI(file.file)) {
    AfxMessageBox(path + " is not FITS-IDI file", MB_OK);
    return FALSE;
  }
  file.ReadHDUs();
  CTablepeekDlg dlg;
  dlg.m_path = path;
  dlg.m_file = &file;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  file.file.Close();
  return FALSE;
}
