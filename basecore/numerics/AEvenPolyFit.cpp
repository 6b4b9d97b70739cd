/*
 * Keeps running sums of the points and solves the 3 x 3 normal equations for a quadratic in x^2.
 * No point is stored, so more can be added after a Calc, but GetValue uses the new ones after the
 * next Calc.
 */
#include "numerics/AEvenPolyFit.h"

#include "numerics/AGaussSystem.h"

void AEvenPolyFit::Add(double* x, double* y) {
  double v = *x, x2 = v * v, x4 = x2 * x2;
  if (v < xmin) xmin = v;
  if (v > xmax) xmax = v;
  Sx2 += x2;
  Sx4 += x4;
  Sx6 += x4 * x2;
  Sx8 += x4 * x4;
  Sy += *y;
  Sx2y += x2 * *y;
  Sx4y += x4 * *y;
  ++count;
}

int AEvenPolyFit::Calc() {
  c0 = c1 = c2 = 0;
  AMatrix<double> A(3, 3), b(3, 1);
  if (!A.lpMatrix() || !b.lpMatrix()) return 0;
  const double rows[3][3] = {{(double)count, Sx2, Sx4}, {Sx2, Sx4, Sx6}, {Sx4, Sx6, Sx8}};
  const double rhs[3] = {Sy, Sx2y, Sx4y};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) A(i, j) = rows[i][j];
    b(i, 0) = rhs[i];
  }
  AGaussSystemM sys(A, b);
  AMatrix<double>& x = sys.Solve();
  if (x.rows() != 3) return 0;
  c0 = x(0, 0);
  c1 = x(1, 0);
  c2 = x(2, 0);
  return 1;
}

double AEvenPolyFit::GetValue(double x) const {
  double x2 = x * x;
  // Horner in x^2: coefficients 1, 2, 3 at x = 2 give 1 + (2 + 3 * 4) * 4 = 57.
  return c0 + (c1 + c2 * x2) * x2;
}
