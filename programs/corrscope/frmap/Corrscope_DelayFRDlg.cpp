/*
 * Lets the user set up a delay and fringe-rate search and runs it on a worker thread. OnInitDialog
 * fills the controls from p, the Auto buttons derive grid sizes from the file, and OnOK reads
 * everything back through ReadParameters before starting Worker. Worker copies the settings into
 * work_, grids the data, writes the maps and may add a table line, leaving its outcome in result
 * and workResult_. While it runs, running_ turns Cancel into a break request through cancel_,
 * which the gridding loop polls.
 */
#include "frmap/Corrscope_DelayFRDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <foundation/Convert.h>
#include <foundation/RunWorkerThread.h>
#include <platcore/CProgressCtrl.h>
#include <platcore/uihooks.h>
#include <platgui/CFileDialog.h>
#include <platgui/commctrl.h>
#include <platgui/winapi.h>
#include <zid/ABaseLine.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXSkanList.h>
#include <zid/AUVXTable.h>
#include <interaction/dialogs/AUVXTIntervalPM.h>

#include "res/resource.h"

using namespace corrscope;

namespace {
// The position in each list is the value stored in the parameters, so the order has to follow the
// enums: Amplitude at index 2 is kVisAmpl.
const char* const kXTypes[] = {"Frequency", "Delay"};
const char* const kYTypes[] = {"Time", "Fringe Rate"};
const char* const kVisAs[] = {"Real part", "Imag. part", "Amplitude", "Phase", "Ampl logarithm"};
const char* const kGridAs[] = {"Integral", "Mean"};
const char* const kMapTypes[] = {"Color", "Grey scale"};
const char* const kGridTypes[] = {"Vector", "Scalar"};

// Gives an empty name when there is no antenna table or the id is not in it.
CString antennaName(const AUVXAntenns* a, int id) {
  auto* ant = const_cast<AUVXAntenns*>(a);
  return ant && ant->IndexForID(id) >= 0 ? ant->ForID(id).Name() : CString();
}
}  // namespace

BEGIN_MESSAGE_MAP(Corrscope_DelayFRDlg, CDialog)
  ON_BN_CLICKED(IDC_FR_AUTO_X, OnAutoX)
  ON_BN_CLICKED(IDC_FR_AUTO_Y, OnAutoY)
  ON_BN_CLICKED(IDC_FR_STOP_MODE, OnTimeMode)
  ON_BN_CLICKED(IDC_FR_STEP_MODE, OnTimeMode)
  ON_CBN_SELCHANGE(IDC_FR_XTYPE, OnAxisType)
  ON_CBN_SELCHANGE(IDC_FR_YTYPE, OnAxisType)
  ON_CBN_SELCHANGE(IDC_FR_SCANS, OnScan)
  ON_CBN_SELCHANGE(IDC_FR_BASELINES, OnBaseline)
  ON_WM_TIMER()
END_MESSAGE_MAP()

Corrscope_DelayFRDlg::Corrscope_DelayFRDlg(CWnd* parent) : CDialog((UINT)IDD, parent) {
  p.visAs = kVisAmpl;
  p.gridAs = kGridMean;
}

Corrscope_DelayFRDlg::~Corrscope_DelayFRDlg() = default;

void Corrscope_DelayFRDlg::SetText(int id, const CString& s) {
  if (CWnd* w = GetDlgItem(id)) w->SetWindowText(s);
}

CString Corrscope_DelayFRDlg::Text(int id) const {
  CString s;
  if (CWnd* w = const_cast<Corrscope_DelayFRDlg*>(this)->GetDlgItem(id)) w->GetWindowText(s);
  return s;
}

int Corrscope_DelayFRDlg::Combo(int id) const {
  // CB_GETCURSEL gives -1 when nothing is selected; OnScan and OnBaseline test for that.
  return (int)::SendDlgItemMessage(m_hWnd, id, CB_GETCURSEL, 0, 0);
}

