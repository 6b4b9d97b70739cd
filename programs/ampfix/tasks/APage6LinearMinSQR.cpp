#include "tasks/APage6LinearMinSQR.h"

#include <algorithm>
#include <cmath>
#include <vector>

APage6LinearMinSQR::APage6LinearMinSQR(const AArray<int>& antennas) : ALsqSystem(5 * antennas.count()), m_antennas(antennas) {}

int APage6LinearMinSQR::Position(int antenna) const {
  for (int k = 0; k < m_antennas.count(); ++k)
    if (m_antennas(k) == antenna) return k;
  return -1;
}

int APage6LinearMinSQR::AddDifference(int antenna, double mAnt, int ref, double mRef, double t, double value) {
  const int a = Position(antenna), r = Position(ref);
  if (a < 0 || r < 0 || a == r) return 0;
  std::vector<double> row((size_t)5 * m_antennas.count(), 0.0);
  const double terms[5] = {t * t, t, 1, t, 1};
  for (int j = 0; j < 5; ++j) {
    const double ma = j < 3 ? mAnt : 1, mr = j < 3 ? mRef : 1;
    row[(size_t)5 * a + j] = ma * terms[j];
    row[(size_t)5 * r + j] = -mr * terms[j];
  }
  return AddEquation(row.data(), value);
}

int APage6LinearMinSQR::Reduce_Solve(double tol) {
  AArray<int> kept;
  std::vector<int> cols;
  for (int k = 0; k < m_antennas.count(); ++k) {
    bool used = false;
    for (int j = 0; j < 5 && !used; ++j) used = A(5 * k + j, 5 * k + j) != 0;
    if (!used) continue;
    kept.Add(m_antennas(k));
    for (int j = 0; j < 5; ++j) cols.push_back(5 * k + j);
  }
  const int m = (int)cols.size();
  // Unknowns scaled so that the normal matrix has a unit diagonal: times of 10^4 s make its entries span 16
  // orders of magnitude otherwise, and the pivots could not be told from rounding.
  std::vector<double> d((size_t)m);
  for (int i = 0; i < m; ++i) d[(size_t)i] = 1 / std::sqrt(A(cols[(size_t)i], cols[(size_t)i]));
  AMatrix<double> As(m > 0 ? m : 1, m > 0 ? m : 1), bs(m > 0 ? m : 1, 1);
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < m; ++j) As(i, j) = A(cols[(size_t)i], cols[(size_t)j]) * d[(size_t)i] * d[(size_t)j];
    bs(i, 0) = b(cols[(size_t)i], 0) * d[(size_t)i];
  }
  m_antennas = kept;
  if (m == 0) {
    Init(0);
    return 0;
  }
  ALsqSystem scaled(As, bs);
  int status = scaled.Solve(tol);
  if (status == 2) {
    // Normal equations are consistent: an excess left by the unknowns without a pivot that the solution meets to
    // rounding is rounding, and the system is of lower rank.
    double worst = 0, scale = 1;
    for (int i = 0; i < m; ++i) {
      double r = -bs(i, 0);
      for (int j = 0; j < m; ++j) r += As(i, j) * scaled.x(j, 0);
      worst = std::max(worst, std::fabs(r));
      scale = std::max(scale, std::fabs(bs(i, 0)));
    }
    if (worst <= 1e-6 * scale) status = 1;
  }
  Init(m);
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < m; ++j) A(i, j) = As(i, j) / (d[(size_t)i] * d[(size_t)j]);
    b(i, 0) = bs(i, 0) / d[(size_t)i];
    x(i, 0) = scaled.x(i, 0) * d[(size_t)i];
  }
  return status;
}

const double* APage6LinearMinSQR::Coefficients(int antenna) const {
  const int k = Position(antenna);
  if (k < 0 || 5 * k + 4 >= (int)x.rows()) return nullptr;
  return &x(5 * k, 0);
}

int APage6LinearMinSQR::Delay(int antenna, double t, double m, double& tau) const {
  const int k = Position(antenna);
  if (k < 0 || 5 * k + 4 >= (int)x.rows()) return 0;
  double c[5];
  for (int j = 0; j < 5; ++j) c[j] = x(5 * k + j, 0);
  tau = (c[0] * t * t + c[1] * t + c[2]) * m + c[3] * t + c[4];
  return 1;
}
