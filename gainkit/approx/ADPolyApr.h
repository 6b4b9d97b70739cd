// The bandpass solution's polynomial fit: Chebyshev polynomials of the first kind at the raw abscissa (callers
// that need -1..1 map their range themselves). The bandpass uses 16 coefficients across the band and 2 for
// straight lines.
#pragma once
#include "approx/AAprox.h"

class ADPolyApr : public AAprPoly<double> {
public:
  explicit ADPolyApr(int n) : AAprPoly<double>(n) {}
};
