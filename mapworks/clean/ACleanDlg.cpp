/*
 * Runs an engine's iterations on a worker thread, while the dialog's thread owns the windows,
 * shows the figures and ends the run. BeginProcess builds the engine, its window and the views
 * before the worker starts; the worker then iterates until the engine finishes or stop is raised,
 * and posts WM_CLEAN_END, on which OnEndDlg joins it, sums up and closes. Figures cross between
 * the threads under a lock, redraw requests as atomic bits. A paused worker has suspended its own
 * thread, so it notices nothing, not even stop, until it is resumed. Views and engine may go only
 * after the worker has been joined.
 */
#include "clean/ACleanDlg.h"

#include <interaction/dialogs/AThreadDialog.h>
#include <interaction/dialogs/DlgItems.h>
#include <algorithm>
#include <atomic>
#include <cmath>

#include <axes/A2_3DAxis.h>
#include <colour/HLS.h>
#include <foundation/Convert.h>
#include <interaction/trackers/ATrackerArrayInAxis.h>
#include <platcore/msgqueue.h>
#include <platcore/threads.h>
#include <platgui/CButton.h>
#include <platgui/CPaintDC.h>
#include <platgui/CPen.h>
#include <platgui/resources.h>

#include "clean/ACleanChildDlg.h"
#include "clean/AMemColor.h"
#include "clean/AQelClean.h"

namespace {

// The flags the two threads share are plain integers written by one and read by the other.
int32_t load(const int32_t& v) { return std::atomic_ref<int32_t>(const_cast<int32_t&>(v)).load(); }
// Both helpers use the default sequentially consistent order, so a thread that sees pauseRequest
// cleared in ViewInfo also sees the paused flag stored before it.
void store(int32_t& v, int32_t x) { std::atomic_ref<int32_t>(v).store(x); }

}  // namespace

BEGIN_MESSAGE_MAP(ACleanDlg, CDialog)
  ON_WM_TIMER()
  ON_BN_CLICKED(IDC_SHOW, OnShowClicked)
  ON_WM_CLOSE()
  ON_MESSAGE(WM_CLEAN_END, OnEndDlg)
END_MESSAGE_MAP()

ACleanDlg::ACleanDlg(CWnd* parent) : CDialog(IDD, parent), priority(GetPriorityConst(3)) {
  // Auto-reset and initially unset: the SetEvent in OnEndDlg releases one waiter and the event
  // then clears itself.
  doneEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  iterationText.SetBkColor(HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 70, 0));
  fluxText.SetBkColor(HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 70, 0));
  // The child object lives as long as the dialog, but its window comes and goes with the check
  // box, hence the tests of child->m_hWnd throughout.
  child = new ACleanChildDlg(this);
}

ACleanDlg::~ACleanDlg() {
  // The worker uses the engine, the window and the views, so it has to be gone before any of them
  // is deleted. The child's window is destroyed in dropViews, before the child object itself.
  joinWorker();
  dropViews();
  delete child;
  child = nullptr;
  delete engine;
  delete window;
  delete ownBoxes_;
  if (doneEvent) CloseHandle(doneEvent);
}

ATrackerArrayInAxis* ACleanDlg::OwnBoxes() {
  if (!ownBoxes_) ownBoxes_ = new ATrackerArrayInAxis;
  return ownBoxes_;
}

void ACleanDlg::SetParameters(ACleanTransferRec& r) { rec = r; }

int ACleanDlg::Create(CWnd* parent) {
  // Set before the window is made, because OnInitDialog runs inside CDialog::Create and sets the
  // start timer only for a modal dialog.
  modal = 0;
  return CDialog::Create(IDD, parent) ? 1 : 0;
}

// Only raises the flag. Working reads it after an iteration, so the current one is completed
// first.
void ACleanDlg::ExtEndDlg() { store(stop, 1); }

int ACleanDlg::IsPause() const { return load(paused); }

void ACleanDlg::RequestPause() { store(pauseRequest, 1); }

CString ACleanDlg::Title() const {
  CString t = "CLEAN";
  if (!rec.label2.IsEmpty()) t += " (" + rec.label2 + ")";
  return t;
}

CString ACleanDlg::FluxUnit() const {
  CString unit = rec.zUnit;
  // "Jy/Beam" becomes "Jy"; a unit without "/Beam" comes back unchanged.
  unit.Replace("/Beam", "");
  return unit;
}

