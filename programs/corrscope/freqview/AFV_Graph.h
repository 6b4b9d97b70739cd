// The spectrum view's graphs: one panel per spectrum and kind, four panels to a page, and the window that saves
// the panels as text.
#pragma once
#include <axes/AGraph.h>

#include "freqview/AFV_Data.h"
#include "workspace/CorrscopePagesWnd.h"

class AFV_Graph : public AGraph {
public:
  // A new panel of the axis (when given), which then owns the graph.
  AFV_Graph(ABAxis* axis, int graphKind, AFV_Data* d) : AGraph(axis, 0), kind(graphKind), data(d) {}

  CString& getOY(CString& name) override;
  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;
  CString TextBlock() const { return data ? FVTextBlock(*data, kind) : CString(); }

  int kind;        // 0 amplitude, 1 phase, 3 real part, 4 imaginary part
  AFV_Data* data;  // not owned
};

// The axis of the spectra: a phase and an amplitude panel per spectrum for "Phase+Ampl" (type 2), else one
// panel of the type's kind. The caller owns the axis; the panels point into the results.
A2DAxisMultiCorrscope* MakeFreqViewAxis(const APtrArray<AFV_Data*>& results, int visType, const CString& source,
                                        double refFreq);

// The resizable graph dialog (template 10016) over a CorrscopeFreqViewWnd of these results, run modally.
int ShowFreqViewGraph(const APtrArray<AFV_Data*>& results, int visType, const CString& source, double refFreq,
                      CWnd* parent);

class CorrscopeFreqViewWnd : public CorrscopePagesWnd {
public:
  CorrscopeFreqViewWnd() : CorrscopePagesWnd("fqv") {}

protected:
  // The text block of the panel's first curve.
  CString PanelText(AAxisItem& panel) override;
};
