// The atmosphere task's least-squares system of one polarisation: five delay coefficients per antenna,
// tau(t, m) = (x0 t^2 + x1 t + x2) m + x3 t + x4, fitted to the delay differences of gain items against their
// reference antennas.
#pragma once
#include <foundation/AArray.h>
#include <numerics/ALsqSystem.h>

class APage6LinearMinSQR : public ALsqSystem {
public:
  // Every antenna number given owns coefficients 5k to 5k + 4, all sums zero.
  explicit APage6LinearMinSQR(const AArray<int>& antennas);

  // The equation tau_ant(t) - tau_ref(t) = value at the two air masses; 0 when either antenna is not listed.
  int AddDifference(int antenna, double mAnt, int ref, double mRef, double t, double value);
  // The antennas of no equation dropped, then the system solved with the tolerance (unknowns scaled to a unit
  // diagonal first); the elimination's status: 0 unique, 1 rank below the unknown count (free unknowns 0),
  // 2 inconsistent, -1 shapes.
  int Reduce_Solve(double tol);
  // The five coefficients of an antenna, or null when it has none.
  const double* Coefficients(int antenna) const;
  // tau of an antenna at time t and air mass m; 0 when it has no coefficients.
  int Delay(int antenna, double t, double m, double& tau) const;

  AArray<int> m_antennas;  // antenna numbers in coefficient order

protected:
  int Position(int antenna) const;
};
