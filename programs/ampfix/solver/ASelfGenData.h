// One cell of a gain solution: the averaged visibilities of one interval, IF and polarisation combination per
// baseline, and the Hermitian baseline matrix over the antennas present that the solver reads.
#pragma once
#include <complex>
#include <cstdint>

#include <foundation/AArray.h>
#include <foundation/AMatrix.h>
#include <zid/AUVXBaseLines.h>

class ASelfGenData {
public:
  ASelfGenData() : antennas(0, 0, 16), vis(0, 0, 64), baselines(0, 0, 64) {}

  double t0 = -1.0, t1 = -1.0;
  AMatrix<std::complex<double>> M;  // row and column k: antenna antennas(k)
  AMatrix<uint8_t> present;         // 1 where M holds a visibility of the pair
  AArray<int> antennas;             // ascending, no duplicates
  AArray<std::complex<double>> vis;     // until BuildMatrix
  AArray<ABaseLineItem> baselines;      // one per entry of vis

  void AddVisibility(std::complex<double> v, ABaseLineItem b);
  // The antennas of the entries, the matrix cleared and filled (M[p][q] = v, M[q][p] = conj v; a later entry of a
  // pair replaces an earlier one) with its presence mask; the entries are released. Autocorrelations carry no
  // gain ratio and are left out.
  void BuildMatrix();

  int size() const { return (int)M.rows(); }
  // The position of an antenna in antennas, or -1.
  int IndexOf(int antenna) const;
};
