/*
 * Lets the user draw a cross-section line over a colour map, and derives profiles, projections and
 * statistics from the map's first graph. The line lives in crossTracker: null means no line, not
 * ready means vertices are still being added, ready means it can be dragged or cut. OnCrossLine
 * arms the mode, LButtonDown creates the tracker and feeds it clicks, and the double click
 * completes it and opens the vertex table. OnCut samples the line through that table, and opCancel
 * disposes of line and table together. Projections and statistics need no line.
 */
#include "maps/Framekit_BaseMapWnd.h"

#include <cmath>
#include <vector>

#include <axes/A2DAxis.h>
#include <axes/A2_3DAxis.h>
#include <axes/ABMapGraph.h>
#include <foundation/Convert.h>
#include <foundation/FilePath.h>
#include <maps/AMapFile.h>
#include <platcore/CWinApp.h>
#include <platcore/paths.h>
#include <platcore/uihooks.h>
#include <platgui/CFrameWnd.h>
#include <platgui/CMenu.h>
#include <platgui/drawing.h>

#include "maps/ACrossLine.h"
#include "maps/AMapAccess.h"
#include "maps/APrjMapGraph.h"
#include "maps/Framekit_AreaTracker.h"
#include "maps/Framekit_ProjectiveDlg.h"
#include "maps/Framekit_RectTracker.h"
#include "maps/Framekit_TextDlg.h"

IMPLEMENT_DYNCREATE(Framekit_BaseMapWnd, Framekit_BaseWnd)

BEGIN_MESSAGE_MAP(Framekit_BaseMapWnd, Framekit_BaseWnd)
ON_WM_LBUTTONDBLCLK()
ON_COMMAND(ID_FK_CROSS_SECTIONS, OnCrossLine)
ON_COMMAND(ID_FK_CUT, OnCut)
ON_COMMAND(ID_FK_PROJECTIVE, OnProjective)
END_MESSAGE_MAP()

Framekit_BaseMapWnd::Framekit_BaseMapWnd() = default;

Framekit_BaseMapWnd::~Framekit_BaseMapWnd() {
  delete crossTracker;
  crossTracker = nullptr;
  if (crossDlg.IsOpen()) crossDlg.DestroyWindow();
}

int Framekit_BaseMapWnd::CreateToolBar() { return 1; }

int Framekit_BaseMapWnd::CreateCrossWindow(const CString&, const CString&, const CString&, const CString&,
                                           const CString&, int) {
  return 1;
}

// Returning 0 declines the axis, so OnProjective deletes it.
int Framekit_BaseMapWnd::CreateProjectiveWnd(ABAxis*, const CString&) { return 0; }

AMatrixAccess* Framekit_BaseMapWnd::FirstAccess() {
  if (!axis || axis->childCount() == 0) return nullptr;
  // Only the first child is looked at; a first graph of another type gives null even if a map
  // graph follows it.
  auto* g = dynamic_cast<ABMapGraph*>(axis->child(0));
  return g ? g->GetAccess() : nullptr;
}

namespace {
CString zName(ABAxis* axis) {
  auto* a = dynamic_cast<A2_3DAxis*>(axis);
  return a ? a->getNameOZ() : CString();
}
}  // namespace

// ---- the line

void Framekit_BaseMapWnd::OnCrossLine() { SetFlag(wfCrossLine, 1); }

// The base window gets the click first, so zooming, rectangle mode and a hit on an existing
// rectangle take precedence over the line. The click that creates the tracker falls through and
// also becomes the start of its rubber band. Only that first click has to lie inside the graph;
// later ones go to the unfinished tracker wherever they fall.
int Framekit_BaseMapWnd::LButtonDown(CPoint point) {
  if (Framekit_BaseWnd::LButtonDown(point)) return 1;
  if (!axis) return 0;
  if (IsFlagSet(wfCrossLine) && !crossTracker && axis->getGraphRect().PtInRect(point)) {
    auto* t = new Framekit_AreaTracker;
    t->SetAxis(axis);
    t->range = axis->getMinMax();
    t->plot = axis->getGraphRect();
    t->pixels = rectPixels;
    t->owner = this;
    crossTracker = t;
  }
  if (!crossTracker) return 0;
  if (!crossTracker->IsReady()) {
    crossTracker->TrackRubberBand(this, point);
    return 1;
  }
  const int hit = crossTracker->HitTest(point, this);
  // Only hits above 0, a segment or a handle, start a drag; the rest of the map stays free for
  // other uses of the click.
  if (hit > 0) return crossTracker->Track(this, point);
  return 0;
}

