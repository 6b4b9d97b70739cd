/*
 * Copies the I, Q, U and V columns of a table, found by name, into four owned float arrays of
 * equal length. allocate and release keep the arrays and n_ in step.
 */
#include "zid/AUVXFluxes.h"

#include <algorithm>
#include <new>

#include "zid/AUVXTable.h"
#include "zid/TableColumns.h"

namespace {
// 0 to 3 for the I, Q, U, V flux columns, -1 for the others.
int fluxOf(const zid::TableColumns& cols, int c) {
  static const char* names[4] = {"IFLUX", "QFLUX", "UFLUX", "VFLUX"};
  for (int s = 0; s < 4; ++s)
    if (cols.has(c, names[s])) return s;
  return -1;
}
}  // namespace

AUVXFluxes::AUVXFluxes(const AUVXTable& table) {
  zid::TableColumns cols(table);
  if (!cols.ok()) return;
  int n = 0;
  for (int c = 0; c < cols.columns(); ++c)
    if (fluxOf(cols, c) >= 0) {
      // The first flux column found sets the length for all four arrays.
      n = cols.repeat(c);
      break;
    }
  if (n < 1 || !allocate(n)) return;
  float* arrays[4] = {i_, q_, u_, v_};
  for (int r = 0; r < cols.rows(); ++r)
    for (int c = 0; c < cols.columns(); ++c) {
      int s = fluxOf(cols, c);
      if (s < 0 || !cols.isNumber(c)) continue;
      // Each row overwrites the one before, so the last remains. With n = 2, a column of 3 values
      // loses its third, and a missing column stays zero.
      for (int k = 0; k < n && k < cols.repeat(c); ++k) arrays[s][k] = (float)cols.number(r, c, k);
    }
}

// Assignment releases first, which works because the members start as null.
AUVXFluxes::AUVXFluxes(const AUVXFluxes& o) { *this = o; }

AUVXFluxes& AUVXFluxes::operator=(const AUVXFluxes& o) {
  if (this == &o) return *this;
  release();
  if (o.n_ > 0 && allocate(o.n_)) {
    std::copy(o.i_, o.i_ + n_, i_);
    std::copy(o.q_, o.q_ + n_, q_);
    std::copy(o.u_, o.u_ + n_, u_);
    std::copy(o.v_, o.v_ + n_, v_);
  }
  return *this;
}

AUVXFluxes::~AUVXFluxes() { release(); }

void AUVXFluxes::release() {
  delete[] i_;
  delete[] q_;
  delete[] u_;
  delete[] v_;
  i_ = q_ = u_ = v_ = nullptr;
  n_ = 0;
}

int AUVXFluxes::allocate(int n) {
  i_ = new (std::nothrow) float[(size_t)n]();
  q_ = new (std::nothrow) float[(size_t)n]();
  u_ = new (std::nothrow) float[(size_t)n]();
  v_ = new (std::nothrow) float[(size_t)n]();
  // All four arrays or none: n_ stays 0 after a failure.
  if (!i_ || !q_ || !u_ || !v_) {
    release();
    return 0;
  }
  n_ = n;
  return 1;
}
