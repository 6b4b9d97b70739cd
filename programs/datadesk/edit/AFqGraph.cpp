/*
 * Draws one record's values against frequency in a paged window of panels and turns a rubber band
 * into flagged values. A click picks the panel and makes its axes current; FlagSelection then
 * converts the band from pixels to axis values and hands it to the panel's first graph, which
 * passes it on with its own mask, part and band edge. Since draw loads the record from the file
 * again, the repaint after a change shows the stored values. The file, mask, frequencies and band
 * are borrowed pointers and must outlive the graphs.
 */
#include "edit/AFqGraph.h"

#include <algorithm>
#include <cmath>

#include <platcore/CWinApp.h>
#include <platcore/uihooks.h>
#include <platgui/CDC.h>
#include <platgui/CMenu.h>

#include "axes/A2DAxisMulti.h"
#include "edit/FreqView.h"
#include "foundation/ABitArray.h"
#include "foundation/Convert.h"
#include "numerics/AAproximation.h"
#include "print/APrintOut.h"
#include "print/APrinter.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXFreqs.h"

namespace {

constexpr int kCurvePoints = 32;

// A text at the top of the panel in the axis font and work colour 9.
void PanelText(ABAxis* axis, CDC& dc, const CRect& rect, const CString& text, bool right) {
  if (!axis || text.IsEmpty()) return;
  CFont font;
  ABAxis::CreateAxisFont(font, axis->getFHeight(), 0, 0);
  CFont* old = dc.SelectObject(&font);
  const int mode = dc.SetBkMode(TRANSPARENT);
  const COLORREF colour = dc.SetTextColor(axis->workColor(9));
  CRect r(rect.left + 2, rect.top + 1, rect.right - 2, rect.top + 1 + axis->getFHeight() + 4);
  dc.DrawText(text, &r, (right ? DT_RIGHT : DT_LEFT) | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  // The font is a local object, so it has to leave the DC before its destructor runs; colour and
  // mode go back for whatever is drawn next.
  dc.SetTextColor(colour);
  dc.SetBkMode(mode);
  dc.SelectObject(old);
}

}  // namespace

// ---- one record
AFqGraph::AFqGraph(ABAxis* axis, int item, AUVXFile* file, const ABitArray* mask, const AUVXFreqs* freqs, int stokes,
                   int part, int snr, int record, const double* band)
    : AGraph(axis, item), file_(file), mask_(mask), freqs_(freqs), stokes_(stokes), part_(part), snr_(snr),
      record_(record), band_(band) {}

// Reads the group header and then the visibilities that follow it, so the order of the two loads
// matters. The buffer is sized from the file once, but the record is read on each call, which lets
// a redraw pick up changed flags. Gives 0 on a missing pointer or a failed read.
int AFqGraph::Load() {
  if (!file_ || !mask_ || !freqs_) return 0;
  if (vis_.count() == 0) vis_.GrowBy(*file_);
  return file_->SeekUVGroup(record_) && group_.load(*file_) && vis_.load(*file_);
}

CString& AFqGraph::getOY(CString& name) {
  static const char* const kNames[] = {"Re. ", "Im. ", "Ampl. ", "Ph. ~[\xB0]"};
  // A part outside 0 to 3 would index past the names, so it gets an empty one.
  name = part_ >= 0 && part_ < 4 ? kNames[part_] : "";
  return name;
}

// x is the offset from the band's lower edge, as in draw, so it runs from 0 to the band's width.
// The phase has a fixed range and returns before the file is read.
void AFqGraph::getMinMax(TMinMax& r) {
  r.x.check(0);
  r.x.check(band_ ? band_[1] - band_[0] : 1);
  r.z.check(0);
  r.z.check(1);
  if (part_ == kFqPhase) {
    r.y.check(-180);
    r.y.check(180);
    return;
  }
  // Started the wrong way round, so that lo > hi afterwards means no channel was marked or the
  // record could not be read; the range then falls back to 0.
  double lo = 1e300, hi = -1e300;
  if (Load()) {
    // The shortest of the three bounds the loop, so neither the mask, the record nor the frequency
    // list is indexed past its end.
    const int n = std::min({mask_->count(), vis_.freqs(), freqs_->freqs()});
    for (int k = 0; k < n; ++k)
      if ((*mask_)(k)) {
        const double v = FqPartValue(vis_(k, stokes_), part_, snr_);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
  }
  if (lo > hi) lo = hi = 0;
  // Equal values open the range around them by 5 % of their size (1 about 0), so their points stay inside.
  const bool flat = hi == lo;
  // Amplitudes from 2 to 4 give a pad of 0.1 and an axis from 0 to 4.1; a real part that is 4
  // throughout gives a pad of 0.2 and an axis from 3.8 to 4.2.
  const double pad = flat ? (hi != 0 ? 0.05 * std::fabs(hi) : 1) : 0.05 * (hi - lo);
  if (part_ == kFqAmpl) {
    r.y.check(0);
    r.y.check(hi + pad);
  } else {
    // Real and imaginary parts: the values' own range.
    r.y.check(flat ? lo - pad : lo);
    r.y.check(flat ? hi + pad : hi);
  }
}

void AFqGraph::draw(CDC& dc, CRect& rect, TMinMax&) {
  if (!axis || !Load()) return;
  CString label;
  label.Format(" %d-%d ", (int)group_.ant1, (int)group_.ant2);
  PanelText(axis, dc, rect, label + timeToStr(group_.uvTime(), 1), false);
  const double lo = band_ ? band_[0] : 0;
  const int n = std::min({mask_->count(), vis_.freqs(), freqs_->freqs()});
  for (int k = 0; k < n; ++k) {
    if (!(*mask_)(k)) continue;
    const AUVXComplex& v = vis_(k, stokes_);
    // The weight's sign picks the colour: red below zero, grey at zero, black above.
    const DWORD colour = v.weight < 0 ? RGB(192, 0, 0) : (v.weight == 0 ? 0xC0C0C0 : RGB(0, 0, 0));
    const double x = (*freqs_)(k) - lo, y = FqPartValue(v, part_, snr_);
    axis->pointCross(axis->RPXtoGPX(x), axis->RPYtoGPY(y), colour);
  }
}

// The x limits are offsets from the band's lower edge, as drawn, so that edge goes along to relate
// them to the frequencies in the list.
int AFqGraph::FlagRegion(double x1, double y1, double x2, double y2, int flag, CString& error) {
  if (!file_ || !mask_ || !freqs_) return 0;
  return FlagFreqRegion(*file_, record_, *mask_, stokes_, part_, snr_, *freqs_, band_ ? band_[0] : 0, x1, y1, x2, y2,
                        flag, error);
}

// ---- the fitted curve
AFqAprGraph::AFqAprGraph(ABAxis* axis, ABAproximation* fit, int type) : AGraph(axis, 1), fit_(fit), type_(type) {}

// Defined here because the header only declares ABAproximation, and unique_ptr needs the complete
// type to delete it.
AFqAprGraph::~AFqAprGraph() = default;

void AFqAprGraph::draw(CDC& dc, CRect& rect, TMinMax& range) {
  if (!axis || !fit_) return;
  // Type 2 gets no caption, even when the fit is a power law.
  if (type_ != 2)
    if (auto* p = dynamic_cast<AAproxPower*>(fit_.get()))
      PanelText(axis, dc, rect, "alpha = " + nValToStr(p->B, 3) + ", a = " + nValToStr(p->A, 3) + " ", true);
  const int width = axis->getLineWidth();
  // The width follows the font height: 15 gives (15 + 5) / 10 = 2. The axis is shared with other
  // graphs, so its old width is set again at the end.
  axis->setLineWidth((axis->getFHeight() + 5) / 10);
  const double lo = range.x.min, hi = range.x.max;
  int px = 0, py = 0;
  for (int k = 0; k < kCurvePoints; ++k) {
    // Samples the middle of equal slices: for a range of 0 to 32 the points are 0.5, 1.5 and so on
    // to 31.5, joined by 31 segments.
    const double x = lo + (hi - lo) * (k + 0.5) / kCurvePoints;
    const double y = fit_->GetValue((float)x);
    const int gx = axis->RPXtoGPX(x), gy = axis->RPYtoGPY(y);
    if (k > 0) axis->line(px, py, gx, gy);
    px = gx;
    py = gy;
  }
  axis->setLineWidth(width);
}

// ---- the window
BEGIN_MESSAGE_MAP(AFqGraphWnd, AAxisWnd)
  ON_WM_LBUTTONDOWN()
  ON_WM_VSCROLL()
  ON_COMMAND(ID_FQ_FLAG, OnFlag)
  ON_COMMAND(ID_FQ_UNFLAG, OnUnflag)
  ON_COMMAND(ID_FQ_PRINT, OnPrint)
END_MESSAGE_MAP()

AFqGraphWnd::AFqGraphWnd() { menuId = IDR_FQ_GRAPH_MENU; }

// Null while there is no axis or it is of another kind, so callers test the result.
A2DAxisMulti* AFqGraphWnd::Multi() const { return dynamic_cast<A2DAxisMulti*>(axis); }

int AFqGraphWnd::GetPages(HDC) {
  A2DAxisMulti* m = Multi();
  return m ? std::max(1, m->getnPage()) : 1;
}

int AFqGraphWnd::GetMenuID() { return IDR_FQ_GRAPH_MENU; }

void AFqGraphWnd::amMenuParse(CMenu* popup) {
  if (!popup) return;
  const UINT state = MF_BYCOMMAND | (HasSelection() && selected > 0 ? MF_ENABLED : MF_GRAYED);
  popup->EnableMenuItem(ID_FQ_FLAG, state);
  popup->EnableMenuItem(ID_FQ_UNFLAG, state);
}

void AFqGraphWnd::PrintWindow(CDC& dc, CRect& area, int page) {
  A2DAxisMulti* m = Multi();
  if (!m) return;
  // The axis is shared with the screen, so the page returned here is put back after printing.
  const int shown = m->setCurrentPage(page);
  AAxisWnd::PrintWindow(dc, area, page);
  m->setCurrentPage(shown);
}

void AFqGraphWnd::ServiceDraw(CDC& dc, CRect& client, CRect& update) {
  A2DAxisMulti* m = Multi();
  // Without the visibility test the selection of a panel on another page would be drawn over the
  // current one.
  if (m && selected > 0 && m->isItemVisible(selected)) AAxisWnd::ServiceDraw(dc, client, update);
}

void AFqGraphWnd::SetUpWindow() {
  AAxisWnd::SetUpWindow();
  SetScrollRange(SB_VERT, 1, GetPages(nullptr), FALSE);
  SetSelRectAltMode();
}

void AFqGraphWnd::ShowPage(int page) {
  A2DAxisMulti* m = Multi();
  if (!m) return;
  // Callers may pass pages out of range, as scrolling does: 0 becomes 1 and a page past the end
  // becomes the last.
  page = std::min(std::max(page, 1), GetPages(nullptr));
  m->setCurrentPage(page);
  // Before the window exists the page is still set on the axis; the rest needs a handle.
  if (!m_hWnd) return;
  SetScrollPos(SB_VERT, page, TRUE);
  // Combo entries count from 0, so page 1 selects entry 0. CB_SETCURSEL sends the parent no
  // selection-change notice, so this does not call back into ShowPage.
  if (CWnd* parent = GetParent())
    if (HWND combo = ::GetDlgItem(parent->m_hWnd, IDC_PAGE)) ::SendMessage(combo, CB_SETCURSEL, (WPARAM)(page - 1), 0);
  // The band's pixels belong to the page just left; a left edge of -1 makes HasSelection false.
  region = CRect(-1, -1, -1, -1);
  RefreshWindow();
  Invalidate(FALSE);
}

// The panel, its axes and its bounds are set before the base handler gets the click, so that
// handler already works with the new panel. A click outside the panels leaves the choice as it
// was.
void AFqGraphWnd::OnLButtonDown(UINT keys, CPoint point) {
  if (A2DAxisMulti* m = Multi()) {
    for (int i = 1; i <= m->itemCount(); ++i)
      if (m->isItemVisible(i) && m->getRect(i).PtInRect(point)) {
        if (selected != i) region = CRect(-1, -1, -1, -1);
        selected = i;
        m->setGraphItem(i);
        bounds = m->getRect(i);
        break;
      }
  }
  AAxisWnd::OnLButtonDown(keys, point);
}

void AFqGraphWnd::OnVScroll(UINT code, UINT position, CScrollBar*) {
  A2DAxisMulti* m = Multi();
  if (!m) return;
  int page = m->getCurrentPage();
  switch (code) {
    case SB_LINEUP: --page; break;
    case SB_LINEDOWN: ++page; break;
    case SB_PAGEUP: page -= 10; break;
    case SB_PAGEDOWN: page += 10; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: page = (int)position; break;
    default: return;
  }
  ShowPage(page);
}

int AFqGraphWnd::FlagSelection(int flag) {
  A2DAxisMulti* m = Multi();
  if (!m || selected < 1 || selected > m->itemCount() || !HasSelection()) return 0;
  // Panels are numbered from 1 but stored from 0. The cast rejects a panel whose first graph is
  // not a record's.
  AAxisItem* panel = m->item(selected - 1);
  auto* graph = panel && panel->count() > 0 ? dynamic_cast<AFqGraph*>(panel->graph(0)) : nullptr;
  if (!graph) return 0;
  // The pixel conversions below use the current graph item's scale, so the chosen panel must be
  // current first.
  m->setGraphItem(selected);
  double x1 = m->GPXtoRPX(region.left), x2 = m->GPXtoRPX(region.right);
  // Window y grows downwards, so the band's bottom edge gives the lower value; the swaps cover an
  // axis or band that runs the other way.
  double y1 = m->GPYtoRPY(region.bottom), y2 = m->GPYtoRPY(region.top);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  CString error;
  int r = graph->FlagRegion(x1, y1, x2, y2, flag, error);
  if (r < 0) AfxMessageBox(error, MB_OK);
  // Repaints when a value changed, not for 0 (nothing changed) or -1 (error, already shown).
  // UpdateWindow paints at once, and the chosen panel is made current again after it.
  if (r > 0 && m_hWnd) {
    RefreshWindow();
    Invalidate(FALSE);
    UpdateWindow();
    m->setGraphItem(selected);
  }
  return r;
}

void AFqGraphWnd::OnFlag() { FlagSelection(1); }
void AFqGraphWnd::OnUnflag() { FlagSelection(0); }

void AFqGraphWnd::OnPrint() {
  APrintOut out("Frequency graphs");
  out.SetPrintWindow(this);
  APrinter(AfxGetApp()).Printing(&out);
}
