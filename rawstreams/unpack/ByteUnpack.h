// The byte walk of the VDIF, VDIFB, K5, ZPW, ZPV and Mark5B decoders: each step reads a few payload
// bytes and turns fixed bit fields of them into samples of every channel. A layout fixes the
// fields at compile time, so each combination gets a loop of its own: a table path that looks up
// every byte once and copies the levels of all its samples, an SSE2 path that turns the table
// entries of four steps into runs of each channel's samples, and an AVX2 path that unpacks eight
// samples of a channel at a time.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/StreamCore.h"
#include "unpack/LevelTables.h"

// STREAMS_TABLE_ONLY leaves the vector paths out (the fuzz build of the track unpackers, whose hundreds of
// vector instantiations take the instrumenting compiler many minutes).
#if defined(__x86_64__) && !defined(STREAMS_TABLE_ONLY)
#include <immintrin.h>
#define STREAMS_VECTOR 1
#define STREAMS_AVX2 __attribute__((target("avx2")))
#else
#define STREAMS_VECTOR 0
#endif

namespace streams {

using DecodeFn = int32_t (*)(mark5_stream* ms, int32_t nsamp, float** data);

// The unpacking path the decoders take (MK5_UNPACK_...): the best the processor has, unless set lower.
std::atomic<int>& unpackPath();
inline int usePath() { return unpackPath().load(std::memory_order_relaxed); }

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

// Samples a step gives per byte, as lists: sample m of byte k is sample idx of channel chan,
// `shift` bits up in the byte. Channels in order, samples of a channel in time order.
struct ByteSlots {
  int count[4] = {};
  int chan[4][32] = {};
  int idx[4][32] = {};
  int shift[4][32] = {};
  int most = 0;
};
constexpr ByteSlots slotsOf(const ByteLayout& L) {
  ByteSlots S;
  for (int c = 0; c < L.nout; ++c)
    for (int j = 0; j < L.q; ++j) {
      int p = L.pos[j * L.nout + c], k = p / 8, m = S.count[k]++;
      S.chan[k][m] = c;
      S.idx[k][m] = j;
      S.shift[k][m] = p % 8;
    }
  for (int k = 0; k < 4; ++k)
    if (S.count[k] > S.most) S.most = S.count[k];
  return S;
}
constexpr bool fieldsInBytes(const ByteLayout& L) {
  for (int n = 0; n < L.q * L.nout; ++n)
    if (L.pos[n] % 8 + L.nbit > 8 || L.pos[n] / 8 >= L.read) return false;
  return true;
}

template <ByteLayout L>
inline constexpr ByteSlots kSlots = slotsOf(L);

// For each byte of a step and each byte value, the levels of the samples the byte holds.
template <ByteLayout L, const LevelTable& T>
struct ByteTables {
  static constexpr int M = kSlots<L>.most;
  float v[L.read][256][M];
};
template <ByteLayout L, const LevelTable& T>
constexpr ByteTables<L, T> makeByteTables() {
  ByteTables<L, T> t{};
  constexpr ByteSlots S = kSlots<L>;
  for (int k = 0; k < L.read; ++k)
    for (int b = 0; b < 256; ++b)
      for (int m = 0; m < S.count[k]; ++m) t.v[k][b][m] = T.v[(b >> S.shift[k][m]) & ((1 << L.nbit) - 1)];
  return t;
}
template <ByteLayout L, const LevelTable& T>
inline constexpr ByteTables<L, T> kByteTables = makeByteTables<L, T>();

// Table path: the samples of byte K of a step, slot M on, copied from the byte's table entry.
template <ByteLayout L, const LevelTable& T, int K, int M>
__attribute__((always_inline)) inline void copySlots(const uint8_t* b, float* const* out, int64_t o) {
  constexpr const ByteSlots& S = kSlots<L>;
  if constexpr (K < L.read) {
    if constexpr (M < S.count[K]) {
      out[S.chan[K][M]][o + S.idx[K][M]] = kByteTables<L, T>.v[K][b[K]][M];
      copySlots<L, T, K, M + 1>(b, out, o);
    } else {
      copySlots<L, T, K + 1, 0>(b, out, o);
    }
  }
}

// Table path: n steps from p, stride bytes apart; outputs from o on.
template <ByteLayout L, const LevelTable& T>
inline void tableSteps(const uint8_t* p, int32_t stride, int64_t n, float* const* out, int64_t o) {
  static_assert(fieldsInBytes(L), "every sample lies within one byte");
  constexpr const auto& tb = kByteTables<L, T>;
  float* oc[L.nout];
  for (int c = 0; c < L.nout; ++c) oc[c] = out[c];
  for (int64_t s = 0; s < n; ++s, p += stride, o += L.q) {
    if constexpr (L.nout == 1 && L.read == 1) {
      memcpy(oc[0] + o, tb.v[0][p[0]], sizeof(float) * L.q);
    } else {
      // The bytes first: a float store might otherwise be taken to change them.
      uint8_t b[L.read];
      memcpy(b, p, L.read);
      copySlots<L, T, 0, 0>(b, oc, o);
    }
  }
}

// Levels from codes by arithmetic when the table is a straight line that float arithmetic
// reproduces exactly (the 4- and 8-bit tables).
template <const LevelTable& T, int NB>
constexpr bool affineLevels() {
  const float a = T.v[1] - T.v[0];
  for (int k = 0; k < (1 << NB); ++k)
    if (T.v[k] != (float)k * a + T.v[0]) return false;
  return true;
}

// Several samples of a channel per byte in a regular pattern: sample j of channel c at bit
// j * J + pos[c] of each byte, the byte filled.
constexpr int subBits(const ByteLayout& L) { return L.q > 1 ? L.pos[L.nout] - L.pos[0] : 8 * L.read; }
constexpr bool regularBytes(const ByteLayout& L) {
  if (L.q == 1) return true;
  const int J = subBits(L);
  if (L.read != 1 || L.stride != 1 || J * L.q != 8) return false;
  for (int j = 0; j < L.q; ++j)
    for (int c = 0; c < L.nout; ++c)
      if (L.pos[j * L.nout + c] != j * J + L.pos[c]) return false;
  return true;
}

// Shift of sample l of each block of eight of channel c, for the layouts with several samples of a
// channel per byte: a 32-bit word holds q / 2 such blocks.
template <ByteLayout L>
struct VectorShifts {
  int32_t v[L.q > 1 ? L.q / 2 : 1][L.nout][8];
};
template <ByteLayout L>
constexpr VectorShifts<L> makeShifts() {
  VectorShifts<L> s{};
  const int J = subBits(L);
  for (int b = 0; b < (L.q > 1 ? L.q / 2 : 1); ++b)
    for (int c = 0; c < L.nout; ++c)
      for (int l = 0; l < 8; ++l) s.v[b][c][l] = 8 * J * b + l * J + L.pos[c];
  return s;
}
template <ByteLayout L>
inline constexpr VectorShifts<L> kShifts = makeShifts<L>();

#if STREAMS_VECTOR

#define STREAMS_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

template <int NB, const LevelTable& T>
STREAMS_AVX2_INLINE __m256 levelsOf(__m256i code) {
  if constexpr (NB <= 3) {
    return _mm256_permutevar8x32_ps(_mm256_loadu_ps(T.v), code);
  } else if constexpr (affineLevels<T, NB>()) {
    const __m256 a = _mm256_set1_ps(T.v[1] - T.v[0]), c = _mm256_set1_ps(T.v[0]);
    return _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(code), a), c);
  } else {
    return _mm256_i32gather_ps(T.v, code, 4);
  }
}

