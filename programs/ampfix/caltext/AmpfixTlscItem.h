// One antenna's gain curve: its type, the sensitivities of the two polarisations and the coefficients, with the
// three curve functions. The text calibration names it; the table calibration fills antenna and setup.
#pragma once
#include <cstdint>
#include <vector>

enum AmpfixCurveType { kCurveEquat = 1, kCurveAltAz = 2, kCurveElev = 3, kCurveNrao = 4, kCurveArec = 5 };

struct AmpfixTlscItem {
  char name[64] = {0};     // upper case, at most 63 characters
  int32_t antenna = 0;     // antenna number (tables only)
  int32_t tsysSets = 0;    // TSYS headers read for it (texts only)
  int32_t type = 0;        // AmpfixCurveType
  int32_t fqId = 0;        // FQ id (tables only)
  float dpfu1 = 0;         // K/Jy, first polarisation (R)
  float dpfu2 = 0;         // K/Jy, second polarisation (L)
  int32_t nCoef = 0;
  std::vector<float> coef;  // nCoef values c0, c1, ...

  // Sets name from text, cut to 63 characters.
  void SetName(const char* text);
  // sum c_k x^k; 1 without coefficients.
  double PolyGain(double x) const;
  // z a zenith angle in degrees: 1 up to 8, then 1 / (0.98372 + 0.010665 d - 0.0019939 d^2 + 0.00049621 d^3),
  // d = z - 8. The coefficients are not used.
  double ArecGain(double z) const;
  // theta and phi in radians: the first min(nCoef, 10) terms of the spherical-harmonic curve; 1 without
  // coefficients.
  double NraoGain(double theta, double phi) const;
};
