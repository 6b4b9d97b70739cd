/*
 * Hosts the visibility graphs in windows and connects them to the selection bar, the menu, the
 * point tables and the region statistics. SetParameters builds an axis with one graph and hands it
 * to the window; the single-file windows later find that graph again as the axis's first child, so
 * their tables and statistics need this call first. For a table, the selected rectangle goes to
 * the graph as a range, the graph returns the points inside, and a modal dialog takes them over.
 */
#include "uv/AIUVWnds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <axes/A2DAxis.h>
#include <axes/A2_3DAxis.h>
#include <frames/ASelRectBar.h>
#include <maps/Framekit_RectTracker.h>
#include <platcore/CWinApp.h>
#include <platgui/CMenu.h>
#include <zid/AUVXFile.h>

#include "CSkymapApp.h"
#include "maps/MapWndIds.h"
#include "uv/AIUVTables.h"

IMPLEMENT_DYNCREATE(AUVPlaneWnd, AIBaseWnd)
IMPLEMENT_DYNCREATE(AIUVWTWnd, AIBaseWnd)
IMPLEMENT_DYNCREATE(AMultiUVPlaneWnd, AIBaseWnd)

namespace {

constexpr int kPlaneStyle = 305, kUVWStyle = 273;

void planeLabels(ASelRectBar* bar) {
  bar->SetX1Info("U (Left)");
  bar->SetX2Info("U (Right)");
  bar->SetY1Info("V (Top)");
  bar->SetY2Info("V (Bottom)");
}

}  // namespace

// The unit is searched in an upper-cased copy, so "Jy/beam" counts as a flux unit too. The phase
// is an angle and takes text 15006 in place of the flux unit.
CString AIVisValueName(int valueKind, const CString& bunit) {
  CString up = bunit;
  up.MakeUpper();
  const CString unit = up.Find("JY") >= 0 ? LocalizeUnits("[Jy]") : CString();
  switch (valueKind) {
    case kAIValRe: return AIVisText(15001) + unit;
    case kAIValIm: return AIVisText(15002) + unit;
    case kAIValAmp: return AIVisText(15003) + unit;
    case kAIValPhase: return AIVisText(15004) + AIVisText(15006);
    default: return CString();
  }
}

// ---- AUVPlaneWnd

BEGIN_MESSAGE_MAP(AUVPlaneWnd, AIBaseWnd)
ON_COMMAND(ID_AI_TABLE, OnTable)
END_MESSAGE_MAP()

void AUVPlaneWnd::SetParameters(const CString& path, int source, int setup, const AIVisParam& param, int valueKind,
                                const AAxisColorOP* colorOP) {
  auto* a = new A2_3DAxis(-1, 1, nullptr, kPlaneStyle);
  auto* g = new AUVPlaneGraph(a);
  g->SetParameters(path, source, setup, param, valueKind);
  if (valueKind != kAIValNone && colorOP) a->SetColorOP(*colorOP);
  SetAxis(a);
}

AUVPlaneGraph* AUVPlaneWnd::Graph() const {
  return axis && axis->childCount() > 0 ? dynamic_cast<AUVPlaneGraph*>(axis->child(0)) : nullptr;
}

void AUVPlaneWnd::amMenuParse(CMenu* popup) {
  if (!popup) return;
  // The base class goes first, so that the settings below have the last word.
  AIBaseWnd::amMenuParse(popup);
  enable(popup, ID_AI_STATISTICS, false);
  AUVPlaneGraph* g = Graph();
  const bool colours = g && g->valueKind < kAIValNone;
  enable(popup, ID_AI_PLAY_COLORS, colours);
  enable(popup, ID_AI_INVERT_COLOR, colours);
}

void AUVPlaneWnd::SetSelRectInfo() {
  ASelRectBar* bar = SelRectBar();
  if (!bar) return;
  planeLabels(bar);
  AUVPlaneGraph* g = Graph();
  // Without a graph the window counts as one without values, which leaves the Z fields disabled.
  const int value = g ? g->valueKind : kAIValNone;
  const CString name = AIVisValueName(value, g ? g->yUnit : CString());
  bar->SetZ1Info(name);
  bar->SetZ2Info(name);
  bar->EnableZ(value != kAIValNone);
}

int AUVPlaneWnd::ShowTable() {
  AUVPlaneGraph* g = Graph();
  if (!tracker || !tracker->IsReady() || !AfxGetMainWnd() || !g || !g->param) return 0;
  AIUVPlaneTblDlg dlg(g->valueKind, this);
  TMinMax r;
  if (!ReadRegionBar(SelRectBar(), r)) return 0;
  AArray<AIUVXPosItem>* points = g->GetData(r);
  if (!points) return 0;
  // SetData takes the list even when it fails, so no path after it may delete the points. The
  // table keeps a pointer to the graph's parameters, which must stay alive until the dialog
  // closes.
  if (!dlg.table.SetData(g->path, points, *g->param, g->valueKind)) return 0;
  dlg.DoModal();
  return 1;
}

// ---- AIUVWTWnd

BEGIN_MESSAGE_MAP(AIUVWTWnd, AIBaseWnd)
ON_COMMAND(ID_AI_TABLE, OnTable)
END_MESSAGE_MAP()

void AIUVWTWnd::SetParameters(const CString& path, int source, int setup, const AIVisParam& param, int xKind,
                              int valueKind, double angle) {
  auto* a = new A2DAxis(xKind == kAIXTime ? 2 : 1, 1, nullptr, kUVWStyle);
  auto* g = new AUVWTGraph(a);
  g->SetParameters(path, source, setup, param, xKind, valueKind, angle);
  SetAxis(a);
}

