/*
 * Takes the user through dropping weak pulses: a worker dialog gathers the amplitudes, a plot
 * shows them against the mean and sigma lines, and a second worker dialog writes the result. The
 * item list is shared: the plot changes its marks, automatically through Mark() or by hand through
 * Flag(), and the write dialog acts on those marks. The sigma factor is shared by pointer between
 * the graph dialog, the plot window and the graph.
 */
#include "pulsar/ACorrscopePulsar4.h"

#include <algorithm>
#include <cmath>

#include <axes/A2DAxis.h>
#include <platcore/files.h>
#include <platcore/uihooks.h>
#include <platgui/CDC.h>
#include <platgui/CMenu.h>
#include <platgui/winapi.h>

int ACorrscopePulsar4WorkDlg::Working() {
  if (!file) return 0;
  items.Free();
  const int r = P4MeanPass(*file, source, stokesIndex, IF, ant1, ant2, items, &stopFlag, [this](int pc) { SetPos(pc); });
  // P4MeanPass returns 0 for a stopped pass too, so the flag has to be tested to tell a complete
  // list from a partial one.
  return r == 0 && !stopFlag ? 1 : 0;
}

// ---- graph

void ACorrscopePulsar4Graph::Mark() {
  // Sets every mark afresh from the current factor, in place of any set by hand.
  if (items && k) P4Marks(*items, *k, &mean, &sigma);
}

void ACorrscopePulsar4Graph::getMinMax(TMinMax& r) {
  if (!items || items->count() == 0) return;
  double ylo = 1e300, yhi = -1e300;
  for (int i = 0; i < items->count(); ++i) {
    r.x.check((*items)(i).time);
    ylo = std::min(ylo, (double)(*items)(i).amplitude), yhi = std::max(yhi, (double)(*items)(i).amplitude);
  }
  // Leaves 5% of the spread free above and below: amplitudes from 1 to 3 are shown from 0.9 to
  // 3.1.
  const double d = 0.05 * (yhi - ylo);
  r.y.check(ylo - d);
  r.y.check(yhi + d);
  Mark();
}

CString ACorrscopePulsar4Graph::getHeaderText(int) {
  CString s;
  s.Format("sigma = %.4g", sigma);
  return s;
}

void ACorrscopePulsar4Graph::draw(CDC& dc, CRect&, TMinMax& range) {
  if (!axis || !items) return;
  // Without a factor the lines are drawn at 3 sigma, while Mark() does nothing in that case.
  const double kk = k ? *k : 3;
  const int gx0 = axis->RPXtoGPX(range.x.min), gx1 = axis->RPXtoGPX(range.x.max);
  auto hline = [&](double y, DWORD colour) {
    CPen pen(PS_SOLID, 3, colour);
    CPen* old = dc.SelectObject(&pen);
    const int gy = axis->RPYtoGPY(y);
    dc.MoveTo(gx0, gy);
    dc.LineTo(gx1, gy);
    // The old pen goes back before the local one is destroyed, since a pen must not be deleted
    // while selected into a device context.
    dc.SelectObject(old);
  };
  hline(mean, axis->workColor(9));
  hline(mean + kk * sigma, axis->workColor(6));
  hline(mean - kk * sigma, axis->workColor(6));
  for (int i = 0; i < items->count(); ++i) {
    const ACorrscopeP4data& it = (*items)(i);
    axis->pointCross(axis->RPXtoGPX(it.time), axis->RPYtoGPY(it.amplitude), axis->workColor(it.mark ? 7 : 1));
  }
}

// ---- plot window

BEGIN_MESSAGE_MAP(ACorrscopePulsar4Wnd, AAxisWnd)
ON_COMMAND(ACorrscopePulsar4Wnd::ID_CUT, OnCut)
ON_COMMAND(ACorrscopePulsar4Wnd::ID_UNCUT, OnUncut)
ON_COMMAND(ACorrscopePulsar4Wnd::ID_FLAG, OnFlag)
ON_COMMAND(ACorrscopePulsar4Wnd::ID_UNFLAG, OnUnFlag)
ON_COMMAND(ACorrscopePulsar4Wnd::ID_SIGMA, OnSigma)
END_MESSAGE_MAP()

