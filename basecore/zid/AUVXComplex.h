// One visibility value: real part, imaginary part and weight (12 bytes).
#pragma once
#include <complex>

class ABFile;
class AFITS;

struct AUVXComplex {
  float re;
  float im;
  float weight;  // not greater than 0: flagged or empty

  AUVXComplex() : re(0), im(0), weight(1) {}
  AUVXComplex(double r, double i, double w) : re((float)r), im((float)i), weight((float)w) {}
  explicit AUVXComplex(ABFile& file);
  // The next three numbers of a FITS file, each times BSCALE plus BZERO.
  explicit AUVXComplex(AFITS& fits);

  double Re() const { return re; }
  double Im() const { return im; }
  double Weight() const { return weight; }
  // 0 real part, 1 imaginary part, 2 weight.
  float& operator()(int i) { return i == 0 ? re : (i == 1 ? im : weight); }

  int isValid() const { return weight > 0; }
  double ampl() const;
  double phase() const;

  std::complex<float> FC() const { return {re, im}; }
  AUVXComplex& operator=(const std::complex<float>& c) {
    re = c.real();
    im = c.imag();
    return *this;
  }

  int store(ABFile& file) const;
};

static_assert(sizeof(AUVXComplex) == 12, "value size");
