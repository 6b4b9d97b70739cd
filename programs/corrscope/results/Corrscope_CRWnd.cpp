/*
 * Shows a correlation-values file as curves over time and evaluates a selected rectangle of them.
 * SetParameters builds the axis and one Corrscope_GraphCR per block on it; the curves are later
 * reached as the axis's children. The selection travels through the region bar as text:
 * SendAboutRect writes it, and BarRect parses it back for the table and the statistics. Each use
 * of a curve's items is framed by Load and Release.
 */
#include "results/Corrscope_CRWnd.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <foundation/AFile.h>
#include <foundation/Convert.h>
#include <frames/ASelRectBar.h>
#include <maps/Framekit_TextDlg.h>
#include <platcore/files.h>
#include <platcore/uihooks.h>
#include <platgui/CMenu.h>
#include <zid/AUVXFile.h>

#include "res/resource.h"
#include "results/ACRTableDlg.h"

using namespace corrscope;

IMPLEMENT_DYNCREATE(Corrscope_CRWnd, Corrscope_BaseWnd)

BEGIN_MESSAGE_MAP(Corrscope_CRWnd, Corrscope_BaseWnd)
ON_COMMAND(ID_FK_TABLE, OnTable)
ON_COMMAND(ID_CR_APPROX_RECALC, OnApproxRecalc)
END_MESSAGE_MAP()

Corrscope_CRWnd::~Corrscope_CRWnd() {
  // The axis, whose curves were given this path, is let go before the file is removed.
  SetAxis(nullptr);
  if (!path_.IsEmpty()) plat::removeFile(path_);
}

int Corrscope_CRWnd::GetMenuID() { return IDR_CR_WND_MENU; }

int Corrscope_CRWnd::SetParameters(const CString& path, int kind, const CString& title) {
  // Stored before any check, so the destructor removes the file even when this call fails.
  path_ = path;
  kind_ = kind;
  auto* a = new Corrscope_CRAxis(2, 1, nullptr, 3);
  a->header = title;
  a->setNameOX("Time");
  a->setNameOY(CRKindYName(kind));
  SetAxis(a);
  Corrscope_CRHead head;
  AFile f;
  if (!f.Open(path, 0x8000) || !ReadCRHead(f, head)) return 0;
  f.Close();
  AUVXFile zid;
  // The file named in the head is opened only as a test that it is there; an empty name counts as
  // a failure.
  if (head.zid[0] == 0 || !zid.Open(head.zid, 0)) {
    AfxMessageBox("err", MB_OK);
    return 0;
  }
  // The pointers are not kept here: Curve finds the curves again among the axis's children. b is
  // the block in the file, dir[b].IF the IF it belongs to, and the two may differ.
  for (int b = 0; b < head.IFs; ++b) new Corrscope_GraphCR(a, kind, b, path, head.dir[b].IF);
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}

int Corrscope_CRWnd::Curves() { return axis ? axis->childCount() : 0; }

// Null for an index out of range or a child of another type, so callers test the result.
Corrscope_GraphCR* Corrscope_CRWnd::Curve(int i) {
  return i >= 0 && i < Curves() ? dynamic_cast<Corrscope_GraphCR*>(axis->child(i)) : nullptr;
}

void Corrscope_CRWnd::amMenuParse(CMenu* popup) {
  if (!popup) return;
  Corrscope_BaseWnd::amMenuParse(popup);
  const bool ready = tracker && tracker->IsReady();
  enable(popup, ID_FK_TABLE, ready);
  enable(popup, ID_CR_APPROX_RECALC, kind_ == crPhase);
}

void Corrscope_CRWnd::SetSelRectInfo() {
  ASelRectBar* bar = SelRectBar();
  if (!bar) return;
  bar->SetX1Info("Time (Left)");
  bar->SetX2Info("Time (Right)");
  const CString name = CRKindName(kind_);
  bar->SetY1Info(name + " (Top)");
  bar->SetY2Info(name + " (Bottom)");
  bar->EnableZ(0);
}

// Only the active window writes to the bar.
void Corrscope_CRWnd::SendAboutRect(ARect<double>& r) {
  ASelRectBar* bar = SelRectBar();
  if (!IsActive() || !axis || !bar) return;
  bar->SetX1(timeToStr(r.left, -1));
  bar->SetY1(valToStr(r.top));
  bar->SetX2(timeToStr(r.right, -1));
  bar->SetY2(valToStr(r.bottom));
}

namespace {
// Text that strToTime does not accept is read as a plain number, so a time may also be typed in
// seconds; text that is no number gives 0.
double readTime(const CString& s) {
  double t = 0;
  return strToTime(s, t) ? t : std::atof(s);
}
}  // namespace

// Sets the axis limits straight from the typed texts. OrderPairs makes the entry order irrelevant:
// 10 and 5 give 5 to 10. Nothing is redrawn here.
void Corrscope_CRWnd::amCut(CString& x1, CString& y1, CString& x2, CString& y2, CString& z1, CString& z2) {
  if (!axis) return;
  TMinMax r;
  r.x = TMnMx(readTime(x1), readTime(x2));
  r.y = TMnMx(std::atof(y1), std::atof(y2));
  r.z = TMnMx(std::atof(z1), std::atof(z2));
  OrderPairs(r);
  axis->getMinMax() = r;
}

