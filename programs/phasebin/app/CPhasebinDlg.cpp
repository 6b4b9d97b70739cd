/*
 * Lets the user pick an input and a pattern file, mark time intervals and run the calibration on a
 * second thread. A chosen input goes through ChooseInput to OpenInput, which swaps in the new file
 * and resets the interval table. OnExecute copies the settings, starts RunCalibration suspended,
 * and dispatches messages until the thread ends. While running is set, the handlers refuse new
 * input, because the worker reads the dialog's own members. Break only raises abortFlag, which the
 * engine is given by address.
 */
#include "app/CPhasebinDlg.h"

#include <colour/HLS.h>
#include <foundation/FileDialog.h>
#include <platcore/dragdrop.h>
#include <platcore/msgqueue.h>
#include <platcore/threads.h>
#include <platcore/uihooks.h>
#include <platgui/CPaintDC.h>
#include <platgui/gdi.h>
#include <platgui/winapi.h>
#include <zid/AUVXTable.h>

#include "engine/ABPWork.h"
#include "res/resource.h"
#include "table/PhasebinIntervals.h"

BEGIN_MESSAGE_MAP(CPhasebinDlg, CDialog)
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_WM_DROPFILES()
  ON_BN_CLICKED(IDC_INPUT_FILE, OnInputFile)
  ON_BN_CLICKED(IDC_PATTERN_FILE, OnPatternFile)
  ON_BN_CLICKED(IDC_EXECUTE, OnExecute)
END_MESSAGE_MAP()

const char* const CPhasebinDlg::kCalTypes[3] = {" on / <off>", " on - <off> / <off>", " on - off / <off>"};

namespace {
const char kZidFilter[] = "ZID-File (*.zid)|*.zid";
}  // namespace

CPhasebinDlg::CPhasebinDlg(CWnd* parent) : CDialog(IDD_PHASEBIN_DIALOG, parent) {
  iconHandle = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
}

CPhasebinDlg::~CPhasebinDlg() = default;

void CPhasebinDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CALC_PROGRESS, calcProgress);
  DDX_Control(pDX, IDC_APPLY_PROGRESS, applyProgress);
}

BOOL CPhasebinDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetIcon(iconHandle, TRUE);
  SetIcon(iconHandle, FALSE);
  const COLORREF face = GetSysColor(COLOR_BTNFACE), text = GetSysColor(COLOR_BTNTEXT);
  calcProgress.Set_NG_G_StyleBar(HLS_TRANSFORM(face, -20, 0));
  applyProgress.Set_NG_G_StyleBar(HLS_TRANSFORM(face, -10, 0));
  for (AProgressCtrl* bar : {&calcProgress, &applyProgress}) {
    bar->textOffColour = bar->textOnColour = text;
    bar->SetRange(0, 100);
  }
  timeTable.SetArray(&intervals);
  timeTable.UpDateControl("", this, IDC_TIME_TABLE, WS_CHILD | WS_BORDER);
  // The entries are added in the order of kCalTypes, and the selected index is used directly as
  // calType, so the order must not change.
  for (const char* type : kCalTypes) SendDlgItemMessage(IDC_CAL_TYPE, CB_ADDSTRING, 0, (LPARAM)type);
  SendDlgItemMessage(IDC_CAL_TYPE, CB_SETCURSEL, (WPARAM)calType, 0);
  DragAcceptFiles(TRUE);
  return TRUE;
}

