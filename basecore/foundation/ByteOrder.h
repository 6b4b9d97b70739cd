// Big-endian words of FITS data turned to and from the machine's order, a block at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace byteorder {

// Reverses the bytes of n 4-byte words from in into out (which may be in itself). Four at a time
// in SSE2 vectors: the compiler leaves a byte-swap loop scalar on an x86-64 without SSSE3.
inline void Swap32(const void* in, void* out, size_t n) {
  using V4u = uint32_t __attribute__((vector_size(16)));
  const char* src = static_cast<const char*>(in);
  char* dst = static_cast<char*>(out);
  size_t k = 0;
  for (; k + 4 <= n; k += 4) {
    V4u u;
    std::memcpy(&u, src + 4 * k, 16);
    u = (u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) | (u << 24);
    std::memcpy(dst + 4 * k, &u, 16);
  }
  for (; k < n; ++k) {
    uint32_t u;
    std::memcpy(&u, src + 4 * k, 4);
    u = __builtin_bswap32(u);
    std::memcpy(dst + 4 * k, &u, 4);
  }
}

}  // namespace byteorder
