/*
 * Builds the normal equations of the leakage fit and shrinks them to the antennas that have data.
 * Each channel adds four real equations, the real and imaginary parts of RL and LR, with six
 * nonzero coefficients apiece. RemoveUnused belongs between the last AddChannel and the solution,
 * since it renumbers the list positions.
 */
#include "polar/AmpfixPage12Solve.h"

#include <cmath>

// Two coefficients for P and four per antenna: 3 antennas give 14 unknowns.
AmpfixPage12Solve::AmpfixPage12Solve(const AArray<int>& antennas) : ALsqSystem(4 * antennas.count() + 2), m_antennas(antennas) {}

void AmpfixPage12Solve::AddSparse(const int* idx, const double* val, int n, double y) {
  for (int p = 0; p < n; ++p) {
    const unsigned i = (unsigned)idx[p];
    // Touches just the n x n entries the row can change, 36 for a row of six, whatever the size of
    // the matrix.
    for (int q = 0; q < n; ++q) A(i, (unsigned)idx[q]) += val[p] * val[q];
    b(i, 0) += y * val[p];
  }
  ++m_equations;
}

void AmpfixPage12Solve::AddChannel(int i1, int i2, double chi1, double chi2, std::complex<double> RR,
                                   std::complex<double> LL, std::complex<double> RL, std::complex<double> LR) {
  AddChannel(i1, i2, std::cos(2 * chi1), std::sin(2 * chi1), std::cos(2 * chi2), std::sin(2 * chi2), RR, LL, RL, LR);
}

void AmpfixPage12Solve::AddChannel(int i1, int i2, double c1, double s1, double c2, double s2, std::complex<double> RR,
                                   std::complex<double> LL, std::complex<double> RL, std::complex<double> LR) {
  const double a = RR.real(), bb = RR.imag(), l = LL.real(), m = LL.imag();
  // k1 points at DA_1 and k2 at DB_2. For positions 0 and 1 they are 2 and 8, so DB_1 is at k1 + 2
  // = 4 and DA_2 at k2 - 2 = 6.
  const int k1 = 4 * i1 + 2, k2 = 4 * i2 + 4;
  // RL: P on RR e^{-2i chi2}, DA_1 on LL, conj(DB_2) on RR.
  const double u = a * c2 + bb * s2, v = a * s2 - bb * c2;
  {
    const int idx[6] = {0, 1, k1, k1 + 1, k2, k2 + 1};
    // RR e^{-2i chi2} is u - iv, so P times it has the real part P_re u + P_im v and the imaginary
    // part -P_re v + P_im u. The sign changes in the last pair come from the conjugate of DB_2.
    const double re[6] = {u, v, l, -m, a, bb};
    const double im[6] = {-v, u, m, l, bb, -a};
    AddSparse(idx, re, 6, RL.real());
    AddSparse(idx, im, 6, RL.imag());
  }
  // LR: conj(P) on RR e^{2i chi1}, DB_1 on RR, conj(DA_2) on LL.
  const double X = a * c1 - bb * s1, Y = bb * c1 + a * s1;
  {
    const int idx[6] = {0, 1, k1 + 2, k1 + 3, k2 - 2, k2 - 1};
    const double re[6] = {X, Y, a, -bb, l, m};
    const double im[6] = {Y, -X, bb, a, m, -l};
    AddSparse(idx, re, 6, LR.real());
    AddSparse(idx, im, 6, LR.imag());
  }
}

int AmpfixPage12Solve::RemoveUnused() {
  const int n = m_antennas.count();
  AArray<int> keep;  // list positions left
  for (int j = 0; j < n; ++j) {
    bool used = false;
    // An antenna counts as used once one of its four columns holds a nonzero sum.
    for (unsigned c = 4 * j + 2; c < 4u * j + 6 && !used; ++c)
      for (unsigned r = 0; r < A.rows() && !used; ++r) used = A(r, c) != 0;
    if (used) keep.Add(j);
  }
  if (keep.count() == n) return n;
  AArray<unsigned> cols;  // the coefficients kept, in order
  cols.Add(0), cols.Add(1);
  AArray<int> numbers;
  for (int k = 0; k < keep.count(); ++k) {
    // P always stays in front. If the middle one of 3 antennas is unused, the columns kept are 0
    // to 5 and 10 to 13.
    for (unsigned c = 0; c < 4; ++c) cols.Add(4 * keep(k) + 2 + c);
    numbers.Add(m_antennas(keep(k)));
  }
  const unsigned N = (unsigned)cols.count();
  AMatrix<double> A2(N, N), b2(N, 1);
  for (unsigned i = 0; i < N; ++i) {
    for (unsigned j = 0; j < N; ++j) A2(i, j) = A(cols(i), cols(j));
    b2(i, 0) = b(cols(i), 0);
  }
  // Matrix, right side, solution and antenna list shrink together; DA(j) and DB(j) rely on the
  // same positions in all of them.
  A = A2, b = b2;
  x.reSize(N, 1);
  x.Zero();
  m_antennas = numbers;
  return keep.count();
}
