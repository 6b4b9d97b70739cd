// The byte walk of the VDIF, VDIFB, K5, ZPW, ZPV and Mark5B decoders: each step reads a few payload
// bytes as one little-endian word and turns fixed bit fields of it into samples of every channel.
// A layout fixes the fields at compile time, so each combination gets a loop of its own.
#pragma once
#include <cstdint>

#include "streams/LevelTables.h"
#include "streams/StreamCore.h"

namespace streams {

using DecodeFn = int32_t (*)(mark5_stream* ms, int32_t nsamp, float** data);

enum class Blank {
  None,       // every step valid
  ToEnd,      // valid below validend[0]
  FirstZone,  // valid within [validstart[0], validend[0])
  Zones,      // valid within the zone of the step
};

struct ByteLayout {
  int nbit = 1;    // bits of one sample code
  int nout = 1;    // channels written
  int q = 1;       // samples per channel per step
  int read = 1;    // bytes read per step (1 to 4)
  int stride = 1;  // bytes per step; 0: decimation * runBits / 8 at run time
  int runBits = 0;
  Blank blank = Blank::None;
  bool keepIfDone = false;  // an end of data right after the last requested step is no failure
  int pos[32] = {};         // lowest bit of sample j of channel c: pos[j * nout + c]
};

// Sample j of channel c at bit (j * nchan + c) * nbit: instants packed from the lowest bit up,
// channel 0 lowest, in one step of as many bytes as one instant needs.
constexpr ByteLayout packedLayout(int nbit, int nchan, Blank blank) {
  ByteLayout L;
  L.nbit = nbit;
  L.nout = nchan;
  int bits = nbit * nchan;
  L.read = L.stride = bits >= 8 ? bits / 8 : 1;
  L.q = 8 * L.read / bits;
  for (int j = 0; j < L.q; ++j)
    for (int c = 0; c < nchan; ++c) L.pos[j * nchan + c] = (j * nchan + c) * nbit;
  L.blank = blank;
  return L;
}

// One instant per byte, channel c at bit c * nbit; higher bits unused.
constexpr ByteLayout oneByteLayout(int nbit, int nchan) {
  ByteLayout L;
  L.nbit = nbit;
  L.nout = nchan;
  for (int c = 0; c < nchan; ++c) L.pos[c] = c * nbit;
  return L;
}

// Instants of two bytes whose second byte holds the lowest channels.
constexpr ByteLayout swappedPairLayout(int nbit, int nchan) {
  ByteLayout L;
  L.nbit = nbit;
  L.nout = nchan;
  L.read = L.stride = 2;
  int perByte = 8 / nbit;
  for (int c = 0; c < nchan; ++c) L.pos[c] = c < perByte ? 8 + c * nbit : (c - perByte) * nbit;
  return L;
}

// Two instants of four 1-bit channels per byte: bit c at t, bit 4 + c at t + 1; the first nout
// channels are written.
constexpr ByteLayout twoInstantLayout(int nout) {
  ByteLayout L;
  L.nbit = 1;
  L.nout = nout;
  L.q = 2;
  for (int j = 0; j < 2; ++j)
    for (int c = 0; c < nout; ++c) L.pos[j * nout + c] = 4 * j + c;
  return L;
}

constexpr ByteLayout withEndRule(ByteLayout L, bool keepIfDone) {
  L.keepIfDone = keepIfDone;
  return L;
}

inline bool decodeCanStart(const mark5_stream* ms, int32_t nsamp, float** data, int q, int read) {
  return ms && data && ms->payload && nsamp >= 0 && nsamp % q == 0 && ms->readpos >= 0 &&
         ms->readpos <= ms->payloadsize - read;
}

template <int R>
inline uint64_t loadLE(const uint8_t* p) {
  uint64_t w = 0;
  for (int k = 0; k < R; ++k) w |= (uint64_t)p[k] << (8 * k);
  return w;
}

template <Blank B>
inline bool isBlanked(const mark5_stream* ms, int32_t i, int shift) {
  if constexpr (B == Blank::None) {
    return false;
  } else if constexpr (B == Blank::ToEnd) {
    return i >= ms->validend[0];
  } else if constexpr (B == Blank::FirstZone) {
    return i < ms->validstart[0] || i >= ms->validend[0];
  } else {
    int32_t z = i >> shift;
    return z >= MK5_ZONES || i < ms->validstart[z] || i >= ms->validend[z];
  }
}

inline int zoneShift(const mark5_stream* ms) {
  int s = ms->blankzoneshift;
  return s < 0 ? 0 : s > 30 ? 30 : s;
}

template <ByteLayout L, const LevelTable& T>
int32_t decodeBytes(mark5_stream* ms, int32_t nsamp, float** data) {
  if (!decodeCanStart(ms, nsamp, data, L.q, L.read)) return -1;
  const int32_t stride = L.stride ? L.stride : ms->decimation * L.runBits / 8;
  if (stride <= 0) return -1;
  float* out[L.nout];
  for (int c = 0; c < L.nout; ++c) out[c] = data[c];
  constexpr uint64_t mask = (1u << L.nbit) - 1;
  const int shift = zoneShift(ms);
  const uint8_t* p = ms->payload;
  int32_t size = ms->payloadsize;
  int32_t i = ms->readpos;
  int32_t blanked = 0;
  for (int32_t o = 0; o < nsamp; o += L.q) {
    if (isBlanked<L.blank>(ms, i, shift)) {
      for (int c = 0; c < L.nout; ++c)
        for (int j = 0; j < L.q; ++j) out[c][o + j] = 0.0f;
      ++blanked;
    } else {
      uint64_t w = loadLE<L.read>(p + i);
      for (int j = 0; j < L.q; ++j)
        for (int c = 0; c < L.nout; ++c) out[c][o + j] = T.v[(w >> L.pos[j * L.nout + c]) & mask];
    }
    i += stride;
    if (i > size - L.read) {
      if (advance_frame(ms) < 0) {
        if constexpr (L.keepIfDone) {
          if (o + L.q == nsamp) {
            ms->readpos = 0;
            return nsamp - blanked * L.q;
          }
        }
        return -1;
      }
      p = ms->payload;
      size = ms->payloadsize;
      i = 0;
      if (!p || size < L.read) return -1;
    }
  }
  ms->readpos = i;
  return nsamp - blanked * L.q;
}

// Formats accepted by name whose samples this module cannot unpack: nothing is written.
inline int32_t decodeNothing(mark5_stream*, int32_t, float**) { return 0; }

}  // namespace streams
