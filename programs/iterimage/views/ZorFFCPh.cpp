/*
 * Computes closure phases from averaged visibilities and shows them against time. ZorFFCPhFillItem
 * prepares a source's triangles, ZorFFCPhReadDlg adds the mean of each time interval to the store,
 * and the store supplies the phase of each baseline. ZorFFCPhMakeAxis then builds graphs that
 * point into the store, so it must outlive them. Data is kept under index 1 and the model under 0.
 */
#include "views/ZorFFCPh.h"

#include <cmath>
#include <numbers>

#include <axes/ABAxis.h>
#include <platcore/CWinApp.h>
#include <platgui/CDC.h>
#include <platgui/CFont.h>
#include <print/APrintOut.h>
#include <print/APrinter.h>
#include <zid/AUVXBaseLines.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXRead.h>
#include <zid/AUVXTIRead.h>

// ---- the store

int ZorFFCPhFillItem(AUVXFile& file, int source, ZorFFCPhItem& item) {
  std::unique_ptr<AUVXTable> bl(file.GetTable("BL"));
  if (!bl) return 0;
  item.baselines.Init(AUVXBaseLines(*bl), source);
  AArray<char> antennas(0, 0, 64), flags(0, 0, 64);
  item.baselines.getScopeMap(antennas, flags);
  // An empty antenna map gives reference 0 and is no failure; only a missing table returns 0.
  item.reference = antennas.count() ? antennas(0) : 0;
  item.triangles.Create(item.baselines, item.reference);
  return 1;
}

ZorFFClosePhaseArray::ZorFFClosePhaseArray(int reference, A3Tlscs* triangles, int f, int l, const AStokesMix& m)
    : AClosePhaseArray(reference, triangles), first(f), last(l), mix(m) {}

int ZorFFClosePhaseArray::Phase(AUVXTimeMeanArray& means, int i, double& phase) const {
  if (i < 0 || i >= means.count()) return 0;
  AUVXVisibility& vis = means.item(i).m_Vis;
  double re = 0, im = 0;
  int used = 0;
  // A negative first starts at channel 0, and last is inclusive but cut at the channels present: 4
  // to 7 in a record of six uses 4 and 5.
  for (int c = first < 0 ? 0 : first; c <= last && c < vis.freqs(); ++c) {
    const AUVXComplex v = mix.GetVisible(vis(c), 0);
    // The negated test also skips a weight that is not a number.
    if (!(v.weight > 0)) continue;
    re += v.re;
    im += v.im;
    ++used;
  }
  if (!used) return 0;
  // The sums need no division, since atan2 depends only on their ratio and signs. Adding complex
  // values also avoids the jump at pi: equal amplitudes at 3.1 and -3.1 give pi, where a mean of
  // the angles would give 0.
  phase = std::atan2(im, re);
  return 1;
}

int ZorFFClosePhaseArray::GetPhasesForIndex(AUVXTimeMeanArray& means, int i1, int i2, int i3, double& p1, double& p2,
                                            double& p3) {
  // Evaluation stops at the first baseline without a phase, so on 0 the later outputs may be
  // unset.
  return Phase(means, i1, p1) && Phase(means, i2, p2) && Phase(means, i3, p3);
}

// ---- the reader

ZorFFCPhReadDlg::ZorFFCPhReadDlg(AUVXFile* data, AUVXFile* model, int source, int fqId,
                                 const AUVXTIntervalPM& intervals, ZorFFClosePhaseArray& store, CWnd* parent)
    : AThreadPrcDlg(parent),
      data_(data),
      model_(model),
      source_(source),
      fqId_(fqId),
      intervals_(intervals),
      store_(store) {}

int ZorFFCPhReadDlg::ReadOne(AUVXFile* file, int which) {
  AUVXRead_FqS reader(file, source_, fqId_, bar ? bar : progress.m_hWnd ? &progress : nullptr);
  // With AT set the step is passed negated, so a TD of 60 goes in as -60.
  AUVXTIRead read(&reader, intervals_.TS, intervals_.TE, intervals_.AT ? -intervals_.TD : intervals_.TD, 1);
  while (AUVXTimeMeanArray* means = read.GetTimeInterval()) {
    // Stopping leaves the intervals added so far in the store; the 0 makes Working fail, so the
    // caller must not use it as complete.
    if (stopFlag) return 0;
    means->CalculateMean();
    store_.Add(*means, which);
  }
  return stopFlag ? 0 : 1;
}

int ZorFFCPhReadDlg::Working() {
  SetText("Averraging...");
  if (!data_ || !ReadOne(data_, 1)) return 0;
  if (model_) {
    SetText("Averraging model...");
    if (!ReadOne(model_, 0)) return 0;
  }
  return 1;
}

