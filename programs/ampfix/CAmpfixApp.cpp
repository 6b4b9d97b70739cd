/*
 * Takes the input file from the command line or a file dialog, checks that it opens, and runs the
 * main dialog on it.
 */
#include "CAmpfixApp.h"

#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <platcore/uihooks.h>
#include <zid/AUVXFile.h>

#include "CAmpfixDlg.h"

CString CAmpfixApp::ChooseInput(const CString& arguments) {
  CString path = FirstArgument(arguments);
  if (!path.IsEmpty()) return path;
  path = ".zid";
  if (!fnFileDialog1(path, "ZID files (*.ZID)|*.zid", "Open ZID file", true, "zid", 4100)) return CString();
  return path;
}

bool CAmpfixApp::CheckInput(const CString& path) {
  AUVXFile f;
  if (f.Open(path, 0)) return true;
  AfxMessageBox(CString("Can`t open file : ") + path, MB_OK);
  return false;
}

BOOL CAmpfixApp::InitInstance() {
  CWinApp::InitInstance();
  const CString input = ChooseInput(m_lpCmdLine ? m_lpCmdLine : "");
  if (input.IsEmpty() || !CheckInput(input)) return FALSE;
  CAmpfixDlg dlg;
  dlg.m_input = input;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  // DoModal has already run its own message loop, so FALSE ends the program here instead of
  // starting another.
  return FALSE;
}
