/*
 * Writes and reads solver solutions, and supplies the head of time, length and keys that
 * AGainArrayItem uses too. The record count travels as the last key, so Load knows how many
 * records follow.
 */
#include "gains/AGainItem.h"

#include <cstring>

#include "foundation/AFile.h"

namespace zid {

// Six int32 keys give a head of 16 + 24 = 40 bytes; more than 32 key bytes would overrun the
// buffer and fail.
int StoreGainHead(ABFile& file, double time, double length, const void* keys, int keyBytes) {
  char b[16 + 32];
  if (keyBytes < 0 || keyBytes > 32) return 0;
  std::memcpy(b, &time, 8);
  std::memcpy(b + 8, &length, 8);
  std::memcpy(b + 16, keys, (size_t)keyBytes);
  return file.WriteL(b, 16 + keyBytes);
}

int LoadGainHead(ABFile& file, double& time, double& length, void* keys, int keyBytes) {
  char b[16 + 32];
  if (keyBytes < 0 || keyBytes > 32 || !file.ReadL(b, 16 + keyBytes)) return 0;
  std::memcpy(&time, b, 8);
  std::memcpy(&length, b + 8, 8);
  std::memcpy(keys, b + 16, (size_t)keyBytes);
  return 1;
}

}  // namespace zid

int AGainItem::Store(ABFile& file) const {
  int32_t keys[6] = {source, freqSel, antenna, refAnt, stokes, pars.count()};
  if (!zid::StoreGainHead(file, time, length, keys, sizeof(keys))) return 0;
  return pars.count() < 1 || file.WriteL(pars.lpArray(), (int64_t)pars.count() * (int64_t)sizeof(AGainParItem));
}

int AGainItem::Load(ABFile& file) {
  int32_t keys[6];
  if (!zid::LoadGainHead(file, time, length, keys, sizeof(keys))) return 0;
  source = keys[0];
  freqSel = keys[1];
  antenna = keys[2];
  refAnt = keys[3];
  stokes = keys[4];
  int n = keys[5];
  // Checked before the list grows, so a damaged count cannot claim more records than the rest of
  // the file holds.
  if (n < 0 || (int64_t)n > file.Remaining() / (int64_t)sizeof(AGainParItem)) return 0;
  pars.GrowBy(n);
  if (pars.count() != n) return 0;
  K = n;
  return n == 0 || file.ReadL(pars.lpArray(), (int64_t)n * (int64_t)sizeof(AGainParItem));
}
