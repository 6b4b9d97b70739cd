/*
 * Draws gain terms against time and lets combo boxes choose what is shown. SetParameters takes the
 * gain array, sorts it and picks the first source and frequency id; PreInitWindow then fills the
 * lists and builds the first graph. Each handler changes one part of the selection and calls
 * CreateGraph, which builds a new axis with one or two curves per telescope. A curve holds only
 * keys and an index range into the shared array: getMinMax collects its points and draw paints
 * them, so the array must outlive the graph and keep its order.
 */
#include "interaction/dialogs/AGainGraphDlg.h"

#include <climits>
#include <cmath>
#include <vector>

#include <gains/AGainArray.h>
#include <numerics/AInterpolate.h>
#include <platgui/CDC.h>
#include <platgui/CFont.h>
#include <platgui/winapi.h>

#include "axes/ABAxis.h"
#include "windows/ABWindow.h"

// ---- AGainAxisMulti

AGainAxisMulti::~AGainAxisMulti() = default;

// ---- AGainGraphItem

AGainGraphItem::AGainGraphItem(ABAxis* a) : AGraph(a, 0) {}

AGainGraphItem::~AGainGraphItem() = default;

CString& AGainGraphItem::getOY(CString& name) {
  static const char* const kNames[] = {"Re.", "Im.", "Ampl.", "Phase"};
  name = kind >= 0 && kind < 4 ? kNames[kind] : "";
  return name;
}

// The coefficients lie as re, im pairs, so term 2 reads c[4] and c[5]. With re 3 and im 4 the
// amplitude is 5. An index, parameter, term or kind out of range gives 0, not an error.
double AGainGraphItem::GetValue(int i) {
  if (!gains || i < 0 || i >= gains->count()) return 0;
  const AGainArrayItem& it = (*gains)(i);
  if (param < 0 || param >= it.pars.count() || term < 0 || term > 5) return 0;
  const float re = it.pars(param).c[2 * term], im = it.pars(param).c[2 * term + 1];
  switch (kind) {
    case 0: return re;
    case 1: return im;
    case 2: return std::sqrt(re * re + im * im);
    case 3: return std::atan2(im, re);
    default: return 0;
  }
}

double AGainGraphItem::GetTime(int i) {
  if (!gains || i < 0 || i >= gains->count()) return 0;
  const AGainArrayItem& it = (*gains)(i);
  // The stored time is the start of the interval: time 0.5 with length 0.1 is plotted at 0.55.
  return it.time + 0.5 * it.length;
}

// Rebuilds x and y from the array and widens the caller's range to hold them. It has to run before
// draw, which shows only the points collected here.
void AGainGraphItem::getMinMax(TMinMax& range) {
  x.Free();
  y.Free();
  TMnMx xs, ys;
  for (int i = first; i <= last; ++i) {
    double v = GetValue(i);
    // Rounding residue is set to exactly 0 so that it does not open up a value range of its own.
    if (std::fabs(v) < 1e-16) v = 0;
    const double t = GetTime(i);
    x.Add(t);
    y.Add(v);
    xs.check(t);
    ys.check(v);
  }
  // An empty run, such as the default first 0 and last -1, must not touch the range, because xs
  // and ys hold no real limits yet.
  if (x.count() == 0) return;
  const double dx = xs.max - xs.min, dy = ys.max - ys.min;
  // A margin of 5% on each side keeps the crosses off the frame: times 2 to 4 ask for 1.9 to 4.1.
  // The lower time limit is held at 0 or above.
  const double x0 = std::max(xs.min - 0.05 * dx, 0.0), x1 = xs.max + 0.05 * dx;
  range.x.check(x0);
  range.x.check(x1);
  range.y.check(ys.min - 0.05 * dy);
  range.y.check(ys.max + 0.05 * dy);
}

