/*
 * Detects the best unpacker this processor can run once, and keeps the process-wide choice in one
 * atomic that requests set between the table path and that best.
 */
#include "unpack/ByteUnpack.h"

namespace streams {

namespace {

int bestPath() {
#if STREAMS_VECTOR
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? MK5_UNPACK_AVX2 : MK5_UNPACK_SSE2;
#else
  return MK5_UNPACK_TABLE;
#endif
}

int availablePath() {
  static const int best = bestPath();
  return best;
}

}  // namespace

std::atomic<int>& unpackPath() {
  static std::atomic<int> path{availablePath()};
  return path;
}

}  // namespace streams

int32_t mark5_set_unpack_path(int32_t path) {
  int use = path < MK5_UNPACK_TABLE ? MK5_UNPACK_TABLE : path;
  if (use > streams::availablePath()) use = streams::availablePath();
  streams::unpackPath().store(use);
  return use;
}

// On a processor without AVX2 the request is lowered to the best path, so the answer is 0.
int32_t mark5_use_vector_unpack(int32_t on) {
  return mark5_set_unpack_path(on ? MK5_UNPACK_AVX2 : MK5_UNPACK_SSE2) == MK5_UNPACK_AVX2 ? 1 : 0;
}