CString ACleanDlg::ResultText() const {
  if (!summary_.ended) return CString();
  auto withUnit = [](double v, const CString& unit) { return nValToStr(v, 4) + (unit.IsEmpty() ? "" : " " + unit); };
  CString t;
  t.Format("CLEAN: %d iterations, CLEANed flux ", summary_.iterations);
  return t + withUnit(summary_.flux, FluxUnit()) + ", residual rms " + withUnit(summary_.residualRms, rec.zUnit);
}

void ACleanDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ITERATIONS, iterationText);
  DDX_Control(pDX, IDC_FLUX, fluxText);
}

BOOL ACleanDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  HINSTANCE module = plat::res::FindResourceModule(RT_ICON, IDI_CLEAN);
  icon = module ? LoadIcon(module, MAKEINTRESOURCE(IDI_CLEAN)) : nullptr;
  if (icon) {
    SetIcon(icon, TRUE);
    SetIcon(icon, FALSE);
  }
  // Where every dialog first opens: centred on its owner, whole on the screen.
  SetWindowText(Title());
  // DoModal does not return until the run is over, so its caller cannot call BeginProcess; this
  // timer does it once the dialog is up. A modeless caller starts the run itself.
  if (modal) SetTimer(kStartTimer, 500, nullptr);
  return TRUE;
}