void ACorrscopePulsar4Wnd::DrawWindow(CDC& dc, CRect& client, CRect& update) {
  // Done once, so later paints leave the selection mode as it is.
  if (firstPaint_) {
    firstPaint_ = 0;
    SetSelRectAltMode();
  }
  AAxisWnd::DrawWindow(dc, client, update);
}

int ACorrscopePulsar4Wnd::Selection(double& x0, double& y0, double& x1, double& y1) const {
  // A negative left edge means no selection, the state Cut() restores, and a box at most one pixel
  // wide does not count. The outputs are not set when 0 is returned.
  if (!axis || region.left < 0 || std::abs(region.Width()) <= 1) return 0;
  x0 = axis->GPXtoRPX(region.left), x1 = axis->GPXtoRPX(region.right);
  y0 = axis->GPYtoRPY(region.top), y1 = axis->GPYtoRPY(region.bottom);
  if (x0 > x1) std::swap(x0, x1);
  // Puts the corners in rising order whichever way the box was dragged; pixel rows normally run
  // opposite to the amplitude axis.
  if (y0 > y1) std::swap(y0, y1);
  return 1;
}

void ACorrscopePulsar4Wnd::amMenuParse(CMenu* popup) {
  AAxisWnd::amMenuParse(popup);
  if (!popup) return;
  double a, b, c, d;
  const UINT sel = Selection(a, b, c, d) ? MF_ENABLED : MF_GRAYED;
  for (UINT id : {(UINT)ID_CUT, (UINT)ID_FLAG, (UINT)ID_UNFLAG}) popup->EnableMenuItem(id, MF_BYCOMMAND | sel);
  // Each Cut() leaves one range on the stack, so there is something to undo while it is not empty.
  popup->EnableMenuItem(ID_UNCUT, MF_BYCOMMAND | (ranges.count() > 0 ? MF_ENABLED : MF_GRAYED));
}

void ACorrscopePulsar4Wnd::Cut() {
  double x0, y0, x1, y1;
  if (!Selection(x0, y0, x1, y1)) return;
  // The current range is stacked before it is replaced, so Uncut() can go back through nested
  // zooms one step at a time.
  ranges.Add(axis->getMinMax());
  TMinMax r = axis->getMinMax();
  r.x = TMnMx(x0, x1);
  r.y = TMnMx(y0, y1);
  axis->getMinMax() = r;
  axis->setUpParameters();
  // The selection is held in pixels of the old scale and would cover other data after the zoom.
  region = CRect(-1, -1, -1, -1);
  RefreshWindow();
  Invalidate();
}

void ACorrscopePulsar4Wnd::Uncut() {
  if (ranges.count() == 0 || !axis) return;
  axis->getMinMax() = ranges(ranges.count() - 1);
  ranges.DeleteItems(ranges.count() - 1, 1);
  axis->setUpParameters();
  RefreshWindow();
  Invalidate();
}

void ACorrscopePulsar4Wnd::Flag(int mark) {
  double x0, y0, x1, y1;
  if (!graph || !graph->items || !Selection(x0, y0, x1, y1)) return;
  AP4Items& it = *graph->items;
  // The edges of the box count as inside. Points outside keep their marks, so several boxes can be
  // flagged in turn.
  for (int i = 0; i < it.count(); ++i)
    if (it(i).time >= x0 && it(i).time <= x1 && it(i).amplitude >= y0 && it(i).amplitude <= y1) it(i).mark = mark;
  RefreshWindow();
  Invalidate();
}

void ACorrscopePulsar4Wnd::ChangeSigma() {
  if (!k) return;
  ACorrscopeP4Sigma dlg(this);
  dlg.coef1 = *k;
  dlg.coef2 = *k;
  if (dlg.DoModal() != IDOK) return;
  *k = dlg.coef1;
  // The graph reads the new factor through its own pointer, and marks set by hand give way to the
  // recomputed ones.
  if (graph) graph->Mark();
  RefreshWindow();
  Invalidate();
}

void ACorrscopeP4Sigma::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_COEF1, coef1);
  // The check follows its own DDX call directly, because a failed DDV puts the focus on the
  // control exchanged last.
  DDV_MinMaxDouble(pDX, coef1, 1e-9, 1000);
  DDX_Text(pDX, IDC_COEF2, coef2);
  DDV_MinMaxDouble(pDX, coef2, 1e-9, 1000);
}

// ---- graph dialog

