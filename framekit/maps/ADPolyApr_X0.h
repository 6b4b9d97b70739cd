// The profile fit: Chebyshev polynomials of the abscissa mapped from the fitted points' lo ... hi onto -1 ... 1
// (a single abscissa maps to 0).
#pragma once
#include <approx/AAprox.h>

class ADPolyApr_X0 : public AAprPoly<double> {
public:
  explicit ADPolyApr_X0(int n) : AAprPoly<double>(n) {}
  void Normalize(double* x, double* y, int first, int last) override;
};