// Block B of eight samples of channels C on from the broadcast word v.
template <ByteLayout L, const LevelTable& T, int B, int C>
STREAMS_AVX2_INLINE void wordBlocks(__m256i v, float* const* out, int64_t o) {
  if constexpr (B < L.q / 2) {
    if constexpr (C < L.nout) {
      const __m256i sh = _mm256_loadu_si256((const __m256i*)kShifts<L>.v[B][C]);
      const __m256i code = _mm256_and_si256(_mm256_srlv_epi32(v, sh), _mm256_set1_epi32((1 << L.nbit) - 1));
      _mm256_storeu_ps(out[C] + o + 8 * B, levelsOf<L.nbit, T>(code));
      wordBlocks<L, T, B, C + 1>(v, out, o);
    } else {
      wordBlocks<L, T, B + 1, 0>(v, out, o);
    }
  }
}

// Eight samples of channels C on from eight instants, one in each lane of v.
template <ByteLayout L, const LevelTable& T, int C>
STREAMS_AVX2_INLINE void laneChannels(__m256i v, float* const* out, int64_t o) {
  if constexpr (C < L.nout) {
    const __m256i code = _mm256_and_si256(_mm256_srli_epi32(v, L.pos[C]), _mm256_set1_epi32((1 << L.nbit) - 1));
    _mm256_storeu_ps(out[C] + o, levelsOf<L.nbit, T>(code));
    laneChannels<L, T, C + 1>(v, out, o);
  }
}

// Eight instants from p, `stride` bytes apart, one in each lane; reads 8 * read bytes, or
// 7 * stride + 4 when the steps leave bytes out.
template <ByteLayout L, bool Packed>
STREAMS_AVX2_INLINE __m256i loadInstants(const uint8_t* p, __m256i at) {
  if constexpr (Packed && L.read == 1)
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64((const __m128i*)p));
  else if constexpr (Packed && L.read == 2)
    return _mm256_cvtepu16_epi32(_mm_loadu_si128((const __m128i*)p));
  else if constexpr (Packed)
    return _mm256_loadu_si256((const __m256i*)p);
  else
    return _mm256_i32gather_epi32((const int*)p, at, 1);
}

template <ByteLayout L, const LevelTable& T, bool Packed>
__attribute__((target("avx2"))) int64_t laneSteps(const uint8_t* p, int32_t stride, int64_t n, float* const* out,
                                                  int64_t o, int64_t room) {
  float* oc[L.nout];
  for (int c = 0; c < L.nout; ++c) oc[c] = out[c];
  const int64_t need = Packed ? 8 * L.read : 7 * (int64_t)stride + 4;
  const __m256i at = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(stride));
  int64_t done = 0;
  for (; done + 8 <= n && need <= room; done += 8) {
    if (((done * stride) & 63) < 8 * stride) _mm_prefetch((const char*)p + 1024, _MM_HINT_T0);
    laneChannels<L, T, 0>(loadInstants<L, Packed>(p, at), oc, o);
    p += 8 * (int64_t)stride;
    room -= 8 * (int64_t)stride;
    o += 8;
  }
  return done;
}

// Vector path: as many of the n steps as whole blocks of eight samples a channel allow, reading
// no byte at or past p + room. Returns the steps done; the table path does the rest.
template <ByteLayout L, const LevelTable& T>
__attribute__((target("avx2"))) int64_t vectorSteps(const uint8_t* p, int32_t stride, int64_t n, float* const* out,
                                                    int64_t o, int64_t room) {
  if constexpr (!regularBytes(L)) {
    return 0;
  } else if constexpr (L.q > 1) {
    // One 32-bit word holds q / 2 blocks of eight samples of every channel.
    float* oc[L.nout];
    for (int c = 0; c < L.nout; ++c) oc[c] = out[c];
    int64_t done = 0;
    // A cache line at a time while there is one, then word by word.
    for (; done + 64 <= n && 64 <= room; done += 64, p += 64, room -= 64, o += 64 * L.q) {
      _mm_prefetch((const char*)p + 1024, _MM_HINT_T0);
      for (int j = 0; j < 16; ++j) {
        uint32_t w;
        memcpy(&w, p + 4 * j, 4);
        wordBlocks<L, T, 0, 0>(_mm256_set1_epi32((int)w), oc, o + 4 * L.q * j);
      }
    }
    for (; done + 4 <= n && 4 <= room; done += 4, p += 4, room -= 4, o += 4 * L.q) {
      uint32_t w;
      memcpy(&w, p, 4);
      wordBlocks<L, T, 0, 0>(_mm256_set1_epi32((int)w), oc, o);
    }
    return done;
  } else if constexpr (L.stride != 0) {
    return laneSteps<L, T, L.stride == L.read>(p, stride, n, out, o, room);
  } else {
    return stride == L.read ? laneSteps<L, T, true>(p, stride, n, out, o, room)
                            : laneSteps<L, T, false>(p, stride, n, out, o, room);
  }
}

