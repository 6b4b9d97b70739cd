// Synthesized-beam estimate from the weighted second moments of a UV coverage.
#pragma once

class AUVBeamMoments {
public:
  AUVBeamMoments() { Reset(); }
  void Reset();
  // u, v in wavelengths; w the weight. Callers add each point with its mirror (-u, -v).
  void Add(double* u, double* v, double* w);
  // Sums of w, w u^2, w v^2 and w u v over points each taken with its mirror: every sum counts twice, and the
  // mirrors cancel the first moments.
  void AddMirrored(double sw, double swuu, double swvv, double swuv) {
    Sw += 2 * sw;
    Suu += 2 * swuu;
    Svv += 2 * swvv;
    Suv += 2 * swuv;
  }
  // Position angle (degrees, in [-90, 90]) and FWHMs (arc seconds); 0 (results 0) when the
  // weights sum to 0 or the coverage is degenerate (a zero spread or |correlation| = 1).
  int Calc();

  double Suu, Svv, Suv, Sv, Su, Sw;
  double angle;
  double minor;
  double major;
};