bool CPhasebinDlg::OpenInput(const CString& path) {
  if (running) return false;
  // The new file is read whole before it replaces the current one, which stays open and current on failure.
  auto next = std::make_unique<AUVXFile>();
  // Everything is read into locals first; the members change only after the last step that can
  // return false.
  AUVXHeader header;
  double t0 = 0, t1 = 0;
  if (!next->Open(path, 0) || !phasebin::ReadTimeRange(*next, header, t0, t1)) {
    AfxMessageBox("Can`t open file: " + path, MB_OK);
    return false;
  }
  std::unique_ptr<AUVXTable> su(next->GetTable("SU")), an(next->GetTable("AN"));
  AUVXSources sources = inputSources;
  AUVXAntenns antennas = inputAntennas;
  if (su) sources.Init(*su);
  if (an) antennas.Init(*an);
  AUVXFqTbl fq;
  fq.Init(*next);

  // The assignment closes the previous file, so timeTable.zidFile is pointed at the new one below,
  // before the table is rebuilt.
  inputFile = std::move(next);
  inputHeader = header;
  inputSources = sources;
  inputAntennas = antennas;
  inputFqTable = fq;
  timeTable.tStart = t0;
  timeTable.tEnd = t1;
  timeTable.obsDate = header.info.obsDate;
  timeTable.zidFile = inputFile.get();
  // Intervals of the previous file mean nothing for the new time range, so they go before the
  // table is built again.
  intervals.Free();
  timeTable.SetArray(&intervals);
  // An input may be opened before the table has a window; then there is nothing to rebuild yet.
  if (timeTable.m_hWnd) timeTable.ReConstruct(ASelectRect{1, 1, 1, 1});
  return true;
}

bool CPhasebinDlg::ChooseInput(const CString& path) {
  // The paths are set only after a successful open, so after a failure inputPath and outputPath
  // still belong to the file that is current.
  if (running || path.IsEmpty() || !OpenInput(path)) return false;
  inputPath = path;
  SetDlgItemText(IDC_INPUT_PATH, path);
  outputPath = ABPWork::OutputName(path);
  return true;
}

void CPhasebinDlg::OnInputFile() {
  if (running) return;
  // Only read: an open dialog.
  CString path = inputPath.IsEmpty() ? CString(".zid") : inputPath;
  // The dialog changes path in place, and a cancelled one leaves the current input alone.
  if (fnFileDialog1(path, kZidFilter, "", true, "zid", 4100)) ChooseInput(path);
}

void CPhasebinDlg::OnPatternFile() {
  if (running) return;
  CString path = patternPath.IsEmpty() ? CString(".zid") : patternPath;
  if (!fnFileDialog1(path, kZidFilter, "", true, "zid", 4100)) return;
  // Just the path is kept here. RunCalibration opens the file anew for each run, so an unreadable
  // pattern is reported at Execute.
  patternPath = path;
  SetDlgItemText(IDC_PATTERN_PATH, path);
}

void CPhasebinDlg::OnDropFiles(HDROP drop) {
  // Index 0xFFFFFFFF asks for the number of dropped files. The first one is used, and its path is
  // copied before DragFinish releases the drop.
  const CString path = ::DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0) > 0 ? plat::DroppedFile(drop, 0) : CString();
  ::DragFinish(drop);
  if (!running && !path.IsEmpty()) ChooseInput(path);
}

void CPhasebinDlg::EnableInputs(bool on) {
  for (int id : {IDC_INPUT_FILE, IDC_PATTERN_FILE})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
  // The table stays visible during a run but is locked, since it shares its intervals and file
  // with the dialog.
  timeTable.locked = !on;
}

unsigned CPhasebinDlg::Worker(void* self) { return static_cast<CPhasebinDlg*>(self)->RunCalibration(); }

