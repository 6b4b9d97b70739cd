/*
 * Returns the old block before taking a new one, so a failed request leaves the buffer empty with
 * size 0.
 */
#include "foundation/ABlockBuffer.h"

#include <platcore/blockmemory.h>

int ABlockBuffer::Reset(size_t bytes) {
  plat::giveBlockMemory(p_);
  p_ = nullptr;
  size_ = 0;
  if (bytes == 0) return 1;
  p_ = static_cast<char*>(plat::takeBlockMemory(bytes));
  if (!p_) return 0;
  size_ = bytes;
  return 1;
}
