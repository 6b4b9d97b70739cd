// Stop flags are plain ints that one thread raises and a worker polls.
#pragma once
#include <atomic>

inline int IsStopRaised(int* flag) {
  return flag && std::atomic_ref<int>(*flag).load(std::memory_order_relaxed) != 0;
}

inline void RaiseStop(int* flag, int value = 1) {
  if (flag) std::atomic_ref<int>(*flag).store(value, std::memory_order_relaxed);
}
