// The RR/LL view's graphs: one panel per baseline with a curve of crosses per IF, four panels to a page, and
// the window that saves the panels as text.
#pragma once
#include <axes/AGraph.h>

#include "rrll/ARRLL_T_Data.h"
#include "workspace/CorrscopePagesWnd.h"

class ARRLL_T_Graph : public AGraph {
public:
  // A new curve of the axis: a panel of its own, or (item) one more curve of the last panel.
  ARRLL_T_Graph(ABAxis* axis, int item, ARRLL_T_Array* a, int graphKind, int xAxisType)
      : AGraph(axis, item), array(a), kind(graphKind), xAxis(xAxisType) {}

  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;

  ARRLL_T_Array* array;  // not owned
  int kind;              // 0 amplitude, 1 phase, 3 real part, 4 imaginary part, 5 weight
  int xAxis;             // 0 time, 1 U, 2 V, 3 R
};

// The colour of an IF's crosses; eight colours repeating.
COLORREF RRLLColour(int IF);
// The label of a product by its Stokes code: "RR", "LL", "RL", "LR", and "1" for the constant or any other.
CString RRLLLabel(int code);

// The axis of the results, taken in groups of IFsPerBaseline; x and y product codes (0: the constant).
A2DAxisMultiCorrscope* MakeRRLLAxis(const APtrArray<ARRLL_T_Array*>& results, int IFsPerBaseline, int visType,
                                    int xAxis, const CString& source, int xCode, int yCode);

// The text block of a panel: "#", the line of labels, then one line per item of its first curve.
CString RRLLTextBlock(const AAxisItem& panel);

class CorrscopeRRLL_T_Wnd : public CorrscopePagesWnd {
public:
  CorrscopeRRLL_T_Wnd() : CorrscopePagesWnd("RRLL_T") {}

protected:
  CString PanelText(AAxisItem& panel) override { return RRLLTextBlock(panel); }
};

// The resizable graph dialog (template 10016) over a CorrscopeRRLL_T_Wnd of the axis, run modally.
int ShowRRLLGraph(A2DAxisMultiCorrscope* axis, CWnd* parent);