// SSE2 path. A table entry holds the levels of one byte's samples channel by channel, each
// channel's samples of the byte in time order; four steps' entries become runs of four steps'
// samples of each channel: copied as they are (four or more samples a channel), joined in pairs
// (two) or transposed (one).
template <int Q, int NC>
__attribute__((always_inline)) inline void entryBlock(const float* const* e, float* const* out, int64_t o) {
  static_assert(Q == 1 || Q == 2 || Q % 4 == 0);
  if constexpr (Q % 4 == 0) {
    for (int s = 0; s < 4; ++s)
      for (int c = 0; c < NC; ++c)
        for (int v = 0; v < Q; v += 4) _mm_storeu_ps(out[c] + o + s * Q + v, _mm_loadu_ps(e[s] + c * Q + v));
  } else if constexpr (Q == 2) {
    for (int s = 0; s < 4; s += 2) {
      for (int c = 0; c + 2 <= NC; c += 2) {
        const __m128 a = _mm_loadu_ps(e[s] + 2 * c), b = _mm_loadu_ps(e[s + 1] + 2 * c);
        _mm_storeu_ps(out[c] + o + 2 * s, _mm_movelh_ps(a, b));
        _mm_storeu_ps(out[c + 1] + o + 2 * s, _mm_movehl_ps(b, a));
      }
      if constexpr (NC % 2 != 0) {
        constexpr int c = NC - 1;
        const __m128 a = _mm_loadl_pi(_mm_setzero_ps(), (const __m64*)(e[s] + 2 * c));
        _mm_storeu_ps(out[c] + o + 2 * s, _mm_loadh_pi(a, (const __m64*)(e[s + 1] + 2 * c)));
      }
    }
  } else {
    for (int c = 0; c + 4 <= NC; c += 4) {
      __m128 r0 = _mm_loadu_ps(e[0] + c), r1 = _mm_loadu_ps(e[1] + c), r2 = _mm_loadu_ps(e[2] + c),
             r3 = _mm_loadu_ps(e[3] + c);
      _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
      _mm_storeu_ps(out[c] + o, r0);
      _mm_storeu_ps(out[c + 1] + o, r1);
      _mm_storeu_ps(out[c + 2] + o, r2);
      _mm_storeu_ps(out[c + 3] + o, r3);
    }
    if constexpr (NC % 4 >= 2) {
      constexpr int c = NC / 4 * 4;
      const __m128 x = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), (const __m64*)(e[0] + c)), (const __m64*)(e[1] + c));
      const __m128 y = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), (const __m64*)(e[2] + c)), (const __m64*)(e[3] + c));
      _mm_storeu_ps(out[c] + o, _mm_shuffle_ps(x, y, _MM_SHUFFLE(2, 0, 2, 0)));
      _mm_storeu_ps(out[c + 1] + o, _mm_shuffle_ps(x, y, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    if constexpr (NC % 2 != 0) {
      constexpr int c = NC - 1;
      _mm_storeu_ps(out[c] + o, _mm_setr_ps(e[0][c], e[1][c], e[2][c], e[3][c]));
    }
  }
}

// Whether every byte of a step holds whole channels, a run of them, each with all its samples of
// the step: what entryBlock takes.
constexpr bool entriesHoldWholeChannels(const ByteLayout& L) {
  if (!(L.q == 1 || L.q == 2 || L.q % 4 == 0)) return false;
  const ByteSlots S = slotsOf(L);
  for (int k = 0; k < L.read; ++k) {
    if (S.count[k] == 0 || S.count[k] % L.q != 0) return false;
    for (int m = 0; m < S.count[k]; ++m)
      if (S.chan[k][m] != S.chan[k][0] + m / L.q || S.idx[k][m] != m % L.q) return false;
  }
  return true;
}

template <ByteLayout L, const LevelTable& T, int K>
__attribute__((always_inline)) inline void entryBytes(const uint8_t* p, int32_t stride, float* const* out, int64_t o) {
  if constexpr (K < L.read) {
    constexpr const ByteSlots& S = kSlots<L>;
    constexpr const auto& tb = kByteTables<L, T>;
    const float* e[4] = {tb.v[K][p[K]], tb.v[K][p[stride + K]], tb.v[K][p[2 * stride + K]],
                         tb.v[K][p[3 * stride + K]]};
    entryBlock<L.q, S.count[K] / L.q>(e, out + S.chan[K][0], o);
    entryBytes<L, T, K + 1>(p, stride, out, o);
  }
}

// Whole bytes of one, two or four channels one after another, levels a straight line: SSE2 turns
// sixteen bytes into floats by arithmetic.
template <ByteLayout L, const LevelTable& T>
constexpr bool bytesByArithmetic() {
  if constexpr (L.nbit != 8 || L.q != 1 || L.read != L.nout || !(L.nout == 1 || L.nout == 2 || L.nout == 4)) {
    return false;
  } else {
    for (int c = 0; c < L.nout; ++c)
      if (L.pos[c] != 8 * c) return false;
    return affineLevels<T, 8>();
  }
}

// Bytes ahead of the reading that the byte-per-sample loops ask the memory for: they read
// payload faster than the processor's own prefetching brings it in.
constexpr int kAhead = 2048;

// Runs block(k) for the sixteen-byte blocks k < count from p, four at a time with one prefetch.
template <class F>
__attribute__((always_inline)) inline void sixteenByteBlocks(const uint8_t* p, int64_t count, F&& block) {
  int64_t k = 0;
  for (; k + 4 <= count; k += 4) {
    _mm_prefetch((const char*)p + 16 * k + kAhead, _MM_HINT_T0);
    block(k);
    block(k + 1);
    block(k + 2);
    block(k + 3);
  }
  for (; k < count; ++k) block(k);
}

__attribute__((always_inline)) inline void storeLevels(float* to, __m128i codes, __m128 step, __m128 first) {
  _mm_storeu_ps(to, _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(codes), step), first));
}

// Whether the level of byte b is (2b - 255) / 256: the float of bit pattern 0x47000000 | (2b + 1)
// is 32768 + (2b + 1) / 256, and taking 32769 from it leaves the level exactly.
template <const LevelTable& T>
constexpr bool halfStepLevels() {
  for (int b = 0; b < 256; ++b)
    if (T.v[b] != (float)((2.0 * b - 255.0) / 256.0)) return false;
  return true;
}

// Levels of the 16-bit lanes 2b + 1, low half and high half of the vector.
__attribute__((always_inline)) inline void storeHalfSteps(float* to, __m128i odd16) {
  const __m128i exponent = _mm_set1_epi16(0x4700);
  const __m128 bias = _mm_set1_ps(32769.0f);
  _mm_storeu_ps(to, _mm_sub_ps(_mm_castsi128_ps(_mm_unpacklo_epi16(odd16, exponent)), bias));
  _mm_storeu_ps(to + 4, _mm_sub_ps(_mm_castsi128_ps(_mm_unpackhi_epi16(odd16, exponent)), bias));
}

