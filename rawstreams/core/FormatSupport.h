// Helpers shared by the format modules.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/StreamCore.h"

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

inline int64_t floorDiv64(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// A day number known only modulo `modulus` (the 3-digit days of Mark5B and VLBA) on a day after
// the reference day: once the digits have started again below it, the value past the rollover.
inline int32_t dayAfter(int64_t raw, int64_t modulus, int64_t reference) {
  if (raw >= reference - modulus / 2) return (int32_t)raw;
  return (int32_t)(raw + modulus * floorDiv64(reference - raw + modulus / 2, modulus));
}

constexpr int64_t kSecondNs = 1000000000;
inline int64_t timeNs(int64_t mjd, int64_t sec, int64_t ns) { return (mjd * 86400 + sec) * kSecondNs + ns; }

// The time n frames last, in ns: exact from the frame time when it is known.
inline double framesNs(const mark5_stream* ms, int64_t n) {
  if (ms->framensnum <= 0 || ms->framensden <= 0) return (double)n * ms->framens;
  __int128 p = (__int128)n * ms->framensnum;
  return (double)(int64_t)(p / ms->framensden) + (double)(int64_t)(p % ms->framensden) / (double)ms->framensden;
}

// How far a frame's time code may miss its exact time: the code's resolution, but well below a
// frame, and at least the rounding of the start time.
inline void setTimeTolerance(mark5_stream* ms, int64_t resolution) {
  int64_t quarter = ms->framensden > 0 ? ms->framensnum / ms->framensden / 4 : 0;
  int64_t tol = resolution < quarter ? resolution : quarter;
  ms->frametol = tol < 2 ? 2 : tol;
}

// Bytes of the window from the current frame on that a search may look at.
constexpr int64_t kSearchLimit = 8388608;
inline int64_t searchEnd(const mark5_stream* ms, const uint8_t* from) {
  int64_t end = ms->windowsize, lim = (from - ms->window) + kSearchLimit;
  return lim < end ? lim : end;
}

// gframens from framegranule and framens; false when the frame time is no usable positive number.
inline bool setGranuleTime(mark5_stream* ms) {
  if (!(ms->framens > 0.0) || !std::isfinite(ms->framens)) return false;
  return truncInt32(ms->framegranule * ms->framens + 0.5, &ms->gframens);
}

inline uint32_t le32(const uint8_t* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
inline uint32_t le16(const uint8_t* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8; }

// Time from the start time and the frame count (formats without time stamps in their frames),
// exact in whole nanoseconds.
inline int32_t countedFrameTime(mark5_stream* ms, int32_t* mjd, int32_t* sec, double* ns) {
  if (!ms || ms->framensnum <= 0 || ms->framensden <= 0) return -1;
  __int128 p = (__int128)ms->ns + (__int128)ms->framenum * ms->framensnum / ms->framensden;
  int64_t s = ms->sec + (int64_t)(p / kSecondNs);
  if (mjd) *mjd = (int32_t)(s / 86400 + ms->mjd);
  if (sec) *sec = (int32_t)(s % 86400);
  if (ns) *ns = (double)(int64_t)(p % kSecondNs);
  return 0;
}

inline int log2Exact(int v) {
  for (int k = 0; k < 31; ++k)
    if (v == (1 << k)) return k;
  return -1;
}

}  // namespace streams
