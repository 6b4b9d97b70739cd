/*
 * Fits a parabola from running sums, which Calc arranges as the symmetric normal equations and
 * solves by elimination. Calc leaves the sums unchanged, so points can be added and the fit
 * repeated.
 */
#include "numerics/AQuadFitSums.h"

#include "numerics/AGaussSystem.h"

void AQuadFitSums::Add(double* x, double* y) {
  double X = *x, Y = *y, X2 = X * X;
  S1 += X;
  S2 += X2;
  S3 += X2 * X;
  S4 += X2 * X2;
  Sy += Y;
  Sxy += X * Y;
  Sx2y += X2 * Y;
  ++N;
}

int AQuadFitSums::Calc() {
  a0 = a1 = a2 = 0;
  AMatrix<double> A(3, 3);
  AArray<double> b;
  if (!A.lpMatrix()) return 0;
  const double m[9] = {(double)N, S1, S2, S1, S2, S3, S2, S3, S4};
  for (int i = 0; i < 9; ++i) A.lpMatrix()[i] = m[i];
  b.Add(Sy);
  b.Add(Sxy);
  b.Add(Sx2y);
  AGaussSystem g(A, b);
  AArray<double>& x = g.Solve();
  if (x.count() != 3) return 0;
  a0 = x(0);
  a1 = x(1);
  a2 = x(2);
  return 1;
}
