// A one-dimensional complex single-precision DFT of any length, unscaled in both directions.
#pragma once
#include <complex>

#include <platsig/dft.h>

class DftPlan {
public:
  DftPlan() = default;
  DftPlan(const DftPlan&) = delete;
  DftPlan& operator=(const DftPlan&) = delete;

  // Frees any previous plan and prepares one of this length; false when that failed.
  bool Init(int length);
  void Free();
  int Length() const { return length_; }

  // In place: X[k] = sum x[n] exp(-2 pi i k n / N) (Forward) or exp(+2 pi i k n / N) (Backward).
  int Forward(std::complex<float>* data) const { return dft_.Forward(data); }
  int Backward(std::complex<float>* data) const { return dft_.Backward(data); }

private:
  plat::sig::Dft1D<float> dft_;
  int length_ = 0;
};
