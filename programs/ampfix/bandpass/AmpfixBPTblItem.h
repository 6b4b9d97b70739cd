// One usable row of a file's "BP" table: its keys and where its columns lie in the table's row data (which must
// outlive the item). The columns need not be aligned: read their elements with BPValue.
#pragma once
#include <cstdint>
#include <cstring>

struct AmpfixBPTblItem {
  double time = 0;          // TIME, days
  double interval = -1.0;   // INTERVAL
  int32_t source = -1;      // SOURCE (ID)
  int32_t freqID = -1;      // FREQ ID
  int32_t antenna = -1;     // ANTENNA
  const double* chnShift = nullptr;  // CHN_SHIFT, one per IF
  const float* weight1 = nullptr;    // WEIGHT 1, one per frequency point
  const float* weight2 = nullptr;
  const float* real1 = nullptr;      // the first polarisation's bandpass
  const float* imag1 = nullptr;
  const float* real2 = nullptr;      // the second's; null without such columns
  const float* imag2 = nullptr;
};
static_assert(sizeof(AmpfixBPTblItem) == 88, "BP row item size");

// Element k of a column, wherever it lies.
template <class T>
inline T BPValue(const T* column, int k) {
  T v;
  std::memcpy(&v, reinterpret_cast<const char*>(column) + sizeof(T) * (size_t)k, sizeof(T));
  return v;
}
