/*
 * Lets the user mark points with a pixel rectangle in one panel and flag, shift, tabulate or zoom
 * to them. The edits share one path: RectToData turns the region into data ranges of the current
 * panel, Inside lists the points of its curve within them, and the changes go through the curve
 * into the caller's point array. Commands that reach other panels match points by exact time. A
 * click picks the current panel, and a region of -1 coordinates stands for no rectangle. The
 * dialog at the end hosts the window and keeps its controls in place when resized.
 */
#include "AEGraphWnd.h"

#include <algorithm>
#include <cmath>

#include <platcore/CWinApp.h>
#include <platcore/uihooks.h>
#include <platgui/CDC.h>
#include <platgui/CMenu.h>
#include <platgui/CPaintDC.h>
#include <platgui/drawing.h>
#include <platgui/winapi.h>

#include "AEStatistics.h"
#include "AETimeGraph.h"
#include "colour/Pictures.h"
#include "print/APrintOut.h"
#include "print/APrinter.h"

// ---- the selection table order

void AESortPos(const AEBFXYRec* points, AESelectedPoints& sel) {
  // A permutation is sorted instead of the indices, so that the approximation values can follow
  // the same order. For indices 5, 2 where point 2 comes first, the order is 1, 0 and the result
  // 2, 5.
  const int n = sel.indices.count();
  std::vector<int> order((size_t)n);
  for (int k = 0; k < n; ++k) order[(size_t)k] = k;
  auto key = [&](int k) { return &points[sel.indices(k)]; };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const AEBFXYRec *p = key(a), *q = key(b);
    if (p->ant1 != q->ant1) return p->ant1 < q->ant1;
    if (p->ant2 != q->ant2) return p->ant2 < q->ant2;
    return (double)p->time < (double)q->time;
  });
  std::vector<int> idx((size_t)n);
  std::vector<double> ap;
  for (int k = 0; k < n; ++k) idx[(size_t)k] = sel.indices(order[(size_t)k]);
  // The values move only when there is exactly one for each index; otherwise they are left as they
  // are.
  if (sel.approximation.size() == (size_t)n)
    for (int k = 0; k < n; ++k) ap.push_back(sel.approximation[(size_t)order[(size_t)k]]);
  // Written back after the reordered copy is complete, since writing in place would overwrite
  // entries still to be read.
  for (int k = 0; k < n; ++k) sel.indices(k) = idx[(size_t)k];
  if (!ap.empty()) sel.approximation = std::move(ap);
}

// ---- AEGraphWnd

IMPLEMENT_DYNCREATE(AEGraphWnd, ASelRectAlt)

BEGIN_MESSAGE_MAP(AEGraphWnd, ASelRectAlt)
  ON_WM_LBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_KEYUP()
  ON_WM_GETDLGCODE()
  ON_WM_VSCROLL()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_CLOSE()
  ON_COMMAND(kCmdSelectOn, OnSelectOn)
  ON_COMMAND(kCmdClearRect, OnClearRect)
  ON_COMMAND(kCmdOffset, OnOffset)
  ON_COMMAND(kCmdZoom, OnZoom)
  ON_COMMAND(kCmdUnzoom, OnUnzoom)
  ON_COMMAND(kCmdCopy, OnCopy)
END_MESSAGE_MAP()

AEGraphWnd::AEGraphWnd() {
  // Each level starts as an inverted, empty range. Zoom fills a level before raising depth past
  // it, so Unzoom reads filled levels only.
  for (auto& z : zoom) {
    z[0] = 1e38;
    z[1] = -1e38;
  }
  region = CRect(-1, -1, -1, -1);
}

AEGraphWnd::~AEGraphWnd() { delete axis; }

void AEGraphWnd::SetGraph(AEAxisMulti* a, AEBFXYArray* p, const CString& u) {
  // Setting the same axis again must not delete it.
  if (a != axis) delete axis;
  axis = a;
  points = p;
  unit = u;
  // Before the window exists the values are just stored. On a live window the scroll range has to
  // follow the new page count.
  if (m_hWnd) {
    SetUpWindow();
    Invalidate(FALSE);
  }
}