void Framekit_BaseMapWnd::OnLButtonDblClk(UINT, CPoint point) {
  if (!crossTracker || crossTracker->IsReady()) return;
  crossTracker->TrackReady(this, point);
  // Asked again because TrackReady may leave the line unfinished; the mode then stays on and more
  // vertices can follow.
  if (crossTracker->IsReady()) {
    CreateCrossTbl();
    // With the flag still set, amSetCursor would go on showing the drawing cursor instead of the
    // finished line's own.
    SetFlag(wfCrossLine, 0);
  }
}

int Framekit_BaseMapWnd::CreateCrossTbl() {
  if (!axis || crossDlg.IsOpen() || !crossTracker) return 0;
  AMatrixAccess* a = FirstAccess();
  // The table gets its own duplicate of the access, so it does not share the one the graph draws
  // with.
  crossDlg.table.SetAccess(a ? a->Duplicate() : nullptr);
  crossDlg.table.SetOwner(this);
  const int n = crossTracker->corners.count();
  std::vector<double> xs((size_t)n), ys((size_t)n);
  for (int i = 0; i < n; ++i) {
    xs[(size_t)i] = crossTracker->corners(i).x;
    ys[(size_t)i] = crossTracker->corners(i).y;
  }
  // The table is filled before the dialog window is created.
  crossDlg.table.SetParameters(xs.data(), ys.data(), n, -1);
  if (!crossDlg.Create(crossDlg.GetIds().dialog, this)) return 0;
  CRect me, box;
  GetWindowRect(&me);
  crossDlg.GetWindowRect(&box);
  // Centres the dialog over the map window, just above it. With the window at left 100, top 150
  // and width 800, and a box of 300 by 200, left is 350 and top is -50, which is raised to 0.
  int left = me.left + (me.Width() - box.Width()) / 2, top = me.top - box.Height();
  if (top < 0) top = 0;
  crossDlg.SetWindowPos(nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Shown without activation, like the move above, so the map window keeps the focus.
  crossDlg.ShowWindow(SW_SHOWNA);
  crossDlg.UpdateWindow();
  return 1;
}

// Moves one vertex to world coordinates and redraws. An index outside the line, or a call without
// a line, is ignored. Nothing is sent back to the table from here, so a table edit does not echo.
void Framekit_BaseMapWnd::ChangeCrossPoint(double x, double y, int index) {
  if (!crossTracker || index < 0 || index >= crossTracker->corners.count()) return;
  crossTracker->corners(index) = APoint<double>(x, y);
  if (m_hWnd) Invalidate(FALSE);
}

CString Framekit_BaseMapWnd::GetFileNameForCross() { return plat::RuntimeFolder() + GetTempFileNameA(); }

int Framekit_BaseMapWnd::PreCreateCrossWindow(const CString& file, int kind, int order) {
  CString title;
  if (CFrameWnd* f = GetParentFrame()) f->GetWindowText(title);
  // A column cut runs along y and so takes the name of the y axis, a row cut that of the x axis;
  // any other line is measured by distance and gets "R".
  CString xName = kind == kCrossColumn ? (axis ? axis->getNameOY() : CString())
                  : kind == kCrossRow  ? (axis ? axis->getNameOX() : CString())
                                       : CString("R");
  CString header;
  // The header text needs a file-based map whose file opens; otherwise it stays empty and the
  // profile window is still requested.
  if (auto* map = dynamic_cast<AMapAccess*>(FirstAccess())) {
    AMapFile f;
    if (f.AFile::Open(map->GetfName(), 0x8000)) {
      AMapHeader h;
      h.Load(f);
      header = h.Source() + ", " + h.mix.asString() + ", " + MapFreqText(h.freq) + "MHz, ";
    }
  }
  return CreateCrossWindow(file, xName, zName(axis), title, header, order);
}

void Framekit_BaseMapWnd::OnCut() {
  // With a rectangle present the base cuts to it and calls the virtual opCancel, which also
  // removes any line, so the block below is skipped. Without one the base returns early and the
  // line survives to be sampled.
  Framekit_BaseWnd::OnCut();
  if (crossTracker && crossTracker->corners.count() > 1 && crossDlg.IsOpen()) {
    ACrossItems items;
    // Points, kind and order are read from the dialog here because opCancel at the end destroys
    // it.
    const int kind = crossDlg.table.GetPoints(items);
    const int order = crossDlg.GetOrder();
    const CString file = GetFileNameForCross();
    if (StoreCrossFile(items, file))
      PreCreateCrossWindow(file, kind, order);
    else
      MessageBeep(MB_ICONHAND);
  }
  if (opCancel() && m_hWnd) Invalidate(FALSE);
}

int Framekit_BaseMapWnd::opCancel() {
  // The base may return 0 early, when there is no main window; the line and its dialog are still
  // removed. A nonzero result tells callers that something vanished and a redraw is due.
  const int base = Framekit_BaseWnd::opCancel();
  const int had = crossTracker ? 1 : 0;
  delete crossTracker;
  crossTracker = nullptr;
  if (crossDlg.IsOpen()) crossDlg.DestroyWindow();
  SetFlag(wfCrossLine, 0);
  return had ? 1 : base;
}

int Framekit_BaseMapWnd::amSetCursor(CWnd* wnd, const CPoint& point, UINT hitTest, UINT message) {
  if (Framekit_BaseWnd::amSetCursor(wnd, point, hitTest, message)) return 1;
  if (IsFlagSet(wfCrossLine)) {
    ::SetCursor(rectCursor);
    return 1;
  }
  return crossTracker && crossTracker->IsReady() ? crossTracker->SetCursor(this, hitTest) : 0;
}

void Framekit_BaseMapWnd::ServiceDraw(CDC& dc, CRect& client, CRect& update) {
  // The base call comes first: it paints the map the line is inverted over and recalculates
  // rectPixels, which moves with every zoom.
  Framekit_BaseWnd::ServiceDraw(dc, client, update);
  if (!crossTracker || !axis) return;
  crossTracker->pixels = rectPixels;
  crossTracker->SetAxis(axis);
  crossTracker->Draw(&dc, this);
}

void Framekit_BaseMapWnd::amMenuParse(CMenu* popup) {
  if (!popup) return;
  Framekit_BaseWnd::amMenuParse(popup);
  // One tool at a time: a rectangle, a line or an armed mode greys out both starting commands.
  // These settings follow the base call because they override what it chose for the same items.
  const bool busy = crossTracker || tracker || IsFlagSet(wfCrossLine) || IsFlagSet(wfZoom) || IsFlagSet(wfRectMode);
  enable(popup, ID_FK_RECTANGLE, !busy);
  enable(popup, ID_FK_CROSS_SECTIONS, !busy);
  const bool rectReady = tracker && tracker->IsReady(), lineReady = crossTracker && crossTracker->IsReady();
  enable(popup, ID_FK_STATISTICS, rectReady);
  // "Cut" cuts to the rectangle (the axis window's) or samples the line.
  enable(popup, ID_FK_CUT, rectReady || lineReady);
  enable(popup, ID_FK_CANCEL, tracker || IsFlagSet(wfRectMode) || crossTracker || IsFlagSet(wfCrossLine));
}

// ---- statistics

int Framekit_BaseMapWnd::MapStatistics(TMinMax& range, AMapStatistics& s) {
  s = AMapStatistics();
  AMatrixAccess* a = FirstAccess();
  if (!a) return 0;
  // Assign is paired with the Close at the end; nothing returns in between.
  a->Assign(range);
  const AMatrixRect rect = a->GetMatrixRect(range);
  double sum = 0, sum2 = 0;
  if (a->IsValidWork())
    for (int i = rect.i0; i <= rect.i1; ++i) {
      const double y = a->MPYtoRPY(i);
      // Cells of the matrix rectangle are tested again by their own coordinates, so only those
      // inside the range count, ends included.
      if (y < range.y.min || y > range.y.max) continue;
      for (int j = rect.j0; j <= rect.j1; ++j) {
        const double x = a->MPXtoRPX(j);
        if (x < range.x.min || x > range.x.max) continue;
        const double v = a->ReturnZ(j, i);
        // The strict comparison keeps the first of several equal minima, in row order; the maximum
        // works the same way.
        if (v < s.min) s.min = v, s.minX = x, s.minY = y;
        ++s.count;
        sum += v;
        sum2 += v * v;
        if (v > s.max) s.max = v, s.maxX = x, s.maxY = y;
      }
    }
  if (s.count > 0) {
    // Values 2, 4 and 6 give sum 12 and sum2 56: the mean is 4, the variance (56 - 48) / 2 = 4 and
    // sigma 2. Rounding can push the variance of equal values slightly below 0, hence the test
    // before the root.
    s.mean = sum / s.count;
    // One cell has no spread.
    const double var = s.count > 1 ? (sum2 - sum * sum / s.count) / (s.count - 1) : 0;
    s.sigma = var > 0 ? std::sqrt(var) : 0;
  }
  a->Close();
  // A range without cells also returns 1, with count 0 and the starting extremes of 1e38 and
  // -1e38.
  return 1;
}

CString Framekit_BaseMapWnd::StatisticsText(const AMapStatistics& s) {
  CString n;
  n.Format("%d", s.count);
  return "Mean = " + valToStr(s.mean) + "\r\nSigma = " + valToStr(s.sigma) + "\r\nMin. value = " + valToStr(s.min) +
         "\r\nMin. pos = (" + valToStr(s.minX) + ", " + valToStr(s.minY) + ")" + "\r\nMax. value = " +
         valToStr(s.max) + "\r\nMax. pos = (" + valToStr(s.maxX) + ", " + valToStr(s.maxY) + ")" +
         "\r\nPoints = " + n;
}

void* Framekit_BaseMapWnd::GetStatistics(TMinMax& range) {
  if (!axis) return nullptr;
  AMapStatistics s;
  if (MapStatistics(range, s)) ShowStatInfo(&s);
  // The record lives on this stack frame and must not be returned. Null also makes ShowStatInfo,
  // called by OnStatistics with this result, do nothing, so the dialog appears once.
  return nullptr;
}

void Framekit_BaseMapWnd::ShowStatInfo(void* record) {
  if (!record) return;
  Framekit_TextDlg dlg(this);
  // The untyped record has to be an AMapStatistics.
  dlg.text = StatisticsText(*static_cast<AMapStatistics*>(record));
  dlg.DoModal();
}

// ---- projections

int Framekit_BaseMapWnd::AskProjection(int& kind, double& angle, int& mean) {
  Framekit_ProjectiveDlg dlg(this);
  // Kind and angle are also the dialog's starting values; mean is output only. Cancelling leaves
  // all three untouched.
  dlg.kind = kind;
  dlg.angle = angle;
  if (dlg.DoModal() != IDOK) return 0;
  kind = dlg.kind;
  angle = dlg.angle;
  mean = dlg.mean;
  return 1;
}

void Framekit_BaseMapWnd::OnProjective() {
  // Only a file-based map will do, since the projection opens its own access by file name.
  auto* map = dynamic_cast<AMapAccess*>(FirstAccess());
  if (!axis || !map) return;
  int kind = 0, mean = 0;
  double degrees = 0;
  if (!AskProjection(kind, degrees, mean)) return;
  const double angle = degrees - 90;
  CString title = "Projection ";
  switch (kind) {
    case 0:
      title += "X, ";
      break;
    case 1:
      title += "Y, ";
      break;
    case 2:
      title += "R, ";
      break;
    default:
      // Undoes the 90 degree shift and cuts to tenths: an entered 30.27 is held as -59.73, giving
      // trunc(302.7) * 0.1, so the title shows 30.2.
      title += "angle " + valToStr(std::trunc(angle * 10 + 900) * 0.1) + "\xC2\xB0, ";
      break;
  }
  CString frameTitle;
  if (CFrameWnd* f = GetParentFrame()) f->GetWindowText(frameTitle);
  title += frameTitle;
  // A projection on x or y keeps the direction of the map's axis; radius and rotated projections
  // always run forward.
  const int dir = kind == 0 ? axis->getXDirect() : kind == 1 ? axis->getYDirect() : 1;
  auto* prj = new A2DAxis(dir, 1, nullptr, 17);
  prj->setNameOX(kind == 0 ? axis->getNameOX() : kind == 1 ? axis->getNameOY() : kind == 2 ? CString("Raduis [%sas]")
                                                                                            : CString("[%sas]"));
  prj->setNameOY(zName(axis));
  auto* g = new APrjMapGraph(prj, 0);
  // The region currently on screen, zoom included, is what gets projected.
  TMinMax shown = axis->getMinMax();
  g->SetParameters(kind, angle, mean, &shown);
  g->SetAccess(new AMapAccess(map->GetfName()));
  // A hook that does not take the axis leaves it here.
  if (!CreateProjectiveWnd(prj, title)) delete prj;
}