// The same for 32-bit lanes of 2b + 1.
__attribute__((always_inline)) inline void storeHalfSteps32(float* to, __m128i odd32) {
  const __m128i pattern = _mm_or_si128(odd32, _mm_set1_epi32(0x47000001));
  _mm_storeu_ps(to, _mm_sub_ps(_mm_castsi128_ps(pattern), _mm_set1_ps(32769.0f)));
}

template <ByteLayout L>
int64_t sse2HalfSteps(const uint8_t* p, int64_t n, float* const* out, int64_t o) {
  constexpr int per = 16 / L.nout;  // steps in sixteen bytes
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), low9 = _mm_set1_epi16(0x1FF);
  float* oc[L.nout];
  for (int c = 0; c < L.nout; ++c) oc[c] = out[c] + o;
  sixteenByteBlocks(p, n / per, [&](int64_t k) __attribute__((always_inline)) {
    const __m128i v = _mm_loadu_si128((const __m128i*)(p + 16 * k));
    const int64_t at = per * k;
    if constexpr (L.nout == 1) {
      const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
      storeHalfSteps(oc[0] + at, _mm_or_si128(_mm_add_epi16(lo, lo), one));
      storeHalfSteps(oc[0] + at + 8, _mm_or_si128(_mm_add_epi16(hi, hi), one));
    } else if constexpr (L.nout == 2) {
      storeHalfSteps(oc[0] + at, _mm_and_si128(_mm_or_si128(_mm_slli_epi16(v, 1), one), low9));
      storeHalfSteps(oc[1] + at, _mm_or_si128(_mm_srli_epi16(v, 7), one));
    } else {
      const __m128i mask = _mm_set1_epi32(0x1FE);
      storeHalfSteps32(oc[0] + at, _mm_and_si128(_mm_slli_epi32(v, 1), mask));
      storeHalfSteps32(oc[1] + at, _mm_and_si128(_mm_srli_epi32(v, 7), mask));
      storeHalfSteps32(oc[2] + at, _mm_and_si128(_mm_srli_epi32(v, 15), mask));
      storeHalfSteps32(oc[3] + at, _mm_and_si128(_mm_srli_epi32(v, 23), mask));
    }
  });
  return n / per * per;
}

template <ByteLayout L, const LevelTable& T>
int64_t sse2Bytes(const uint8_t* p, int64_t n, float* const* out, int64_t o) {
  if constexpr (halfStepLevels<T>()) return sse2HalfSteps<L>(p, n, out, o);
  constexpr int per = 16 / L.nout;  // steps in sixteen bytes
  const __m128 step = _mm_set1_ps(T.v[1] - T.v[0]), first = _mm_set1_ps(T.v[0]);
  const __m128i zero = _mm_setzero_si128();
  float* oc[L.nout];
  for (int c = 0; c < L.nout; ++c) oc[c] = out[c] + o;
  sixteenByteBlocks(p, n / per, [&](int64_t k) __attribute__((always_inline)) {
    const __m128i v = _mm_loadu_si128((const __m128i*)(p + 16 * k));
    const int64_t at = per * k;
    if constexpr (L.nout == 1) {
      const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
      storeLevels(oc[0] + at, _mm_unpacklo_epi16(lo, zero), step, first);
      storeLevels(oc[0] + at + 4, _mm_unpackhi_epi16(lo, zero), step, first);
      storeLevels(oc[0] + at + 8, _mm_unpacklo_epi16(hi, zero), step, first);
      storeLevels(oc[0] + at + 12, _mm_unpackhi_epi16(hi, zero), step, first);
    } else if constexpr (L.nout == 2) {
      const __m128i even = _mm_and_si128(v, _mm_set1_epi16(0xFF)), odd = _mm_srli_epi16(v, 8);
      storeLevels(oc[0] + at, _mm_unpacklo_epi16(even, zero), step, first);
      storeLevels(oc[0] + at + 4, _mm_unpackhi_epi16(even, zero), step, first);
      storeLevels(oc[1] + at, _mm_unpacklo_epi16(odd, zero), step, first);
      storeLevels(oc[1] + at + 4, _mm_unpackhi_epi16(odd, zero), step, first);
    } else {
      const __m128i mask = _mm_set1_epi32(0xFF);
      storeLevels(oc[0] + at, _mm_and_si128(v, mask), step, first);
      storeLevels(oc[1] + at, _mm_and_si128(_mm_srli_epi32(v, 8), mask), step, first);
      storeLevels(oc[2] + at, _mm_and_si128(_mm_srli_epi32(v, 16), mask), step, first);
      storeLevels(oc[3] + at, _mm_srli_epi32(v, 24), step, first);
    }
  });
  return n / per * per;
}

// Swaps the bits under m with those D bits above them, in each 64-bit lane.
template <int D>
__attribute__((always_inline)) inline __m128i swapBits(__m128i x, __m128i m) {
  const __m128i t = _mm_and_si128(_mm_xor_si128(_mm_srli_epi64(x, D), x), m);
  return _mm_xor_si128(_mm_xor_si128(x, t), _mm_slli_epi64(t, D));
}

// Bit planes: sixteen steps of B bytes, one after another, are turned into one vector per byte
// of the step (byte k of every step, in step order). For each code bit a channel takes from a
// step, that byte vector is shifted to bring the bit to the top of each byte; interleaving these
// gives vectors whose byte i holds the i-th code bit of the channel's samples in output order at
// its top, pmovmskb gathers them, and each byte of the result picks 8 one-bit or 4 two-bit levels
// from a 256-entry table.
struct PlaneLayout {
  int nbit = 1;
  int nchan = 1;
  int q = 1;        // samples of a channel in one step
  int bytes = 1;    // of a step
  int lo[64] = {};  // lowest code bit of sample k of channel c: lo[c * q + k]
  int hi[64] = {};  // the other bit of a two-bit code
};

constexpr bool planesFit(const PlaneLayout& P) {
  if (P.nbit < 1 || P.nbit > 2 || !(P.q == 1 || P.q == 2 || P.q == 4)) return false;
  if (!(P.bytes == 1 || P.bytes == 2 || P.bytes == 4 || P.bytes == 8) || P.nchan * P.q > 64) return false;
  for (int n = 0; n < P.nchan * P.q; ++n)
    if (P.lo[n] < 0 || P.lo[n] >= 8 * P.bytes || (P.nbit == 2 && (P.hi[n] < 0 || P.hi[n] >= 8 * P.bytes)))
      return false;
  return true;
}