BOOL ACorrscopePulsar4GraphDlg::OnInitDialog() {
  AResizeDlg::OnInitDialog();
  CRect r(0, 0, 0, 0);
  // The control in the dialog template only reserves the place: its rectangle is taken, then it is
  // destroyed so that the plot window can be created there with the same id.
  if (HWND h = ::GetDlgItem(m_hWnd, IDC_PLOT)) {
    ::GetWindowRect(h, &r);
    ScreenToClient(&r);
    ::DestroyWindow(h);
  }
  auto* axis = new A2DAxis(1, 1, nullptr, 5);
  axis->setNameOX("Time");
  axis->setNameOY("Amplitude");
  // Graph and window get the same address, so a factor changed in the window is the one the graph
  // marks with.
  plot_.graph = new ACorrscopePulsar4Graph(axis, items, &sigma[0]);
  plot_.graph->Mark();
  plot_.k = &sigma[0];
  plot_.SetAxis(axis);
  plot_.CreateEx(WS_EX_CLIENTEDGE, nullptr, "", WS_CHILD | WS_VISIBLE, r, this, IDC_PLOT);
  ShowWindow(SW_MAXIMIZE);
  return TRUE;
}

void ACorrscopePulsar4GraphDlg::ReSizeChilds(int dx, int dy) {
  auto move = [&](HWND h, int mx, int my, int gx, int gy) {
    if (!h) return;
    CRect r;
    ::GetWindowRect(h, &r);
    ScreenToClient(&r);
    ::MoveWindow(h, r.left + mx, r.top + my, r.Width() + gx, r.Height() + gy, TRUE);
  };
  // The plot grows with the dialog, while the buttons keep their size and move with the lower
  // right corner.
  move(plot_.m_hWnd, 0, 0, dx, dy);
  move(::GetDlgItem(m_hWnd, IDOK), dx, dy, 0, 0);
  move(::GetDlgItem(m_hWnd, IDCANCEL), dx, dy, 0, 0);
}

// ---- write dialog

CString P4WriteStatus(int result, int done, int marked, const CString& path) {
  CString s;
  switch (result) {
    case 0: s.Format("Dropped %d of %d records", done, marked); return s;
    case 1: s.Format("Stopped: %d of %d records dropped, their weights stay negated", done, marked); return s;
    // This result comes from the trial opening in Working(), before any record is changed.
    case 2: return "Can`t open file for writing: " + path;
    default: s.Format("Write failed: %d of %d records dropped, their weights stay negated", done, marked); return s;
  }
}

BOOL ACorrscopePulsar4WriteDlg::OnInitDialog() {
  marked = 0;
  // Counted before the base class sets up the dialog, so the total for the status text is there in
  // time. Without items it is 0.
  for (int i = 0; items && i < items->count(); ++i) marked += (*items)(i).mark ? 1 : 0;
  return AThreadPrcDlg::OnInitDialog();
}

int ACorrscopePulsar4WriteDlg::Working() {
  done = 0;
  if (!file || !items) return 0;
  // the file must take writes before any weight changes
  const int fd = path.IsEmpty() ? -1 : plat::fileOpen(path, plat::kOpenWrite | plat::kOpenBinary);
  if (fd < 0) {
    result = 2;
  } else {
    // The opening was only a trial; the changes go through the file object, not this descriptor.
    plat::fileClose(fd);
    result = P4NegateWeights(*file, stokesIndex, IF, *items, done, &stopFlag, [this](int pc) {
      if (onProgress) onProgress(pc);
      SetPos(pc);
    });
  }
  status = P4WriteStatus(result, done, marked, path);
  SetText(status);
  // A stopped or failed run returns 0, which makes EndThread() keep the dialog open with the
  // status text.
  return result == 0 ? 1 : 0;
}

void ACorrscopePulsar4WriteDlg::EndThread(int r) {
  if (r) {
    AThreadPrcDlg::EndThread(r);
    return;
  }
  // stopped or failed: the status stays to be read
  thread = nullptr;
  // From here on OnCancel() closes the dialog instead of asking the worker to stop.
  running = 0;
  SetDlgItemText(IDCANCEL, "Close");
}

void ACorrscopePulsar4WriteDlg::OnCancel() {
  if (running) {
    // Only asks for the stop: the worker sees the flag before its next item, and the dialog stays
    // open until a further press once the run has ended.
    stopFlag = 1;
    return;
  }
  EndDialog(IDCANCEL);
}