AUVWTGraph* AIUVWTWnd::Graph() const {
  return axis && axis->childCount() > 0 ? dynamic_cast<AUVWTGraph*>(axis->child(0)) : nullptr;
}

void AIUVWTWnd::SetSelRectInfo() {
  ASelRectBar* bar = SelRectBar();
  AUVWTGraph* g = Graph();
  if (!bar || !IsActive() || !g) return;
  CString x;
  switch (g->xKind) {
    case kAIXU: x = "U"; break;
    case kAIXV: x = "V"; break;
    case kAIXW: x = "W"; break;
    case kAIXAngle: x = "Angle"; break;
    case kAIXRadius: x = AIVisText(IDS_AI_RADIUS); break;
    case kAIXTime: x = AIVisText(IDS_AI_TIME_LABEL); break;
  }
  const CString y = AIVisValueName(g->valueKind, g->yUnit);
  bar->SetX1Info(x + " (Left)");
  bar->SetX2Info(x + " (Right)");
  bar->SetY1Info(y + " (Top)");
  bar->SetY2Info(y + " (Bottom)");
  bar->EnableZ(0);
}

int AIUVWTWnd::ShowTable() {
  AUVWTGraph* g = Graph();
  if (!tracker || !tracker->IsReady() || !g || !g->param) return 0;
  TMinMax r;
  // Left may lie above right and top above bottom, so each pair is ordered first: left 5 and right
  // 2 give the range 2 to 5.
  r.x = TMnMx(std::min(tracker->rect.left, tracker->rect.right), std::max(tracker->rect.left, tracker->rect.right));
  r.y = TMnMx(std::min(tracker->rect.top, tracker->rect.bottom), std::max(tracker->rect.top, tracker->rect.bottom));
  r.z = TMnMx(0, 1);
  AArray<AIUVXPosItem>* points = g->GetData(r);
  if (!points) return 0;
  AUVWTTblDlg dlg(this);
  if (!dlg.table.SetData(g->path, points, *g->param, g->xKind, g->valueKind, g->angle)) return 0;
  dlg.DoModal();
  return 1;
}

// Returns 0 when the file cannot be opened, the scan fails or no point lies in the region. Mean
// and variance then keep their old values, while the histogram is already zeroed.
int AIUVWTWnd::GetRegionStatistics(TMinMax& region, AArray<double>& histogram, double& mean, double& variance) {
  for (int i = 0; i < histogram.count(); ++i) histogram(i) = 0;
  AUVWTGraph* g = Graph();
  if (!axis || !g || !g->param) return 0;
  AUVXFile f;
  if (!f.Open(g->path, 0)) return 0;
  AIUVWHist hist(region, &histogram);
  hist.Init(&f, g->source, g->setup, *g->param, g->angle, g->xKind, g->valueKind, g->valueKind);
  if (!hist.Scan(region, nullptr, nullptr) || hist.count == 0) return 0;
  // Values 1, 2 and 3 leave sum 6 and sum2 14, so the mean is 2 and the sample variance (14 - 12)
  // / 2 = 1.
  mean = hist.sum / hist.count;
  // One point tells no spread.
  variance = hist.count > 1 ? (hist.sum2 - hist.sum * hist.sum / hist.count) / (hist.count - 1) : 0;
  return 1;
}

// Both bounds belong to the region. The bins and sums take y; x just decides whether the point
// counts. The sums grow even without a histogram.
void AIUVWHist::OnPoint(double x, double y, double, int, int, int) {
  if (x < region.x.min || x > region.x.max || y < region.y.min || y > region.y.max) return;
  const int n = histogram ? histogram->count() : 0;
  const double span = region.y.max - region.y.min;
  if (n > 0) {
    int bin = span > 0 ? (int)std::floor((y - region.y.min) * n / span) : 0;
    // With a region from 0 to 10 and 5 bins, y 7 falls in bin 3. A y of 10 would give bin 5, one
    // past the end, and is pulled back to 4. A region without height puts its points in bin 0.
    bin = std::clamp(bin, 0, n - 1);
    (*histogram)(bin) += 1;
  }
  sum += y;
  sum2 += y * y;
  ++count;
}

// ---- AMultiUVPlaneWnd

void AMultiUVPlaneWnd::SetParameters(const AObjArray<CString>& p, const AArray<int>& s, double e1, double e2,
                                     AIVisParam* param) {
  paths = p;
  setups = s;
  extent1 = e1;
  extent2 = e2;
  visParam = param;
  auto* a = new A2_3DAxis(-1, 1, nullptr, kPlaneStyle);
  auto* g = new AIUVPMGraph(a);
  // Earth diameters are chosen for unit 0; without parameters the flag is 0, as for the other
  // units.
  g->SetParameters(paths, setups, extent1, extent2, param && param->uvUnit == 0);
  SetAxis(a);
}

void AMultiUVPlaneWnd::amMenuParse(CMenu* popup) {
  if (!popup) return;
  AIBaseWnd::amMenuParse(popup);
  enable(popup, ID_AI_STATISTICS, false);
  enable(popup, ID_AI_TABLE, false);
}

void AMultiUVPlaneWnd::SetSelRectInfo() {
  ASelRectBar* bar = SelRectBar();
  if (!bar) return;
  planeLabels(bar);
  bar->SetZ1Info("");
  bar->SetZ2Info("");
  bar->EnableZ(0);
}