void Corrscope_DelayFRDlg::ShowInterval() {
  SetText(IDC_FR_INTERVAL, timeToStr(interval.start, 0) + " - " + timeToStr(interval.stop, 0) + " / " +
                               timeToStr(interval.step, 0));
}

void Corrscope_DelayFRDlg::EnableControls() {
  // In step mode the stop time follows from start, step and row count, so its edit and the
  // automatic Y size are disabled. Each oversampling list is usable only while its axis is
  // transformed.
  const int step = ::IsDlgButtonChecked(m_hWnd, IDC_FR_STEP_MODE) == BST_CHECKED;
  GetDlgItem(IDC_FR_STOP)->EnableWindow(!step);
  GetDlgItem(IDC_FR_AUTO_Y)->EnableWindow(!step);
  GetDlgItem(IDC_FR_STEP)->EnableWindow(step);
  GetDlgItem(IDC_FR_XOVER)->EnableWindow(Combo(IDC_FR_XTYPE) == kXDelay);
  GetDlgItem(IDC_FR_YOVER)->EnableWindow(Combo(IDC_FR_YTYPE) == kYFringeRate);
}

BOOL Corrscope_DelayFRDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  struct {
    int id;
    const char* const* items;
    int n, sel;
  } combos[] = {{IDC_FR_XTYPE, kXTypes, 2, p.xType},       {IDC_FR_YTYPE, kYTypes, 2, p.yType},
                {IDC_FR_VISAS, kVisAs, 5, p.visAs},        {IDC_FR_GRIDAS, kGridAs, 2, p.gridAs},
                {IDC_FR_MAPTYPE, kMapTypes, 2, p.mapType}, {IDC_FR_GRIDTYPE, kGridTypes, 2, p.gridType}};
  // A stored choice outside the list falls back to the first item.
  for (auto& c : combos) {
    for (int k = 0; k < c.n; ++k) ::SendDlgItemMessage(m_hWnd, c.id, CB_ADDSTRING, 0, (LPARAM)c.items[k]);
    ::SendDlgItemMessage(m_hWnd, c.id, CB_SETCURSEL, c.sel >= 0 && c.sel < c.n ? c.sel : 0, 0);
  }
  for (int id : {IDC_FR_XOVER, IDC_FR_YOVER})
    for (int k = 1; k <= 8; ++k) ::SendDlgItemMessage(m_hWnd, id, CB_ADDSTRING, 0, (LPARAM)toStr(k, "%d").GetString());
  // A width already set is kept; only a missing one is computed.
  if (p.nx > 0)
    SetText(IDC_FR_NX, toStr(p.nx, "%d"));
  else
    AutoX();

  if (in.file) {
    AUVXTIntervalPM pm(*in.file, in.source, in.fqId);
    interval.start = pm.TSI;
    interval.stop = pm.TEI;
    interval.step = pm.TDI;
  }
  ShowInterval();
  // Negative values mean not yet set, the default of FRMapParams; values already chosen survive a
  // reopening of the dialog.
  if (p.start < 0) p.start = interval.start;
  if (p.stop < 0) p.stop = interval.stop;
  if (p.step < 0) p.step = interval.step;
  SetText(IDC_FR_START, timeToStr(p.start, 0));
  SetText(IDC_FR_STOP, timeToStr(p.stop, 0));
  // AutoY reads the start and stop from their edits, so both have to be filled before this call.
  // The negated test also catches a NaN step.
  if (!(p.step > 0 && p.step <= 10000)) AutoY();
  if (p.ny <= 0 && p.step > 0) {
    // Counts both ends of the interval: 0 to 60 s in steps of 10 gives 7.1, cut to 7. The spare
    // 0.1 absorbs rounding in the division.
    p.ny = (int)((p.stop - p.start) / p.step + 1.1);
    SetText(IDC_FR_NY, toStr(p.ny, "%d"));
  }
  // With the row count still unknown, the automatic search is put off to OnTimer, 100 ms later.
  if (p.ny <= 0) SetTimer(1, 100, nullptr);
  else SetText(IDC_FR_NY, toStr(p.ny, "%d"));
  SetText(IDC_FR_STEP, toStr(p.step, "%g"));
  ::CheckRadioButton(m_hWnd, IDC_FR_STOP_MODE, IDC_FR_STEP_MODE, p.stepMode ? IDC_FR_STEP_MODE : IDC_FR_STOP_MODE);
  ::SendDlgItemMessage(m_hWnd, IDC_FR_XOVER, CB_SETCURSEL, std::clamp(p.xOver, 1, 8) - 1, 0);
  ::SendDlgItemMessage(m_hWnd, IDC_FR_YOVER, CB_SETCURSEL, std::clamp(p.yOver, 1, 8) - 1, 0);
  ::CheckDlgButton(m_hWnd, IDC_FR_RETURN, returnToDialog ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, IDC_FR_STORE, storeResult ? BST_CHECKED : BST_UNCHECKED);
  // Has to follow the radio buttons and axis lists, since it reads their state back from the
  // controls.
  EnableControls();

  // The scans of the file in seconds of its time axis, the whole interval first.
  scans.clear();
  AUVXSkanList list;
  if (in.file) {
    // The table returned is owned here and freed at the end of the block. Without one the list is
    // simply not filled.
    std::unique_ptr<AUVXTable> t(in.file->GetTable("SL"));
    if (t) list.Create(*t);
    scans = ScanSpans(list, jd, interval.start, interval.stop);
  }
  // Items are added in the order of scans, so OnScan can use the list position as an index.
  for (const ScanSpan& s : scans) ::SendDlgItemMessage(m_hWnd, IDC_FR_SCANS, CB_ADDSTRING, 0, (LPARAM)s.text.GetString());
  ::SendDlgItemMessage(m_hWnd, IDC_FR_SCANS, CB_SETCURSEL, 0, 0);

  // Stays -1 when the current baseline is not in the list, which leaves the box without a
  // selection.
  int sel = -1;
  for (int k = 0; baselines && k < baselines->count(); ++k) {
    const ABaseLineItem& b = (*baselines)(k);
    const CString text = b.asString() + " (" + antennaName(antennas, b.tlsc1()) + "-" +
                         antennaName(antennas, b.tlsc2()) + ")";
    ::SendDlgItemMessage(m_hWnd, IDC_FR_BASELINES, CB_ADDSTRING, 0, (LPARAM)text.GetString());
    if (b.tlsc1() == baseline.tlsc1() && b.tlsc2() == baseline.tlsc2()) sel = k;
  }
  ::SendDlgItemMessage(m_hWnd, IDC_FR_BASELINES, CB_SETCURSEL, sel, 0);
  return TRUE;
}