// Code bits a step gives a channel; code bit u of a step's bits of channel c, in output order.
constexpr int planeSpread(const PlaneLayout& P) { return P.q * P.nbit; }
constexpr int planeBit(const PlaneLayout& P, int c, int u) {
  const int k = u / P.nbit;
  return P.nbit == 2 && u % 2 ? P.hi[c * P.q + k] : P.lo[c * P.q + k];
}

template <int G>
__attribute__((always_inline)) inline __m128i unpackLo(__m128i a, __m128i b) {
  if constexpr (G == 1) return _mm_unpacklo_epi8(a, b);
  else if constexpr (G == 2) return _mm_unpacklo_epi16(a, b);
  else if constexpr (G == 4) return _mm_unpacklo_epi32(a, b);
  else return _mm_unpacklo_epi64(a, b);
}
template <int G>
__attribute__((always_inline)) inline __m128i unpackHi(__m128i a, __m128i b) {
  if constexpr (G == 1) return _mm_unpackhi_epi8(a, b);
  else if constexpr (G == 2) return _mm_unpackhi_epi16(a, b);
  else if constexpr (G == 4) return _mm_unpackhi_epi32(a, b);
  else return _mm_unpackhi_epi64(a, b);
}

// E vectors that take elements of G bytes from the E sources in turn: element j of the result
// (counted over all E vectors) is element j / E of source j % E.
template <int E, int G>
__attribute__((always_inline)) inline void interleave(const __m128i* src, __m128i* v) {
  if constexpr (E == 1) {
    v[0] = src[0];
  } else {
    __m128i lo[E / 2], hi[E / 2];
    for (int j = 0; j < E / 2; ++j) {
      lo[j] = unpackLo<G>(src[2 * j], src[2 * j + 1]);
      hi[j] = unpackHi<G>(src[2 * j], src[2 * j + 1]);
    }
    interleave<E / 2, 2 * G>(lo, v);
    interleave<E / 2, 2 * G>(hi, v + E / 2);
  }
}

// Byte vector k shifted so that bit `bit` of each byte stands at its top.
template <int K, int Bit>
__attribute__((always_inline)) inline __m128i bitOnTop(const __m128i* cols) {
  return Bit == 7 ? cols[K] : _mm_slli_epi16(cols[K], 7 - Bit);
}

template <PlaneLayout P, int C, int... U>
__attribute__((always_inline)) inline void channelSources(const __m128i* cols, __m128i* src,
                                                          std::integer_sequence<int, U...>) {
  ((src[U] = bitOnTop<planeBit(P, C, U) / 8, planeBit(P, C, U) % 8>(cols)), ...);
}

// A two-bit code of one sample a step whose high bit lies above its low bit in one byte. For
// such codes, byte vector k shifted up by the distance d between the bits and interleaved with
// itself gives 16-bit lanes whose low byte holds the low bit where the high byte holds the high
// one; one 16-bit shift brings both to the tops of their bytes (the bits carried across bytes
// never reach a top). Two vectors per byte of the step, steps 0-7 and 8-15.
constexpr bool pairedCode(const PlaneLayout& P, int c) {
  return P.nbit == 2 && P.q == 1 && P.hi[c] > P.lo[c] && P.hi[c] / 8 == P.lo[c] / 8;
}
constexpr bool anyPairedCode(const PlaneLayout& P) {
  for (int c = 0; c < P.nchan; ++c)
    if (pairedCode(P, c)) return true;
  return false;
}

template <int S>
__attribute__((always_inline)) inline __m128i shiftUp16(__m128i x) {
  return S == 0 ? x : _mm_slli_epi16(x, S);
}

// The levels of the E masks of a channel's code bits, from to on.
template <PlaneLayout P, const LevelTable& T, int E>
__attribute__((always_inline)) inline void planeLevels(const __m128i* v, float* to) {
  constexpr const auto& levels = kByteTables<packedLayout(P.nbit, 1, Blank::None), T>.v[0];
  for (int r = 0; r < E; ++r) {
    const uint32_t m = (uint32_t)_mm_movemask_epi8(v[r]);
    const float* e0 = levels[m & 255];
    const float* e1 = levels[m >> 8];
    if constexpr (P.nbit == 1) {
      _mm_storeu_ps(to + 16 * r, _mm_loadu_ps(e0));
      _mm_storeu_ps(to + 16 * r + 4, _mm_loadu_ps(e0 + 4));
      _mm_storeu_ps(to + 16 * r + 8, _mm_loadu_ps(e1));
      _mm_storeu_ps(to + 16 * r + 12, _mm_loadu_ps(e1 + 4));
    } else {
      _mm_storeu_ps(to + 8 * r, _mm_loadu_ps(e0));
      _mm_storeu_ps(to + 8 * r + 4, _mm_loadu_ps(e1));
    }
  }
}

// The channels of paired codes by byte and distance and, within those, from the highest code
// down, so that each takes the byte pairs of the one before shifted on by the bits between them.
struct ChannelOrder {
  int n = 0;
  int chan[64] = {};
};
constexpr ChannelOrder pairedOrder(const PlaneLayout& P) {
  ChannelOrder A;
  for (int k = 0; k < P.bytes; ++k)
    for (int d = 1; d < 8; ++d)
      for (int b = 7; b >= 0; --b)
        for (int c = 0; c < P.nchan; ++c)
          if (pairedCode(P, c) && P.hi[c] == 8 * k + b && P.hi[c] - P.lo[c] == d) A.chan[A.n++] = c;
  return A;
}

template <PlaneLayout P, const LevelTable& T, int G, int I>
__attribute__((always_inline)) inline void pairedChannels(const __m128i (*cols)[P.bytes], __m128i* x, float* const* out,
                                                          int64_t o) {
  constexpr ChannelOrder A = pairedOrder(P);
  if constexpr (I < A.n) {
    constexpr int C = A.chan[I], Cb = A.chan[I > 0 ? I - 1 : 0];
    constexpr int k = P.lo[C] / 8, d = P.hi[C] - P.lo[C], s = 7 - P.hi[C] % 8;
    if constexpr (I == 0 || P.lo[Cb] / 8 != k || P.hi[Cb] - P.lo[Cb] != d) {
      for (int g = 0; g < G; ++g) {
        const __m128i up = _mm_slli_epi16(cols[g][k], d);
        x[2 * g] = shiftUp16<s>(_mm_unpacklo_epi8(up, cols[g][k]));
        x[2 * g + 1] = shiftUp16<s>(_mm_unpackhi_epi8(up, cols[g][k]));
      }
    } else {
      constexpr int step = s - (7 - P.hi[Cb] % 8);
      for (int r = 0; r < 2 * G; ++r) x[r] = shiftUp16<step>(x[r]);
    }
    // Kept as shifted: the shifts of a byte's channels follow one another in place.
    for (int r = 0; r < 2 * G; ++r) asm("" : "+x"(x[r]));
    for (int g = 0; g < G; ++g) planeLevels<P, T, 2>(x + 2 * g, out[C] + o + 16 * P.q * g);
    pairedChannels<P, T, G, I + 1>(cols, x, out, o);
  }
}

