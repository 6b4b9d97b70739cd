// Least-squares fit of the even polynomial y = c0 + c1 x^2 + c2 x^4.
#pragma once

class AEvenPolyFit {
public:
  void Add(double* x, double* y);
  // 1 with c0, c1, c2 set; 0 (all 0) when the normal equations are singular
  // (fewer than three distinct values of x^2).
  int Calc();
  double GetValue(double x) const;

  double Sx2 = 0, Sx4 = 0, Sx6 = 0, Sx8 = 0;
  double Sy = 0, Sx2y = 0, Sx4y = 0;
  double c0 = 0, c1 = 0, c2 = 0;
  int count = 0;
  double xmin = 1e38;
  double xmax = -1e38;
};
