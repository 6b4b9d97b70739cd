// The leakage system of one IF and frequency setup in one solution interval: least squares over the calibrator's
// polarisation P (coefficients 0, 1) and the two leakage terms of every antenna (DA_j at 4j + 2, 4j + 3 and DB_j
// at 4j + 4, 4j + 5, j the antenna's position in the list), fed from the four circular products of a baseline.
#pragma once
#include <complex>

#include <foundation/AArray.h>
#include <numerics/ALsqSystem.h>

class AmpfixPage12Solve : public ALsqSystem {
public:
  // A system over the antennas of the list, all sums zero.
  explicit AmpfixPage12Solve(const AArray<int>& antennas);

  // The four equations of one channel of baseline i1-i2 (list positions), chi1 and chi2 the parallactic angles:
  //   RL = P RR e^{-2i chi2} + DA_1 LL + conj(DB_2) RR,  LR = conj(P) RR e^{2i chi1} + DB_1 RR + conj(DA_2) LL.
  void AddChannel(int i1, int i2, double chi1, double chi2, std::complex<double> RR, std::complex<double> LL,
                  std::complex<double> RL, std::complex<double> LR);
  // The same with the cosines and sines of 2 chi1 and 2 chi2 given.
  void AddChannel(int i1, int i2, double c1, double s1, double c2, double s2, std::complex<double> RR,
                  std::complex<double> LL, std::complex<double> RL, std::complex<double> LR);

  // Removes the four coefficients of every antenna that took part in no equation, and its number; returns the
  // number of antennas left.
  int RemoveUnused();

  // The solution (after Solve): P, and DA and DB of the antenna at list position j.
  std::complex<double> P() const { return {x(0, 0), x(1, 0)}; }
  std::complex<double> DA(int j) const { return {x(4 * j + 2, 0), x(4 * j + 3, 0)}; }
  std::complex<double> DB(int j) const { return {x(4 * j + 4, 0), x(4 * j + 5, 0)}; }

  int Unknowns() const { return (int)A.rows(); }
  int Equations() const { return m_equations; }

  AArray<int> m_antennas;  // the antenna numbers, by list position

private:
  // row^T row and y row added where row is nonzero: the entries at idx[0..n).
  void AddSparse(const int* idx, const double* val, int n, double y);

  int m_equations = 0;
};
