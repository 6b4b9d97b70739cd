// Model values at a visibility point for the model step: the base gives 1 + 0i, a constant model its constant.
#pragma once
#include <complex>

class ZorFFFuncToVis {
public:
  virtual ~ZorFFFuncToVis() = default;
  // u and v in wavelengths.
  virtual std::complex<float> GetVis(double /*u*/, double /*v*/) { return {1.0f, 0.0f}; }
};

class ZorFFConstToVis : public ZorFFFuncToVis {
public:
  explicit ZorFFConstToVis(std::complex<float> value) : value_(value) {}
  std::complex<float> GetVis(double, double) override { return value_; }

private:
  std::complex<float> value_;
};