// Panels count from 1 and axis items from 0. A panel can hold other kinds of graphs, so the first
// AEMemGTime is searched for; a panel without one gives null.
AEMemGTime* AEGraphWnd::Curve(int panel) const {
  if (!axis || panel < 1 || panel > axis->itemCount()) return nullptr;
  AAxisItem* item = axis->item(panel - 1);
  for (int i = 0; i < item->count(); ++i)
    if (auto* c = dynamic_cast<AEMemGTime*>(item->graph(i))) return c;
  return nullptr;
}

// At least 1, so the scroll range and the clamp in OnVScroll keep valid bounds without an axis or
// pages.
int AEGraphWnd::GetPages(HDC) { return axis ? std::max(1, axis->getnPage()) : 1; }

void AEGraphWnd::DrawWindow(CDC& dc, CRect& client, CRect&) {
  dc.FillSolidRect(&client, RGB(255, 255, 255));
  if (axis) axis->draw(dc, client);
  if (!SelectionOn()) OnSelectOn();
}

void AEGraphWnd::PrintWindow(CDC& dc, CRect& area, int page) {
  if (!axis) return;
  // setCurrentPage hands back the page it replaces, which is put back after printing so that the
  // screen stays on its page.
  const int shown = axis->setCurrentPage(page);
  axis->draw(dc, area);
  axis->setCurrentPage(shown);
}

void AEGraphWnd::ServiceDraw(CDC& dc, CRect& client, CRect& update) {
  // The rectangle belongs to the current panel, so it is not drawn while another page is shown.
  if (SelectionOn() && axis && axis->isItemVisible(current)) ASelRectAlt::ServiceDraw(dc, client, update);
}

void AEGraphWnd::SetUpWindow() {
  ASelRectAlt::SetUpWindow();
  if (!axis) return;
  SetScrollRange(SB_VERT, 1, GetPages(nullptr), FALSE);
  SetScrollPos(SB_VERT, axis->getCurrentPage(), TRUE);
}

// Only the horizontal extent counts, in either drag direction: 120 to 80 gives 40. A plain click
// or a vertical line has width 0 and is treated as no rectangle.
int AEGraphWnd::RectWidth() const {
  if (region.left < 0 || region.right < 0) return 0;
  return std::abs(region.right - region.left);
}

// The panel rectangle of panel i (from 1) on the shown page.
static CRect PanelRect(AEAxisMulti& a, int i) { return a.getRect(i - (a.getCurrentPage() - 1) * a.getPageItems()); }

// The conversion needs the axis set to the current panel, which changes its ranges and graph
// rectangle. Both are saved first and put back afterwards, so the call leaves them as they were.
// The outputs are untouched when it returns false.
bool AEGraphWnd::RectToData(double& t1, double& t2, double& y1, double& y2) {
  if (!axis || RectWidth() < 1 || !axis->isItemVisible(current)) return false;
  const TMinMax saved = axis->getMinMax();
  const CRect savedRect = axis->getGraphRect();
  axis->setGraphItem(current);
  t1 = axis->GPXtoRPX(region.left);
  t2 = axis->GPXtoRPX(region.right);
  y1 = axis->GPYtoRPY(region.top);
  y2 = axis->GPYtoRPY(region.bottom);
  axis->getMinMax() = saved;
  CRect r = savedRect;
  axis->setGraphRect(r);
  // The drag can run in any direction and pixel rows grow downwards, so the ends are put in
  // ascending order here.
  if (t1 > t2) std::swap(t1, t2);
  if (y1 > y2) std::swap(y1, y2);
  return true;
}

static void Apply(uint16_t& f, int op) {
  switch (op) {
    case kOpFlag: FlagPoint(f); break;
    case kOpUnflag: UnflagPoint(f); break;
    case kOpFlagAll: FlagAllValues(f); break;
    case kOpUnflagAll: UnflagAllValues(f); break;
    default: break;
  }
}

// The indices (from 0 within the curve) of its points inside the data rectangle.
static std::vector<int> Inside(const AEMemGTime& c, double t1, double t2, double y1, double y2) {
  // The values are fetched once for the whole curve, in the quantity its panel shows. Points on
  // the border count as inside, and the indices come out ascending.
  std::vector<int> in;
  const std::vector<double> v = c.Values();
  for (int i = 0; i < c.Count(); ++i) {
    const double t = c.Point(i).time;
    if (t >= t1 && t <= t2 && v[(size_t)i] >= y1 && v[(size_t)i] <= y2) in.push_back(i);
  }
  return in;
}

