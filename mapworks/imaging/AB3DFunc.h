// Two-dimensional functions f(x, y) of the map-making pipeline: gridding kernels, UV tapers
// and the weight regularisation, with their support and transform.
#pragma once
#include "imaging/ARegPar.h"

class AB3DFunc {
public:
  virtual ~AB3DFunc() = default;
  // Half-extent of the useful support along x (0 = one grid cell).
  virtual double ValidXWorld() { return 0; }
  virtual double ValidYWorld() { return 0; }
  virtual double GetValue(double, double) { return 1; }
  // The function's transform at (X, Y).
  virtual double GetFValue(double, double) { return 1; }
};

// 1 everywhere: the "Averaging" kernel (one grid cell) and the "Uniform" taper.
class APillBox3DFunc : public AB3DFunc {
public:
  APillBox3DFunc(double a_, double b_) : a(a_), b(b_) {}
  double GetFValue(double X, double Y) override;

  double a;
  double b;
};

// Gaussian of FWHMs fwhm1, fwhm2 turned by angle (radians).
class AGauss3DFunc : public AB3DFunc {
public:
  AGauss3DFunc(double fwhm1, double fwhm2, double angle);
  double ValidXWorld() override;
  double ValidYWorld() override;
  double GetValue(double x, double y) override;
  double GetFValue(double X, double Y) override;

  double sigma1;
  double sigma2;
  double theta;  // the negated angle

private:
  double cosT, sinT;  // of theta, taken once: GetValue runs per visibility
};

// Lorentz profile of widths w1, w2 turned by angle (radians).
class ALorentz3DFunc : public AB3DFunc {
public:
  ALorentz3DFunc(double w1, double w2, double angle);
  double ValidXWorld() override;
  double ValidYWorld() override;
  double GetValue(double x, double y) override;
  double GetFValue(double X, double Y) override;

  double theta;
  double gamma1;
  double gamma2;

private:
  double cosT, sinT;  // of theta, taken once
};

// Flat top of half-width a with edges of width b along x, c and d along y: the
// "Hyper tangent" taper.
class ATH3DFunc : public AB3DFunc {
public:
  ATH3DFunc(double a, double b, double c, double d);
  double GetValue(double x, double y) override;

  double a;
  double b;
  double c;
  double d;
  double norm;
};

// Smooth bump of half-widths 0.78147 a and 0.78147 b, 1 at the centre: the "Hat" kernel. It is 0
// outside its support.
class AHat3DFunc : public AB3DFunc {
public:
  AHat3DFunc(double a, double b, double angle);
  double ValidXWorld() override;
  double ValidYWorld() override;
  double GetValue(double x, double y) override;

  double a;
  double b;
  double theta;
};

// Weight regularisation: w at (x, y) becomes w + (p^ku + q^kv) / w.
class ARegular3DFunc : public AB3DFunc {
public:
  explicit ARegular3DFunc(const ARegPar& p);
  using AB3DFunc::GetValue;
  virtual double GetValue(double x, double y, double w);

  double values[11];
};
