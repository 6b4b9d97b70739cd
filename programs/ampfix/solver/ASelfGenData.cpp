/*
 * Collects one cell's visibilities with their baselines, then turns them into a Hermitian matrix
 * whose rows follow a sorted antenna list. Entries must be added before BuildMatrix runs, as it
 * empties both lists.
 */
#include "solver/ASelfGenData.h"

#include <foundation/ASort.h>

void ASelfGenData::AddVisibility(std::complex<double> v, ABaseLineItem b) {
  vis.Add(v);
  baselines.Add(b);
}

// Binary search, which relies on BuildMatrix keeping antennas ascending and free of duplicates.
int ASelfGenData::IndexOf(int antenna) const {
  int lo = 0, hi = antennas.count() - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int a = const_cast<AArray<int>&>(antennas)(mid);
    if (a == antenna) return mid;
    if (a < antenna) lo = mid + 1;
    else hi = mid - 1;
  }
  return -1;
}

void ASelfGenData::BuildMatrix() {
  antennas.Free();
  const int n = vis.count() < baselines.count() ? vis.count() : baselines.count();
  // Sorted insertion: antennas 5, 2, 5 give 2, 5.
  auto insert = [this](int a) {
    int at = 0;
    while (at < antennas.count() && antennas(at) < a) ++at;
    if (at == antennas.count() || antennas(at) != a) antennas.InsertAt(at, a);
  };
  for (int e = 0; e < n; ++e) {
    const ABaseLineItem& b = baselines(e);
    if (b.ant1 == b.ant2) continue;
    insert(b.ant1);
    insert(b.ant2);
  }
  const unsigned N = (unsigned)antennas.count();
  M.reSize(N, N);
  M.Zero();
  present.reSize(N, N);
  present.Zero();
  // A second pass, since an antenna's row is settled only once all antennas are inserted.
  for (int e = 0; e < n; ++e) {
    const ABaseLineItem& b = baselines(e);
    if (b.ant1 == b.ant2) continue;
    const int p = IndexOf(b.ant1), q = IndexOf(b.ant2);
    if (p < 0 || q < 0) continue;
    M(p, q) = vis(e);
    M(q, p) = std::conj(vis(e));
    present(p, q) = present(q, p) = 1;
  }
  vis.Free();
  baselines.Free();
}
