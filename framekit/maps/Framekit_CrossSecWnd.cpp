/*
 * Puts a profile graph under a new axis and derives statistics and a sample table from it. Both
 * find the graph through Graph() and read its samples between Assign() and Close(). The statistics
 * go over the graph's own items, while the table gets a copy, because its dialog runs after
 * Close().
 */
#include "maps/Framekit_CrossSecWnd.h"

#include <cmath>

#include <axes/A2DAxis.h>
#include <frames/ASelRectBar.h>
#include <platgui/CMenu.h>

#include "maps/ACrossSecGraph.h"
#include "maps/Framekit_BTblDlg.h"
#include "maps/Framekit_CrossRectTbl.h"
#include "maps/Framekit_RectTracker.h"

IMPLEMENT_DYNCREATE(Framekit_CrossSecWnd, Framekit_BaseWnd)

BEGIN_MESSAGE_MAP(Framekit_CrossSecWnd, Framekit_BaseWnd)
ON_COMMAND(ID_FK_TABLE, OnTable)
END_MESSAGE_MAP()

Framekit_CrossSecWnd::Framekit_CrossSecWnd() = default;

Framekit_CrossSecWnd::~Framekit_CrossSecWnd() = default;

void Framekit_CrossSecWnd::SetParameters(const CString& file, const CString& header, int order) {
  auto* a = new A2DAxis(1, 1, nullptr, 17);
  auto* g = new ACrossSecGraph(a, 0);
  a->setNameOX("R ~");
  g->SetParameters(file, order);
  g->SetTitle(header);
  SetAxis(a);
}

ACrossSecGraph* Framekit_CrossSecWnd::Graph() {
  // The cast also gives null when the first child is another kind of graph, so callers have a
  // single pointer to test.
  return axis && axis->childCount() > 0 ? dynamic_cast<ACrossSecGraph*>(axis->child(0)) : nullptr;
}

void Framekit_CrossSecWnd::SetSelRectInfo() {
  ASelRectBar* bar = SelRectBar();
  if (!bar) return;
  bar->SetX1Info("X (Left)");
  bar->SetX2Info("X (Right)");
  bar->SetY1Info("Y (Top)");
  bar->SetY2Info("Y (Bottom)");
  bar->EnableZ(0);
}

void Framekit_CrossSecWnd::amMenuParse(CMenu* popup) {
  if (!popup) return;
  Framekit_BaseWnd::amMenuParse(popup);
  enable(popup, ID_FK_TABLE, tracker && tracker->IsReady());
}

int Framekit_CrossSecWnd::ProfileStatistics(TMinMax& range, AProfileStatistics& s) {
  // Reset first, so the caller gets a fresh record even when 0 is returned.
  s = AProfileStatistics();
  ACrossSecGraph* g = Graph();
  ACrossItems* items = g ? g->Assign() : nullptr;
  if (!items) return 0;
  for (int i = 0; i < items->count(); ++i) {
    ACrossMapItem& it = (*items)(i);
    // The two lists may differ in length; only samples that have both an abscissa and a value
    // count.
    const int n = it.xs.count() < it.ys.count() ? it.xs.count() : it.ys.count();
    for (int k = 0; k < n; ++k) s.Add(range, it.xs(k), it.ys(k));
  }
  g->Close();
  s.Finish(g->GetPeak());
  return 1;
}

void* Framekit_CrossSecWnd::GetStatistics(TMinMax& range) {
  if (!axis) return nullptr;
  AProfileStatistics s;
  // The record lives on this stack frame, so it is shown before returning and no pointer to it is
  // handed out.
  if (ProfileStatistics(range, s)) ShowStatInfo(&s);
  return nullptr;
}

void Framekit_CrossSecWnd::ShowStatInfo(void* record) {
  if (!record) return;
  static_cast<AProfileStatistics*>(record)->Show(this);
}

void SnapToRange(TMinMax& r, const TMinMax& shown) {
  // The tolerance is absolute: 0.1 + 0.2 differs from 0.3 by about 5.6e-17 and snaps to it, while
  // 0.3001 stays as typed.
  if (std::fabs(r.x.min - shown.x.min) < 1e-14) r.x.min = shown.x.min;
  if (std::fabs(r.x.max - shown.x.max) < 1e-14) r.x.max = shown.x.max;
  if (std::fabs(r.y.min - shown.y.min) < 1e-14) r.y.min = shown.y.min;
  if (std::fabs(r.y.max - shown.y.max) < 1e-14) r.y.max = shown.y.max;
}

TMinMax Framekit_CrossSecWnd::TableRange() {
  TMinMax r = barRange();
  // Without this, a bound that its text form moved slightly inside the axis end would drop the
  // sample lying on that end from the table.
  if (axis) SnapToRange(r, axis->getMinMax());
  r.z = TMnMx(0, 1);
  return r;
}

namespace {
CString withoutFormat(CString s) {
  // An axis name may carry a format place that means nothing in a column header: "Flux %s" becomes
  // "Flux ".
  s.Replace("%s", "");
  return s;
}
}  // namespace

void Framekit_CrossSecWnd::OnTable() {
  ACrossSecGraph* g = Graph();
  if (!tracker || !axis || !g) return;
  const TMinMax r = TableRange();
  ACrossItems* loaded = g->Assign();
  if (!loaded) return;
  // The table keeps a pointer to this copy. It is declared before the dialog and so is destroyed
  // after it.
  ACrossItems copy(*loaded);
  g->Close();
  auto* t = new Framekit_CrossRectTbl;
  t->SetParameters(&copy, r, withoutFormat(axis->getNameOX()), withoutFormat(axis->getNameOY()));
  Framekit_BTblDlg dlg;
  dlg.table = t;
  dlg.DoModal();
}