void Corrscope_DelayFRDlg::AutoX() {
  // Without a frequency table the width and its edit stay as they are.
  if (!in.fq) return;
  p.nx = AutoMapWidth(*in.fq, in.IFs, in.fqId);
  SetText(IDC_FR_NX, toStr(p.nx, "%d"));
}

void Corrscope_DelayFRDlg::AutoY() {
  double start = 0, stop = 0;
  // Times that cannot be parsed end the call before anything has changed.
  if (!strToTime(Text(IDC_FR_START), start) || !strToTime(Text(IDC_FR_STOP), stop)) return;
  // Reading the times means going through the file, so they are kept until OnBaseline clears the
  // flag. The flag is set even after read errors, so those messages appear once per baseline.
  if (!timesRead_ && in.file) {
    GetDlgItem(IDC_FR_PROGRESS)->ShowWindow(SW_SHOW);
    CProgressCtrl bar;
    bar.Attach(::GetDlgItem(m_hWnd, IDC_FR_PROGRESS));
    ScanRecordTimes(*in.file, in.source, in.fqId, baseline.tlsc1(), baseline.tlsc2(), times_, &bar);
    // Releases the control from the local wrapper before that goes out of scope; the window
    // belongs to the dialog.
    bar.Detach();
    GetDlgItem(IDC_FR_PROGRESS)->ShowWindow(SW_HIDE);
    ::SendDlgItemMessage(m_hWnd, IDC_FR_PROGRESS, PBM_SETPOS, 0, 0);
    timesRead_ = 1;
    if (times_.failedReads > 0) AfxMessageBox(times_.ReadErrors());
    if (!times_.message.IsEmpty()) AfxMessageBox(times_.message);
  }
  CString error;
  TimeSpan span;
  if (!AutoTimeSpan(times_.times, span, error)) {
    AfxMessageBox(error);
    return;
  }
  interval = span;
  p.step = span.step;
  ShowInterval();
  SetText(IDC_FR_STEP, toStr(p.step, "%g"));
  // The typed times can only narrow the interval found in the data: typed 0 to 500 s with data
  // from 100 to 400 s becomes 100 to 400 s.
  start = std::max(start, interval.start);
  stop = std::min(stop, interval.stop);
  p.start = start;
  p.stop = stop;
  SetText(IDC_FR_START, timeToStr(start, 3));
  SetText(IDC_FR_STOP, timeToStr(stop, 3));
  // At a step of 10 s, 100 to 400 s gives 31 rows, both ends counted.
  p.ny = (int)((stop - start) / interval.step + 1.1);
  SetText(IDC_FR_NY, toStr(p.ny, "%d"));
}

