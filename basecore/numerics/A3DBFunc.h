// Two-dimensional beam shapes on the map plane and their transforms on the UV plane.
#pragma once
#include "foundation/AMatrix.h"

class A3DBFunc {
public:
  virtual ~A3DBFunc() = default;
  virtual double ValidXWorld();
  virtual double ValidYWorld();
  virtual double GetValue(double x, double y);
  virtual double GetFValue(double u, double v);
  // Samples over +-ValidXWorld by +-ValidYWorld at steps dx, dy (odd sizes, the centre at (0, 0)).
  // The caller deletes the matrix; null for steps that are not positive or storage that cannot be had.
  virtual AMatrix<float>* SampleMatrix2W(double dx, double dy);
  // Samples covering about ValidXWorld by ValidYWorld in all (odd sizes).
  virtual AMatrix<float>* SampleMatrixW(double dx, double dy);
};

// Elliptical Gaussian of FWHMs fwhmX, fwhmY rotated by angle (radians). A zero width
// makes it a line (or point) that is 1 on its axis and exp(-600) elsewhere.
class A3DGaussFunc : public A3DBFunc {
public:
  A3DGaussFunc(double fwhmX, double fwhmY, double angle);
  double ValidXWorld() override;
  double ValidYWorld() override;
  double GetValue(double x, double y) override;
  double GetFValue(double u, double v) override;

  double sigmaX;
  double sigmaY;
  double theta;
};

// Rectangle of half-widths a, b; its transform is sinc(u) sinc(v).
class A3DPillBoxFunc : public A3DBFunc {
public:
  A3DPillBoxFunc(double a_, double b_) : a(a_), b(b_) {}
  double GetFValue(double u, double v) override;

  double a;
  double b;
};
