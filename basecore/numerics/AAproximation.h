// Least-squares approximations of a series y(x) in single precision.
#pragma once

// Abstract approximation: a value and a fit.
class ABAproximation {
public:
  virtual ~ABAproximation() = default;
  virtual double GetValue(float x);
  // Fits the points first..last (inclusive); 0 on success, else a status of the kind.
  virtual int Approximate(float* x, float* y, int first, int last);
};

// Linear least squares of `order` basis functions at x' = x * scale + offset.
// Approximate returns 0 fitted, 1 fewer than 2 points, 2 order below 1,
// 3 order above the point count, 4 singular normal matrix (all abscissas equal included).
class AAproximation : public ABAproximation {
public:
  explicit AAproximation(int K);
  ~AAproximation() override;
  AAproximation(const AAproximation&) = delete;
  AAproximation& operator=(const AAproximation&) = delete;

  double GetValue(float x) override;
  int Approximate(float* x, float* y, int first, int last) override;
  virtual void FillBasis(float* values, int K, float x);
  virtual void SetScale(float* x, float* y, int first, int last);
  virtual void Prepare();
  virtual void SetPoints(int count);
  virtual void Finish(float* coefficients, float* coefficients2);

  int order;
  float* basis;
  float* coefficients;
  float scale;
  float offset;

protected:
  // Maps [min, max] of the abscissas onto [-1, 1]; a zero range maps every point to 0.
  void scaleToUnit(const float* x, int first, int last);
};

// Chebyshev series on the abscissas scaled into [-1, 1].
class AAproxPoly : public AAproximation {
public:
  explicit AAproxPoly(int K) : AAproximation(K) {}
  void FillBasis(float* values, int K, float x) override;
  void SetScale(float* x, float* y, int first, int last) override;
};

// Power series (the least-squares polynomial) on the abscissas scaled into [-1, 1].
class AAproxUser : public AAproximation {
public:
  explicit AAproxUser(int K) : AAproximation(K) {}
  void FillBasis(float* values, int K, float x) override;
  void SetScale(float* x, float* y, int first, int last) override;
};

// Fourier series of points on a uniform grid; cosine terms in `basis`, negated sine terms in
// `coefficients`. Approximate returns 0, 1 for fewer than 2 points, 2 for order below 1,
// 4 when all abscissas are equal.
class AAproxFourier : public AAproximation {
public:
  explicit AAproxFourier(int K) : AAproximation(K) {}
  double GetValue(float x) override;
  int Approximate(float* x, float* y, int first, int last) override;
  void SetScale(float* x, float* y, int first, int last) override;

  double mean = 0;
};

// Power law y = A x^B by least squares of ln y against ln x (ln 0 taken as -100).
// Approximate returns 0, 1 for fewer than 2 points, 4 when all abscissas are equal or a
// logarithm is undefined (A and B are then 0).
class AAproxPower : public ABAproximation {
public:
  double GetValue(float x) override;
  int Approximate(float* x, float* y, int first, int last) override;

  double A = 0;
  double B = 0;
};
