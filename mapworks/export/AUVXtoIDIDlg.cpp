/*
 * Runs the FITS-IDI export from a modal dialog. OnOK takes the output name from the controls,
 * starts Worker on a second thread and pumps messages until that thread ends. Both threads share
 * the dialog object: Worker reads zid and outputName, passes on cancel through the link and leaves
 * exportResult, while OnCancel during a run only sets cancel. The owner must set zid first, as
 * OnOK does nothing without it.
 */
#include "export/AUVXtoIDIDlg.h"

#include <platcore/msgqueue.h>
#include <platcore/threads.h>
#include <platcore/uihooks.h>
#include <platgui/gdi.h>

#include "colour/HLS.h"
#include "export/AUVXtoIDI.h"
#include "foundation/FileDialog.h"
#include "zid/AUVXFile.h"

BEGIN_MESSAGE_MAP(AUVXtoIDIDlg, CDialog)
ON_BN_CLICKED(AUVXtoIDIDlg::IDC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

AUVXtoIDIDlg::AUVXtoIDIDlg(CWnd* parent) : CDialog((UINT)IDD, parent) {}

void AUVXtoIDIDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PROGRESS, progress);
  DDX_Text(pDX, IDC_OUTPUT, outputName);
}

BOOL AUVXtoIDIDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  progress.Set_NG_G_StyleBar(HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), -20, 0));
  // The step texts stand on the grey bar: dark text reads there, the highlight white does not.
  progress.textOnColour = GetSysColor(COLOR_BTNTEXT);
  progress.SetRange(0, 100);
  return TRUE;
}

void AUVXtoIDIDlg::OnBrowse() {
  CString path;
  GetDlgItemText(IDC_OUTPUT, path);
  // A save dialog: a new name is what it is for.
  if (fnFileDialog1(path, "IDI-FITS files (*.idifits, *.idi)|*.idifits; *.idi", "Save file", false, "idifits",
                    OFN_HIDEREADONLY))
    SetDlgItemText(IDC_OUTPUT, path);
}

unsigned AUVXtoIDIDlg::Worker(void* self) {
  auto* d = static_cast<AUVXtoIDIDlg*>(self);
  AFWorkLink link;
  link.progress = &d->progress;
  link.text = [d](const CString& s) { d->progress.SetWindowText(s); };
  link.stop = &d->cancel;
  d->exportResult = WriteIDIFile(*d->zid, d->outputName, link);
  // Results 0 and -1 both give exit code 0, so OnOK closes the dialog only after a completed file.
  return d->exportResult == 1;
}

void AUVXtoIDIDlg::OnOK() {
  if (running || !UpdateData(TRUE) || !zid) return;
  progress.SetPos(0);
  progress.ShowWindow(SW_SHOW);
  // Cleared before the thread starts, or a 1 left by an earlier Break would reach the new run.
  cancel = 0;
  exportResult = 0;
  unsigned id = 0;
  HANDLE h = (HANDLE)_beginthreadex(nullptr, 0, &AUVXtoIDIDlg::Worker, this, 0, &id);
  if (!h) {
    progress.ShowWindow(SW_HIDE);
    AfxMessageBox("Error run thread.");
    return;
  }
  running = 1;
  SetDlgItemText(IDCANCEL, "Break");
  GetDlgItem(IDOK)->EnableWindow(FALSE);
  // Each turn waits up to 50 ms and dispatches at most one message, so a click on Break still
  // reaches OnCancel.
  while (::WaitForSingleObject(h, 50) == WAIT_TIMEOUT) {
    MSG msg;
    if (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
    ::Sleep(0);
  }
  DWORD code = 0;
  ::GetExitCodeThread(h, &code);
  ::CloseHandle(h);
  running = 0;
  SetDlgItemText(IDCANCEL, "Close");
  GetDlgItem(IDOK)->EnableWindow(TRUE);
  progress.ShowWindow(SW_HIDE);
  if (code != 0) EndDialog(IDOK);
}

void AUVXtoIDIDlg::OnCancel() {
  // The dialog must outlive the run, because Worker uses its members.
  if (running) {
    cancel = 1;
    return;
  }
  CDialog::OnCancel();
}
