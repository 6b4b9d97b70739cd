/*
 * Stores and reads back records of one fixed length, so that record n is reached by a single seek
 * past the 4-byte length. A new file gets L_ from the caller, an existing one from its first
 * bytes, and each record read or written is checked against it.
 */
#include "DelayfitVisFile.h"

#include <zid/AUVXVisibility.h>

namespace {
constexpr int kWrite = 0x0001, kCreate = 0x0100, kExclusive = 0x0400, kBinary = 0x8000;

// The time takes 8 bytes and each value 12, so 8 values need L = 104. The 64-bit product cannot
// overflow.
bool fits(int L, const AUVXVisibility& v) { return L >= 8 && (int64_t)v.count() * 12 == (int64_t)L - 8; }
}  // namespace

int DelayfitReadVisLength(ABFile& file) {
  int32_t L = 0;
  if (!file.Seek(0) || file.ReadL(&L, sizeof L) != 1) return 0;
  if (L < 8 + 12 || (L - 8) % 12 != 0) return 0;
  return L;
}

int DelayfitReadVisRecord(ABFile& file, int L, int n, double& time, AUVXVisibility& values) {
  if (n < 0 || !fits(L, values)) return 0;
  // With L = 104, record 2 starts at byte 212.
  if (!file.Seek(4 + (int64_t)n * L) || file.ReadL(&time, sizeof time) != 1) return 0;
  return values.load(file) == 1;
}

int DelayfitVisFile::OpenVisFile(const CString& path, int L) {
  if (IsOpen()) Close();
  L_ = 0;
  if (L > 0) {
    if (L < 8 + 12 || (L - 8) % 12 != 0) return 0;
    if (!Open(path, kWrite | kCreate | kExclusive | kBinary)) return 0;
    int32_t l = L;
    if (WriteL(&l, sizeof l) != 1) {
      Close();
      return 0;
    }
    L_ = L;
    return 1;
  }
  if (!Open(path, kWrite | kBinary)) return 0;
  L_ = DelayfitReadVisLength(*this);
  if (!L_) Close();
  return L_ > 0;
}

int DelayfitVisFile::WriteRecord(int n, double time, AUVXVisibility& values) {
  if (!IsOpen() || n < 0 || !fits(L_, values)) return 0;
  return SeekRecord(n) && WriteL(&time, sizeof time) == 1 && values.store(*this) == 1;
}

int DelayfitVisFile::ReadRecord(int n, double& time, AUVXVisibility& values) {
  if (!IsOpen()) return 0;
  return DelayfitReadVisRecord(*this, L_, n, time, values);
}