template <PlaneLayout P, const LevelTable& T, int G, int C>
__attribute__((always_inline)) inline void planeChannels(const __m128i (*cols)[P.bytes], float* const* out, int64_t o) {
  if constexpr (C == 0 && anyPairedCode(P)) {
    __m128i x[2 * G];
    pairedChannels<P, T, G, 0>(cols, x, out, o);
  }
  if constexpr (C < P.nchan) {
    if constexpr (!pairedCode(P, C)) {
      constexpr int E = planeSpread(P);
      for (int g = 0; g < G; ++g) {
        __m128i src[E], v[E];
        channelSources<P, C>(cols[g], src, std::make_integer_sequence<int, E>());
        interleave<E, 1>(src, v);
        planeLevels<P, T, E>(v, out[C] + o + 16 * P.q * g);
      }
    }
    planeChannels<P, T, G, C + 1>(cols, out, o);
  }
}

// Sixteen steps of B bytes in cols (vector k their bytes 16 k to 16 k + 15) rearranged so that
// cols[k] holds byte k of each step, in step order.
template <int B>
__attribute__((always_inline)) inline void stepColumnsOf(__m128i* cols) {
  if constexpr (B > 1) {
    // Four rounds of interleaving vectors k and k + B / 2 leave byte k of the steps in vector k.
    for (int round = 0; round < 4; ++round) {
      __m128i next[B];
      for (int k = 0; k < B / 2; ++k) {
        next[2 * k] = _mm_unpacklo_epi8(cols[k], cols[k + B / 2]);
        next[2 * k + 1] = _mm_unpackhi_epi8(cols[k], cols[k + B / 2]);
      }
      for (int k = 0; k < B; ++k) cols[k] = next[k];
    }
  }
}
// The sixteen steps from p, loaded; asks the memory for the bytes 2 KiB on.
template <int B>
__attribute__((always_inline)) inline void loadSteps(const uint8_t* p, __m128i* cols) {
  for (int k = 0; k < B; k += 4) _mm_prefetch((const char*)p + 16 * k + 2048, _MM_HINT_T0);
  for (int k = 0; k < B; ++k) cols[k] = _mm_loadu_si128((const __m128i*)(p + 16 * k));
}
// Byte k of sixteen steps of B bytes from p, in step order, into cols[k].
template <int B>
__attribute__((always_inline)) inline void stepColumns(const uint8_t* p, __m128i* cols) {
  loadSteps<B>(p, cols);
  stepColumnsOf<B>(cols);
}

// Steps from p in blocks of 16 G, then of sixteen, n at most; the steps done. With Flip, flip holds
// 0xFF for each step whose levels are negated (every code bit inverted), from the first step on.
// G blocks side by side keep the lookups of one block from waiting on the shuffles of the next;
// wide steps hold fewer, to stay within the vector registers.
template <PlaneLayout P, const LevelTable& T, bool Flip, int G = (P.nchan > 16 ? 1 : P.bytes >= 8 ? 2 : 4)>
int64_t planeSteps(const uint8_t* p, int64_t n, float* const* out, int64_t o, const uint8_t* flip) {
  static_assert(planesFit(P));
  constexpr int B = P.bytes;
  float* oc[P.nchan];
  for (int c = 0; c < P.nchan; ++c) oc[c] = out[c];
  int64_t done = 0;
  for (; done + 16 * G <= n; done += 16 * G, p += 16 * B * G, o += 16 * P.q * G) {
    __m128i cols[G][B];
    for (int g = 0; g < G; ++g) stepColumns<B>(p + 16 * B * g, cols[g]);
    // Inverting a step's bits inverts the codes of all its samples.
    if constexpr (Flip)
      for (int g = 0; g < G; ++g) {
        const __m128i f = _mm_loadu_si128((const __m128i*)(flip + done + 16 * g));
        for (int k = 0; k < B; ++k) cols[g][k] = _mm_xor_si128(cols[g][k], f);
      }
    planeChannels<P, T, G, 0>(cols, oc, o);
  }
  if constexpr (G > 1)
    if (done + 16 <= n) done += planeSteps<P, T, Flip, 1>(p, n - done, out, o, Flip ? flip + done : nullptr);
  return done;
}

// The bit planes of a layout of instants of one to two bytes' worth of one- and two-bit channels.
constexpr PlaneLayout planesOf(const ByteLayout& L) {
  PlaneLayout P;
  P.nbit = L.nbit;
  P.nchan = L.nout;
  P.q = L.q;
  P.bytes = L.read;
  for (int c = 0; c < L.nout && c * L.q < 64; ++c)
    for (int k = 0; k < L.q && c * L.q + k < 64; ++k) {
      P.lo[c * L.q + k] = L.pos[k * L.nout + c];
      P.hi[c * L.q + k] = L.pos[k * L.nout + c] + 1;
    }
  return P;
}
// Two-bit fields of one-byte steps that hold whole channels, one sample each of four channels or
// two samples each of two: a few bit swaps inside the bytes put each code's two bits next to one
// another, low bit first, and a transpose of the fields across four steps (or of the half bytes
// across two) leaves bytes of one channel's four samples in time order, each the index of four
// levels. The indices are widened to table offsets and set aside; the lookups of a block come a
// few blocks later, when the offsets' stores have long reached the cache and their loads no
// longer wait on them (offsets taken out of vector registers one by one cost more than a load).
struct FieldPlan {
  bool ok = false;
  int swaps = 0;  // 1: the bits under `mask` trade places with those `delta` above them
  int delta = 0;
  int mask = 0;
  int chan[4] = {};  // channel of slot i of the byte once the fields are in place
};

constexpr int swapped(int bit, int delta, int mask) {
  if ((mask >> bit) & 1) return bit + delta;
  if (bit >= delta && ((mask >> (bit - delta)) & 1)) return bit - delta;
  return bit;
}

