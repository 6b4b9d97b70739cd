// Interpolation: the natural cubic spline and Lagrange weights.
#pragma once

class AInterpolate {
public:
  virtual double GetValue(double x);
  virtual ~AInterpolate() = default;
};

// Natural cubic spline through n points with increasing abscissas. X and Y stay the caller's
// and must outlive the spline. Abscissas that do not increase leave the spline empty (value 0).
class ACubicSlineFree : public AInterpolate {
public:
  ACubicSlineFree() = default;
  ACubicSlineFree(const double* X, const double* Y, int n);
  ~ACubicSlineFree() override;
  ACubicSlineFree(const ACubicSlineFree&) = delete;
  ACubicSlineFree& operator=(const ACubicSlineFree&) = delete;

  // 1 when the coefficients were computed; 0 (empty spline) for n < 1, abscissas that do not
  // increase or storage that cannot be had.
  int SetSize(const double* X, const double* Y, int n);
  // Beyond the last point the last interval's cubic is extended.
  double GetValue(double x) override;

  double* b = nullptr;
  double* d = nullptr;
  double* c = nullptr;
  const double* X = nullptr;
  const double* Y = nullptr;
  int n = 0;

private:
  void release();
};

// Weights w[j] with sum w[j] Y[j] the Lagrange interpolant at x through the nodes X.
class ALagrangeWeights {
public:
  ALagrangeWeights(double x, const double* X, int n);
  ~ALagrangeWeights();
  ALagrangeWeights(const ALagrangeWeights&) = delete;
  ALagrangeWeights& operator=(const ALagrangeWeights&) = delete;

  // 1 on success; 0 for repeated nodes (all weights 0) or storage that cannot be had (n = 0).
  int Set(double x, const double* X, int n);

  double* w = nullptr;
  int n = 0;
};
