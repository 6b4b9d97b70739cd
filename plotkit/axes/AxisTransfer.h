// The piecewise-linear transfer function of the colour and level operators: breakpoints over [0, 1] searched
// segment by segment for increasing arguments.
#pragma once
#include <foundation/Geometry.h>

class ATransferWalk {
public:
  ATransferWalk(const APoint<double>* pts, int n) : p_(pts), n_(n) {}
  // f(t); t is held to the span the breakpoints cover.
  double operator()(double t);

private:
  const APoint<double>* p_;
  int n_;
  int seg_ = 0;
};

// bound j (j = 1..k) = a + (b - a) f(j / k), stored at out[j - 1]; nothing for k < 1.
void TransferBounds(const APoint<double>* pts, int n, int k, double a, double b, double* out);