constexpr FieldPlan fieldPlanWith(const PlaneLayout& P, int swaps, int delta, int mask) {
  FieldPlan F;
  if (P.nbit != 2 || !(P.q == 1 || P.q == 2) || P.bytes != 1 || P.nchan * P.q != 4) return F;
  F.swaps = swaps;
  F.delta = delta;
  F.mask = mask;
  auto place = [&](int bit) { return swaps ? swapped(bit, delta, mask) : bit; };
  bool taken[4] = {};
  for (int c = 0; c < P.nchan; ++c) {
    const int lo = place(P.lo[c * P.q]);
    for (int u = 0; u < P.q; ++u)
      if (place(P.lo[c * P.q + u]) != lo + 2 * u || place(P.hi[c * P.q + u]) != lo + 2 * u + 1) return F;
    if (lo % (2 * P.q) != 0) return F;
    const int slot = lo / (2 * P.q);
    if (taken[slot]) return F;
    taken[slot] = true;
    F.chan[slot] = c;
  }
  F.ok = true;
  return F;
}

constexpr FieldPlan fieldPlanOf(const PlaneLayout& P) {
  const int candidates[3][3] = {{0, 0, 0}, {1, 1, 0x22}, {1, 3, 0x0A}};
  for (const auto& c : candidates) {
    const FieldPlan F = fieldPlanWith(P, c[0], c[1], c[2]);
    if (F.ok) return F;
  }
  return FieldPlan{};
}

template <int Q>
__attribute__((always_inline)) inline __m128i transposeFields(__m128i v) {
  if constexpr (Q == 1)
    return swapBits<12>(swapBits<6>(v, _mm_set1_epi32(0x00CC00CC)), _mm_set1_epi32(0x0000F0F0));
  else
    return swapBits<4>(v, _mm_set1_epi16(0x00F0));
}

// Lookup J of a block of sixteen steps: entry e of slot `slot`, whose offset is byte
// e * (4 / q) + slot of the block's transposed bytes.
template <PlaneLayout P, FieldPlan F, int J>
__attribute__((always_inline)) inline void fieldLookup(const uint16_t* off, const char* base, float* const* oc,
                                                       int64_t o) {
  constexpr int per = 4 / P.q, E = 16 / per, slot = J / E, e = J % E;
  _mm_storeu_ps(oc[F.chan[slot]] + o + 4 * e,
                _mm_loadu_ps(reinterpret_cast<const float*>(base + off[e * per + slot])));
}
template <PlaneLayout P, FieldPlan F, int... J>
__attribute__((always_inline)) inline void fieldLookups(const uint16_t* off, const char* base, float* const* oc,
                                                        int64_t o, std::integer_sequence<int, J...>) {
  (fieldLookup<P, F, J>(off, base, oc, o), ...);
}

// Steps from p in blocks of sixteen, n at most; the steps done. With Flip, flip holds 0xFF for
// each step whose codes are inverted, from the first step on.
template <PlaneLayout P, const LevelTable& T, bool Flip>
int64_t fieldSteps(const uint8_t* p, int64_t n, float* const* out, int64_t o, const uint8_t* flip) {
  constexpr FieldPlan F = fieldPlanOf(P);
  static_assert(F.ok);
  constexpr int D = 16;  // blocks between the offsets' stores and their loads
  const char* base = reinterpret_cast<const char*>(kByteTables<packedLayout(2, 1, Blank::None), T>.v[0]);
  float* oc[P.nchan];
  for (int c = 0; c < P.nchan; ++c) oc[c] = out[c] + o;
  alignas(16) uint16_t ring[D][16];
  auto offsets = [&](int64_t b, uint16_t* to) __attribute__((always_inline)) {
    const __m128i zero = _mm_setzero_si128();
    if (b % 8 == 0) _mm_prefetch((const char*)p + 16 * b + 2048, _MM_HINT_T0);
    __m128i v = _mm_loadu_si128((const __m128i*)(p + 16 * b));
    if constexpr (F.swaps) v = swapBits<F.delta>(v, _mm_set1_epi8((char)F.mask));
    v = transposeFields<P.q>(v);
    if constexpr (Flip) v = _mm_xor_si128(v, transposeFields<P.q>(_mm_loadu_si128((const __m128i*)(flip + 16 * b))));
    _mm_store_si128((__m128i*)to, _mm_slli_epi16(_mm_unpacklo_epi8(v, zero), 4));
    _mm_store_si128((__m128i*)(to + 8), _mm_slli_epi16(_mm_unpackhi_epi8(v, zero), 4));
  };
  const int64_t blocks = n / 16;
  for (int64_t b = 0; b < D && b < blocks; ++b) offsets(b, ring[b]);
  int64_t b = 0;
  for (; b + D < blocks; ++b) {
    fieldLookups<P, F>(ring[b % D], base, oc, 16 * P.q * b, std::make_integer_sequence<int, 16>());
    offsets(b + D, ring[b % D]);
  }
  for (; b < blocks; ++b)
    fieldLookups<P, F>(ring[b % D], base, oc, 16 * P.q * b, std::make_integer_sequence<int, 16>());
  return 16 * blocks;
}

// Instants of two bytes and more gain from bit planes (the transposed table entries of eight
// two-bit channels fall behind a plain table); a byte's worth does as well through its entries.
constexpr bool byteLayoutByPlanes(const ByteLayout& L) {
  return L.nbit <= 2 && L.q == 1 && L.read >= 2 && L.nout * L.q <= 64 && planesFit(planesOf(L));
}

// Table entries of four steps at a time; the steps done.
template <ByteLayout L, const LevelTable& T>
int64_t entrySteps(const uint8_t* p, int32_t stride, int64_t n, float* const* out, int64_t o) {
  float* oc[L.nout];
  for (int c = 0; c < L.nout; ++c) oc[c] = out[c];
  int64_t done = 0;
  for (; done + 4 <= n; done += 4, p += 4 * (int64_t)stride, o += 4 * L.q) entryBytes<L, T, 0>(p, stride, oc, o);
  return done;
}

// SSE2 path: whole blocks of the n steps; the steps done.
template <ByteLayout L, const LevelTable& T>
int64_t sse2Steps(const uint8_t* p, int32_t stride, int64_t n, float* const* out, int64_t o) {
  if constexpr (bytesByArithmetic<L, T>()) {
    return stride == L.read ? sse2Bytes<L, T>(p, n, out, o) : 0;
  } else if constexpr (fieldPlanOf(planesOf(L)).ok) {
    return stride == L.read ? fieldSteps<planesOf(L), T, false>(p, n, out, o, nullptr) : 0;
  } else {
    int64_t done = 0;
    if constexpr (byteLayoutByPlanes(L))
      if (stride == L.read) done = planeSteps<planesOf(L), T, false>(p, n, out, o, nullptr);
    if constexpr (entriesHoldWholeChannels(L))
      done += entrySteps<L, T>(p + done * stride, stride, n - done, out, o + done * L.q);
    return done;
  }
}

