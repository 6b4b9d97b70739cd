/*
 * Collects the search settings, checks them and runs the search on a worker thread. The dialog is
 * itself the RatehuntSearch object, so both threads share its fields: RunSearch fills them before
 * the worker starts, and the running flag keeps the handlers from changing the input or the folder
 * meanwhile. Cancelling during a run only sets breakFlag; RunSearch resets the controls when the
 * worker call returns.
 */
#include "CRatehuntDlg.h"

#include <cmath>

#include <foundation/AFile.h>
#include <foundation/Convert.h>
#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <foundation/RunWorkerThread.h>
#include <platcore/dragdrop.h>
#include <platcore/files.h>
#include <platcore/uihooks.h>
#include <platgui/CPaintDC.h>
#include <platgui/gdi.h>
#include <platgui/winapi.h>
#include <viewer/ViewerEntries.h>

#include "RatehuntGraphDlg.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CRatehuntDlg, CDialog)
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_WM_DROPFILES()
  ON_BN_CLICKED(IDC_INPUT_BROWSE, OnInputBrowse)
  ON_BN_CLICKED(IDC_OUTPUT_BROWSE, OnOutputBrowse)
  ON_BN_CLICKED(IDC_INFO, OnInfo)
  ON_BN_CLICKED(IDC_RUN, OnRun)
END_MESSAGE_MAP()

CRatehuntDlg::CRatehuntDlg(CWnd* parent) : CDialog(IDD_RATEHUNT_DIALOG, parent) {
  m_hIcon = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
  // m_graph is looked at when the graphs are due, so a function set after construction still
  // replaces the dialog.
  showGraph = [this] {
    if (m_graph) {
      m_graph(prefixes, outputFolder);
      return;
    }
    RatehuntGraphDlg dlg(&prefixes, outputFolder, this);
    dlg.DoModal();
  };
}

void CRatehuntDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PROGRESS, m_progress);
  DDX_Control(pDX, IDC_SOURCE, m_source);
  DDX_Control(pDX, IDC_BASELINE, m_baseline);
  DDX_Control(pDX, IDC_IF, m_IF);
  DDX_Control(pDX, IDC_OVERSAMPLING, m_oversampling);
  // Copied only on the way to the controls; on the way back the typed value waits in m_stepEdit
  // until RunSearch has checked it.
  if (!pDX->m_bSaveAndValidate) m_stepEdit = step;
  DDX_Text(pDX, IDC_STEP, m_stepEdit);
  DDV_MinMaxDouble(pDX, m_stepEdit, 1, 600000);
}

BOOL CRatehuntDlg::OnInitDialog() {
  // Runs DoDataExchange, which attaches the list and progress members used below.
  CDialog::OnInitDialog();
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  for (int v = 1; v <= 8; ++v) m_oversampling.AddString(toStr(v, "%d"));
  // The entries are 1 to 8, so index 1 selects oversampling 2; RunSearch turns the index back with
  // + 1.
  m_oversampling.SetCurSel(1);
  progress = &m_progress;
  m_progress.SetRange(0, 100);
  DragAcceptFiles(TRUE);
  FillControls();
  return TRUE;
}

void CRatehuntDlg::ShowOutput() { SetDlgItemText(IDC_OUTPUT, "Out path: " + outputFolder); }

void CRatehuntDlg::FillControls() {
  SetDlgItemText(IDC_INPUT, "Input file: " + inputPath);
  m_source.ResetContent();
  for (int k = 0; k < sources.count(); ++k) m_source.AddString(sources(k).Name() + toStr(sources(k).ID, " (%d)"));
  m_source.SetCurSel(0);
  m_baseline.ResetContent();
  for (int k = 0; k < baselines.count(); ++k) m_baseline.AddString(baselines(k).asString());
  m_baseline.SetCurSel(0);
  m_IF.ResetContent();
  // A file that reports no IFs still gets one entry, so index 0 can be selected.
  const int nIF = file.IFs() > 0 ? file.IFs() : 1;
  for (int i = 0; i < nIF; ++i) {
    // Cuts to 0.01 MHz instead of rounding: 8415987500 Hz gives 841598.75, then 841598, shown as
    // 8415.98.
    const double mhz = std::trunc(freqs.GetStartIFFq(i, 0) * 1e-4) * 0.01;
    m_IF.AddString(toStr(i + 1, "IF #%d") + toStr(mhz, " (%gMHz)"));
  }
  m_IF.SetCurSel(0);
  ShowOutput();
  SetDlgItemText(IDC_STEP, toStr(step, "%g"));
  SetDlgItemText(IDC_START, timeToStr(start, 0));
  SetDlgItemText(IDC_STOP, timeToStr(stop, 0));
}