void CPhasebinDlg::OnExecute() {
  if (running || inputPath.IsEmpty() || !inputFile) return;
  if (!UpdateData(TRUE)) return;
  const int sel = (int)SendDlgItemMessage(IDC_CAL_TYPE, CB_GETCURSEL, 0, 0);
  // No selection gives -1, which falls back to type 0, so calType stays a valid index into
  // kCalTypes.
  calType = sel >= 0 && sel < 3 ? sel : 0;
  runIntervals = timeTable.MarkedIntervals();
  GetDlgItem(IDC_EXECUTE)->EnableWindow(FALSE);
  // Created suspended, so the flags, the locked inputs and the priority are all in place before
  // the worker executes its first line at ResumeThread.
  HANDLE thread = (HANDLE)_beginthreadex(nullptr, 0, &CPhasebinDlg::Worker, this, CREATE_SUSPENDED, nullptr);
  // Nothing but the Execute button has changed at this point, so enabling it again restores the
  // dialog.
  if (!thread) {
    GetDlgItem(IDC_EXECUTE)->EnableWindow(TRUE);
    AfxMessageBox("Can`t start the calibration", MB_OK);
    return;
  }
  SetThreadPriority(thread, THREAD_PRIORITY_ABOVE_NORMAL);
  abortFlag = 0;
  running = 1;
  EnableInputs(false);
  SetDlgItemText(IDCANCEL, "Break");
  ResumeThread(thread);
  // A quit request taken from the queue while waiting is posted again for the caller's own loop.
  bool quit = false;
  WPARAM quitCode = 0;
  // Every waiting message is dispatched after each step, so that the bars keep up with the worker.
  while (WaitForSingleObject(thread, 10) == WAIT_TIMEOUT) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit = true;
        quitCode = msg.wParam;
      } else {
        DispatchMessage(&msg);
      }
    }
    if (onWaitStep) onWaitStep();
  }
  CloseHandle(thread);
  if (quit) PostQuitMessage((int)quitCode);
  // Cleared only after the thread has ended; from here on the input may be replaced or the dialog
  // closed.
  running = 0;
  EnableInputs(true);
  SetDlgItemText(IDCANCEL, "Close");
  GetDlgItem(IDC_EXECUTE)->EnableWindow(TRUE);
  for (AProgressCtrl* bar : {&calcProgress, &applyProgress}) {
    bar->SetPos(0);
    bar->SetWindowText("");
  }
}

// Runs on the worker thread. Failures are told in message boxes, and the return value is 0 in
// every case, so OnExecute does not look at it.
unsigned CPhasebinDlg::RunCalibration() {
  AUVXFile pattern;
  if (!pattern.Open(patternPath, 0)) {
    AfxMessageBox("Error open pattern file: " + patternPath, MB_OK);
    return 0;
  }
  // Nothing is created without an interval: the output (and an older one) stays as it is.
  if (runIntervals.count() == 0) {
    AfxMessageBox("No selected time intervals.", MB_OK);
    return 0;
  }
  calcProgress.SetWindowText("Calculate %d%%");
  applyProgress.SetWindowText("Apply %d%%");
  ABPWork work;
  work.inputFile = inputFile.get();
  work.antennaList = &inputAntennas;
  work.calType = calType;
  work.calcProgress = &calcProgress;
  work.applyProgress = &applyProgress;
  if (!work.CalculateTo(outputPath, pattern, runIntervals, &abortFlag)) {
    // The engine names the scratch file's failure after the output.
    const CString cant = "Can`t create output file: ";
    CString why = work.errorText;
    // Only a message that starts with this prefix is reworded to name outputPath; any other engine
    // error is shown as it is.
    if (why.Find(cant) == 0) why = "Error create output file: " + outputPath;
    AfxMessageBox(why, MB_OK);
  }
  return 0;
}

void CPhasebinDlg::OnOK() {}

// During a run the dialog must stay alive, because the worker uses its members and OnExecute is
// still waiting in its loop. So the first click asks for a stop, and closing takes another one
// after the run.
void CPhasebinDlg::OnCancel() {
  if (running) {
    abortFlag = 1;
    return;
  }
  CDialog::OnCancel();
}

void CPhasebinDlg::OnPaint() {
  if (!PaintIconic(this, iconHandle)) CDialog::OnPaint();
}

HCURSOR CPhasebinDlg::OnQueryDragIcon() { return (HCURSOR)iconHandle; }