void Corrscope_DelayFRDlg::OnTimeMode() { EnableControls(); }
void Corrscope_DelayFRDlg::OnAxisType() { EnableControls(); }

void Corrscope_DelayFRDlg::OnScan() {
  const int k = Combo(IDC_FR_SCANS);
  // Rejects the -1 of an empty selection as well as an index past the list.
  if (k < 0 || k >= (int)scans.size()) return;
  const ScanSpan& s = scans[k];
  // Changes only the edits; p takes the values when ReadParameters runs.
  SetText(IDC_FR_STEP, toStr(interval.step, "%g"));
  SetText(IDC_FR_START, timeToStr(s.start, 3));
  SetText(IDC_FR_STOP, timeToStr(s.stop, 3));
  // Rounds to the nearest number of steps: a scan of 600 s at 7 s gives 86. Without a positive
  // step the old row count stays.
  if (interval.step > 0) SetText(IDC_FR_NY, toStr((int)((s.stop - s.start) / interval.step + 0.5), "%d"));
}

void Corrscope_DelayFRDlg::OnBaseline() {
  const int k = Combo(IDC_FR_BASELINES);
  if (!baselines || k < 0 || k >= baselines->count()) return;
  baseline = (*baselines)(k);
  timesRead_ = 0;  // the record times are those of the searched baseline
}

void Corrscope_DelayFRDlg::OnTimer(UINT_PTR id) {
  if (id != 1) return;
  // Stopped before the command is sent, because AutoY can open message boxes whose message loop
  // would let the timer fire again.
  KillTimer(1);
  SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FR_AUTO_Y, BN_CLICKED), (LPARAM)GetDlgItem(IDC_FR_AUTO_Y)->m_hWnd);
}

