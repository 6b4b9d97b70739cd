// The CLEAN dialog: runs the iterations of an engine on a worker thread of its own, shows the iteration count
// and the CLEANed flux as they grow and, on request, "CLEAN show" with the live maps. Modal: DoModal gives IDOK when the run ended by itself and
// IDCANCEL when it was stopped. Modeless: Create, BeginProcess, then wait for doneEvent or for message 1229
// (wParam the result) to the parent; the dialog destroys its window itself.
//
//   ACleanDlg dlg(this);
//   dlg.SetParameters(rec);
//   if (dlg.DoModal() == IDOK) ...
#pragma once
#include <cstdint>
#include <atomic>
#include <functional>
#include <mutex>

#include <foundation/ABitArray.h>
#include <platgui/CDialog.h>
#include <platgui/CImageList.h>
#include <windows/AStatic.h>

#include "clean/ACleanTransferRec.h"

class A2_3DAxis;
class AClean;
class ACleanChildDlg;
class AMemColor;
class ATrackerArrayInAxis;
class CDC;

#define WM_CLEAN_END (WM_USER + 204)
#define WM_CLEAN_DONE (WM_USER + 205)

class ACleanDlg : public CDialog {
public:
  enum { IDD = 11030, IDC_SHOW = 1000, IDC_ITERATIONS = 1001, IDC_FLUX = 1010, IDI_CLEAN = 11026 };
  enum { kFreeze = 0, kDraw = 1, kPartialDraw = 2 };

  explicit ACleanDlg(CWnd* parent = nullptr);
  ~ACleanDlg() override;

  void SetParameters(ACleanTransferRec& rec);
  // Modeless use; 1 when the window was made.
  int Create(CWnd* parent);
  void BeginProcess();
  // Asks a modeless run to end early.
  void ExtEndDlg();
  int IsPause() const;
  // Raised from the UI thread, read by the worker.
  void RequestPause();
  void RequestStop() { ExtEndDlg(); }

  // Builds the engine, its window, the axes and the graphs; 0 (with the reason shown once) when it cannot.
  virtual int Initialize();
  // The iterations, on the worker: 1 when the run ended by itself, 0 when stopped.
  virtual int Working();
  // The refresh after every iteration, on the worker: the figures for the dialog's thread and, some 10 times a
  // second, the panes; a pause asked for is taken here, the panes drawn first.
  virtual void ViewInfo();
  virtual void FullDrawWnd1(CDC& dc);
  virtual void FullDrawWnd2(CDC& dc);

  void OnShow();
  void OnClose();
  void OnTimer(UINT_PTR id);
  LRESULT OnEndDlg(WPARAM wParam, LPARAM lParam);
  BOOL DestroyWindow() override;

  // ---- between the dialog, its show window and the worker (UI thread unless said otherwise)
  // Resumes a paused worker once it has really stopped; 0 when it was not paused.
  int ResumeWorker();
  // Waits, serving what the worker sends, until the worker has really paused (1) or has ended or the time is
  // up (0).
  int WaitPaused(DWORD timeoutMs);
  // Whether the worker thread still runs.
  int WorkerAlive() const;
  // The boxes of the record changed (or went): the engine's window follows them, an empty set meaning the whole
  // map.
  void FillWindow();
  // The dialog's own box array, for a record that came without one.
  ATrackerArrayInAxis* OwnBoxes();
  // The show window's panes, when they exist.
  class ACleanWnd* ComponentPane() const;
  class ACleanWnd* ResidualPane() const;

  // What a pane's next drawing has to do first; asked by the dialog's thread, taken by whoever draws the pane (the
  // worker while the run goes on, the dialog's thread while it is paused).
  enum { kRedrawFull = 1, kRedrawScale = 2, kRedrawSource = 4 };
  void AskRedraw(int componentBits, int residualBits);
  // Takes a pane's requests and applies the scale and the source they ask for; the bits taken.
  int TakeComponentRedraw();
  int TakeResidualRedraw();

