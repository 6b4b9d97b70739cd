// Helpers shared by the format modules.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "streams/StreamCore.h"

namespace streams {

template <class T>
T* allocZeroed() {
  return static_cast<T*>(calloc(1, sizeof(T)));
}

// A zero-filled format record holding the given members; on failure the data is freed.
inline mark5_format* newFormat(void* data, int32_t Mbps, int32_t nchan, int32_t nbit, int32_t decimation) {
  auto* f = allocZeroed<mark5_format>();
  if (!f) {
    free(data);
    return nullptr;
  }
  f->formatdata = data;
  f->Mbps = Mbps;
  f->nchan = nchan;
  f->nbit = nbit;
  f->decimation = decimation;
  return f;
}

inline void dropFormat(mark5_format* f) {
  if (!f) return;
  free(f->formatdata);
  free(f);
}

// Truncation toward zero of a value that must fit the target; false for NaN, infinities and
// values out of range.
inline bool truncInt32(double v, int32_t* out) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return false;
  *out = (int32_t)v;
  return true;
}
inline bool truncInt64(double v, int64_t* out) {
  if (!(v > -9.2e18 && v < 9.2e18)) return false;
  *out = (int64_t)v;
  return true;
}
inline bool fitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// gframens from framegranule and framens; false when the frame time is no usable positive number.
inline bool setGranuleTime(mark5_stream* ms) {
  if (!(ms->framens > 0.0) || !std::isfinite(ms->framens)) return false;
  return truncInt32(ms->framegranule * ms->framens + 0.5, &ms->gframens);
}

inline uint32_t le32(const uint8_t* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
inline uint32_t le16(const uint8_t* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8; }

// Time from the start time and the frame count, in picoseconds so that whole frames add up
// exactly (formats without time stamps in their frames).
inline int32_t countedFrameTime(mark5_stream* ms, int32_t* mjd, int32_t* sec, double* ns) {
  if (!ms) return -1;
  int64_t framePs = 0;
  if (!truncInt64(ms->framens * 1000, &framePs)) return -1;
  int64_t p = (int64_t)ms->ns * 1000 + framePs * ms->framenum;
  int64_t s = ms->sec + p / 1000000000000LL;
  if (mjd) *mjd = (int32_t)(s / 86400 + ms->mjd);
  if (sec) *sec = (int32_t)(s % 86400);
  if (ns) *ns = (double)(p % 1000000000000LL) * 0.001;
  return 0;
}

inline int log2Exact(int v) {
  for (int k = 0; k < 31; ++k)
    if (v == (1 << k)) return k;
  return -1;
}

}  // namespace streams
