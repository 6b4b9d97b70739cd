/*
 * Collects paths and parameters and runs the filling on a worker thread. OnRun pulls the fields
 * into m_params, checks the paths and starts the thread; Working copies m_params and calls
 * RunGapfill with hooks that lead back to the status line, the bars and the graph dialog. Stopping
 * goes through stopFlag and the graph box through m_graphOn, which the worker reads while the
 * window may change them. The settings file is read at the start and written when the dialog
 * closes.
 */
#include "CGapfillDlg.h"

#include <foundation/Convert.h>
#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <platcore/uihooks.h>
#include <platgui/winapi.h>

#include "AINGraphDlg.h"
#include "GapfillSettings.h"
#include "res/resource.h"

namespace {
const char kFilter[] = "Qel file (*.ZID)|*.zid|All files (*.*)|*.*||";
}

BEGIN_MESSAGE_MAP(CGapfillDlg, AThreadDialog)
  ON_BN_CLICKED(IDC_RUN, OnRun)
  ON_BN_CLICKED(IDC_INPUT_BROWSE, OnBrowseInput)
  ON_BN_CLICKED(IDC_OUTPUT_BROWSE, OnBrowseOutput)
  ON_BN_CLICKED(IDC_GRAPH, OnGraphClick)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CGapfillDlg::CGapfillDlg(CWnd* parent) : AThreadDialog(IDD_GAPFILL_DIALOG, parent), settingsPath(GapfillSettingsPath()) {
  autoMode = 0;
}

BOOL CGapfillDlg::OnInitDialog() {
  AThreadDialog::OnInitDialog();
  m_hIcon = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
  if (m_hIcon) {
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
  }
  for (AProgressCtrl& b : m_bars) {
    b.Set_XP_StyleBar();
    b.DeleteBorderAround(0);
    b.SetRange(0, 100);
  }
  ReadGapfillSettings(settingsPath, m_input, m_output);
  ShowPaths();
  FillStep();
  return TRUE;
}

void CGapfillDlg::DoDataExchange(CDataExchange* pDX) {
  AThreadDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BAR_BASELINES, m_bars[0]);
  DDX_Control(pDX, IDC_BAR_RESORT, m_bars[1]);
  GapfillParams& p = m_params;
  DDX_Text(pDX, IDC_Q, p.Q);
  DDV_MinMaxInt(pDX, p.Q, 1, 1000000);
  DDX_Text(pDX, IDC_AMIN, p.Amin);
  DDV_MinMaxDouble(pDX, p.Amin, 2, 1000000);
  DDX_Text(pDX, IDC_ITERS, p.Iters);
  DDV_MinMaxInt(pDX, p.Iters, 1, 10000);
  DDX_Check(pDX, IDC_EXTRA, p.Extra);
  DDX_Check(pDX, IDC_GRAPH, p.Graph);
  DDX_Text(pDX, IDC_L0, p.L0);
  DDV_MinMaxInt(pDX, p.L0, 1, 50);
  DDX_Text(pDX, IDC_DT, p.dt);
  // Written as not above 0 so that NaN is caught too; the failure of an earlier field skips this
  // message.
  if (pDX->m_bSaveAndValidate && !pDX->m_bFailed && !(p.dt > 0)) {
    AfxMessageBox("Time step must be positive.", MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
  }
  DDV_MinMaxDouble(pDX, p.dt, 1, 200000);
  DDX_Check(pDX, IDC_AMPPHASE, p.ampPhase);
  m_graphOn = p.Graph;
}

void CGapfillDlg::ShowPaths() {
  if (!m_hWnd) return;
  SetDlgItemText(IDC_INPUT, m_input);
  SetDlgItemText(IDC_OUTPUT, m_output);
}

void CGapfillDlg::FillStep() {
  const double dt = GapfillDefaultStep(m_input);
  // 0 means the file gave no step, so the value already in m_params stays.
  if (dt > 0) m_params.dt = dt;
  if (m_hWnd) SetDlgItemText(IDC_DT, valToStr(m_params.dt));
}

void CGapfillDlg::SetInput(const CString& path) {
  m_input = path;
  // /d/x.zid gives /d/x_apx.zid, replacing an output chosen before.
  m_output = getfPath(path) + getfName(path) + "_apx" + getfExt(path);
  ShowPaths();
  FillStep();
}

