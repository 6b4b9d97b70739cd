/*
 * Places contour levels over a z range and finds where a value lies among them. ConstructfnMap
 * fills the table and starts the search in its middle. GetLevelIndex walks from the last position
 * found, so it is quick for neighbouring values but changes the object, and it needs levels in
 * ascending order.
 */
#include "axes/AAxisLevelOP.h"

#include <cstring>

#include "axes/AxisTransfer.h"

AAxisLevelOP::AAxisLevelOP() {
  func[0] = APoint<double>(0, 0);
  func[1] = APoint<double>(0.5, 0.5);
  func[2] = APoint<double>(1, 1);
  for (double& l : levels) l = 0;
}

void AAxisLevelOP::SetFunc(APoint<double>* pts, int n) {
  if (!pts || n < 1) return;
  if (n > kMaxPoints) n = kMaxPoints;
  std::memmove(func, pts, (size_t)n * sizeof(APoint<double>));
  nFunc = n;
}

void AAxisLevelOP::ConstructfnMap(const TMnMx& range) {
  const double lo = range.min, hi = range.max;
  double a, b;
  if (lo >= 0) {
    a = lo;
    b = hi;
  } else if (hi < 0) {
    a = -hi;
    b = -lo;
  } else {
    a = 0;
    b = -lo > hi ? -lo : hi;
  }
  const int P = plusLevels;
  double v[kMaxPlus];
  ATransferWalk f(func, nFunc);
  // Magnitudes are taken at the middle of P equal steps: with a straight-line function, range
  // -4..8 and P = 4 give 1, 3, 5, 7, hence levels -3, -1, 1, 3, 5, 7.
  for (int j = 1; j <= P; ++j) v[j - 1] = a + (b - a) * f((j - 0.5) / P);
  count = 0;
  // Negative levels first (largest magnitude first), then the positive ones; a magnitude of 0 gives one level.
  for (int j = P - 1; j >= 0; --j)
    if (-v[j] >= lo && v[j] != 0) levels[count++] = -v[j];
  for (int j = 0; j < P; ++j)
    if (v[j] <= hi) levels[count++] = v[j];
  searchPos = count / 2;
}

int AAxisLevelOP::GetLevelIndex(const double& z) {
  if (count < 1) return 0;
  int c = searchPos < 0 ? 0 : searchPos >= count ? count - 1 : searchPos;
  if (z >= levels[c]) {
    while (c < count && levels[c] < z) ++c;
  } else {
    while (c > 0 && !(levels[c - 1] < z)) --c;
  }
  if (c >= count) {
    searchPos = count - 1;
    return count;
  }
  searchPos = c;
  return levels[c] == z ? c : -c;
}
