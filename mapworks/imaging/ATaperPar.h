// UV taper of the make-map parameters, stored as 48 bytes.
#pragma once
#include <cstddef>
#include <cstdint>

class ATaperPar {
public:
  enum { kUniform = 1, kGaussian = 2, kLorentz = 3, kHyperTangent = 4 };

  ATaperPar() { Init(); }
  void Init() {
    width0 = width1 = width2 = width3 = 0;
    angle = 0;
    type = kUniform;
    pad = 0;
  }

  // Gaussian and Lorentz: FWHM along U (width0) and V (width1), wavelengths. Hyper tangent:
  // Alpha U, Beta U, Alpha V, Beta V.
  double width0;
  double width1;
  double width2;
  double width3;
  double angle;   // radians
  int32_t type;
  int32_t pad;    // stored, never read
};
static_assert(sizeof(ATaperPar) == 48, "stored as 48 bytes");
static_assert(offsetof(ATaperPar, type) == 40);
