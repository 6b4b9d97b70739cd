/*
 * Lists the antenna triangles that contain a reference antenna, and looks them up, thins them out
 * and maps them to antennas. Create refills the array from a sorted baseline list in ascending
 * order of (a, b, c), which HasItem needs for its binary search. The flag of a triangle plays no
 * part in that order; DeleteUnflagItem and GetTlscMap read it.
 */
#include "zid/A3Tlscs.h"
#include "foundation/ASort.h"

#include "foundation/AFile.h"
#include "zid/ABaseLine.h"
#include "zid/ScopeMap.h"

CString A3TlscsItem::asString() const {
  CString s, t;
  s.Format("%d", (int)a);
  t.Format("-%d-", (int)b);
  s += t;
  t.Format("%d", (int)c);
  s += t;
  return s;
}

int fn3TlscsCompare(const A3TlscsItem& x, const A3TlscsItem& y) {
  if (x.a != y.a) return x.a < y.a ? -1 : 1;
  if (x.b != y.b) return x.b < y.b ? -1 : 1;
  if (x.c != y.c) return x.c < y.c ? -1 : 1;
  return 0;
}

A3Tlscs::A3Tlscs() : AArray<A3TlscsItem>(0, 0, 64) {}

A3Tlscs::A3Tlscs(ABaseLine& baselines, int reference) : AArray<A3TlscsItem>(0, 0, 64) { Create(baselines, reference); }

A3Tlscs::A3Tlscs(AFile& file) : AArray<A3TlscsItem>(0, 0, 64) {
  Load(file);
}

int A3Tlscs::Create(ABaseLine* baselines, int reference) {
  if (!baselines) {
    Free();
    return 0;
  }
  return Create(*baselines, reference);
}

int A3Tlscs::Create(ABaseLine& bl, int ref) {
  Free();
  const int n = bl.count();
  if (n < 3) return 0;
  for (int i = 0; i <= n - 3; ++i) {
    const ABaseLineItem bi = bl(i);
    if (bi.flag != 0 || bi.ant1 == bi.ant2) continue;
    const int a = bi.ant1, b = bi.ant2;
    // Baselines ascend by first antenna and a is the smallest of its triangle, so past the
    // reference no further triangle can hold it.
    if (a > ref) break;
    for (int j = i + 1; j < n; ++j) {
      const ABaseLineItem bj = bl(j);
      if (bj.flag != 0) continue;
      const int c = bj.ant1, d = bj.ant2;
      if (b < (c < d ? c : d)) break;
      if (c != b && d != b) continue;
      if (a != ref && b != ref && d != ref) continue;
      const int x = d == b ? c : d;
      // Starting after i lets only an x above b close the triangle, which keeps it from being
      // added twice. With 1-2, 1-3, 2-3 and reference 1, the pair 1-2 and 2-3 gives x = 3, and 1-3
      // completes (1, 2, 3).
      for (int k = i + 1; k < n; ++k) {
        const ABaseLineItem bk = bl(k);
        if (bk.flag == 0 && bk.ant1 == a && bk.ant2 == x) {
          Add(A3TlscsItem((char)a, (char)b, (char)x, 0));
          break;
        }
      }
    }
  }
  return count_;
}

int A3Tlscs::HasItem(const A3TlscsItem& item, int& index) const {
  if (count_ < 1) {
    index = -1;
    return 0;
  }
  return BinarySearch(count_, [&](int i) { return fn3TlscsCompare(item, data_[i]); }, index);
}

int A3Tlscs::DeleteUnflagItem() {
  int kept = 0;
  for (int i = 0; i < count_; ++i)
    if (data_[i].flag == 0) data_[kept++] = data_[i];
  const int gone = count_ - kept;
  count_ = kept;
  return gone;
}

int A3Tlscs::GetTlscMap(char* antennas, char* flags) const {
  zid::ScopeMap map;
  for (int i = 0; i < count_; ++i) {
    const A3TlscsItem t = data_[i];
    map.add(t.a, t.flag);
    map.add(t.b, t.flag);
    map.add(t.c, t.flag);
  }
  return map.copyTo(antennas, flags);
}