void AGainGraphItem::draw(CDC& dc, CRect& rect, TMinMax&) {
  if (!axis) return;
  const int fh = axis->getFHeight();
  CString caption, part;
  caption.Format("Source #%d, ", (int)source);
  part.Format("Freq.ID #%d, ", (int)freqId);
  caption += part;
  part.Format("Telescope #%d ", (int)telescope);
  caption += part;
  {
    // The old font goes back into the device context before this block ends, since a font must not
    // be destroyed while it is still selected.
    CFont font;
    ABAxis::CreateAxisFont(font, fh, 1, 0);
    CFont* old = dc.SelectObject(&font);
    const COLORREF oldColor = dc.SetTextColor(axis->workColor(3));
    CRect r = rect;
    r.OffsetRect(0, fh / 4);
    dc.DrawText(caption, &r, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    dc.SetTextColor(oldColor);
    dc.SelectObject(old);
  }
  const int n = x.count();
  for (int i = 0; i < n; ++i) axis->pointCross(axis->RPXtoGPX(x(i)), axis->RPYtoGPY(y(i)), axis->workColor(9));

  // The spline needs increasing times: of equal times the first point is taken; a curve needs two.
  std::vector<double> xs, ys;
  for (int i = 0; i < n; ++i)
    if (xs.empty() || x(i) > xs.back()) {
      xs.push_back(x(i));
      ys.push_back(y(i));
    }
  if (xs.size() < 2) return;
  ACubicSlineFree spline;
  // When the spline cannot be set up, the crosses drawn above remain as the whole picture.
  if (!spline.SetSize(xs.data(), ys.data(), (int)xs.size())) return;
  axis->setColor(axis->workColor(3));
  // 256 evenly spaced points make 255 segments; the last one, k = 255, falls on the last time.
  const double x0 = xs.front(), step = (xs.back() - x0) / 255;
  int px = axis->RPXtoGPX(x0), py = axis->RPYtoGPY(spline.GetValue(x0));
  for (int k = 1; k < 256; ++k) {
    const double t = x0 + k * step;
    const int gx = axis->RPXtoGPX(t), gy = axis->RPYtoGPY(spline.GetValue(t));
    axis->line(px, py, gx, gy);
    px = gx;
    py = gy;
  }
}

// ---- AGainGraphWnd

int AGainGraphWnd::GetMenuID() { return IDR_PANE_COPY_MENU; }

// ---- AGainGraphDlg

BEGIN_MESSAGE_MAP(AGainGraphDlg, AResizeMultiAxisDlg)
  ON_CBN_SELCHANGE(IDC_SOURCE, OnSourceChange)
  ON_CBN_SELCHANGE(IDC_FREQ_ID, OnFreqIDChange)
  ON_CBN_SELCHANGE(IDC_IF, OnIFChange)
  ON_CBN_SELCHANGE(IDC_STOKES, OnStokesChange)
  ON_CBN_SELCHANGE(IDC_VIEW, OnYTypeChange)
  ON_CBN_SELCHANGE(IDC_GAIN, OnGainChange)
END_MESSAGE_MAP()

AGainGraphDlg::AGainGraphDlg(CWnd* parent) : AResizeMultiAxisDlg(parent, IDD) {}

AGainGraphDlg::~AGainGraphDlg() {
  // The window is a member; the base must not delete it.
  window = nullptr;
  ownsWindow = 0;
}

void AGainGraphDlg::SetParameters(AGainArray* g) {
  gains = g;
  sources.Free();
  if (g) g->GetSourceMap(sources);
  // The source is chosen before the frequency ids are listed, because the ids depend on it.
  source = sources.count() ? sources(0) : 0;
  GetFreqIDMap(source, freqIds);
  freqId = freqIds.count() ? freqIds(0) : 0;
  IF = stokes = view = term = 0;
  // Curves read every index from first to last without checking keys again, so the items of one
  // curve have to lie side by side before CreateGraph looks up the ranges.
  if (g) g->SortByTlsc();
  caption = "Graph gains";
}

int AGainGraphDlg::GetFreqIDMap(int src, AArray<int>& ids) {
  ids.Free();
  if (!gains) return 0;
  for (int i = 0; i < gains->count(); ++i) {
    if ((*gains)(i).source != src) continue;
    const int id = (*gains)(i).freqSel;
    // A binary search finds the first id not below the new one, which keeps the list sorted and
    // free of duplicates. Ids 3, 1, 3 give {3}, then {1, 3}, and the last 3 is found at position 1
    // and skipped.
    int lo = 0, hi = ids.count();
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (ids(mid) < id)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (lo < ids.count() && ids(lo) == id) continue;
    ids.InsertAt(lo, id);
  }
  return ids.count();
}

void AGainGraphDlg::GetPosInArray(int src, int fq, int tlsc, int& firstItem, int& lastItem) {
  firstItem = INT_MAX;
  lastItem = -1;
  if (!gains) return;
  // Scans the whole array and keeps the outermost matches: with matches at 4, 5 and 6 the result
  // is 4 and 6. Callers test the last index for a negative value to detect that there are none.
  for (int i = 0; i < gains->count(); ++i) {
    const AGainArrayItem& it = (*gains)(i);
    if (it.source != src || it.freqSel != fq || it.antenna != tlsc) continue;
    if (i < firstItem) firstItem = i;
    if (i > lastItem) lastItem = i;
  }
}

// Builds the axis and curves afresh from the current selection. Views 0 to 3 show one kind per
// telescope; view 4 adds kinds 0 and 1, view 5 kinds 2 and 3.
void AGainGraphDlg::CreateGraph() {
  const bool pair = view >= 4;
  auto* axis = new AGainAxisMulti(2, 1, nullptr, pair ? 1 : 5);
  static const char* const kNames[] = {"Real part", "Imag. part", "Amplitude", "Phase"};
  // A pair gets no common Y name, since its two kinds differ.
  if (!pair) axis->setNameOY(kNames[view < 0 ? 0 : view]);
  axis->setNameOX("Time");
  AArray<int> telescopes(0, 0, 64);
  if (gains) gains->GetTelescopeMap(telescopes);
  // Uses gains without a test: when it is null the telescope list stays empty and this is not
  // called.
  auto add = [&](int kind, int tlsc, int firstItem, int lastItem) {
    auto* item = new AGainGraphItem(axis);
    item->gains = gains;
    item->source = source;
    item->freqId = freqId;
    item->telescope = tlsc;
    item->kind = kind;
    item->param = gains->Index(IF, stokes);
    item->first = firstItem;
    item->last = lastItem;
    item->term = term;
  };
  for (int k = 0; k < telescopes.count(); ++k) {
    int firstItem = 0, lastItem = -1;
    GetPosInArray(source, freqId, telescopes(k), firstItem, lastItem);
    // A telescope with no items for this source and frequency id gets no panel.
    if (lastItem < 0) continue;
    add(view < 4 ? view : (view == 4 ? 0 : 2), telescopes(k), firstItem, lastItem);
    if (pair) add(view == 4 ? 1 : 3, telescopes(k), firstItem, lastItem);
  }
  graph.SetAxis(axis);
  // The first call can come before the graph has a window; then setting the axis is enough and
  // there is nothing to repaint.
  if (graph.m_hWnd) {
    graph.Invalidate(FALSE);
    graph.UpdateWindow();
  }
}

void AGainGraphDlg::FillFreqIds() {
  CWnd* list = GetDlgItem(IDC_FREQ_ID);
  if (!list) return;
  list->SendMessage(CB_RESETCONTENT);
  for (int k = 0; k < freqIds.count(); ++k) {
    CString s;
    s.Format("%d", freqIds(k));
    // Row k must stand for freqIds(k), because OnFreqIDChange uses the selected row as an index.
    list->SendMessage(CB_ADDSTRING, 0, (LPARAM)(LPCSTR)s);
  }
  // Row 0 matches the callers, which take freqIds(0) as the current id. CB_SETCURSEL sends no
  // CBN_SELCHANGE, so no handler runs from here.
  list->SendMessage(CB_SETCURSEL, 0, 0);
}

void AGainGraphDlg::PreInitWindow() {
  auto fill = [this](int id, int n, int first, int selected, const AArray<int>* values) {
    CWnd* list = GetDlgItem(id);
    if (!list) return;
    list->SendMessage(CB_RESETCONTENT);
    for (int k = 0; k < n; ++k) {
      CString s;
      // Shows the listed values when there are any, otherwise consecutive numbers from first.
      s.Format("%d", values ? (*values)(k) : first + k);
      list->SendMessage(CB_ADDSTRING, 0, (LPARAM)(LPCSTR)s);
    }
    list->SendMessage(CB_SETCURSEL, (WPARAM)selected, 0);
  };
  fill(IDC_SOURCE, sources.count(), 0, 0, &sources);
  FillFreqIds();
  // IF and Stokes are kept from 0 but shown from 1, so the row, not the text, is the stored value.
  fill(IDC_IF, gains ? gains->GetIFs() : 0, 1, IF, nullptr);
  fill(IDC_STOKES, gains ? gains->GetStokes() : 0, 1, stokes, nullptr);
  auto texts = [this](int id, const char* const* items, int selected) {
    CWnd* list = GetDlgItem(id);
    if (!list) return;
    list->SendMessage(CB_RESETCONTENT);
    // Both text tables must have six entries, in the order of the term and view codes, since the
    // selected row becomes the code.
    for (int k = 0; k < 6; ++k) list->SendMessage(CB_ADDSTRING, 0, (LPARAM)items[k]);
    list->SendMessage(CB_SETCURSEL, (WPARAM)selected, 0);
  };
  static const char* const kGains[] = {"G0", "Rate", "Delay", "Delay_Rate", "Rate2", "Delay2"};
  static const char* const kViews[] = {"Real part", "Imag. part", "Amplitude", "Phase", "Re.+Im.", "Ampl.+Phase"};
  texts(IDC_GAIN, kGains, term);
  texts(IDC_VIEW, kViews, view);
  CreateGraph();
  graph.figureName = caption;
  window = &graph;
  ownsWindow = 0;
}

// The labels and lists of the gain and view choices move down with the bottom edge and keep their
// size and horizontal place.
void AGainGraphDlg::ReSizeChilds(int dx, int dy) {
  AResizeMultiAxisDlg::ReSizeChilds(dx, dy);
  for (int id : {IDC_GAIN_LABEL, IDC_VIEW_LABEL, IDC_GAIN, IDC_VIEW}) {
    CWnd* c = GetDlgItem(id);
    if (!c) continue;
    CRect r;
    c->GetWindowRect(&r);
    // GetWindowRect gives screen coordinates, while SetWindowPos places a child in its parent's
    // client area.
    ScreenToClient(&r);
    c->SetWindowPos(nullptr, r.left, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
}

int AGainGraphDlg::Selection(int id) {
  CWnd* list = GetDlgItem(id);
  return list ? (int)list->SendMessage(CB_GETCURSEL) : -1;
}

void AGainGraphDlg::OnSourceChange() {
  const int k = Selection(IDC_SOURCE);
  if (k < 0 || k >= sources.count() || sources(k) == source) return;
  source = sources(k);
  // The id list is rebuilt before freqId is set from it, as the old id may not occur in the new
  // source. IF, Stokes, view and term stay as chosen.
  GetFreqIDMap(source, freqIds);
  FillFreqIds();
  freqId = freqIds.count() ? freqIds(0) : 0;
  CreateGraph();
}

void AGainGraphDlg::OnFreqIDChange() {
  const int k = Selection(IDC_FREQ_ID);
  if (k < 0 || k >= freqIds.count() || freqIds(k) == freqId) return;
  freqId = freqIds(k);
  CreateGraph();
}

void AGainGraphDlg::OnIFChange() {
  const int k = Selection(IDC_IF);
  if (k < 0 || k == IF) return;
  IF = k;
  CreateGraph();
}

void AGainGraphDlg::OnStokesChange() {
  const int k = Selection(IDC_STOKES);
  if (k < 0 || k == stokes) return;
  stokes = k;
  CreateGraph();
}

void AGainGraphDlg::OnYTypeChange() {
  const int k = Selection(IDC_VIEW);
  if (k < 0 || k == view) return;
  // A change between a single view and a pair also changes the number of panels, so the axis is
  // rebuilt, not just repainted.
  view = k;
  CreateGraph();
}

void AGainGraphDlg::OnGainChange() {
  const int k = Selection(IDC_GAIN);
  if (k < 0 || k == term) return;
  term = k;
  CreateGraph();
}