namespace {

// The top-left corner that keeps a window of this size whole on the work area, as near to `at` as it can.
CPoint onWorkArea(CPoint at, const CSize& size, const CRect& work) {
  // The outer max wins, so a window wider than the work area keeps its left edge visible. With a
  // work area of 0 to 1920, a 600 wide window asked for at 1500 goes to 1320.
  at.x = std::max((int)work.left, std::min((int)at.x, (int)work.right - size.cx));
  at.y = std::max((int)work.top, std::min((int)at.y, (int)work.bottom - size.cy));
  return at;
}

CRect workArea() {
  CRect work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

constexpr int kShowGap = 8;  // pixels between the dialog and "CLEAN show"

}  // namespace

void ACleanDlg::PlaceShowWindow() {
  CRect d, s;
  GetWindowRect(&d);
  child->GetWindowRect(&s);
  const CRect work = workArea();
  // The window rectangles leave out the window manager's frames: a title bar above each, a border below.
  const int border = GetSystemMetrics(SM_CYBORDER);
  // Room for the lower window's title bar and the borders between the two, plus the visible gap: a
  // caption of 23 and a border of 1 give 8 + 23 + 2 = 33.
  const int gap = kShowGap + GetSystemMetrics(SM_CYCAPTION) + 2 * border;
  CPoint at(d.CenterPoint().x - s.Width() / 2, d.bottom + gap);
  if (at.y + s.Height() + border > work.bottom) {
    at.y = d.top - gap - s.Height();
    // Example with gap 33, border 1, work area 0 to 1040, the dialog at 300 to 600 and a show
    // window 500 high: below would end at 1134, above would start at -233, so the show window goes
    // to 539 and the dialog to 539 - 33 - 300 = 206.
    if (at.y - gap + kShowGap < work.top) {
      // Neither below nor above: the pair stacked from the work area's bottom up.
      at.y = work.bottom - border - s.Height();
      const CPoint dialogAt = onWorkArea(CPoint(d.left, at.y - gap - d.Height()), d.Size(), work);
      SetWindowPos(nullptr, dialogAt.x, dialogAt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  at = onWorkArea(at, s.Size(), work);
  child->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ACleanDlg::OnTimer(UINT_PTR id) {
  Default();
  if (id == kFiguresTimer) {
    showFigures();
    return;
  }
  // A window timer repeats until killed; this one is meant to fire once.
  KillTimer(kStartTimer);
  if (!thread) BeginProcess();
}

A2_3DAxis* ACleanDlg::NewAxis() const {
  // Bitmap mode: the maps go to the panes as pictures of their pixels, whatever the map size.
  auto* a = new A2_3DAxis(-1, 1, nullptr, ABAxis::afDIB | ABAxis::afEqualScale);
  a->setNameOX("Right ascent [%sas]");
  a->setNameOY("Declination [%sas]");
  a->setNameOZ(rec.zUnit.IsEmpty() ? CString() : CString("[%s") + rec.zUnit + "]");
  return a;
}

void ACleanDlg::FillWindow() {
  const int rows = (int)rec.residual->rows(), cols = (int)rec.residual->columns();
  // Allocated once and refilled in place afterwards, so the pointer given out by FillEngineRec
  // stays valid when the boxes change during a run.
  if (!window) window = new ABitMatrix(rows, cols);
  if (rec.boxes)
    rec.boxes->FillMatrix(*window, rows, cols, rec.range);  // every bit when it holds no box
  else
    *window = 1;
}

void ACleanDlg::FillEngineRec(ACleanEngineRec& r) const {
  r.residual = rec.residual;
  r.dirtyBeam = rec.dirtyBeam;
  r.components = rec.components;
  r.restoringKernel = rec.restoringKernel;
  r.gain = rec.gain;
  r.threshold = rec.threshold;
  r.window = window;
  r.maxIterations = rec.maxIterations;
  // Only the engine's bits go on; the dialog reads kShowAtStart and kStartPaused from its own
  // record.
  r.flags = rec.flags & ACleanTransferRec::kEngineMask;
}

int ACleanDlg::Initialize() {
  if (!rec.residual || !rec.dirtyBeam || !rec.components) {
    InitializeFailed("Can`t start CLEAN: no map, beam or component map");
    return 0;
  }
  auto* e = new AQelClean(this);
  engine = e;
  // The order matters: FillEngineRec passes on the window pointer made here, and MakeViews reads
  // the flags of an engine that has already started. When the maps are missing, engine stays null
  // and OnEndDlg leaves the summary empty.
  FillWindow();
  ACleanEngineRec r;
  FillEngineRec(r);
  engine->SetParameters(r);
  engine->Start();
  MakeViews();
  return 1;
}

void ACleanDlg::MakeViews() {
  hasRestored = (engine->flags & AClean::kKeepRestored) ? 1 : 0;
  componentAxis = NewAxis();
  residualAxis = NewAxis();
  componentGraph = new AMemColor(componentAxis, 0);
  componentGraph->SetParameters(rec.components, rec.range);
  residualGraph = new AMemColor(residualAxis, 0);
  residualGraph->SetParameters(rec.residual, rec.range);
  for (A2_3DAxis* a : {componentAxis, residualAxis}) {
    a->getMinMax() = rec.range;
    a->setUpParameters();
  }
}

void ACleanDlg::InitializeFailed(const CString& text) {
  // The end message below is posted rather than sent, because its handler may destroy the window
  // while BeginProcess is still running. Its result of 0 gives IDCANCEL or, modeless,
  // WM_CLEAN_DONE with 0.
  AfxMessageBox(text, MB_OK | MB_ICONSTOP);
  // Ends as a stop does, so that no caller waits for ever.
  PostMessage(WM_CLEAN_END, 0, 0);
}

void ACleanDlg::BeginProcess() {
  // A second call during a run does nothing, and without a window there would be nowhere to post
  // the end message.
  if (thread || engine || !m_hWnd) return;
  store(stop, 0);
  if (!Initialize()) return;
  if (rec.flags & ACleanTransferRec::kShowAtStart) dlgitem::SetCheck(this, IDC_SHOW, 1);
  // Done after Initialize, since OnShow returns without an engine. The box may also have been
  // ticked by the user before the start.
  if (dlgitem::Checked(this, IDC_SHOW)) OnShow();
  unsigned id = 0;
  // Created suspended so that the handle, the priority, the figures timer and a pause at the start
  // are all in place before the first iteration. ViewInfo suspends the worker through this very
  // handle.
  thread = (HANDLE)_beginthreadex(nullptr, 0, WorkerProc, this, CREATE_SUSPENDED, &id);
  if (!thread) {
    InitializeFailed("Can`t start the CLEAN thread");
    return;
  }
  SetThreadPriority(thread, priority);
  // The figures are fetched from the worker's latest by the dialog's thread.
  SetTimer(kFiguresTimer, kFiguresMs, nullptr);
  const int32_t both = ACleanTransferRec::kShowAtStart | ACleanTransferRec::kStartPaused;
  if ((rec.flags & both) == both && child->m_hWnd) child->OnPause();
  ResumeThread(thread);
}

unsigned ACleanDlg::WorkerProc(void* param) {
  auto* dlg = static_cast<ACleanDlg*>(param);
  // The result is posted, not sent: OnEndDlg waits for this thread to end, so a send would leave
  // each thread waiting for the other.
  int r = dlg->Working();
  ::PostMessage(dlg->m_hWnd, WM_CLEAN_END, (WPARAM)r, 0);
  return 0;
}

int ACleanDlg::Working() {
  // Tested at the bottom, so at least one iteration runs even when stop is already raised. An
  // engine that finishes in the same iteration as a stop request still gives 1.
  do {
    if (!engine->Iterate()) return 1;
  } while (!load(stop));
  return 0;
}

ACleanWnd* ACleanDlg::ComponentPane() const {
  // Null tells the callers to skip the drawing; it is the normal answer while "CLEAN show" is
  // closed.
  return child && child->componentPane.m_hWnd && IsWindow(child->componentPane.m_hWnd) ? &child->componentPane
                                                                                        : nullptr;
}

ACleanWnd* ACleanDlg::ResidualPane() const {
  return child && child->residualPane.m_hWnd && IsWindow(child->residualPane.m_hWnd) ? &child->residualPane
                                                                                      : nullptr;
}

void ACleanDlg::ViewInfo() {
  refresh(0);
  // Taken at every iteration, whatever is shown; the panes show the iteration the run stops at.
  if (load(pauseRequest)) {
    refresh(1);
    // paused goes up before the request is cleared, so no moment shows neither of them. The thread
    // then stops inside SuspendThread and goes on from there when resumed. Between the flag and
    // the suspension it still runs, which is why WaitPaused and ResumeWorker also look at the
    // suspend count.
    store(paused, 1);
    store(pauseRequest, 0);
    SuspendThread(thread);
  }
  // A suspension asked for by the dialog's thread (the show window coming or going) is taken here.
  plat::SafePoint();
}

void ACleanDlg::refresh(int now) {
  if (!engine || !m_hWnd) return;
  {
    std::lock_guard<std::mutex> lock(figuresLock_);
    // Convergence is how far the peak's size still lies above the threshold, and the subtracted
    // value keeps the peak's sign: peak -0.5, gain 0.1 and threshold 0.02 give 0.48 and -0.05.
    figures_ = Figures{engine->iteration, std::fabs(engine->peak) - engine->threshold, engine->peak * engine->gain,
                       engine->totalFlux};
  }
  const int rows = engine->rows, cols = engine->cols;
  // The component patches since the last drawing, as one stretch of rows and columns.
  if (componentViewMode == kDraw && rows > 1 && cols > 1) {
    // A patch is a sixth of the map each way, about the peak. With 120 rows and the peak at row
    // 60, pr is 20 and the patch covers rows 50 to 69.
    const int pr = rows / 6, pc = cols / 6;
    const int r0 = engine->peakRow - (pr + 1) / 2, c0 = engine->peakCol - (pc + 1) / 2;
    Patch& d = pendingPatch_;
    // An empty patch is replaced, otherwise the two are merged into their bounding stretch: rows
    // 50 to 69 and 70 to 89 become 50 to 89. The patch outlives the early returns below, so what
    // was added between drawings is still drawn later.
    if (d.r1 < d.r0) d = Patch{r0, r0 + pr - 1, c0, c0 + pc - 1};
    else d = Patch{std::min(d.r0, r0), std::max(d.r1, r0 + pr - 1), std::min(d.c0, c0), std::max(d.c1, c0 + pc - 1)};
  }
  // The panes are drawn some 10 times a second at most: drawing after every iteration would take longer than
  // the iterations.
  const DWORD tick = GetTickCount();
  // The unsigned difference stays right when the tick count wraps round. drawn_ lets the first
  // refresh through whatever the tick, and now lets a pause through.
  if (!now && drawn_ && tick - lastDraw_ < kDrawMs) return;
  lastDraw_ = tick;
  drawn_ = 1;
  if (!shown_.load() || iconic_.load()) return;
  const int it = engine->iteration;
  if (ACleanWnd* pane = ComponentPane()) {
    CClientDC dc(pane);
    // Taken before the drawing: a request made meanwhile waits for the next refresh.
    if (TakeComponentRedraw() & kRedrawFull) {
      FullDrawWnd1(dc);
    } else if (componentViewMode == kDraw && pendingPatch_.r1 >= pendingPatch_.r0) {
      const Patch& d = pendingPatch_;
      const TMinMax& w = rec.range;
      TMinMax patch;
      // The first and last columns lie on the ends of the range, hence cols - 1. For x from -60 to
      // 60 and 121 columns, column 50 is at -10.
      patch.x = TMnMx(w.x.min + (w.x.max - w.x.min) * d.c0 / (cols - 1),
                      w.x.min + (w.x.max - w.x.min) * d.c1 / (cols - 1));
      patch.y = TMnMx(w.y.min + (w.y.max - w.y.min) * d.r0 / (rows - 1),
                      w.y.min + (w.y.max - w.y.min) * d.r1 / (rows - 1));
      componentAxis->setDc(&dc);
      HPALETTE old = componentAxis->BeginPalette();
      componentGraph->draw(dc, componentAxis->getGraphRect(), patch);
      componentAxis->EndPalette(old);
      // The axis outlives dc, which is local to this block, so it must not keep the pointer.
      componentAxis->setDc(nullptr);
    }
  }
  pendingPatch_ = Patch();
  if (ACleanWnd* pane = ResidualPane()) {
    CClientDC dc(pane);
    // The marker is drawn by inverting pixels, so drawing it again at the old place removes it.
    // This has to come before the map is repainted; afterwards it would add a marker instead.
    if (markerRow >= 0 && markerCol >= 0) drawMarker(dc, markerRow, markerCol);
    if (TakeResidualRedraw() & kRedrawFull) {
      FullDrawWnd2(dc);
      markerRow = markerCol = -1;
      residualDrawnAt_ = it;
    } else if (residualViewMode == kDraw ||
               (residualViewMode == kPartialDraw && (now || it - residualDrawnAt_ >= kPartialSteps))) {
      residualAxis->setDc(&dc);
      HPALETTE old = residualAxis->BeginPalette();
      residualGraph->draw(dc, residualAxis->getGraphRect(), residualAxis->getMinMax());
      residualAxis->EndPalette(old);
      residualAxis->setDc(nullptr);
      // "Partial draw" counts from here: after a drawing at iteration 16 the next is due from 24
      // on, at the first refresh the time limit lets through.
      residualDrawnAt_ = it;
    }
    markerRow = engine->peakRow;
    markerCol = engine->peakCol;
    drawMarker(dc, markerRow, markerCol);
  }
}

void ACleanDlg::AskRedraw(int componentBits, int residualBits) {
  // Requests are merged by or, so several made before the next drawing all survive until they are
  // taken.
  if (componentBits) redrawComponents.fetch_or((int16_t)componentBits);
  if (residualBits) redrawResidual.fetch_or((int16_t)residualBits);
}

int ACleanDlg::TakeComponentRedraw() {
  // Reads and clears in one step, so a request arriving now is either in bits or left for the next
  // call. In refresh only kRedrawFull repaints this pane as a whole; a scale or source change that
  // should show at once has to be asked for together with it.
  const int bits = redrawComponents.exchange(0);
  if (bits & kRedrawScale) applyScale(componentAxis);
  if (bits & kRedrawSource) applySource();
  return bits;
}

int ACleanDlg::TakeResidualRedraw() {
  const int bits = redrawResidual.exchange(0);
  if (bits & kRedrawScale) applyScale(residualAxis);
  return bits;
}

void ACleanDlg::applyScale(A2_3DAxis* a) {
  if (!a) return;
  // Starts from the record's range each time, so moves of the slider do not multiply up. With a
  // maximum of 2.0, position 3 ends the scale at 0.6 and position 10 at 2.0; the minimum stays.
  TMinMax r = rec.range;
  r.z.max *= sliderPos.load() * 0.1;
  a->getMinMax() = r;
  a->setUpParameters();
}

void ACleanDlg::applySource() {
  if (!componentGraph) return;
  // The restored map is chosen only when "Show as components" is off and the engine has one;
  // otherwise the components are shown.
  AMatrix<float>* m = asComponents.load() || !engine || !engine->restored ? rec.components : engine->restored;
  componentGraph->SetParameters(m, rec.range);
}

void ACleanDlg::showFigures() {
  Figures f;
  {
    // Held only for the copy, so the worker never waits while the texts are being set.
    std::lock_guard<std::mutex> lock(figuresLock_);
    f = figures_;
  }
  // A minimised dialog shows the iteration count in its title.
  const int iconic = IsIconic() ? 1 : 0;
  // Lets the worker skip its drawing without asking the window itself.
  iconic_.store(iconic);
  if (iconic) {
    CString t;
    t.Format("%d CLEAN", f.iteration);
    if (!rec.label2.IsEmpty()) t += " (" + rec.label2 + ")";
    SetWindowText(t);
    iconicTitle = 1;
    return;
  }
  // The normal title is put back once after a minimised spell, not at each tick of the timer.
  if (iconicTitle) {
    SetWindowText(Title());
    iconicTitle = 0;
  }
  CString n;
  n.Format("%d", f.iteration);
  iterationText.SetWindowText(n);
  const CString unit = FluxUnit();
  fluxText.SetWindowText(nValToStr(f.flux, 4) + (unit.IsEmpty() ? "" : " " + unit));
  if (child && child->m_hWnd && ::IsWindow(child->m_hWnd)) {
    child->convergenceText.SetWindowText(nValToStr(f.convergence, 4));
    child->subtractedText.SetWindowText(nValToStr(f.subtracted, 4));
    child->fluxText.SetWindowText(nValToStr(f.flux, 4));
  }
}

void ACleanDlg::drawMarker(CDC& dc, int row, int col) {
  const int rows = engine->rows, cols = engine->cols;
  const TMinMax& w = rec.range;
  // A map one column wide would divide by zero here, so its marker goes to the start of the range;
  // the same holds for a single row below.
  const double x = cols > 1 ? w.x.min + (w.x.max - w.x.min) * col / (cols - 1) : w.x.min;
  const double y = rows > 1 ? w.y.min + (w.y.max - w.y.min) * row / (rows - 1) : w.y.min;
  const int gx = residualAxis->RPXtoGPX(x), gy = residualAxis->RPYtoGPY(y);
  // R2_NOT inverts what is there, which makes a second call with the same row and column undo the
  // first. The empty brush keeps the inversion to the outline.
  const int oldRop = dc.SetROP2(R2_NOT);
  CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
  dc.Ellipse(gx - 4, gy - 4, gx + 4, gy + 4);
  dc.SelectObject(oldBrush);
  dc.SetROP2(oldRop);
}

void ACleanDlg::FullDrawWnd1(CDC& dc) {
  ACleanWnd* pane = ComponentPane();
  if (!pane || !componentAxis) return;
  CRect r;
  pane->GetClientRect(&r);
  componentAxis->draw(dc, r);
  componentAxis->setDc(nullptr);
}

void ACleanDlg::FullDrawWnd2(CDC& dc) {
  ACleanWnd* pane = ResidualPane();
  if (!pane || !residualAxis) return;
  CRect r;
  pane->GetClientRect(&r);
  residualAxis->draw(dc, r);
  residualAxis->setDc(nullptr);
}

void ACleanDlg::OnShowClicked() { OnShow(); }

void ACleanDlg::OnShow() {
  const int checked = dlgitem::Checked(this, IDC_SHOW);
  if (!checked) {
    if (child->m_hWnd) {
      // The worker draws into the panes, so it is held while their windows are destroyed. If it
      // was paused already its suspend count goes from 1 to 2 and back to 1, so the pause survives
      // this pair.
      if (thread) SuspendThread(thread);
      shown_.store(0);
      child->DestroyWindow();
      if (thread) ResumeThread(thread);
    }
    // Hiding the show window continues a paused run, since Pause/Continue goes with that window.
    ResumeWorker();
    return;
  }
  if (!engine || child->m_hWnd) return;
  if (thread) SuspendThread(thread);
  child->Create(ACleanChildDlg::IDD, this);
  if (child->m_hWnd) PlaceShowWindow();
  child->ShowWindow(SW_SHOWNORMAL);
  child->UpdateWindow();
  // Raised only once the window exists, while the worker is still held, so that it does not draw
  // into a half-made pane.
  shown_.store(child->m_hWnd ? 1 : 0);
  if (thread) ResumeThread(thread);
}

int ACleanDlg::WorkerAlive() const { return thread && WaitForSingleObject(thread, 0) == WAIT_TIMEOUT; }

int ACleanDlg::WaitPaused(DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    // The flag alone is not enough, as the worker raises it shortly before it stops; a suspend
    // count above 0 shows that it has.
    if (load(paused) && plat::SuspendCount(thread) > 0) return 1;
    if (!WorkerAlive() || GetTickCount() - start > timeoutMs) return 0;
    WaitForSingleObject(thread, 5);  // serves what the worker sends meanwhile
  }
}

int ACleanDlg::ResumeWorker() {
  if (!load(paused)) return 0;
  // The worker raises the flag just before it suspends itself; a resume between the two would be lost.
  const DWORD start = GetTickCount();
  while (WorkerAlive() && plat::SuspendCount(thread) < 1 && GetTickCount() - start < 2000)
    WaitForSingleObject(thread, 1);
  // Lowered before the resume: a worker already running could pause again, and its new flag would
  // then be overwritten.
  store(paused, 0);
  if (thread) ResumeThread(thread);
  return 1;
}

void ACleanDlg::OnClose() {
  // The window is not closed here. The worker leaves its loop and posts WM_CLEAN_END, and OnEndDlg
  // closes the dialog with result 0. A paused worker is resumed for that, after the same wait as
  // in ResumeWorker.
  store(stop, 1);
  if (load(paused) && thread) {
    const DWORD start = GetTickCount();
    while (WorkerAlive() && plat::SuspendCount(thread) < 1 && GetTickCount() - start < 2000)
      WaitForSingleObject(thread, 1);
    ResumeThread(thread);
  }
}

void ACleanDlg::joinWorker() {
  if (!thread) return;
  // Raised before the resume, so that a paused worker leaves its loop after the iteration it wakes
  // in.
  store(stop, 1);
  ResumeWorker();
  // The worker may still send to the dialog's controls; the wait serves that.
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  thread = nullptr;
  if (m_hWnd) {
    MSG m;
    // The worker posted its end message just before it ended. It is removed after the wait,
    // otherwise OnEndDlg would run for a run that has already been dismantled.
    while (::PeekMessage(&m, m_hWnd, WM_CLEAN_END, WM_CLEAN_END, PM_REMOVE)) {
    }
  }
}

void ACleanDlg::dropViews() {
  shown_.store(0);
  if (child && child->m_hWnd) child->DestroyWindow();
  delete componentAxis;  // the axes delete their graphs
  delete residualAxis;
  // Cleared because OnEndDlg, DestroyWindow and the destructor may each come through here; a
  // repeat then finds nothing to delete.
  componentAxis = residualAxis = nullptr;
  componentGraph = residualGraph = nullptr;
}

LRESULT ACleanDlg::OnEndDlg(WPARAM wParam, LPARAM) {
  if (thread) {
    // A short wait, as posting this message is the last thing the worker does before it returns.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    thread = nullptr;
  }
  result = (int32_t)wParam;
  KillTimer(kFiguresTimer);
  if (engine) {
    {
      // The worker has ended: its figures are final.
      std::lock_guard<std::mutex> lock(figuresLock_);
      figures_.iteration = engine->iteration;
      figures_.flux = engine->totalFlux;
    }
    // Copied out of the engine, which DestroyWindow deletes, so that ResultText still works after
    // the dialog has closed.
    summary_.ended = 1;
    summary_.iterations = engine->iteration;
    summary_.flux = engine->totalFlux;
    double sum = 0;
    const uint64_t size = rec.residual ? rec.residual->size() : 0;
    const float* v = size ? rec.residual->lpMatrix() : nullptr;
    // Squares are summed in double to keep precision over a large float map. Values 3 and 4 give
    // the square root of 25 / 2, about 3.54; an empty map gives 0.
    for (uint64_t i = 0; i < size; ++i) sum += (double)v[i] * v[i];
    summary_.residualRms = size ? std::sqrt(sum / (double)size) : 0;
  }
  // Comes before dropViews, while the show window's texts still exist.
  showFigures();  // the last figures
  dropViews();
  if (modal) {
    EndDialog(result ? IDOK : IDCANCEL);
    return 0;
  }
  // Fetched while the window still exists. The parent is told last, when the dialog's window is
  // gone and the result is set.
  CWnd* parent = GetParent();
  HWND parentWnd = parent ? parent->m_hWnd : nullptr;
  SetEvent(doneEvent);
  DestroyWindow();
  if (parentWnd) ::PostMessage(parentWnd, WM_CLEAN_DONE, (WPARAM)result, 0);
  return 0;
}

BOOL ACleanDlg::DestroyWindow() {
  // The same order as in the destructor, with the pointers cleared because the destructor deletes
  // them again. When called from OnEndDlg the thread is already null and joinWorker returns at
  // once.
  joinWorker();
  dropViews();
  delete engine;
  engine = nullptr;
  delete window;
  window = nullptr;
  return CDialog::DestroyWindow();
}