// ---- the graph

ACPhaseGraph::ACPhaseGraph(ABAxis* a, const AClosePhaseItem* i, const CString& t, int m, int inCell)
    : AGraph(a, inCell), item(i), title(t), model(m) {}

ACPhaseGraph::~ACPhaseGraph() = default;

void ACPhaseGraph::getMinMax(TMinMax& range) {
  // Taken from the item only while empty, so a range set earlier is kept. The first and last
  // entries serve as limits, which needs times in ascending order.
  if (xRange.isEmpty() && item && item->count() > 0) xRange = TMnMx(item->Time(0), item->Time(item->count() - 1));
  range.x = xRange;
  range.y = TMnMx(-std::numbers::pi, std::numbers::pi);
  range.z = TMnMx();
}

void ACPhaseGraph::draw(CDC& dc, CRect& rect, TMinMax&) {
  if (!axis || !item) return;
  const int base = axis->getFHeight();
  AArray<double> times(0, 0, 256), phases(0, 0, 256);
  // The flag is the reverse of the series index: a model graph reads series 0, as ReadOne filled
  // it.
  item->GetSeries(model ? 0 : 1, times, phases);
  if (!model) {
    CFont font;
    ABAxis::CreateAxisFont(font, base + 1, 1, 0);
    CFont* old = dc.SelectObject(&font);
    const COLORREF oldColor = dc.SetTextColor(axis->workColor(7));
    CRect r = rect;
    dc.DrawText(title, &r, DT_SINGLELINE);
    dc.SetTextColor(oldColor);
    // The old font goes back before the local one is destroyed, as a font must not be deleted
    // while selected into a device context.
    dc.SelectObject(old);
    for (int k = 0; k < times.count(); ++k)
      axis->pointCross(axis->RPXtoGPX(times(k)), axis->RPYtoGPY(phases(k)), RGB(0, 0, 0));
    return;
  }
  const int oldWidth = axis->getLineWidth();
  // A tenth of the font height, rounded: 16 gives a width of 2.
  axis->setLineWidth((int)(base / 10.0 + 0.5));
  axis->setColor(RGB(192, 0, 0));
  // Starts at the second point, so a single point draws no line.
  for (int k = 1; k < times.count(); ++k)
    axis->line(axis->RPXtoGPX(times(k - 1)), axis->RPYtoGPY(phases(k - 1)), axis->RPXtoGPX(times(k)),
               axis->RPYtoGPY(phases(k)));
  axis->setLineWidth(oldWidth);
}

A2DAxisMulti* ZorFFCPhMakeAxis(const AClosePhaseArray& store, AUVXAntenns& antennas) {
  auto* axis = new A2DAxisMulti(1, 1, nullptr, 3);
  axis->setNameOX("Time ~[s]");
  axis->setNameOY("Closure phases ~[Rad]");
  auto name = [&](int number) {
    const int at = antennas.IndexForID(number);
    CString s = at >= 0 ? antennas(at).Name() : CString();
    s.TrimRight();
    return s;
  };
  for (int i = 0; i < store.count(); ++i) {
    const AClosePhaseItem* item = store(i);
    const A3TlscsItem& key = item->GetKey();
    const CString title = "  " + name(key.a) + "-" + name(key.b) + "-" + name(key.c) + " (" + key.asString() + ")";
    new ACPhaseGraph(axis, item, title, 0, 0);
    if (item->Values(0) > 0) new ACPhaseGraph(axis, item, CString(), 1, 1);
  }
  return axis;
}

// ---- the view

BEGIN_MESSAGE_MAP(ZorFFCPhViewDlg, AResizeMultiAxisDlg)
  ON_BN_CLICKED(AResizeMultiAxisDlg::IDC_PRINT, OnPrintPages)
END_MESSAGE_MAP()

ZorFFCPhViewDlg::ZorFFCPhViewDlg(A2DAxisMulti* axis, const CString& title, CWnd* parent, int templateId)
    : AResizeMultiAxisDlg(parent, templateId) {
  caption = title;
  pages.figureName = title;
  pages.SetAxis(axis);
}

ZorFFCPhViewDlg::~ZorFFCPhViewDlg() {
  // The window is the member pages, which is destroyed before the base class destructor runs;
  // clearing both fields keeps the base from using or deleting it.
  window = nullptr;
  ownsWindow = 0;
}

void ZorFFCPhViewDlg::PreInitWindow() { window = &pages; }

void ZorFFCPhViewDlg::OnPrintPages() {
  APrinter printer(AfxGetApp());
  APrintOut out("Time window");
  out.SetPrintWindow(&pages);
  printer.Printing(&out);
}
