/*
 * Computes statistics of a map's projection and opens a table of its means. The statistics take
 * one of two paths: a mean profile along X or Y contributes one averaged point per abscissa from
 * GetData(), and any other projection contributes each pixel of the work rectangle at its
 * projected abscissa. The table exists for the first path only, so the menu item and the command
 * share the test meanProfile().
 */
#include "maps/Framekit_PrjMapWnd.h"

#include <cmath>

#include <axes/ABAxis.h>
#include <platgui/CMenu.h>

#include "maps/APrjMapGraph.h"
#include "maps/Framekit_BTblDlg.h"
#include "maps/Framekit_ProjectMeanTbl.h"
#include "maps/Framekit_RectTracker.h"

IMPLEMENT_DYNCREATE(Framekit_PrjMapWnd, Framekit_BaseWnd)

BEGIN_MESSAGE_MAP(Framekit_PrjMapWnd, Framekit_BaseWnd)
ON_COMMAND(ID_FK_TABLE, OnTable)
END_MESSAGE_MAP()

Framekit_PrjMapWnd::Framekit_PrjMapWnd() = default;

Framekit_PrjMapWnd::~Framekit_PrjMapWnd() = default;

APrjMapGraph* Framekit_PrjMapWnd::Graph() {
  return axis && axis->childCount() > 0 ? dynamic_cast<APrjMapGraph*>(axis->child(0)) : nullptr;
}

namespace {
bool meanProfile(APrjMapGraph* g) {
  // The mean flag alone is not enough: with the other projection kinds it has no effect here.
  return g->GetMean() && (g->GetKind() == APrjMapGraph::pkAxisX || g->GetKind() == APrjMapGraph::pkAxisY);
}
}  // namespace

void Framekit_PrjMapWnd::amMenuParse(CMenu* popup) {
  if (!popup) return;
  Framekit_BaseWnd::amMenuParse(popup);
  APrjMapGraph* g = Graph();
  enable(popup, ID_FK_TABLE, tracker && tracker->IsReady() && g && meanProfile(g));
}

int Framekit_PrjMapWnd::ProjectionStatistics(TMinMax& range, AProfileStatistics& s) {
  s = AProfileStatistics();
  APrjMapGraph* g = Graph();
  AMatrixAccess* a = g ? g->GetAccess() : nullptr;
  if (!a) return 0;
  if (meanProfile(g)) {
    AArray<double> xs, means;
    g->GetData(range, xs, means);
    for (int k = 0; k < xs.count(); ++k) s.Add(range, xs(k), means(k));
  } else {
    // The pixels come from the graph's own work range; the caller's range goes to Add() with each
    // point instead.
    TMinMax own = g->WorkRange();
    a->Assign(own);
    const AMatrixRect rect = a->GetMatrixRect(own);
    // Without valid work no point is added, but Close() and Finish() still run and the result is
    // 1.
    if (a->IsValidWork())
      for (int i = rect.i0; i <= rect.i1; ++i)
        for (int j = rect.j0; j <= rect.j1; ++j)
          s.Add(range, g->Abscissa(a->MPXtoRPX(j), a->MPYtoRPY(i)), a->ReturnZ(j, i));
    a->Close();
  }
  s.Finish(g->GetPeak());
  return 1;
}

void* Framekit_PrjMapWnd::GetStatistics(TMinMax& range) {
  if (!axis) return nullptr;
  AProfileStatistics s;
  if (ProjectionStatistics(range, s)) ShowStatInfo(&s);
  return nullptr;
}

void Framekit_PrjMapWnd::ShowStatInfo(void* record) {
  if (record) static_cast<AProfileStatistics*>(record)->Show(this);
}

void Framekit_PrjMapWnd::OnTable() {
  APrjMapGraph* g = Graph();
  if (!g || !meanProfile(g)) return;
  TMinMax r = barRange();
  r.z = TMnMx(0, 1);
  AArray<double> xs, means;
  g->GetData(r, xs, means);
  Framekit_BTblDlg dlg;
  // The table keeps pointers to these two local lists, which are declared before the dialog and so
  // outlive it.
  dlg.table = new Framekit_ProjectMeanTbl(&xs, &means);
  dlg.DoModal();
}
