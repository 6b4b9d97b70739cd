// The statistics of a region as a graph: a histogram as filled bars, the Gaussian of the sample's mean and variance
// over it, and a header with mean, RMS and the result of the normality test.
#pragma once
#include <cstdint>

#include <foundation/AArray.h>

#include "axes/AGraph.h"

class AStatHistGraph : public AGraph {
public:
  AStatHistGraph(ABAxis* axis, int childFlag);

  // The bar heights (not owned; they must outlive the graph's use), the x range the bins cover, the sample's mean
  // and variance and the two colours; runs the normality test on the sample's moments. The sample itself gives
  // them when the caller passes it; otherwise bars that count values are taken as that many values at their bin
  // centres (bars that are fractions hold no count of values: no verdict).
  void SetParameters(AArray<double>* data, TMnMx& range, double mean, double variance, DWORD barColor,
                     DWORD curveColor, const double* sample = nullptr, int count = 0);

  int hasHeaderText(int) override { return 1; }
  CString getHeaderText(int line) override;
  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& view) override;

  int isGaussian() const { return gaussian; }

protected:
  AArray<double>* data = nullptr;
  double mean = 0;
  double variance = 0;
  TMnMx range;
  DWORD barColor = 0;
  DWORD curveColor = 0;
  int32_t gaussian = 0;
};