#endif

// n steps of layout L from p on the given path; room is the number of bytes from p on that may
// be read.
template <ByteLayout L, const LevelTable& T>
inline void convertSteps(const uint8_t* p, int32_t stride, int64_t n, float* const* out, int64_t o, int64_t room,
                         int path) {
  int64_t done = 0;
#if STREAMS_VECTOR
  // Whole bytes by arithmetic: the SSE2 loop, with its prefetching, keeps up with the memory better.
  if (path >= MK5_UNPACK_AVX2 && !(bytesByArithmetic<L, T>() && L.stride == L.read))
    done = vectorSteps<L, T>(p, stride, n, out, o, room);
  if (path >= MK5_UNPACK_SSE2)
    done += sse2Steps<L, T>(p + done * stride, stride, n - done, out, o + done * L.q);
#else
  (void)path;
  (void)room;
#endif
  tableSteps<L, T>(p + done * stride, stride, n - done, out, o + done * L.q);
}

inline int zoneShift(const mark5_stream* ms) {
  int s = ms->blankzoneshift;
  return s < 0 ? 0 : s > 30 ? 30 : s;
}

inline int64_t stepsToReach(int64_t from, int64_t to, int64_t stride) { return (to - from + stride - 1) / stride; }

// The run of steps from byte i (stride bytes apart, at most n) that share the validity of step i.
template <Blank B>
inline int64_t sameValidity(const mark5_stream* ms, int64_t i, int64_t stride, int64_t n, bool* valid) {
  if constexpr (B == Blank::None) {
    *valid = true;
    return n;
  } else {
    int64_t lo, hi, end = INT64_MAX;
    if constexpr (B == Blank::ToEnd) {
      lo = 0;
      hi = ms->validend[0];
    } else if constexpr (B == Blank::FirstZone) {
      lo = ms->validstart[0];
      hi = ms->validend[0];
    } else {
      const int shift = zoneShift(ms);
      int64_t z = i >> shift;
      if (z >= MK5_ZONES) {
        *valid = false;
        return n;
      }
      lo = ms->validstart[z];
      hi = ms->validend[z];
      end = (z + 1) << shift;
    }
    int64_t k;
    if (i < lo) {
      *valid = false;
      k = stepsToReach(i, lo < end ? lo : end, stride);
    } else if (i < hi) {
      *valid = true;
      k = stepsToReach(i, hi < end ? hi : end, stride);
    } else {
      *valid = false;
      k = end == INT64_MAX ? n : stepsToReach(i, end, stride);
    }
    return k < 1 ? 1 : k < n ? k : n;
  }
}

inline void zeroSamples(float* const* out, int nout, int64_t o, int64_t count) {
  for (int c = 0; c < nout; ++c) memset(out[c] + o, 0, sizeof(float) * (size_t)count);
}

inline bool decodeCanStart(const mark5_stream* ms, int32_t nsamp, float** data, int q, int read) {
  return ms && data && ms->payload && nsamp >= 0 && nsamp % q == 0 && ms->readpos >= 0 &&
         ms->readpos <= ms->payloadsize - read;
}

// advance_frame for a decoder: a blanked frame is decoded as such; the end of the data or a time
// jump stop the call.
enum class Advance { Ok, End, Jump };
inline Advance nextFrame(mark5_stream* ms) {
  int32_t r = advance_frame(ms);
  if (r == MK5_JUMP) return Advance::Jump;
  return r >= 0 || r == MK5_BLANKED ? Advance::Ok : Advance::End;
}

// A decode call whose stream could not go on: it keeps its samples when it has them all and the
// stream stopped at a time jump (whose -1 the next call gives) or at the end of data that is
// decoded to its last frame; otherwise -1.
inline bool keepsSamples(mark5_stream* ms, Advance a, bool done, bool keepAtEnd) {
  if (done && (a == Advance::Jump || keepAtEnd || (ms->window && ms->find_frame))) {
    ms->readpos = 0;
    return true;
  }
  ms->jumped = 0;
  return false;
}

// The -1 of a time jump that the last call stopped at with all its samples.
inline bool jumpPending(mark5_stream* ms) {
  if (!ms || !ms->jumped) return false;
  ms->jumped = 0;
  return true;
}

template <ByteLayout L, const LevelTable& T>
int32_t decodeBytes(mark5_stream* ms, int32_t nsamp, float** data) {
  if (jumpPending(ms) || !decodeCanStart(ms, nsamp, data, L.q, L.read)) return -1;
  const int64_t stride = L.stride ? L.stride : (int64_t)ms->decimation * L.runBits / 8;
  if (stride <= 0 || stride > ms->payloadsize) return -1;
  float* out[L.nout];
  for (int c = 0; c < L.nout; ++c) out[c] = data[c];
  const int path = usePath();
  int64_t i = ms->readpos, o = 0, blanked = 0;
  while (o < nsamp) {
    const uint8_t* p = ms->payload;
    const int64_t size = ms->payloadsize;
    const int64_t left = (size - L.read - i) / stride + 1;  // steps until the payload ends
    const int64_t want = (nsamp - o) / L.q;
    const int64_t n = left < want ? left : want;
    for (int64_t done = 0; done < n;) {
      bool valid = true;
      const int64_t k = sameValidity<L.blank>(ms, i, stride, n - done, &valid);
      if (valid) {
        convertSteps<L, T>(p + i, (int32_t)stride, k, out, o, size - i, path);
      } else {
        zeroSamples(out, L.nout, o, k * L.q);
        blanked += k;
      }
      done += k;
      i += k * stride;
      o += k * L.q;
    }
    if (n == left) {
      if (const Advance a = nextFrame(ms); a != Advance::Ok)
        return keepsSamples(ms, a, o == nsamp, L.keepIfDone) ? (int32_t)(nsamp - blanked * L.q) : -1;
      i = 0;
      if (!ms->payload || ms->payloadsize < L.read) return -1;
    }
  }
  ms->readpos = (int32_t)i;
  return (int32_t)(nsamp - blanked * L.q);
}

// A decoder with what its layout gives: samples per channel per step, bytes per step.
struct ByteDecoder {
  DecodeFn fn = nullptr;
  int q = 1;
  int stride = 1;
};
template <ByteLayout L, const LevelTable& T>
constexpr ByteDecoder byteDecoder() {
  return {&decodeBytes<L, T>, L.q, L.stride};
}

}  // namespace streams
