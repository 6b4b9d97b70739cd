/*
 * Gathers writes in a heap block that goes to the file whole when it is full. Create binds the
 * file and must come first; Close writes the rest.
 */
#include "io/AWriteBuffer.h"

#include <cstdlib>
#include <cstring>

#include <platcore/uihooks.h>

#include "foundation/AFile.h"

AWriteBuffer::~AWriteBuffer() { std::free(buffer); }

int AWriteBuffer::Create(int size, ABFile* f) {
  if (!f) {
    AfxMessageBox("int AWriteBuffer::Create( ABFile = NULL", MB_OK);
    return 0;
  }
  std::free(buffer);
  buffer = size > 0 ? static_cast<char*>(std::malloc((size_t)size)) : nullptr;
  capacity = buffer ? size : 0;
  used = 0;
  file = f;
  return capacity;
}

int AWriteBuffer::Write(const void* src, int len) {
  if (!buffer) return -1;
  const char* from = static_cast<const char*>(src);
  int total = 0;
  while (len > 0) {
    int room = capacity - used;
    // A len equal to room takes the flushing path, so a write never leaves the block full: with
    // capacity 8 and 6 used, 2 bytes trigger a flush.
    if (len < room) {
      std::memcpy(buffer + used, from, (size_t)len);
      used += len;
      return total + len;
    }
    std::memcpy(buffer + used, from, (size_t)room);
    used += room;
    int flushed = Flush();
    if (flushed < 0) return -1;
    total += flushed;
    len -= room;
    from += room;
  }
  return total;
}

int AWriteBuffer::Flush() {
  if (used <= 0) return 0;
  if (!file) return -1;
  int n = used;
  // Reset before the write, so bytes of a failed write are not retried.
  used = 0;
  return file->Write(buffer, n) ? n : -n;
}

void AWriteBuffer::Close() {
  Flush();
  std::free(buffer);
  buffer = nullptr;
  capacity = used = 0;
}
