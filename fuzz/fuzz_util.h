// Shared bits of the fuzz targets.
#pragma once
#include <cstddef>
#include <cstdint>

// Keeps a value alive so that the work that made it is not optimised away.
template <class T>
inline void Sink(const T& v) {
  asm volatile("" : : "g"(&v) : "memory");
}
