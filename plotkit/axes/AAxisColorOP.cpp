#include "axes/AAxisColorOP.h"

#include <cmath>
#include <cstring>

#include "axes/AxisTransfer.h"

namespace {

void linearFunc(APoint<double>* f) {
  f[0] = APoint<double>(0, 0);
  f[1] = APoint<double>(0.5, 0.5);
  f[2] = APoint<double>(1, 1);
}

int copyFunc(APoint<double>* dst, int& count, const APoint<double>* src, int n) {
  if (!src || n < 1) return 0;
  if (n > AAxisColorOP::kMaxPoints) n = AAxisColorOP::kMaxPoints;
  std::memmove(dst, src, (size_t)n * sizeof(APoint<double>));
  count = n;
  return 1;
}

}  // namespace

AAxisColorOP::AAxisColorOP() {
  linearFunc(func);
  linearFunc(playFunc);
  for (int i = 0; i < kMaxColors; ++i) {
    fnValue[i] = 0;
    playMap[i] = (int16_t)i;
  }
}

int AAxisColorOP::colors() const {
  // The classes must fit the scale part of the palette from the first colour on.
  int first = sColor < 0 ? 0 : sColor;
  int n = eColor - sColor + 1;
  if (n > kMaxColors - first) n = kMaxColors - first;
  return n < 0 ? 0 : n;
}

int AAxisColorOP::negativeClasses() const {
  const int n = colors();
  if (pColor < 1 || n < 2) return 0;
  return pColor < n - 1 ? pColor : n - 1;  // at least one class stays for the other sign
}

void AAxisColorOP::SetFunc(APoint<double>* pts, int n) { copyFunc(func, nFunc, pts, n); }

void AAxisColorOP::SetPlayFunc(APoint<double>* pts, int n) { copyFunc(playFunc, nPlayFunc, pts, n); }

void AAxisColorOP::ConstructfnMap(const TMnMx& range) {
  const int n = colors();
  const int p = negativeClasses();
  const double lo = range.min, hi = range.max;
  double b[kMaxColors];
  if (p < 1) {
    TransferBounds(func, nFunc, n, lo, hi, fnValue);
    return;
  }
  const int m = n - p;  // positive classes, at least 1
  // Negative classes mirror the first bounds of the positive side; a side with more negative than positive
  // classes repeats the outermost mirrored bound.
  auto mirror = [&](int i) { return -b[p - 1 - i < m ? p - 1 - i : m - 1]; };
  if (lo < 0 && hi > 0) {
    TransferBounds(func, nFunc, m, 0, hi, b);
    for (int j = 0; j < m; ++j) fnValue[p + j] = b[j];
    for (int i = 0; i < p; ++i) fnValue[i] = mirror(i);
  } else if (lo < 0) {
    // All values negative: the negative classes cover the range, ascending, their magnitudes placed by the
    // function from the end nearest zero; the positive classes lie above it.
    const double a = -hi, span = hi - lo;
    ATransferWalk f(func, nFunc);
    double mag[kMaxColors];
    for (int j = 0; j < p; ++j) mag[j] = a + span * f((double)j / p);
    for (int i = 0; i < p; ++i) fnValue[i] = -mag[p - 1 - i];
    TransferBounds(func, nFunc, m, 0, -lo, b);
    for (int j = 0; j < m; ++j) fnValue[p + j] = b[j];
  } else {
    TransferBounds(func, nFunc, m, lo, hi, b);
    for (int i = 0; i < p; ++i) fnValue[i] = mirror(i);
    for (int j = 0; j < m; ++j) fnValue[p + j] = b[j];
  }
}

void AAxisColorOP::playValues(int k, double a, double b, int inv, int* out) const {
  ATransferWalk g(playFunc, nPlayFunc);
  for (int j = 0; j < k; ++j) {
    const double t = k > 1 ? (double)j / (k - 1) : 0.0;
    const double v = g(t);
    out[j] = inv ? (int)std::trunc(b + 0.5 - (b - a) * v) : (int)std::trunc(a + 0.5 + (b - a) * v);
  }
}

void AAxisColorOP::ConstructfnPlayMap() {
  for (int i = 0; i < kMaxColors; ++i) playMap[i] = (int16_t)i;
  const int n = colors();
  const int p = negativeClasses();
  const int first = sColor < 0 ? 0 : sColor;
  int v[kMaxColors];
  auto put = [&](int entry, int value) {
    if (entry < 0 || entry >= kMaxColors) return;
    playMap[entry] = (int16_t)(value < 0 ? 0 : value >= kMaxColors ? kMaxColors - 1 : value);
  };
  if (p < 1) {
    playValues(n, 0, n - 1, invert, v);
    for (int j = 0; j < n; ++j) put(first + j, v[j] + first);
    return;
  }
  const int m = n - p;
  playValues(m, 0, m - 1, invert, v);
  for (int j = 0; j < m; ++j) put(first + p + j, v[j] + p + first);
  playValues(p, 0, p - 1, !invert, v);
  for (int i = 0; i < p; ++i) put(first + i, v[p - 1 - i] + first);
}

int AAxisColorOP::getClass(double z) const {
  const int n = colors();
  if (n < 1) return 0;
  int low = 0, high = n - 1, k = -1;
  while (low <= high) {
    const int mid = (low + high) / 2;
    if (z > fnValue[mid])
      low = mid + 1;
    else if (z < fnValue[mid])
      high = mid - 1;
    else {
      k = mid;
      break;
    }
  }
  if (k < 0) k = low;
  return k < n - 1 ? k : n - 1;
}

DWORD AAxisColorOP::getColor(double z) const { return PALETTEINDEX((sColor < 0 ? 0 : sColor) + getClass(z)); }
