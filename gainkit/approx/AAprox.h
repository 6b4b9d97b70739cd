// Linear least-squares approximations: a combination of basis functions fitted to points through the normal
// equations (Gaussian elimination with partial pivoting) and evaluated at any x. The basis is evaluated at
// m_scale * x + m_offset; the classes here leave that at 1 and 0 (a derived class may set it in Normalize).
#pragma once

template <class T>
class ABAprox {
public:
  virtual ~ABAprox() = default;
  virtual T Value(const T&) { return T(0); }
  virtual int Fit(T*, T*, int, int) { return 0; }
};

template <class T>
class AAprox : public ABAprox<T> {
public:
  explicit AAprox(int n);
  ~AAprox() override;
  AAprox(const AAprox&) = delete;
  AAprox& operator=(const AAprox&) = delete;

  T Value(const T& x) override;
  // Fits the points first..last (inclusive). 0 fitted; 1 fewer than two points; 2 no coefficients; 3 fewer
  // points than coefficients; 4 the normal matrix is singular (the coefficients stay 0).
  int Fit(T* x, T* y, int first, int last) override;
  virtual void Basis(T* out, int n, const T& u);
  virtual void Normalize(T* x, T* y, int first, int last);
  virtual void Prepare() {}
  // Told the number of points before the normal equations are built.
  virtual void SetPoints(int) {}
  // Told the coefficients after a successful solve.
  virtual void Finish(T*, T*) {}

  int count() const { return m_n; }
  const T* coefficients() const { return m_coef; }

  int m_n;
  T* m_basis;
  T* m_coef;
  T m_scale;
  T m_offset;

private:
  // 0 and the solution in c, or 4 when M is singular; M and b are overwritten.
  int solve(T* M, T* b, T* c) const;
};

// Chebyshev polynomials of the first kind at u: T0 = 1, T1 = u, T(k+1) = 2u T(k) - T(k-1).
template <class T>
class AAprPoly : public AAprox<T> {
public:
  explicit AAprPoly(int n) : AAprox<T>(n) {}
  void Basis(T* out, int n, const T& u) override;
};

extern template class ABAprox<double>;
extern template class AAprox<double>;
extern template class AAprPoly<double>;