  std::atomic<int16_t> redrawComponents{0};
  std::atomic<int16_t> redrawResidual{0};
  std::atomic<int16_t> componentViewMode{kDraw};
  std::atomic<int16_t> residualViewMode{kPartialDraw};
  int32_t markerRow = -1;
  int32_t markerCol = -1;
  std::atomic<int32_t> sliderPos{10};     // tenths of the maximum the colour scale ends at
  std::atomic<int32_t> asComponents{1};   // the CLEAN pane shows the components, else the restored map
  int32_t hasRestored = 0;
  int32_t pauseRequest = 0;
  int32_t result = 0;
  ACleanChildDlg* child = nullptr;
  HANDLE thread = nullptr;
  HANDLE doneEvent = nullptr;
  int32_t priority;
  AClean* engine = nullptr;
  ACleanTransferRec rec;
  AStatic iterationText;
  AStatic fluxText;
  HICON icon = nullptr;
  int32_t stop = 0;
  int32_t paused = 0;
  int32_t iconicTitle = 0;
  int32_t modal = 1;
  A2_3DAxis* componentAxis = nullptr;
  A2_3DAxis* residualAxis = nullptr;
  AMemColor* componentGraph = nullptr;
  AMemColor* residualGraph = nullptr;
  ABitMatrix* window = nullptr;
  // Called on the UI thread just before "Change parameters..." changes the engine (tests watch the worker's
  // state there).
  std::function<void(ACleanDlg&)> beforeEngineChange;

  // The axis of a live pane: the map frame with the labels of the record's unit.
  A2_3DAxis* NewAxis() const;
  // Fills the engine record's common fields from the transfer record and the window.
  void FillEngineRec(struct ACleanEngineRec& r) const;
  // The text shown in the title: "CLEAN" and the label.
  CString Title() const;
  // The unit of the CLEANed flux: the map's unit without its "/Beam" (the component map's unit).
  CString FluxUnit() const;

  // What a run reached, kept when it ends: the iterations, the CLEANed flux (the sum of the components) and the
  // rms of the residual map; ended is 0 before the end of a run that started.
  struct Summary {
    int32_t ended = 0;
    int32_t iterations = 0;
    double flux = 0;
    double residualRms = 0;
  };
  const Summary& RunSummary() const { return summary_; }
  // The summary for a status line: "CLEAN: 120 iterations, CLEANed flux 1.503 Jy, residual rms 0.002314 Jy/Beam";
  // empty before a run has ended.
  CString ResultText() const;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override {}
  void OnOK() override {}
  // Shows the set-up's failure once and ends the run as a stop does.
  void InitializeFailed(const CString& text);
  // The axes, graphs and engine flag every engine shares, once the engine has started.
  void MakeViews();
  // The run is over: the child window, the axes, the graphs.
  void dropViews();

  afx_msg void OnShowClicked();
  DECLARE_MESSAGE_MAP()

private:
  // "CLEAN show" below the dialog, centred under it; above it where the work area has no room below, else at the
  // work area's bottom with the dialog moved up above it.
  void PlaceShowWindow();
  Summary summary_;
  enum { kStartTimer = 1, kFiguresTimer = 2 };
  // Milliseconds between two showings of the figures and between two drawings of the panes (a drawing of both
  // panes takes some milliseconds whatever the map size); iterations between two drawings of the residual in
  // "Partial draw".
  enum { kFiguresMs = 40, kDrawMs = 100, kPartialSteps = 8 };
  struct Figures {
    int32_t iteration = 0;
    double convergence = 0, subtracted = 0, flux = 0;
  };
  // Rows r0 .. r1 and columns c0 .. c1 of the map; empty when r1 < r0.
  struct Patch {
    int r0 = 0, r1 = -1, c0 = 0, c1 = -1;
  };
  std::mutex figuresLock_;
  Figures figures_;
  // The worker's: when the panes were last drawn, the components added since, the residual's last drawing.
  DWORD lastDraw_ = 0;
  int drawn_ = 0;
  Patch pendingPatch_;
  int residualDrawnAt_ = 0;
  ATrackerArrayInAxis* ownBoxes_ = nullptr;
  // Kept by the dialog's thread for the worker, which so asks no window anything while nothing is shown: the
  // show window is up (raised once it is made, dropped before it goes), the dialog is minimised.
  std::atomic<int32_t> shown_{0};
  std::atomic<int32_t> iconic_{0};
  static unsigned WorkerProc(void* param);
  // The refresh without the pause check; now: draw whatever is due without waiting for the next drawing time.
  void refresh(int now);
  // The latest figures into the texts (the dialog's thread).
  void showFigures();
  void drawMarker(CDC& dc, int row, int col);
  void joinWorker();
  // The colour scale of the slider on an axis; the component pane's map as "Show as components" says.
  void applyScale(A2_3DAxis* axis);
  void applySource();
};