// Reads and checks the controls; a bad number or time puts the focus on its edit with a beep.
int Corrscope_DelayFRDlg::ReadParameters() {
  auto bad = [this](int id) {
    // The 0 it returns is the failure result of ReadParameters, so a check can return bad(id)
    // directly.
    GetDlgItem(id)->SetFocus();
    MessageBeep(0);
    return 0;
  };
  // Works on a copy, so a refused entry leaves p unchanged.
  FRMapParams q = p;
  q.stepMode = ::IsDlgButtonChecked(m_hWnd, IDC_FR_STEP_MODE) == BST_CHECKED;
  q.step = std::atof(Text(IDC_FR_STEP).GetString());
  double v = 0;
  if (!IsSimpleFloatParse(Text(IDC_FR_NX), v) || v < 1) return bad(IDC_FR_NX);
  q.nx = (int)v;
  if (!IsSimpleFloatParse(Text(IDC_FR_NY), v) || v < 1) return bad(IDC_FR_NY);
  q.ny = (int)v;
  if (!strToTime(Text(IDC_FR_START), q.start)) return bad(IDC_FR_START);
  q.xType = Combo(IDC_FR_XTYPE);
  q.yType = Combo(IDC_FR_YTYPE);
  q.visAs = Combo(IDC_FR_VISAS);
  q.gridAs = Combo(IDC_FR_GRIDAS);
  q.mapType = Combo(IDC_FR_MAPTYPE);
  q.gridType = Combo(IDC_FR_GRIDTYPE);
  // The lists start at 1, so position 0 stands for a factor of 1.
  q.xOver = Combo(IDC_FR_XOVER) + 1;
  q.yOver = Combo(IDC_FR_YOVER) + 1;
  if (!strToTime(Text(IDC_FR_STOP), q.stop)) return bad(IDC_FR_STOP);
  returnToDialog = ::IsDlgButtonChecked(m_hWnd, IDC_FR_RETURN) == BST_CHECKED;
  storeResult = ::IsDlgButtonChecked(m_hWnd, IDC_FR_STORE) == BST_CHECKED;
  // The autocorrelation sums, and with them the text table, need both boxes ticked.
  q.autoCorr = returnToDialog && storeResult;
  p = q;
  return 1;
}

CString Corrscope_DelayFRDlg::AskTablePath() {
  CFileDialog dlg(FALSE, "*.txt", nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                  "TEXT file (*.txt)|*.txt|All files (*.*)|*.*||", this);
  // An empty path tells OnOK that the user cancelled.
  return dlg.DoModal() == IDOK ? dlg.GetPathName() : CString();
}

void Corrscope_DelayFRDlg::OnOK() {
  if (running_ || !in.file) return;
  if (!ReadParameters()) return;
  // The table is opened once, for the first run that wants it, and later runs append to it.
  // firstRun_ is cleared only after a successful Open, so a cancelled file choice or a failed Open
  // asks again next time.
  if (p.autoCorr && firstRun_) {
    const CString tablePath = AskTablePath();
    if (tablePath.IsEmpty()) return;
    auto t = std::make_unique<FRTextTable>();
    CString freqs;
    for (int i = 0; in.fq && i < in.fq->GetIFs(); ++i) {
      if (!in.IFs || i >= in.IFs->count() || !(*in.IFs)(i)) continue;
      // A missing frequency selection falls back to row 0, the same choice Grid makes, so the head
      // names the frequencies that are gridded.
      const int row = std::max(0, in.fq->GetFreqSelNum(in.fqId));
      if (!freqs.IsEmpty()) freqs += " + ";
      // Lists channel 0 of each marked IF, numbered from 1: 1.4e9 Hz in the first IF reads
      // IF1(1400MHz).
      freqs += " IF" + toStr(i + 1, "%d") + "(" + toStr(in.fq->GetFreq(0, i, row) / 1e6, "%g") + "MHz)";
    }
    const CString head =
        FRTableHead(observer, path, in.sourceName, antennaName(antennas, baseline.tlsc1()),
                    antennaName(antennas, baseline.tlsc2()), baseline.asString(), in.fq ? in.fq->GetChannels() : 0,
                    integration, jd, freqs, stokesName, p.xType, p.yType);
    if (!t->Open(tablePath, head)) {
      AfxMessageBox(t->error);
      return;
    }
    table_ = std::move(t);
    firstRun_ = 0;
  }
  // Reset before the thread starts, or a break of the previous run would stop this one at its
  // first record.
  cancel_ = false;
  running_ = 1;
  SetText(IDCANCEL, "Break");
  GetDlgItem(IDOK)->EnableWindow(FALSE);
  GetDlgItem(IDC_FR_PROGRESS)->ShowWindow(SW_SHOW);
  CString caption;
  // Saved because the progress callback writes record numbers into the title bar.
  GetWindowText(caption);
  const int code = RunWorkerThread(&Corrscope_DelayFRDlg::Worker, this, true);
  running_ = 0;
  SetWindowText(caption);
  GetDlgItem(IDC_FR_PROGRESS)->ShowWindow(SW_HIDE);
  ::SendDlgItemMessage(m_hWnd, IDC_FR_PROGRESS, PBM_SETPOS, 0, 0);
  SetText(IDCANCEL, "Cancel");
  GetDlgItem(IDOK)->EnableWindow(TRUE);
  // A negative code means the thread did not start, so result holds nothing from this run.
  if (code < 0) {
    AfxMessageBox("Can`t start the search");
    return;
  }
  if (!result.error.IsEmpty()) AfxMessageBox(result.error);
  // Worker returns 0 for a break too, hence the separate look at cancel_. After a break or a
  // failure the dialog stays open for another try.
  if (code == 0 && !cancel_.load() && workResult_ == 0) EndDialog(IDOK);
}