// Works from the bar's texts, not from the tracker, so results follow the digits shown there.
// Without a bar the rectangle stays as init() leaves it.
TMinMax Corrscope_CRWnd::BarRect() {
  TMinMax r;
  r.init();
  ASelRectBar* bar = SelRectBar();
  if (!bar) return r;
  r.x = TMnMx(readTime(bar->GetX1()), readTime(bar->GetX2()));
  r.y = TMnMx(std::atof(bar->GetY1()), std::atof(bar->GetY2()));
  r.z = TMnMx(-1, 1);
  OrderPairs(r);
  return r;
}

// Limits are inclusive. A curve that does not load, or has no point inside, still adds empty
// lists, which keeps times, values and IFs parallel by index.
void Corrscope_CRWnd::PointsIn(const TMinMax& r, std::vector<std::vector<float>>& times,
                               std::vector<std::vector<float>>& values, std::vector<int>& IFs) {
  times.clear(), values.clear(), IFs.clear();
  for (int i = 0; i < Curves(); ++i) {
    Corrscope_GraphCR* g = Curve(i);
    if (!g) continue;
    std::vector<float> ts, vs;
    if (g->Load()) {
      std::vector<double> t, v;
      g->Values(t, v);
      for (size_t k = 0; k < t.size(); ++k)
        if (t[k] >= r.x.min && t[k] <= r.x.max && v[k] >= r.y.min && v[k] <= r.y.max) {
          ts.push_back((float)t[k]);
          vs.push_back((float)v[k]);
        }
      g->Release();
    }
    times.push_back(std::move(ts));
    values.push_back(std::move(vs));
    IFs.push_back(g->IF);
  }
}

// Takes the first curve only and returns 0 when it does not load or has no item inside r. The
// values are copied out before Release, so the loop needs no loaded curve.
int Corrscope_CRWnd::Statistics(const TMinMax& r, Corrscope_CRStatistics& s) {
  s = Corrscope_CRStatistics();
  Corrscope_GraphCR* g = Curve(0);
  if (!g || !g->Load()) return 0;
  std::vector<double> t, v;
  g->Values(t, v);
  g->Release();
  double sum = 0, sum2 = 0;
  for (size_t k = 0; k < t.size(); ++k) {
    if (t[k] < r.x.min || t[k] > r.x.max || v[k] < r.y.min || v[k] > r.y.max) continue;
    // The first item inside sets both extremes; after that the strict comparison keeps the
    // earliest item among equal ones.
    if (s.count == 0 || v[k] < s.min) s.min = v[k], s.minTime = t[k];
    if (s.count == 0 || v[k] > s.max) s.max = v[k], s.maxTime = t[k];
    sum += v[k];
    sum2 += v[k] * v[k];
    ++s.count;
  }
  if (s.count == 0) return 0;
  s.mean = sum / s.count;
  // Sample deviation from the running sums: 1, 2, 3 give sum 6 and sum2 14, so (14 - 36 / 3) / 2 =
  // 1. Rounding can push the difference slightly below zero, hence the max; a single item gives 0.
  s.sigma = s.count > 1 ? std::sqrt(std::max(0.0, (sum2 - sum * sum / s.count) / (s.count - 1))) : 0;
  return 1;
}

CString Corrscope_CRWnd::StatisticsText(const Corrscope_CRStatistics& s) {
  CString n;
  n.Format("%d", s.count);
  return "Mean = " + valToStr(s.mean) + "\r\nSigma = " + valToStr(s.sigma) + "\r\nMin. value = " + valToStr(s.min) +
         "\r\nMin. pos = " + valToStr(s.minTime) + "\r\nMax. value = " + valToStr(s.max) + "\r\nMax. pos = " +
         valToStr(s.maxTime) + "\r\nPoints = " + n;
}

// The argument is not used; the rectangle comes from the bar. The record returned belongs to the
// caller, and ShowStatInfo deletes it.
void* Corrscope_CRWnd::GetStatistics(TMinMax&) {
  auto* s = new Corrscope_CRStatistics;
  if (Statistics(BarRect(), *s)) return s;
  delete s;
  return nullptr;
}

// Takes ownership of the record and frees it before the dialog runs, as the text already holds
// everything shown.
void Corrscope_CRWnd::ShowStatInfo(void* record) {
  auto* s = static_cast<Corrscope_CRStatistics*>(record);
  if (!s) return;
  Framekit_TextDlg dlg(this);
  dlg.title = "Statistics";
  dlg.text = StatisticsText(*s);
  delete s;
  dlg.DoModal();
}

void Corrscope_CRWnd::OnTable() {
  if (!tracker || !tracker->IsReady()) return;
  std::vector<std::vector<float>> times, values;
  std::vector<int> IFs;
  PointsIn(BarRect(), times, values, IFs);
  ACRTableDlg dlg(this);
  // For kinds beyond crPhasePlus the value columns are headed by the IF alone.
  dlg.table.SetParameters(times, values, IFs, kind_ > crPhasePlus ? CString() : CRKindName(kind_));
  dlg.DoModal();
}

// Applies to crPhase only, the same condition under which amMenuParse enables the command.
void Corrscope_CRWnd::ApproximationRecalc() {
  if (kind_ != crPhase || !axis) return;
  // The limits are those of the axis at this moment, so a cut made through amCut narrows the
  // points used for the fit.
  const TMnMx shown = axis->getMinMax().x;
  for (int i = 0; i < Curves(); ++i)
    if (Corrscope_GraphCR* g = Curve(i); g && g->Load()) {
      g->Fit(shown.min, shown.max);
      g->Release();
    }
  if (m_hWnd) Invalidate(FALSE);
}

void Corrscope_CRWnd::OnApproxRecalc() { ApproximationRecalc(); }