void CGapfillDlg::OnBrowseInput() {
  if (running) return;
  CString path = getfPath(m_input) + ".zid";
  if (fnFileDialog1(path, kFilter, "Input ZID file", true, "zid", 0)) SetInput(path);
}

void CGapfillDlg::OnBrowseOutput() {
  if (running) return;
  CString path = getfPath(m_output) + ".zid";
  if (fnFileDialog1(path, kFilter, "Output ZID file", false, "zid", 0)) {
    m_output = path;
    ShowPaths();
  }
}

// Kept apart from m_params so that a click during a run reaches the worker.
void CGapfillDlg::OnGraphClick() { m_graphOn = IsDlgButtonChecked(IDC_GRAPH) ? 1 : 0; }

void CGapfillDlg::OnRun() {
  if (running || !UpdateData(TRUE)) return;
  // Nothing chosen yet: the input is asked for first.
  if (m_input.IsEmpty()) OnBrowseInput();
  // Browsing goes through SetInput, which also fills the output and takes dt from the file after
  // UpdateData, so a step found there is the one used. A cancelled dialog leaves the input empty
  // and ends here.
  if (m_input.IsEmpty() || m_output.IsEmpty()) return;
  if (GapfillSameFile(m_input, m_output)) {
    AfxMessageBox("Output file is the input file.", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  StartThread();
}

void CGapfillDlg::SendAboutStartThread() {
  SetDlgItemText(IDCANCEL, "Break");
  if (CWnd* run = GetDlgItem(IDC_RUN)) run->EnableWindow(FALSE);
}

int CGapfillDlg::Working() {
  GapfillParams p = m_params;
  p.Graph = 1;  // the hook asks the check box
  GapfillHooks h;
  h.status = [this](const CString& s) { SetDlgItemText(IDC_STATUS, s); };
  h.message = [](const CString& m) { AfxMessageBox(m, MB_OK | MB_ICONEXCLAMATION); };
  h.graph = [this](AIDRN& series, const CString& title, const GapfillParams& params) {
    // Returns 1 in either case: 0 would clear Graph inside RunGapfill, and ticking the box again
    // could then bring no more graphs in this run.
    if (!m_graphOn || stopFlag) return 1;
    if (ShowGraph(series, title, params)) return 1;
    // CheckDlgButton sends no click, so m_graphOn is cleared by hand.
    m_graphOn = 0;
    CheckDlgButton(IDC_GRAPH, 0);
    return 1;
  };
  h.baselines = &m_bars[0];
  h.resort = &m_bars[1];
  h.statusWindow = GetDlgItem(IDC_STATUS);
  return RunGapfill(m_input, m_output, p, &stopFlag, h);
}

int CGapfillDlg::ShowGraph(AIDRN& series, const CString& title, const GapfillParams&) {
  AINGraphDlg dlg(series, title, this);
  // The engine waits while this dialog is open.
  return dlg.DoModal() != IDOK;
}

void CGapfillDlg::EndThread(int result) {
  AThreadDialog::EndThread(result);
  SetDlgItemText(IDCANCEL, "Done");
  if (CWnd* run = GetDlgItem(IDC_RUN)) run->EnableWindow(TRUE);
}

void CGapfillDlg::SaveSettings() {
  const AWriteWatch writes;
  const int kept = WriteGapfillSettings(settingsPath, m_input, m_output);
  if (kept < 0) {
    AfxMessageBox(WriteFailureText(settingsPath, writes.Error()), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // A negative result is a failed write and 0 needs no word; the flag keeps this notice to one per
  // dialog.
  if (kept > 0 && !longPathSaid) {
    longPathSaid = 1;
    AfxMessageBox("Paths of 256 characters or more are not stored in gapfill.bin; the old ones are kept.",
                  MB_OK | MB_ICONINFORMATION);
  }
}

// While the worker runs, a close just raises the flag and the window stays; closing again after
// EndThread saves the settings and ends.
void CGapfillDlg::Finish() {
  if (running) {
    stopFlag = 1;
    return;
  }
  SaveSettings();
  EndDialog(IDCANCEL);
}

void CGapfillDlg::OnCancel() { Finish(); }
void CGapfillDlg::OnClose() { Finish(); }
// Return presses "Run", the default button, not a close.
void CGapfillDlg::OnOK() { OnRun(); }