void Corrscope_DelayFRDlg::OnCancel() {
  if (running_) {
    // Only asks for the stop. The dialog has to stay alive until OnOK gets the thread's result, as
    // Worker uses its members throughout.
    cancel_ = true;
    return;
  }
  CDialog::OnCancel();
}

// The run itself; 0 for success or a break, 1 for a refused or failed run (result.error says why).
unsigned Corrscope_DelayFRDlg::Worker(void* self) {
  auto* d = static_cast<Corrscope_DelayFRDlg*>(self);
  FRMapWork& w = d->work_;
  // Grid changes its own parameters, such as the stop time and oversampling; working on a copy
  // keeps the dialog's settings as entered.
  w.p = d->p;
  w.in = d->in;
  // The antennas come from the baseline selected in the dialog and replace whatever in held.
  w.in.ant1 = d->baseline.tlsc1();
  w.in.ant2 = d->baseline.tlsc2();
  w.cancel = &d->cancel_;
  w.progressCtx = d;
  // Captures nothing, so it converts to the plain function pointer that FRMapWork expects; the
  // dialog arrives through ctx.
  w.progress = [](void* ctx, int record) {
    auto* dlg = static_cast<Corrscope_DelayFRDlg*>(ctx);
    if (dlg->onRecord) dlg->onRecord(record);
    const int n = dlg->in.file ? dlg->in.file->count() : 0;
    // Moves the bar on every 64th record only, by a posted message the worker need not wait for.
    // Record 640 of 6400 gives 10 percent.
    if (n > 0 && record % 64 == 0)
      ::PostMessage(::GetDlgItem(dlg->m_hWnd, IDC_FR_PROGRESS), PBM_SETPOS, (WPARAM)(100LL * record / n), 0);
    if (record % 1000 == 0) ::SetWindowText(dlg->m_hWnd, toStr(record, "%d"));
  };
  d->workResult_ = 0;
  const int g = w.Grid(d->result);
  // A break leaves workResult_ at 0 and writes neither map nor table line.
  if (g == 2) return 0;
  if (g != 0) {
    d->workResult_ = 1;
    return 1;
  }
  // A path already set is used again, so a repeated run replaces its own map instead of leaving
  // another scratch file.
  if (d->mapFile.IsEmpty()) d->mapFile = NewScratchMapPath();
  // The complex grid goes to one fixed name, so it holds the latest run only.
  if (d->mapFile.IsEmpty() || !w.Write(d->mapFile, ScratchFolder() + "corrscope_map.exm", d->result)) {
    if (d->result.error.IsEmpty()) d->result.error = "Can`t write the map file";
    d->workResult_ = 1;
    return 1;
  }
  // Added only after both maps are written, so the table lists completed runs.
  if (d->p.autoCorr && d->table_) d->table_->Append(FRTableLine(d->result));
  return 0;
}
