/*
 * Serves sequential reads and skips from one heap block that is refilled from the file whenever
 * position reaches fill. Create must come first; it works out remaining once from the file's size
 * and position. Fill then moves bytes from remaining to fill, and Read and Skip advance position
 * through them.
 */
#include "io/AReadBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <platcore/uihooks.h>

#include "foundation/AFile.h"

AReadBuffer::~AReadBuffer() { AReadBuffer::Free(); }

bool AReadBuffer::Create(ABFile* f) {
  if (!f) {
    AfxMessageBox("bool AReadBuffer::Create( ABFile = NULL", MB_OK);
    return false;
  }
  capacity = kCapacity;
  Free();
  int64_t size = f->GetFileSize(), at = f->Tell();
  remaining = size > at && at >= 0 ? size - at : 0;
  // A short rest gets a block of just its own size, which suits later fills too because remaining
  // only shrinks.
  fill = (int)std::min<int64_t>(remaining, capacity);
  // An empty rest still gets a buffer, so that the first read fails like any read past the end.
  buffer = static_cast<char*>(std::malloc(fill > 0 ? (size_t)fill : 1));
  if (!buffer) {
    remaining = fill = 0;
    return false;
  }
  file = f;
  return Fill();
}

bool AReadBuffer::Fill() {
  fill = (int)std::min<int64_t>(capacity, remaining);
  position = 0;
  // A read of nothing fails: the file has ended.
  if (!file || fill <= 0 || !file->ReadL(buffer, fill)) {
    fill = 0;
    return false;
  }
  remaining -= fill;
  return true;
}

bool AReadBuffer::Read(void* dst, int len) {
  if (!buffer) return false;
  char* to = static_cast<char*>(dst);
  while (len > 0) {
    int n = fill - position;
    if (len <= n) {
      std::memcpy(to, buffer + position, (size_t)len);
      position += len;
      return true;
    }
    // With 10 bytes left and len 25, 10 are copied here and 15 after the refill; if that fails,
    // dst keeps the 10.
    if (n > 0) std::memcpy(to, buffer + position, (size_t)n);
    position = fill;
    if (!Fill()) return false;
    to += n;
    len -= n;
  }
  return true;
}

bool AReadBuffer::Skip(int len) {
  if (!buffer) return false;
  while (len > 0) {
    int n = fill - position;
    if (len <= n) {
      position += len;
      return true;
    }
    position = fill;
    if (!Fill()) return false;
    len -= n;
  }
  return true;
}

void AReadBuffer::Free() {
  std::free(buffer);
  buffer = nullptr;
  remaining = 0;
  position = fill = 0;
}
