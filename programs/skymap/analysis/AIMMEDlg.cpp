/*
 * Runs the MME job on a worker thread while the dialog stays responsive. OnExecute moves the
 * fields into job and starts the thread, Working calls RunMME with a DialogReport that sends
 * progress to the controls, and EndThread restores the buttons and closes the dialog after a
 * successful run. Break only raises stopFlag, which the run polls through the report, so the
 * dialog remains open until the worker has come back.
 */
#include "analysis/AIMMEDlg.h"

#include <colour/HLS.h>
#include <platcore/uihooks.h>
#include <platgui/CButton.h>
#include <platgui/CFileDialog.h>
#include <platgui/commctrl.h>

IMPLEMENT_DYNAMIC(AIMMEDlg, AThreadDialog)

BEGIN_MESSAGE_MAP(AIMMEDlg, AThreadDialog)
  ON_BN_CLICKED(IDC_EXECUTE, OnExecute)
  ON_BN_CLICKED(IDC_USE_SEFD, OnUseSEFD)
  ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

namespace {

// The dialog's controls, reached from the worker by sent messages only.
class DialogReport : public AMMEReport {
public:
  DialogReport(HWND dlg, const int32_t* stop) : dlg_(dlg), stop_(stop) {}
  void ProgressText(const CString& s) override { text(AIMMEDlg::IDC_PROGRESS, s); }
  void Progress(int p) override { ::SendMessage(::GetDlgItem(dlg_, AIMMEDlg::IDC_PROGRESS), PBM_SETPOS, p, 0); }
  void IterationText(const CString& s) override { text(AIMMEDlg::IDC_ITERATION, s); }
  void PointsText(const CString& s) override { text(AIMMEDlg::IDC_POINTS, s); }
  // Shown by the GUI thread; the worker waits for the answer.
  void Message(const CString& s) override { AfxMessageBox(s, MB_OK); }
  bool StopRequested() override { return *stop_ != 0; }

private:
  // SendMessage returns after the GUI thread has handled the text, so the string needs to live
  // only for this call. It also means the GUI thread must keep handling messages during a run.
  void text(int id, const CString& s) { ::SendMessage(::GetDlgItem(dlg_, id), WM_SETTEXT, 0, (LPARAM)(const char*)s); }
  HWND dlg_;
  const int32_t* stop_;
};

}  // namespace

AIMMEDlg::AIMMEDlg(CWnd* parent) : AThreadDialog(IDD, parent) {
  autoMode = 0;
  priority = THREAD_PRIORITY_ABOVE_NORMAL;
}

BOOL AIMMEDlg::OnInitDialog() {
  // The base call comes first: its data exchange attaches progress and sefdText and loads the
  // check box that EnableSEFD reads.
  AThreadDialog::OnInitDialog();
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  progress.Set_G_G_StyleBar(HLS_TRANSFORM(face, -20, 0));
  sefdText.SetBkColor(HLS_TRANSFORM(face, 50, 0));
  SetDlgItemText(IDC_SEFD_PATH, job.sefdPath);
  EnableSEFD();
  return TRUE;
}

void AIMMEDlg::DoDataExchange(CDataExchange* pDX) {
  AThreadDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PROGRESS, progress);
  DDX_Control(pDX, IDC_SEFD_PATH, sefdText);
  DDX_Text(pDX, IDC_FLUX, job.flux);
  // Zero and negative values are refused. For alpha1 these are also the bounds within which the
  // engine keeps it while searching.
  DDV_MinMaxDouble(pDX, job.flux, 1e-20, 1e20);
  DDX_Text(pDX, IDC_ALPHA1, job.alpha1);
  DDV_MinMaxDouble(pDX, job.alpha1, 1e-20, 1e20);
  DDX_Text(pDX, IDC_ALPHA2, job.alpha2);
  DDV_MinMaxDouble(pDX, job.alpha2, 1e-20, 1e20);
  DDX_Check(pDX, IDC_USE_SEFD, job.useSEFD);
}

void AIMMEDlg::EnableSEFD() {
  // Reads the button rather than job.useSEFD, which changes only at the next data exchange.
  const BOOL on = IsDlgButtonChecked(IDC_USE_SEFD) == BST_CHECKED;
  GetDlgItem(IDC_BROWSE)->EnableWindow(on);
  GetDlgItem(IDC_SEFD_PATH)->EnableWindow(on);
}

void AIMMEDlg::OnUseSEFD() { EnableSEFD(); }

void AIMMEDlg::OnBrowse() {
  CFileDialog dlg(FALSE, "*.txt", job.sefdPath.IsEmpty() ? ".txt" : (const char*)job.sefdPath, OFN_HIDEREADONLY,
                  "SEFD text file (*.txt)|*.txt|All files (*.*)|*.*||", this);
  if (dlg.DoModal() != IDOK) return;
  job.sefdPath = dlg.GetPathName();
  SetDlgItemText(IDC_SEFD_PATH, job.sefdPath);
}

void AIMMEDlg::OnExecute() {
  // The running test comes first so that no exchange rewrites job while the worker reads it.
  if (running || !UpdateData(TRUE)) return;
  GetDlgItem(IDC_EXECUTE)->EnableWindow(FALSE);
  SetDlgItemText(IDCANCEL, "Break");
  if (!StartThread()) {
    SetDlgItemText(IDCANCEL, "Close");
    GetDlgItem(IDC_EXECUTE)->EnableWindow(TRUE);
  }
}

int AIMMEDlg::Working() {
  DialogReport report(m_hWnd, &stopFlag);
  // RunMME returns 0 for success, the thread code expects 1. A stopped run counts as not done, so
  // EndThread leaves the dialog open for another try.
  return RunMME(job, report) == 0 ? 1 : 0;
}

void AIMMEDlg::EndThread(int done) {
  AThreadDialog::EndThread(done);
  result = done ? 0 : 1;
  SetDlgItemText(IDCANCEL, "Close");
  GetDlgItem(IDC_EXECUTE)->EnableWindow(TRUE);
  progress.SendMessage(PBM_SETPOS, 0, 0);
  progress.SetWindowText("");
  if (done) EndDialog(IDOK);
}

void AIMMEDlg::OnCancel() {
  if (running) {
    // Returns without waiting for the worker: its sent messages need this thread, and a wait here
    // could block both.
    stopFlag = 1;
    return;
  }
  EndDialog(IDCANCEL);
}
