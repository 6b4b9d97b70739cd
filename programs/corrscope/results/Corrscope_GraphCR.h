// One IF block of a correlation-values file drawn against time as one of the eleven kinds, with its trend line,
// and the axis that carries the window's title and the legend of the IFs.
#pragma once
#include <memory>
#include <vector>

#include <axes/A2DAxis.h>
#include <axes/AGraph.h>
#include <numerics/AAproximation.h>

#include "results/Corrscope_CRValPosItem.h"

namespace corrscope {
enum CRKind {
  crRe = 0, crIm, crAmpl, crPhase, crDelay, crPhasePlus, crPhasePM, crPhase1ch, crAmpl1ch, crMeanPhase, crMeanAmpl,
  crKinds
};
// The y name of a kind's window, "" for none.
CString CRKindYName(int kind);
// The kind's name in the region bar and the table.
CString CRKindName(int kind);
// The prefix of a result child's title.
CString CRKindPrefix(int kind);
// The colour of block i.
DWORD CRBlockColor(int block);
// Kinds drawn with a trend line and their number of coefficients (0 for none).
int CRTrendOrder(int kind);
}  // namespace corrscope

class Corrscope_GraphCR : public AGraph {
public:
  Corrscope_GraphCR(ABAxis* axis, int kind, int block, const CString& path, int IF);

  CString GetName() const;
  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;

  // Loads the block; 0 when the file or block cannot be read.
  int Load();
  void Release() { items.Free(); }
  // The plotted values of the loaded items in their order, phases unwrapped from the first item.
  void Values(std::vector<double>& t, std::vector<double>& v);
  // "ph0 = ..., ph = ...°/s" of a fitted phase trend; empty otherwise.
  CString TrendText() const;
  // Refits the trend to the points whose time lies in [t0, t1]; 0 when it could not be fitted.
  int Fit(double t0, double t1);

  int kind;
  double scale = 1.0;
  int block;
  DWORD color;
  CString path;
  Corrscope_CRValPosItemArray items;
  int IF;
  TMinMax ranges;        // time, value, z (-1, 1)
  double intercept = 0;  // degrees for the phase kinds
  double slope = 0;      // degrees per second for the phase kinds
  std::unique_ptr<AAproximation> approx;
  double fitT0 = 0;      // the abscissa of the fit is time - fitT0
  int fitted = 0;
};

class Corrscope_CRAxis : public A2DAxis {
public:
  Corrscope_CRAxis(int xDirect, int yDirect, TMinMax* range, int options) : A2DAxis(xDirect, yDirect, range, options) {}
  CString getHeaderString(int phase) override;
  void draw(CDC& dc, CRect& rect) override;

  CString header;
};