// The index within the curve of its point at exactly time t, or -1.
static int AtTime(const AEMemGTime& c, double t) {
  // Binary search, so the curve must be in ascending time order. The match is exact, without
  // tolerance. For times 10, 20, 30 and t = 30, mid is 1, then 2, which is returned.
  int lo = 0, hi = c.Count() - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const double m = c.Point(mid).time;
    if (m == t) return mid;
    if (m < t)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

// The count is of points inside the rectangle, whether or not their flags changed. The rectangle
// stays, so another operation can follow on the same points.
int AEGraphWnd::FlagInRect(int op) {
  double t1, t2, y1, y2;
  AEMemGTime* c = Curve(current);
  if (!SelectionOn() || !c || !RectToData(t1, t2, y1, y2)) return 0;
  const std::vector<int> in = Inside(*c, t1, t2, y1, y2);
  for (int i : in) Apply(c->Point(i).flags, op);
  if (!in.empty()) Repaint();
  return (int)in.size();
}

int AEGraphWnd::FlagAtTimes(int op) {
  double t1, t2, y1, y2;
  AEMemGTime* c = Curve(current);
  if (!SelectionOn() || !c || !RectToData(t1, t2, y1, y2)) return 0;
  MessageBeep(0);
  std::vector<double> times;
  // The times are copied from the current panel first; the loop below then visits each panel,
  // including this one and those on other pages.
  for (int i : Inside(*c, t1, t2, y1, y2)) times.push_back((double)c->Point(i).time);
  // Each point once, however many panels show it.
  std::vector<AEBFXYRec*> hit;
  for (int k = 1; k <= axis->itemCount(); ++k) {
    AEMemGTime* other = Curve(k);
    if (!other) continue;
    for (double t : times) {
      const int i = AtTime(*other, t);
      if (i >= 0) hit.push_back(&other->Point(i));
    }
  }
  // Sorting brings equal pointers together, which unique needs to drop them. Two times in two
  // panels that share their points give four hits and two points.
  std::sort(hit.begin(), hit.end());
  hit.erase(std::unique(hit.begin(), hit.end()), hit.end());
  for (AEBFXYRec* p : hit) Apply(p->flags, op);
  if (!hit.empty()) Repaint();
  return (int)hit.size();
}

int AEGraphWnd::OffsetInRect(double d) {
  double t1, t2, y1, y2;
  AEMemGTime* c = Curve(current);
  if (!c || !RectToData(t1, t2, y1, y2)) return 0;
  const std::vector<int> in = Inside(*c, t1, t2, y1, y2);
  // The panel values are taken before the first point changes, and each new value is written back
  // in terms of the real and imaginary parts.
  const std::vector<double> v = c->Values();
  for (int i : in) {
    AEBFXYRec& p = c->Point(i);
    const double nv = v[(size_t)i] + d;
    const double re = p.re, im = p.im, a = std::hypot(re, im);
    // A negative part is the second panel of a pair: the imaginary part for kPartReIm, the phase
    // for kPartAmpPhase.
    switch (c->part) {
      case kPartIm: case -kPartReIm: p.im = (float)nv; break;
      case kPartAmplitude: case kPartAmpPhase:
        // Scaling both parts keeps the phase: 3, 4 has amplitude 5, and an offset of 5 makes it 6,
        // 8. A zero amplitude has no direction to scale and would divide by zero, so the value
        // goes into the real part.
        if (a > 0) {
          p.re = (float)(re * nv / a);
          p.im = (float)(im * nv / a);
        } else {
          p.re = (float)nv;
        }
        break;
      case kPartPhase: case -kPartAmpPhase: {
        // The phase is in degrees and the amplitude is kept: amplitude 2 with a new phase of 90
        // gives 0, 2.
        const double ph = nv * M_PI / 180;
        p.re = (float)(a * std::cos(ph));
        p.im = (float)(a * std::sin(ph));
        break;
      }
      default: p.re = (float)nv; break;
    }
    // The marks of finished flag-all operations are dropped. kFlagToggled flips only for a point
    // that is neither flagged nor waiting for a flag-all or unflag-all, while kValueEdited is set
    // in each case.
    p.flags &= (uint16_t)~(kUnflagAllMade | kFlagAllMade);
    if (!(p.flags & (kPointFlagged | kFlagAllPending | kUnflagAllPending))) p.flags ^= kFlagToggled;
    p.flags |= kValueEdited;
  }
  if (in.empty()) return 0;
  // The points have moved, so the rectangle no longer describes them, and the panel's old value
  // range may not hold them.
  ClearRect();
  c->PanelValueRange();
  axis->item(current - 1)->getMinMax().init();
  Invalidate(FALSE);
  return (int)in.size();
}

int AEGraphWnd::CollectSelectedPoints(bool every, AESelectedPoints& sel) {
  // Emptied before the checks, so a zero return leaves no old selection behind.
  sel.indices.Free();
  sel.approximation.clear();
  double t1, t2, y1, y2;
  AEMemGTime* c = Curve(current);
  if (!c || !points || RectWidth() < 2 || !RectToData(t1, t2, y1, y2)) return 0;
  const AEBFXYRec* base = points->lpArray();
  bool approx = false;
  auto add = [&](AEMemGTime& curve, int i) {
    // The index is the distance from the start of the point array, so the curves must refer to
    // that same array.
    sel.indices.Add((int)(&curve.Point(i) - base));
    if (curve.approx) {
      approx = true;
      sel.approximation.push_back(curve.approx->Value(curve.Point(i).time));
    } else {
      // The zero keeps one value for each index while curves with and without an approximation
      // mix. If no curve had one, the whole list is cleared below.
      sel.approximation.push_back(0);
    }
  };
  const std::vector<int> in = Inside(*c, t1, t2, y1, y2);
  for (int i : in) add(*c, i);
  // For parts from kPartReIm up, of either sign, no partners are added and the selection stays
  // with the current panel.
  if (every && std::abs(c->part) < kPartReIm)
    for (int k = 1; k <= axis->itemCount(); ++k) {
      AEMemGTime* other = Curve(k);
      if (!other || k == current) continue;
      for (int i : in) {
        const int j = AtTime(*other, c->Point(i).time);
        if (j >= 0) add(*other, j);
      }
    }
  if (!approx) sel.approximation.clear();
  if (sel.indices.count() == 0) return 0;
  ClearRect();
  AESortPos(base, sel);
  return sel.indices.count();
}

// Only the time range is zoomed; the value range of the rectangle is not used. The range in force
// is saved at the present depth before it is replaced, so the first zoom fills level 0 and Unzoom
// returns to it.
int AEGraphWnd::Zoom() {
  double t1, t2, y1, y2;
  if (!axis || RectWidth() < 2 || depth >= kZoomLevels || !RectToData(t1, t2, y1, y2)) return 0;
  zoom[depth][0] = axis->getCommonMnMx().x.min;
  zoom[depth][1] = axis->getCommonMnMx().x.max;
  ++depth;
  axis->getMinMax().x = TMnMx(t1, t2);
  ClearRect();
  Invalidate(FALSE);
  return 1;
}

int AEGraphWnd::Unzoom() {
  // Refused while a rectangle is drawn, matching the menu, which offers zoom with a rectangle and
  // unzoom without.
  if (!axis || RectWidth() >= 1 || depth < 1) return 0;
  --depth;
  axis->getMinMax().x = TMnMx(zoom[depth][0], zoom[depth][1]);
  Invalidate(FALSE);
  return 1;
}

// UpdateWindow paints at once instead of waiting for the message queue to run empty.
void AEGraphWnd::Repaint() {
  Invalidate(FALSE);
  UpdateWindow();
}

void AEGraphWnd::ClearRect() {
  // The rectangle is drawn again to take it off the screen, which needs the old coordinates, so
  // the reset comes last. Without a window, or with the panel on another page, there is nothing to
  // remove.
  if (m_hWnd && region.left >= 0 && axis && axis->isItemVisible(current)) {
    CClientDC dc(this);
    DrawRect(dc, region);
  }
  region = CRect(-1, -1, -1, -1);
}

void AEGraphWnd::amMenuParse(CMenu* popup) {
  if (!popup) return;
  const bool rect = RectWidth() >= 1;
  const UINT on = MF_BYCOMMAND | MF_ENABLED, off = MF_BYCOMMAND | MF_GRAYED;
  // Submenus have no command number and are reached by position; the single commands below go by
  // number.
  for (int k = 0; k < (int)popup->GetMenuItemCount(); ++k)
    if (popup->GetSubMenu(k)) popup->EnableMenuItem((UINT)k, MF_BYPOSITION | (rect ? MF_ENABLED : MF_GRAYED));
  for (UINT id : {kCmdEditCurrent, kCmdEditEvery, kCmdOffset}) popup->EnableMenuItem(id, rect ? on : off);
  popup->EnableMenuItem(kCmdZoom, rect && depth < kZoomLevels ? on : off);
  popup->EnableMenuItem(kCmdUnzoom, !rect && depth >= 1 ? on : off);
}

void AEGraphWnd::OnLButtonDown(UINT keys, CPoint point) {
  if (axis)
    for (int i = 1; i <= axis->itemCount(); ++i) {
      // Visibility is tested first because PanelRect counts from the shown page. With 4 panels a
      // page and page 2 shown, panel 6 is place 2, but panel 3 would be place -1.
      if (!axis->isItemVisible(i) || !PanelRect(*axis, i).PtInRect(point)) continue;
      // Must be read before current changes. If the former panel is on another page, its rectangle
      // is not on screen and is forgotten without being redrawn.
      const bool wasVisible = axis->isItemVisible(current) != 0;
      current = i;
      bounds = PanelRect(*axis, i);
      axis->setGraphItem(i);
      if (!wasVisible) region = CRect(-1, -1, -1, -1);
      break;
    }
  ASelRectAlt::OnLButtonDown(keys, point);
}

void AEGraphWnd::OnRButtonUp(UINT, CPoint point) {
  ClientToScreen(&point);
  amContextMenu(point, (UINT)GetMenuID());
}

void AEGraphWnd::OnKeyUp(UINT ch, UINT, UINT) {
  static const UINT kKeys[8] = {kCmdFlagCurrent,   kCmdFlagCurrentAll,   kCmdFlagEvery,   kCmdFlagEveryAll,
                                kCmdUnflagCurrent, kCmdUnflagCurrentAll, kCmdUnflagEvery, kCmdUnflagEveryAll};
  // F1 to F8 index the table directly, so F5 takes entry 4, kCmdUnflagCurrent. The command is sent
  // like a menu choice and arrives in OnCommand.
  if (ch >= VK_F1 && ch <= VK_F8) SendMessage(WM_COMMAND, kKeys[ch - VK_F1], 0);
}

// Without this the dialog would keep keys such as the arrows and Tab for its own navigation.
UINT AEGraphWnd::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

void AEGraphWnd::OnVScroll(UINT code, UINT, CScrollBar*) {
  if (!axis) return;
  int page = axis->getCurrentPage();
  switch (code) {
    case SB_LINEUP: page -= 1; break;
    case SB_LINEDOWN: page += 1; break;
    case SB_PAGEUP: page -= 5; break;
    case SB_PAGEDOWN: page += 5; break;
    default: return;
  }
  // Steps past either end stop there: page 3 of 4 plus 5 gives 4.
  page = std::clamp(page, 1, GetPages(nullptr));
  axis->setCurrentPage(page);
  SetScrollPos(SB_VERT, page, TRUE);
  Invalidate(FALSE);
}

void AEGraphWnd::OnSize(UINT type, int cx, int cy) {
  ASelRectAlt::OnSize(type, cx, cy);
  // The region is in pixels and would cover other data once the panels change size.
  ClearRect();
}

void AEGraphWnd::OnDestroy() { ASelRectAlt::OnDestroy(); }

void AEGraphWnd::OnClose() { Default(); }

void AEGraphWnd::OnSelectOn() {
  SetFlag(wfRubberBand, 1);
  if (axis && axis->isItemVisible(current)) bounds = PanelRect(*axis, current);
  region = CRect(-1, -1, -1, -1);
}

void AEGraphWnd::OnClearRect() { ClearRect(); }

// The flag and edit commands are handled here with their arguments; the others go to the base
// class and so reach the message map.
BOOL AEGraphWnd::OnCommand(WPARAM w, LPARAM l) {
  switch (LOWORD(w)) {
    case kCmdFlagCurrent: FlagInRect(kOpFlag); return TRUE;
    case kCmdFlagCurrentAll: FlagInRect(kOpFlagAll); return TRUE;
    case kCmdFlagEvery: FlagAtTimes(kOpFlag); return TRUE;
    case kCmdFlagEveryAll: FlagAtTimes(kOpFlagAll); return TRUE;
    case kCmdUnflagCurrent: FlagInRect(kOpUnflag); return TRUE;
    case kCmdUnflagCurrentAll: FlagInRect(kOpUnflagAll); return TRUE;
    case kCmdUnflagEvery: FlagAtTimes(kOpUnflag); return TRUE;
    case kCmdUnflagEveryAll: FlagAtTimes(kOpUnflagAll); return TRUE;
    case kCmdEditCurrent: EditPoints(false); return TRUE;
    case kCmdEditEvery: EditPoints(true); return TRUE;
    default: return ASelRectAlt::OnCommand(w, l);
  }
}

void AEGraphWnd::OnOffset() {
  // Calling an empty std::function throws, so an unset askOffset ends the command here.
  if (RectWidth() < 1 || !askOffset) return;
  double d = 0;
  if (askOffset(this, d)) OffsetInRect(d);
}

void AEGraphWnd::EditPoints(bool every) {
  AESelectedPoints sel;
  if (CollectSelectedPoints(every, sel) == 0) return;
  if (showTable) showTable(this, *this, sel);
  // The table may have edited the points, so the graph is redrawn after it closes.
  Invalidate(FALSE);
}

void AEGraphWnd::OnZoom() { Zoom(); }

void AEGraphWnd::OnUnzoom() { Unzoom(); }

void AEGraphWnd::OnCopy() {
  // Pending paints are finished first, so that the copy does not pick up a stale picture.
  UpdateWindow();
  CClientDC dc(this);
  CRect client;
  GetClientRect(&client);
  if (!CopyToClipboard(this, dc, client)) AfxMessageBox("Sorry. Can`t copy this window to Clipboard", MB_OK);
}

// ---- AEGraphDlg

BEGIN_MESSAGE_MAP(AEGraphDlg, AResizeDlg)
  ON_BN_CLICKED(IDC_PRINT, OnPrint)
  ON_BN_CLICKED(IDC_STATISTICS, OnStatistics)
END_MESSAGE_MAP()

AEGraphDlg::AEGraphDlg(CWnd* parent) : AResizeDlg(IDD, parent) {}

BOOL AEGraphDlg::OnInitDialog() {
  AResizeDlg::OnInitDialog();
  graph.UpDateControl("", this, IDC_GRAPH, WS_VSCROLL | WS_TABSTOP);
  graph.SetFocus();
  // FALSE keeps the focus just given to the graph; TRUE would let the dialog manager move it to
  // the first control.
  return FALSE;
}

// Null covers both a missing dialog and a missing control, and r is then left unchanged.
CWnd* ChildRectInClient(CWnd* dialog, int id, CRect& r) {
  CWnd* c = dialog ? dialog->GetDlgItem(id) : nullptr;
  if (!c) return nullptr;
  c->GetWindowRect(&r);
  dialog->ScreenToClient(&r);
  return c;
}

void MoveChildBy(CWnd* dialog, int id, int dx, int dy) {
  CRect r;
  if (CWnd* c = ChildRectInClient(dialog, id, r))
    c->SetWindowPos(nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void AEGraphDlg::ReSizeChilds(int dx, int dy) {
  // The buttons keep their size and follow the lower right corner, while the graph keeps its upper
  // left corner and takes up the change in size, never below zero.
  for (int id : {IDOK, IDCANCEL, (int)IDC_PRINT, (int)IDC_STATISTICS}) MoveChildBy(this, id, dx, dy);
  CRect r;
  if (CWnd* c = ChildRectInClient(this, IDC_GRAPH, r))
    c->MoveWindow(r.left, r.top, std::max(0, r.Width() + dx), std::max(0, r.Height() + dy), TRUE);
}

void AEGraphDlg::OnPrint() {
  APrinter printer(AfxGetApp());
  APrintOut out("Time window");
  out.SetPrintWindow(&graph);
  printer.Printing(&out);
}

void AEGraphDlg::OnStatistics() { BuildStatistics(graph); }
