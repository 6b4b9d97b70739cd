// Least-squares parabola y = a0 + a1 x + a2 x^2 from running sums.
#pragma once

class AQuadFitSums {
public:
  void Add(double* x, double* y);
  // Solves the normal equations; 1 with a0, a1, a2 set, 0 (all 0) when they are singular
  // (fewer than three distinct abscissas).
  int Calc();
  double GetValue(double x) const { return a0 + (a1 + a2 * x) * x; }

  double S1 = 0;    // sum x
  double S2 = 0;    // sum x^2
  double S3 = 0;    // sum x^3
  double S4 = 0;    // sum x^4
  double Sy = 0;    // sum y
  double Sxy = 0;   // sum x y
  double Sx2y = 0;  // sum x^2 y
  double a0 = 0;
  double a1 = 0;
  double a2 = 0;
  int N = 0;
};
