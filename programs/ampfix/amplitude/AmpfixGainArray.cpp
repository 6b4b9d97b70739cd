/*
 * Stores blocks of calibrator factors and finds the blocks to use at a given time. Read and Write
 * move one whole block as raw floats, in the machine's own byte order. SortIndex must run before
 * FindGains, which relies on the time order inside a range and on the ranges' positions still
 * matching the items.
 */
#include "amplitude/AmpfixGainArray.h"

#include <algorithm>
#include <tuple>
#include <vector>

AmpfixGainArray::AmpfixGainArray(int s, int c, int i)
    : AArray<float>(), nStokes(s > 0 ? s : 1), nIFs(i > 0 ? i : 1), nChannels(c > 0 ? c : 1) {
  GrowBy(nStokes * nChannels * nIFs);
}

bool AmpfixGainArray::Read(std::istream& in) {
  in.read(reinterpret_cast<char*>(lpArray()), (std::streamsize)count() * (std::streamsize)sizeof(float));
  return in.gcount() == (std::streamsize)count() * (std::streamsize)sizeof(float);
}

bool AmpfixGainArray::Write(std::ostream& out) const {
  out.write(reinterpret_cast<const char*>(lpArray()), (std::streamsize)count() * (std::streamsize)sizeof(float));
  return (bool)out;
}

void SortIndex(AArray<ABLTimePosItem>& items, AArray<ARefIndexItem>& ranges) {
  ABLTimePosItem* b = items.lpArray();
  std::sort(b, b + items.count(), [](const ABLTimePosItem& x, const ABLTimePosItem& y) {
    return std::tie(x.ant1, x.ant2, x.fqId, x.time) < std::tie(y.ant1, y.ant2, y.fqId, y.time);
  });
  ranges.Free();
  for (int k = 0; k < items.count(); ++k) {
    const ABLTimePosItem& it = items(k);
    // The antenna bytes are signed, so 200 is stored as -56 and the cast brings it back; antennas
    // 3 and 5 give 3 + 256 x 5 = 1283.
    const uint16_t key = (uint16_t)((uint8_t)it.ant1 + 256 * (uint8_t)it.ant2);
    if (ranges.count() > 0) {
      ARefIndexItem& last = ranges(ranges.count() - 1);
      if (last.baseline == key && last.fqId == it.fqId) {
        last.last = k;
        continue;
      }
    }
    ranges.Add(ARefIndexItem{key, k, k, it.fqId});
  }
}

AFoundGains FindGains(const AArray<ABLTimePosItem>& items, const AArray<ARefIndexItem>& ranges, double t, int key,
                      int fqId) {
  AFoundGains r{key, -1, -1, fqId};
  const ARefIndexItem* range = nullptr;
  for (int k = 0; k < ranges.count() && !range; ++k)
    if (ranges(k).baseline == (uint16_t)key && ranges(k).fqId == fqId) range = &ranges(k);
  if (!range) return r;
  const int F = range->first, L = range->last;
  if (t < items(F).time) {
    r.i0 = r.i1 = F;
  } else if (t > items(L).time) {
    r.i0 = r.i1 = L;
  } else if (L - F < 2) {
    r.i0 = F, r.i1 = L;
  } else {
    // k becomes the first item later than t, or L. With times 10, 20, 30 and t = 20 it stops at 2,
    // giving items 1 and 2.
    int k = F;
    while (k < L && !(items(k).time > t)) ++k;
    r.i0 = k - 1, r.i1 = k;
    if (r.i0 < F) r.i0 = F, r.i1 = F + 1;
    if (r.i1 > L) r.i0 = L - 1, r.i1 = L;
  }
  return r;
}
