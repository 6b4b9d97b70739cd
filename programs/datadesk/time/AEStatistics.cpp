/*
 * Builds a histogram axis for each panel with enough values and shows the axes in a dialog that
 * can print them. CollectStatistics takes the sample from the curve, has the record filled and
 * hangs a graph on a new axis. BuildStatistics lets it fill the dialog's pane before DoModal, so
 * the pane knows its page count when OnInitDialog sets it up.
 */
#include "AEStatistics.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <platcore/CWinApp.h>
#include <platcore/uihooks.h>
#include <platgui/CPaintDC.h>
#include <platgui/winapi.h>

#include "AEGraphWnd.h"
#include "AEHistStats.h"
#include "AETimeGraph.h"
#include "axes/A2DAxis.h"
#include "numerics/AAproximation.h"
#include "print/APrintOut.h"
#include "print/APrinter.h"
#include "res/resource.h"

namespace {

// The usable values of a phase panel with an approximation: the residuals from it of the panel's own
// (degree, leveled) values, in radians.
void PhaseResiduals(const AEMemGTime& c, std::vector<double>& values, double& min, double& max) {
  values.clear();
  const std::vector<double> v = c.Values();
  for (int i = 0; i < c.Count(); ++i) {
    const AEBFXYRec& p = c.Point(i);
    if ((p.flags & kPointFlagged) && !(p.flags & kUnflagAllPending)) continue;
    // The difference is taken in degrees and then converted, so a residual of 90 becomes about
    // 1.571.
    values.push_back((v[(size_t)i] - c.approx->Value(p.time)) * M_PI / 180);
  }
  min = 1e38;
  max = -1e38;
  for (double x : values) min = std::min(min, x), max = std::max(max, x);
}

}  // namespace

int CollectStatistics(AEGraphWnd& graph, APtrArray<A2DAxis*>& axes) {
  if (!graph.axis) return 0;
  int made = 0;
  for (int k = 1; k <= graph.axis->itemCount(); ++k) {
    AEMemGTime* c = graph.Curve(k);
    // Leaves out short panels early, which also ensures that point 0 exists for the address taken
    // below.
    if (!c || c->Count() <= kMinStatValues) continue;
    std::vector<double> values;
    double min = 0, max = 0;
    const bool phase = AEPanelValue::IsPhase(c->part);
    if (phase && c->approx)
      PhaseResiduals(*c, values, min, max);
    else
      StatisticsSample(&c->Point(0), c->Count(), c->part, c->approx ? c->approx->fitted.get() : nullptr, values,
                       min, max);
    auto stats = std::make_unique<AEHistStats>();
    // Flagged points may leave too few values even in a long panel; the unique_ptr then frees the
    // record.
    if (!FillHistStats(values, min, max, *stats)) continue;
    stats->curveName = c->name;
    stats->partName = StatPartName(c->part);
    auto* a = new A2DAxis(1, 1, nullptr, 1);
    a->setYIntervals(3);
    a->setNameOX(phase ? CString("~[Rad]") : graph.unit);
    // release() hands the record to the graph, whose destructor deletes it.
    new AEHistGraph(a, stats.release(), min, max);
    axes.Add(a);
    ++made;
  }
  return made;
}

void BuildStatistics(AEGraphWnd& graph) {
  AESTATDLG dlg(graph.m_hWnd ? graph.GetParent() : nullptr);
  {
    // The inner scope ends the wait cursor before the message box or the dialog appears.
    CWaitCursor wait;
    CollectStatistics(graph, dlg.stats.axes);
  }
  if (dlg.stats.Axes() == 0) {
    AfxMessageBox(IDS_FEW_POINTS, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  dlg.DoModal();
  if (graph.m_hWnd) graph.Invalidate(FALSE);
}

BEGIN_MESSAGE_MAP(AESTATDLG, CDialog)
  ON_BN_CLICKED(IDC_PRINT, OnPrint)
END_MESSAGE_MAP()

AESTATDLG::AESTATDLG(CWnd* parent) : CDialog(IDD, parent) {}

BOOL AESTATDLG::OnInitDialog() {
  CDialog::OnInitDialog();
  stats.UpDateControl("", this, IDC_STATS, WS_VSCROLL);
  // At the right edge of the maximised-window area, as high as it.
  CRect w;
  GetWindowRect(&w);
  const int areaW = GetSystemMetrics(SM_CXMAXIMIZED), areaH = GetSystemMetrics(SM_CYMAXIMIZED);
  // The dialog is never shrunk: an area 1000 high and a window 700 high give 300, which the pane
  // gains in height and the buttons move down by.
  const int grow = areaH > w.Height() ? areaH - w.Height() : 0;
  MoveWindow(std::max(0, areaW - w.Width()), 0, w.Width(), w.Height() + grow, TRUE);
  CRect r;
  if (CWnd* c = ChildRectInClient(this, IDC_STATS, r)) c->MoveWindow(r.left, r.top, r.Width(), r.Height() + grow, TRUE);
  for (int id : {IDOK, (int)IDC_PRINT}) MoveChildBy(this, id, 0, grow);
  stats.SetUpWindow();
  return TRUE;
}

void AESTATDLG::OnPrint() {
  APrinter printer(AfxGetApp());
  APrintOut out("privet");
  out.SetPrintWindow(&stats);
  printer.Printing(&out);
}
