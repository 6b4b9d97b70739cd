// Synthesized-beam estimate from the weighted second moments of a UV coverage.
#pragma once

class AUVBeamMoments {
public:
  AUVBeamMoments() { Reset(); }
  void Reset();
  // u, v in wavelengths; w the weight. Callers add each point with its mirror (-u, -v).
  void Add(double* u, double* v, double* w);
  // Position angle (degrees, in [-90, 90]) and FWHMs (arc seconds); 0 (results 0) when the
  // weights sum to 0 or the coverage is degenerate (a zero spread or |correlation| = 1).
  int Calc();

  double Suu, Svv, Suv, Sv, Su, Sw;
  double angle;
  double minor;
  double major;
};
