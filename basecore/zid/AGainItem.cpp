/*
 * Writes and reads one gain solution as a fixed 40-byte head followed by its parameter items. Both
 * methods use the same offsets and key order, so a change to one must be made to the other.
 */
#include "zid/AGainItem.h"

#include <cstring>

#include "foundation/AFile.h"

namespace {
constexpr int kFixedBytes = 40;  // two doubles, six int32
}

int AGainItem::Store(ABFile& file) const {
  char b[kFixedBytes];
  int32_t keys[6] = {source, freqSel, antenna, refAnt, stokes, pars.count()};
  std::memcpy(b, &time, 8);
  std::memcpy(b + 8, &length, 8);
  std::memcpy(b + 16, keys, sizeof(keys));
  if (!file.WriteL(b, sizeof(b))) return 0;
  return pars.count() < 1 || file.WriteL(pars.lpArray(), (int64_t)pars.count() * (int64_t)sizeof(AGainParItem));
}

int AGainItem::Load(ABFile& file) {
  char b[kFixedBytes];
  if (!file.ReadL(b, sizeof(b))) return 0;
  int32_t keys[6];
  std::memcpy(&time, b, 8);
  std::memcpy(&length, b + 8, 8);
  std::memcpy(keys, b + 16, sizeof(keys));
  source = keys[0];
  freqSel = keys[1];
  antenna = keys[2];
  refAnt = keys[3];
  stokes = keys[4];
  int n = keys[5];
  // The count is held against the bytes left before the array grows, so a damaged file cannot ask
  // for a huge one.
  if (n < 0 || (int64_t)n > file.Remaining() / (int64_t)sizeof(AGainParItem)) return 0;
  pars.GrowBy(n);
  if (pars.count() != n) return 0;
  K = n;
  return n == 0 || file.ReadL(pars.lpArray(), (int64_t)n * (int64_t)sizeof(AGainParItem));
}
