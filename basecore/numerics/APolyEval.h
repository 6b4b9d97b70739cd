// Polynomial evaluators of 1 to 16 coefficients, the real root of a cubic and the fractional part.
#pragma once

typedef double (*APolyEvalFunc)(const double* x, const double* c);

// Evaluates c[0] + c[1] x + ... by Horner's scheme for the coefficient count chosen at
// construction; counts outside 1..16 select the cubic (4 coefficients).
class APolyEval {
public:
  APolyEval() = default;
  explicit APolyEval(int count);

  // 0 after default construction.
  double operator()(const double* x, const double* c) const { return eval ? eval(x, c) : 0; }

  APolyEvalFunc eval = nullptr;
};

// One real root of x^3 + a x^2 + b x + c = 0 (Cardano).
double cubicRoot(double a, double b, double c);
// The real cube root of a negative value: -(-v)^(1/3).
double negCubeRoot(const double* v);
// The fractional part of x with the sign of x (x - trunc(x)).
double FracPart(const double& x);
