/*
 * Shows one filled series as two graphs over time and prints them on one page. OnInitDialog builds
 * two axes and gives both an AINSeriesGraph, which reads the same AIDRN by reference and picks its
 * half of the complex values by part. The series must therefore outlive the dialog. getMinMax
 * gives the range of the data and draw converts values through the axis.
 */
#include "AINGraphDlg.h"

#include <algorithm>

#include <axes/A2DAxis.h>
#include <print/APrintOut.h>
#include <print/APrinter.h>
#include <platcore/CWinApp.h>
#include <platcore/uihooks.h>

#include "engine/AIDRN.h"
#include "res/resource.h"

AINSeriesGraph::AINSeriesGraph(ABAxis* a, AIDRN& s, int p) : AGraph(a, 0), series(s), part(p) {}

CString& AINSeriesGraph::getOY(CString& name) {
  name = part == 0 ? " (Re. part)  Visibility" : " (Im. part) Visibility";
  return name;
}

// Spreads the estimate's cells evenly from start to end, both included: start 0, end 120 and 3
// cells put cell 1 at 60. A single cell would divide by zero, so start is returned.
double AINSeriesGraph::GridTime(int j) const {
  const int n = series.estimate.count();
  return n > 1 ? series.start + (series.end - series.start) * j / (n - 1) : series.start;
}

void AINSeriesGraph::getMinMax(TMinMax& range) {
  auto take = [&](double t, double y) {
    range.x.check(t);
    range.y.check(y);
  };
  for (int i = 0; i < series.GetCount(); ++i) take(series.GetTime(i), series.GetValue(i)[part]);
  for (int j = 0; j < series.estimate.count(); ++j) {
    const std::complex<double> e = series.estimate(j);
    take(GridTime(j), part ? e.imag() : e.real());
  }
  // The smoothed curve is placed by GridTime too, whose step comes from the estimate's length, so
  // it lies on the estimate's grid.
  for (int j = 0; j < series.smoothed.count(); ++j) {
    const std::complex<double> y = series.smoothed(j);
    take(GridTime(j), part ? y.imag() : y.real());
  }
  // A span the axis can divide.
  if (!(range.x.max > range.x.min)) {
    range.x.min -= 1;
    range.x.max += 1;
  }
  if (!(range.y.max > range.y.min)) {
    range.y.min -= 1;
    range.y.max += 1;
  }
}

void AINSeriesGraph::draw(CDC&, CRect&, TMinMax&) {
  if (!axis) return;
  // Joins neighbouring cells, so an array of fewer than two draws nothing.
  auto curve = [&](const AArray<std::complex<double>>& a, DWORD colour) {
    axis->setColor(colour);
    for (int j = 1; j < a.count(); ++j) {
      const double y0 = part ? a(j - 1).imag() : a(j - 1).real(), y1 = part ? a(j).imag() : a(j).real();
      axis->line(axis->RPXtoGPX(GridTime(j - 1)), axis->RPYtoGPY(y0), axis->RPXtoGPX(GridTime(j)),
                 axis->RPYtoGPY(y1));
    }
  };
  // The curves go first so that the sample bars lie on top of them.
  curve(series.smoothed, RGB(0, 192, 0));
  curve(series.estimate, RGB(192, 0, 0));
  axis->setLineWidth(2);
  for (int i = 0; i < series.GetCount(); ++i)
    axis->pointBar(axis->RPXtoGPX(series.GetTime(i)), axis->RPYtoGPY(series.GetValue(i)[part]), RGB(0, 0, 0));
  axis->setLineWidth(0);
}

namespace {

// Both axis windows on one page, the real part above.
class AINPrintOut : public APrintOut {
public:
  AINPrintOut(ABWindow* upper, ABWindow* lower) : APrintOut("Interpolation"), upper_(upper), lower_(lower) {
    SetPrintWindow(upper);
  }
  // Gives the upper half of the page to one window and the lower half to the other: a page from 0
  // to 1000 is cut at 500. The base class prints the window set last, so the upper one is set
  // again at the end.
  void PrintPage(CDC& dc, int page, const CRect& rect, APrnAddInfo& info) override {
    CRect top = rect, bottom = rect;
    top.bottom = bottom.top = rect.top + rect.Height() / 2;
    SetPrintWindow(upper_);
    APrintOut::PrintPage(dc, page, top, info);
    SetPrintWindow(lower_);
    APrintOut::PrintPage(dc, page, bottom, info);
    SetPrintWindow(upper_);
  }

private:
  ABWindow* upper_;
  ABWindow* lower_;
};

}  // namespace

BEGIN_MESSAGE_MAP(AINGraphDlg, CDialog)
  ON_BN_CLICKED(IDC_GRAPH_PRINT, OnPrint)
END_MESSAGE_MAP()

AINGraphDlg::AINGraphDlg(AIDRN& series, const CString& t, CWnd* parent)
    : CDialog(IDD_INGRAPH, parent), title(t), series_(series) {}

BOOL AINGraphDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(title);
  AAxisWnd* wnds[2] = {&m_re, &m_im};
  const int ids[2] = {IDC_GRAPH_RE, IDC_GRAPH_IM};
  for (int k = 0; k < 2; ++k) {
    auto* axis = new A2DAxis(1, 1, nullptr, 1);
    axis->setNameOX(" Time ~[s]");
    axis->setNameOY(k == 0 ? " (Re. part)  Visibility" : " (Im. part) Visibility");
    new AINSeriesGraph(axis, series_, k);  // owned by the axis
    wnds[k]->SetAxis(axis);
    wnds[k]->UpDateControl("", this, ids[k], WS_BORDER);
  }
  return TRUE;
}

void AINGraphDlg::OnPrint() {
  AINPrintOut out(&m_re, &m_im);
  APrinter(AfxGetApp()).Printing(&out);
}
