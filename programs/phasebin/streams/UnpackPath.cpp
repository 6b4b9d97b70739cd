/*
 * Keeps one process-wide switch for vector unpacking, which starts on where the processor has
 * AVX2.
 */
#include "streams/ByteUnpack.h"

namespace streams {

namespace {

bool processorHasVector() {
#if STREAMS_VECTOR
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

bool vectorAvailable() {
  static const bool available = processorHasVector();
  return available;
}

}  // namespace

std::atomic<bool>& vectorUnpack() {
  static std::atomic<bool> on{vectorAvailable()};
  return on;
}

}  // namespace streams

int32_t mark5_use_vector_unpack(int32_t on) {
  // Asking for it without AVX2 stores false and returns 0.
  bool use = on && streams::vectorAvailable();
  streams::vectorUnpack().store(use);
  return use ? 1 : 0;
}