void CRatehuntDlg::OpenInput(const CString& path) {
  if (running) return;
  if (ReadInput(path)) FillControls();
}

bool CRatehuntDlg::CanWriteFolder(const CString& folder) {
  if (folder.IsEmpty()) return false;
  AFile probe;
  CString scratch;
  if (!OpenScratchFile(folder + "probe", probe, scratch)) return false;
  probe.Close();
  plat::removeFile(scratch);
  return true;
}

void CRatehuntDlg::OnInputBrowse() {
  if (running) return;
  CString path = getfPath(inputPath) + ".zid";
  if (fnFileDialog1(path, "ZID files (*.ZID)|*.zid", "Open ZID file", true, "zid", 4100)) OpenInput(path);
}

void CRatehuntDlg::OnDropFiles(HDROP drop) {
  // Index 0xFFFFFFFF asks for the number of files. The first path is copied out before DragFinish
  // releases the handle; further files are ignored.
  const CString path = ::DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0) > 0 ? plat::DroppedFile(drop, 0) : CString();
  ::DragFinish(drop);
  if (!path.IsEmpty()) OpenInput(path);
}

void CRatehuntDlg::OnOutputBrowse() {
  if (running) return;  // the worker writes into the folder it was given
  CString folder = outputFolder;
  if (!BrowseForFolder(this, folder, outputFolder, "Select output folder")) return;
  // File names are appended directly to the folder, so it has to end in a slash: "/data/out"
  // becomes "/data/out/".
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/') folder += "/";
  outputFolder = folder;
  ShowOutput();
}

void CRatehuntDlg::OnInfo() { Peekfile(inputPath); }

void CRatehuntDlg::OnRun() { RunSearch(); }

// Without this empty override CDialog::OnOK would close the dialog.
void CRatehuntDlg::OnOK() {}

unsigned CRatehuntDlg::Worker(void* self) { return (unsigned)static_cast<CRatehuntDlg*>(self)->SearchWorker(); }

void CRatehuntDlg::RunSearch() {
  if (running) return;
  if (!UpdateData(TRUE)) return;
  // The step may run from dt up to the time range plus dt. With dt = 2 and a range of 600, 1.5 and
  // 603 are refused and 602 passes.
  if (!(dt > 0) || m_stepEdit < dt || m_stepEdit > stop - start + dt) {
    AfxMessageBox("Invalid time step.", MB_OK);
    return;
  }
  CString text;
  double from = 0, to = 0;
  GetDlgItemText(IDC_START, text);
  if (!strToTime(text, from)) {
    AfxMessageBox("Invalid start time.", MB_OK);
    return;
  }
  GetDlgItemText(IDC_STOP, text);
  if (!strToTime(text, to)) {
    AfxMessageBox("Invalid stop time.", MB_OK);
    return;
  }
  const int bl = m_baseline.GetCurSel(), src = m_source.GetCurSel(), iIF = m_IF.GetCurSel();
  if (bl < 0 || bl >= baselines.count() || src < 0 || src >= sources.count() || iIF < 0) {
    MessageBeep(0);
    return;
  }
  // A bad step, time or selection has returned above, so it leaves the previous search settings
  // whole.
  step = m_stepEdit;
  start = from;
  stop = to;
  baseline = baselines(bl);
  sourceId = sources(src).ID;
  IF = iIF;
  V = m_oversampling.GetCurSel() + 1;
  if (!CanWriteFolder(outputFolder)) {
    AfxMessageBox("Invalid output path.", MB_OK);
    return;
  }
  // Still 1 after a run that was broken off, so it is cleared before the next one.
  breakFlag = 0;
  running = 1;
  SetDlgItemText(IDCANCEL, "Break");
  GetDlgItem(IDC_RUN)->EnableWindow(FALSE);
  // The call has to last as long as the worker, because the lines after it clear running and
  // enable Run again.
  if (RunWorkerThread(&CRatehuntDlg::Worker, this, true) < 0) AfxMessageBox("Can`t start the search", MB_OK);
  running = 0;
  m_progress.SetPos(0);
  SetDlgItemText(IDCANCEL, "Close");
  GetDlgItem(IDC_RUN)->EnableWindow(TRUE);
}

// The worker uses this object, so the dialog must outlive the run: the first click asks for a
// stop, and closing takes another one afterwards.
void CRatehuntDlg::OnCancel() {
  if (running) {
    breakFlag = 1;
    return;
  }
  CDialog::OnCancel();
}

void CRatehuntDlg::OnPaint() {
  if (!PaintIconic(this, m_hIcon)) CDialog::OnPaint();
}

HCURSOR CRatehuntDlg::OnQueryDragIcon() { return (HCURSOR)m_hIcon; }
