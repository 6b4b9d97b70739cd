// "Graph vs time": the time editor's graph of the points against time in stacked panels. A rubber-band
// rectangle in the current panel selects points to flag, unflag, shift, tabulate or zoom to; F1..F8 run
// the flag commands. Edits change the points in memory only.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include <platcore/CString.h>

#include "AETimePoints.h"
#include "foundation/AArray.h"
#include "interaction/dialogs/AResizeDlg.h"
#include "windows/ASelRectAlt.h"

class AEAxisMulti;
class AEMemGTime;
class CMenu;

// Commands of the graph window and its context menu (menu 154).
enum : UINT {
  kCmdFlagCurrent = 32820,
  kCmdFlagCurrentAll = 192,
  kCmdFlagEvery = 32796,
  kCmdFlagEveryAll = 193,
  kCmdUnflagCurrent = 32812,
  kCmdUnflagCurrentAll = 194,
  kCmdUnflagEvery = 32795,
  kCmdUnflagEveryAll = 195,
  kCmdOffset = 32877,
  kCmdEditCurrent = 32797,
  kCmdEditEvery = 32798,
  kCmdZoom = 32803,
  kCmdUnzoom = 32804,
  kCmdCopy = 32831,
  kCmdSelectOn = 32793,
  kCmdClearRect = 32794,
};
enum { kGraphMenu = 154, kZoomLevels = 8 };
enum { kOpFlag = 0, kOpUnflag = 1, kOpFlagAll = 2, kOpUnflagAll = 3 };

// The selected points of a table: indices into the point array and, when the panels have approximations,
// the approximation's value at each point's time.
struct AESelectedPoints {
  AArray<int> indices{0, 1024, 1024};
  std::vector<double> approximation;
};

// Orders selected points by ant1, ant2, then time of the points they refer to; the approximation values
// move with their indices.
void AESortPos(const AEBFXYRec* points, AESelectedPoints& selected);

class AEGraphWnd : public ASelRectAlt {
  DECLARE_DYNCREATE(AEGraphWnd)
public:
  AEGraphWnd();
  ~AEGraphWnd() override;

  // Takes the axis; the points stay the caller's.
  void SetGraph(AEAxisMulti* axis, AEBFXYArray* points, const CString& unit);

  int GetPages(HDC printer) override;
  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;
  void PrintWindow(CDC& dc, CRect& area, int page) override;
  void ServiceDraw(CDC& dc, CRect& client, CRect& update) override;
  const char* GetWndClassName() override { return "AEGraphWnd__"; }
  void SetUpWindow() override;
  int GetMenuID() override { return kGraphMenu; }
  void amMenuParse(CMenu* popup) override;

  // The curve of panel i (from 1), or null.
  AEMemGTime* Curve(int panel) const;
  // Width of the selection rectangle in pixels (0 when there is none).
  int RectWidth() const;
  // The rectangle as time and panel-value ranges of the current panel, each ascending; false without one.
  bool RectToData(double& t1, double& t2, double& y1, double& y2);

  // The flag operation on the points of the current panel inside the rectangle; how many matched.
  int FlagInRect(int op);
  // The same on every panel's point at the times of the current panel's points inside the rectangle.
  int FlagAtTimes(int op);
  // Adds d to the panel value of the current panel's points inside the rectangle; how many changed.
  int OffsetInRect(double d);
  // The points inside the rectangle (every: with their partners at the same times in the other panels).
  int CollectSelectedPoints(bool every, AESelectedPoints& selected);
  int Zoom();
  int Unzoom();

  AEAxisMulti* axis = nullptr;  // owned
  AEBFXYArray* points = nullptr;
  CString unit;
  double zoom[kZoomLevels][2];
  int depth = 0;
  int current = 1;
  // Asks for the offset of the selected points; false to cancel. Shows the point table for the selection.
  std::function<bool(CWnd* parent, double& d)> askOffset;
  std::function<void(CWnd* parent, AEGraphWnd& graph, AESelectedPoints& selected)> showTable;

protected:
  void Repaint();
  void ClearRect();
  bool SelectionOn() const { return IsFlagSet(wfRubberBand) != 0; }

  afx_msg void OnLButtonDown(UINT keys, CPoint point);
  afx_msg void OnRButtonUp(UINT keys, CPoint point);
  afx_msg void OnKeyUp(UINT ch, UINT repeat, UINT keyFlags);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* bar);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg void OnSelectOn();
  afx_msg void OnClearRect();
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnOffset();
  void EditPoints(bool every);
  afx_msg void OnZoom();
  afx_msg void OnUnzoom();
  afx_msg void OnCopy();
  DECLARE_MESSAGE_MAP()
};

// The rectangle of a dialog's control in the dialog's client coordinates; the control, or null.
CWnd* ChildRectInClient(CWnd* dialog, int id, CRect& r);
// Moves a dialog's control by (dx, dy).
void MoveChildBy(CWnd* dialog, int id, int dx, int dy);

// The dialog "Graph vs time" (template 149) around the graph window, resizable; "Print..." prints the graph,
// "Statistics..." shows the statistics of its panels.
class AEGraphDlg : public AResizeDlg {
public:
  enum { IDD = 149, IDC_GRAPH = 1010, IDC_PRINT = 1026, IDC_STATISTICS = 1027 };
  explicit AEGraphDlg(CWnd* parent = nullptr);

  AEGraphWnd graph;

protected:
  BOOL OnInitDialog() override;
  void ReSizeChilds(int dx, int dy) override;

  afx_msg void OnPrint();
  afx_msg void OnStatistics();
  DECLARE_MESSAGE_MAP()
};
