#include "unpack/TrackUnpack.h"

#include <array>
#include <cstdio>
#include <utility>

#include "core/FormatSupport.h"
#include "formats/StreamFormats.h"

namespace streams {

namespace {

// Samples of one bit-time: sample k of channel c at slot c * q + k; its sign bit (or only bit)
// on track spos, its magnitude bit on track mpos.
struct TrackLayout {
  int nbit = 1;
  int nchan = 1;
  int q = 1;      // samples per channel taken from a bit-time
  int bytes = 1;  // bytes of a bit-time
  int step = 1;   // bit-times per iteration; 0: decimation / fanout at run time
  int fanout = 1;
  int spos[64] = {};
  int mpos[64] = {};
  constexpr int slots() const { return nchan * q; }
};

// With 32 and 64 tracks the logical tracks of each group of 32 lie on the even physical tracks
// first, then on the odd ones.
constexpr int physicalTrack(int logical, int ntrack) {
  if (ntrack <= 16) return logical;
  int g = logical / 32, l = logical % 32;
  return 32 * g + (l < 16 ? 2 * l : 2 * (l - 16) + 1);
}

struct Selection {
  int dclass, nbit, ntrack, fanout;
};
constexpr Selection selectionOf(int index) {
  int r = index % 42, t = r % 21;
  return {index / 42, r / 21 + 1, 1 << (t / 3), 1 << (t % 3)};
}
constexpr bool hasUnpacker(int index) {
  Selection s = selectionOf(index);
  return index >= 0 && index < 126 && s.fanout <= 4 && s.ntrack >= s.nbit * s.fanout;
}

constexpr TrackLayout trackLayout(int index) {
  Selection s = selectionOf(index);
  TrackLayout L;
  L.nbit = s.nbit;
  L.fanout = s.fanout;
  L.nchan = s.ntrack / (s.nbit * s.fanout);
  L.bytes = s.ntrack >= 8 ? s.ntrack / 8 : 1;
  int taken[4] = {0, 1, 2, 3};
  if (s.dclass == 0) {
    L.q = s.fanout;
  } else if (s.dclass == 1) {
    L.q = s.fanout == 4 ? 2 : 1;
    taken[1] = 2;
    L.step = s.fanout == 1 ? 2 : 1;
  } else {
    L.q = 1;
    L.step = 0;
  }
  const int F = s.fanout;
  for (int c = 0; c < L.nchan; ++c)
    for (int k = 0; k < L.q; ++k) {
      int u = taken[k];
      if (s.nbit == 1) {
        L.spos[c * L.q + k] = physicalTrack(F * c + u, s.ntrack);
      } else {
        L.spos[c * L.q + k] = physicalTrack(2 * F * c + u, s.ntrack);
        L.mpos[c * L.q + k] = physicalTrack(2 * F * c + F + u, s.ntrack);
      }
    }
  return L;
}

// The table path first gathers the bits of each slot next to one another, slot n at bits
// n * nbit on (one lookup per byte of the bit-time), and then looks up each byte of that word
// for the levels of all its slots.
template <TrackLayout L>
constexpr bool slotsInPlace() {
  for (int n = 0; n < L.slots(); ++n)
    if (L.spos[n] != n * L.nbit || (L.nbit == 2 && L.mpos[n] != n * L.nbit + 1)) return false;
  return true;
}

template <TrackLayout L>
struct Regroup {
  uint64_t r[L.bytes][256];
};
template <TrackLayout L>
constexpr Regroup<L> makeRegroup() {
  Regroup<L> g{};
  auto place = [&g](int track, int to) {
    for (int b = 0; b < 256; ++b)
      if ((b >> (track % 8)) & 1) g.r[track / 8][b] |= uint64_t(1) << to;
  };
  for (int n = 0; n < L.slots(); ++n) {
    place(L.spos[n], n * L.nbit);
    if (L.nbit == 2) place(L.mpos[n], n * L.nbit + 1);
  }
  return g;
}
template <TrackLayout L>
inline constexpr Regroup<L> kRegroup = makeRegroup<L>();

// Levels of the slots of a byte, plain and negated by the modulation.
struct SlotLevels {
  float one[2][256][8];
  float two[2][256][4];
};
constexpr SlotLevels makeSlotLevels() {
  SlotLevels t{};
  for (int h = 0; h < 2; ++h)
    for (int b = 0; b < 256; ++b) {
      for (int i = 0; i < 8; ++i) t.one[h][b][i] = (h ? kSign1Negated : kSign1).v[(b >> i) & 1];
      for (int i = 0; i < 4; ++i) t.two[h][b][i] = (h ? kSignMag2Negated : kSignMag2).v[(b >> (2 * i)) & 3];
    }
  return t;
}
constexpr SlotLevels kSlotLevels = makeSlotLevels();

template <int R>
inline uint64_t loadLE(const uint8_t* p) {
  uint64_t w = 0;
  for (int k = 0; k < R; ++k) w |= (uint64_t)p[k] << (8 * k);
  return w;
}

// n iterations from bit-time s of the payload p, a bit-times apart; outputs from o on.
template <TrackLayout L, bool Modulated>
void tableBitTimes(const uint8_t* p, int32_t s, int32_t a, int64_t n, float* const* out, int64_t o) {
  constexpr int per = 8 / L.nbit, cbytes = (L.slots() * L.nbit + 7) / 8;
  const int32_t* modulation = Modulated ? mark5_format_vlba_modulation() : nullptr;
  for (int64_t it = 0; it < n; ++it, s += a, o += L.q) {
    const uint8_t* bt = p + (int64_t)s * L.bytes;
    uint64_t w;
    if constexpr (slotsInPlace<L>()) {
      w = loadLE<L.bytes>(bt);
    } else {
      w = 0;
      for (int k = 0; k < L.bytes; ++k) w |= kRegroup<L>.r[k][bt[k]];
    }
    const int h = Modulated && modulation[s] ? 1 : 0;
    for (int cb = 0; cb < cbytes; ++cb) {
      const float* e =
          L.nbit == 1 ? kSlotLevels.one[h][(w >> (8 * cb)) & 255] : kSlotLevels.two[h][(w >> (8 * cb)) & 255];
      for (int m = 0; m < per; ++m) {
        const int slot = cb * per + m;
        if (slot < L.slots()) out[slot / L.q][o + slot % L.q] = e[m];
      }
    }
  }
}

#if STREAMS_VECTOR

// SSE2 path: four bit-times, a bit-times apart, at a time. Each byte of a bit-time's gathered
// word holds whole channels, and its entry of slot levels holds their samples channel by channel.
template <TrackLayout L, bool Modulated, int CB>
__attribute__((always_inline)) inline void slotBytes(const uint64_t* w, const int* h, float* const* out, int64_t o) {
  constexpr int per = 8 / L.nbit, cbytes = (L.slots() * L.nbit + 7) / 8;
  if constexpr (CB < cbytes) {
    constexpr int slots = L.slots() - CB * per < per ? L.slots() - CB * per : per;
    const float* e[4];
    for (int i = 0; i < 4; ++i) {
      const int b = (int)((w[i] >> (8 * CB)) & 255);
      e[i] = L.nbit == 1 ? kSlotLevels.one[h[i]][b] : kSlotLevels.two[h[i]][b];
    }
    entryBlock<L.q, slots / L.q>(e, out + CB * per / L.q, o);
    slotBytes<L, Modulated, CB + 1>(w, h, out, o);
  }
}

template <TrackLayout L, bool Modulated>
int64_t sse2BitTimes(const uint8_t* p, int32_t s, int32_t a, int64_t n, float* const* out, int64_t o) {
  static_assert((8 / L.nbit) % L.q == 0, "a byte of slots holds whole channels");
  const int32_t* modulation = Modulated ? mark5_format_vlba_modulation() : nullptr;
  float* oc[L.nchan];
  for (int c = 0; c < L.nchan; ++c) oc[c] = out[c];
  int64_t done = 0;
  for (; done + 4 <= n; done += 4, s += 4 * a, o += 4 * L.q) {
    uint64_t w[4];
    int h[4];
    for (int i = 0; i < 4; ++i) {
      const uint8_t* bt = p + (int64_t)(s + i * a) * L.bytes;
      if constexpr (slotsInPlace<L>()) {
        w[i] = loadLE<L.bytes>(bt);
      } else {
        w[i] = 0;
        for (int k = 0; k < L.bytes; ++k) w[i] |= kRegroup<L>.r[k][bt[k]];
      }
      h[i] = Modulated && modulation[s + i * a] ? 1 : 0;
    }
    slotBytes<L, Modulated, 0>(w, h, oc, o);
  }
  return done;
}

// Vector path for consecutive bit-times, eight at a time. The bit-times' words are first turned
// into a few words in which the two bits of every sample sit side by side (sign bit in place, the
// magnitude bit shifted down next to it), one word for each group of channels whose bits do not
// meet; each channel's codes then take one shift and one mask, eight samples at a time. Where the
// sign tracks of one channel's samples lie next to one another (fanout on up to 16 tracks) each
// bit is taken by a shift of its own.
template <TrackLayout L>
struct TrackVector {
  int d = 1;           // magnitude track less sign track
  bool apart = false;  // the two bits of a sample are taken apart
  int words = 0;       // words built for each block
  int half[8] = {};    // of the bit-time (tracks 0-31 or 32-63) a word comes from
  uint32_t signs[8] = {}, mags[8] = {};
  int word[64] = {};           // of each channel
  int32_t shift[64][8] = {};   // of each lane of a channel's vector
  int32_t mshift[64][8] = {};  // of the magnitude bits, taken apart, to bit 1
  int32_t lane[4][8] = {};     // bit-time of each lane of a channel's vector g
};
template <TrackLayout L>
constexpr TrackVector<L> makeTrackVector() {
  TrackVector<L> t;
  if (L.nbit == 2) t.d = L.mpos[0] - L.spos[0];
  for (int c = 0; c < L.nchan; ++c) {
    uint32_t s = 0;
    for (int k = 0; k < L.q; ++k) s |= 1u << (L.spos[c * L.q + k] % 32);
    if (L.nbit == 2 && (s & (s << 1))) t.apart = true;
  }
  for (int c = 0; c < L.nchan; ++c) {
    const int h = L.spos[c * L.q] >= 32 ? 1 : 0;
    uint32_t bits = 0;
    for (int k = 0; k < L.q; ++k) {
      const int sp = L.spos[c * L.q + k] - 32 * h;
      bits |= 1u << sp;
      if (L.nbit == 2) bits |= 2u << sp;
    }
    int w = 0;
    while (w < t.words && (t.half[w] != h || ((t.signs[w] | t.mags[w]) & bits))) ++w;
    if (w == t.words) t.half[t.words++] = h;
    for (int k = 0; k < L.q; ++k) {
      const int sp = L.spos[c * L.q + k] - 32 * h;
      t.signs[w] |= 1u << sp;
      if (L.nbit == 2) t.mags[w] |= 2u << sp;
    }
    if (L.nbit == 1 || t.apart) t.signs[w] = t.mags[w] = 0;  // then the words are the bit-times' own
    t.word[c] = w;
    for (int l = 0; l < 8; ++l) {
      t.shift[c][l] = L.spos[c * L.q + l % L.q] - 32 * h;
      t.mshift[c][l] = L.mpos[c * L.q + l % L.q] - 32 * h - 1;
    }
  }
  for (int g = 0; g < L.q; ++g)
    for (int l = 0; l < 8; ++l) t.lane[g][l] = g * (8 / L.q) + l / L.q;
  return t;
}
template <TrackLayout L>
inline constexpr TrackVector<L> kTrackVector = makeTrackVector<L>();

constexpr bool constantPairDistance(const TrackLayout& L) {
  for (int n = 0; n < L.slots(); ++n)
    if (L.nbit == 2 && L.mpos[n] - L.spos[n] != L.mpos[0] - L.spos[0]) return false;
  return L.nbit == 1 || L.mpos[0] > L.spos[0];
}

// Sign masks of the modulation, one per bit-time.
const uint32_t* modulationSigns() {
  static const std::array<uint32_t, kBitTimes> signs = [] {
    std::array<uint32_t, kBitTimes> m{};
    const int32_t* mod = mark5_format_vlba_modulation();
    for (int s = 0; s < kBitTimes; ++s) m[s] = mod[s] ? 0x80000000u : 0u;
    return m;
  }();
  return signs.data();
}

// Bit planes of a track layout: a sample's sign bit is the low bit of its code.
template <TrackLayout L>
constexpr PlaneLayout trackPlanes() {
  PlaneLayout P;
  P.nbit = L.nbit;
  P.nchan = L.nchan;
  P.q = L.q;
  P.bytes = L.bytes;
  for (int n = 0; n < L.slots(); ++n) {
    P.lo[n] = L.spos[n];
    P.hi[n] = L.mpos[n];
  }
  return P;
}

// 0xFF for each bit-time whose levels the modulation negates.
const uint8_t* modulationFlips() {
  static const std::array<uint8_t, kBitTimes> flips = [] {
    std::array<uint8_t, kBitTimes> m{};
    const int32_t* mod = mark5_format_vlba_modulation();
    for (int s = 0; s < kBitTimes; ++s) m[s] = mod[s] ? 0xFF : 0;
    return m;
  }();
  return flips.data();
}

// Two-bit samples, four or two of a channel in a bit-time, their sign bits in one byte of the
// bit-time and their magnitude bits in one: for sixteen bit-times at a time, the bits of each
// channel are moved by shifts and masks into code bytes (sign + 2 * magnitude of its four
// samples from the lowest bits up), each of which picks four levels from a 256-entry table. Four
// samples a bit-time make a code byte of each bit-time; two make one of each pair of bit-times,
// in the low byte of the pair's 16-bit lane, the later bit-time's codes shifted down from the
// high byte.
struct CodeTerm {
  int from = 0;   // 0 the sign byte, 1 the magnitude byte
  int shift = 0;  // left, negative for right
  int mask = 0;
};
struct CodePlan {
  bool ok = false;
  int q = 4;
  int sbyte[16] = {}, mbyte[16] = {};
  int terms[16] = {};
  CodeTerm term[16][8] = {};
};
template <TrackLayout L>
constexpr CodePlan makeCodePlan() {
  CodePlan P;
  if (L.nbit != 2 || !(L.q == 4 || L.q == 2) || L.nchan > 16) return P;
  const int Q = L.q;
  P.q = Q;
  for (int c = 0; c < L.nchan; ++c) {
    P.sbyte[c] = L.spos[Q * c] / 8;
    P.mbyte[c] = L.mpos[Q * c] / 8;
    for (int j = 0; j < Q; ++j) {
      if (L.spos[Q * c + j] / 8 != P.sbyte[c] || L.mpos[Q * c + j] / 8 != P.mbyte[c]) return P;
      // With two samples, h is the bit-time of the pair: its bits stand 8 h higher in the lane.
      for (int h = 0; h < 4 / Q; ++h)
        for (int from = 0; from < 2; ++from) {
          const int pos = (from ? L.mpos[Q * c + j] : L.spos[Q * c + j]) % 8 + 8 * h;
          const int to = 2 * Q * h + 2 * j + from;
          int t = 0;
          while (t < P.terms[c] && (P.term[c][t].from != from || P.term[c][t].shift != to - pos)) ++t;
          if (t == P.terms[c]) P.term[c][P.terms[c]++] = {from, to - pos, 0};
          P.term[c][t].mask |= 1 << to;
        }
    }
  }
  P.ok = true;
  return P;
}
template <TrackLayout L>
inline constexpr CodePlan kCodePlan = makeCodePlan<L>();

template <CodeTerm T, int Q>
__attribute__((always_inline)) inline __m128i codeTerm(__m128i s, __m128i m) {
  const __m128i x = T.from ? m : s;
  const __m128i y = T.shift > 0 ? _mm_slli_epi16(x, T.shift) : T.shift < 0 ? _mm_srli_epi16(x, -T.shift) : x;
  return _mm_and_si128(y, Q == 4 ? _mm_set1_epi8((char)T.mask) : _mm_set1_epi16((short)T.mask));
}

template <TrackLayout L, int C, int... I>
__attribute__((always_inline)) inline __m128i codeBytes(const __m128i* cols, std::integer_sequence<int, I...>) {
  constexpr const CodePlan& P = kCodePlan<L>;
  const __m128i s = cols[P.sbyte[C]], m = cols[P.mbyte[C]];
  return (_mm_setzero_si128() | ... | codeTerm<P.term[C][I], P.q>(s, m));
}

template <TrackLayout L, bool Modulated, int C>
__attribute__((always_inline)) inline void codeChannels(const __m128i* cols, __m128i flips, float* const* out,
                                                        int64_t o) {
  if constexpr (C < L.nchan) {
    constexpr const auto& levels = kByteTables<packedLayout(2, 1, Blank::None), kSignMag2>.v[0];
    __m128i codes = codeBytes<L, C>(cols, std::make_integer_sequence<int, kCodePlan<L>.terms[C]>());
    if constexpr (Modulated) codes = _mm_xor_si128(codes, flips);
    const uint64_t half[2] = {(uint64_t)_mm_cvtsi128_si64(codes),
                              (uint64_t)_mm_cvtsi128_si64(_mm_unpackhi_epi64(codes, codes))};
    float* to = out[C] + o;
    if constexpr (L.q == 4)
      for (int t = 0; t < 16; ++t) _mm_storeu_ps(to + 4 * t, _mm_loadu_ps(levels[(half[t / 8] >> (8 * (t % 8))) & 255]));
    else
      for (int t = 0; t < 8; ++t) _mm_storeu_ps(to + 4 * t, _mm_loadu_ps(levels[(half[t / 4] >> (16 * (t % 4))) & 255]));
    codeChannels<L, Modulated, C + 1>(cols, flips, out, o);
  }
}

template <TrackLayout L, bool Modulated>
int64_t codeBitTimes(const uint8_t* p, int32_t s, int64_t n, float* const* out, int64_t o) {
  float* oc[L.nchan];
  for (int c = 0; c < L.nchan; ++c) oc[c] = out[c];
  const uint8_t* flip = Modulated ? modulationFlips() + s : nullptr;
  p += (int64_t)s * L.bytes;
  int64_t done = 0;
  for (; done + 16 <= n; done += 16, p += 16 * L.bytes, o += 16 * L.q) {
    __m128i cols[L.bytes];
    stepColumns<L.bytes>(p, cols);
    __m128i flips = Modulated ? _mm_loadu_si128((const __m128i*)(flip + done)) : _mm_setzero_si128();
    // Pairs of bit-times: the low half of each code byte is the earlier one's.
    if constexpr (Modulated && L.q == 2)
      flips = _mm_or_si128(_mm_and_si128(flips, _mm_set1_epi16(0x0F)),
                           _mm_and_si128(_mm_srli_epi16(flips, 4), _mm_set1_epi16(0xF0)));
    codeChannels<L, Modulated, 0>(cols, flips, oc, o);
  }
  return done;
}

// Consecutive bit-times from s by two-bit fields, code bytes or bit planes, sixteen at a time; the
// bit-times done.
template <TrackLayout L, bool Modulated>
int64_t planeBitTimes(const uint8_t* p, int32_t s, int64_t n, float* const* out, int64_t o) {
  constexpr const LevelTable& T = L.nbit == 1 ? kSign1 : kSignMag2;
  if constexpr (fieldPlanOf(trackPlanes<L>()).ok) {
    return fieldSteps<trackPlanes<L>(), T, Modulated>(p + (int64_t)s * L.bytes, n, out, o,
                                                      Modulated ? modulationFlips() + s : nullptr);
  } else if constexpr (kCodePlan<L>.ok && (L.bytes == 1 || L.bytes == 2 || L.bytes == 4 || L.bytes == 8)) {
    return codeBitTimes<L, Modulated>(p, s, n, out, o);
  } else if constexpr (planesFit(trackPlanes<L>())) {
    return planeSteps<trackPlanes<L>(), T, Modulated>(p + (int64_t)s * L.bytes, n, out, o,
                                                      Modulated ? modulationFlips() + s : nullptr);
  } else {
    return 0;
  }
}

#define STREAMS_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

// Vector g of eight samples of channels C on from the words z.
template <TrackLayout L, bool Modulated, int C>
STREAMS_AVX2_INLINE void trackChannels(const __m256i* z, __m256i sign, int g, float* const* out, int64_t o) {
  if constexpr (C < L.nchan) {
    constexpr const TrackVector<L>& T = kTrackVector<L>;
    const __m256i w = z[T.word[C]];
    __m256i code;
    if constexpr (T.apart) {
      const __m256i s = _mm256_srlv_epi32(w, _mm256_loadu_si256((const __m256i*)T.shift[C]));
      const __m256i m = _mm256_srlv_epi32(w, _mm256_loadu_si256((const __m256i*)T.mshift[C]));
      code = _mm256_or_si256(_mm256_and_si256(s, _mm256_set1_epi32(1)), _mm256_and_si256(m, _mm256_set1_epi32(2)));
    } else {
      __m256i sh;
      if constexpr (L.q == 1)
        sh = _mm256_srli_epi32(w, T.shift[C][0]);
      else
        sh = _mm256_srlv_epi32(w, _mm256_loadu_si256((const __m256i*)T.shift[C]));
      code = _mm256_and_si256(sh, _mm256_set1_epi32((1 << L.nbit) - 1));
    }
    __m256 v = _mm256_permutevar8x32_ps(_mm256_loadu_ps(L.nbit == 1 ? kSign1.v : kSignMag2.v), code);
    if constexpr (Modulated) v = _mm256_xor_ps(v, _mm256_castsi256_ps(sign));
    _mm256_storeu_ps(out[C] + o + 8 * g, v);
    trackChannels<L, Modulated, C + 1>(z, sign, g, out, o);
  }
}

template <TrackLayout L, bool Modulated>
__attribute__((target("avx2"))) int64_t vectorBitTimes(const uint8_t* p, int32_t s, int64_t n, float* const* out,
                                                       int64_t o) {
  static_assert(constantPairDistance(L));
  constexpr const TrackVector<L>& T = kTrackVector<L>;
  float* oc[L.nchan];
  for (int c = 0; c < L.nchan; ++c) oc[c] = out[c];
  const uint32_t* signs = Modulated ? modulationSigns() : nullptr;
  int64_t done = 0;
  for (; done + 8 <= n && s + 8 <= kBitTimes; done += 8, s += 8, o += 8 * L.q) {
    const uint8_t* bt = p + (int64_t)s * L.bytes;
    if (L.bytes >= 8 || (s & (64 / L.bytes - 1)) < 8) _mm_prefetch((const char*)bt + 1024, _MM_HINT_T0);
    __m256i half[2];
    if constexpr (L.bytes == 1) {
      half[0] = _mm256_cvtepu8_epi32(_mm_loadl_epi64((const __m128i*)bt));
    } else if constexpr (L.bytes == 2) {
      half[0] = _mm256_cvtepu16_epi32(_mm_loadu_si128((const __m128i*)bt));
    } else if constexpr (L.bytes == 4) {
      half[0] = _mm256_loadu_si256((const __m256i*)bt);
    } else {
      const __m256i split = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
      const __m256i a = _mm256_permutevar8x32_epi32(_mm256_loadu_si256((const __m256i*)bt), split);
      const __m256i b = _mm256_permutevar8x32_epi32(_mm256_loadu_si256((const __m256i*)(bt + 32)), split);
      half[0] = _mm256_permute2x128_si256(a, b, 0x20);
      half[1] = _mm256_permute2x128_si256(a, b, 0x31);
    }
    __m256i z[T.words];
    for (int w = 0; w < T.words; ++w) {
      const __m256i h = half[T.half[w]];
      if constexpr (L.nbit == 1 || T.apart)
        z[w] = h;
      else
        z[w] = _mm256_or_si256(_mm256_and_si256(h, _mm256_set1_epi32((int)T.signs[w])),
                               _mm256_and_si256(_mm256_srli_epi32(h, T.d - 1), _mm256_set1_epi32((int)T.mags[w])));
    }
    const __m256i sign = Modulated ? _mm256_loadu_si256((const __m256i*)(signs + s)) : _mm256_setzero_si256();
    if constexpr (L.q == 1) {
      trackChannels<L, Modulated, 0>(z, sign, 0, oc, o);
    } else {
      for (int g = 0; g < L.q; ++g) {
        const __m256i idx = _mm256_loadu_si256((const __m256i*)T.lane[g]);
        __m256i zg[T.words];
        for (int w = 0; w < T.words; ++w) zg[w] = _mm256_permutevar8x32_epi32(z[w], idx);
        trackChannels<L, Modulated, 0>(zg, Modulated ? _mm256_permutevar8x32_epi32(sign, idx) : sign, g, oc, o);
      }
    }
  }
  return done;
}

#endif

template <TrackLayout L, bool Modulated>
int32_t decodeTracks(mark5_stream* ms, int32_t nsamp, float** data) {
  if (jumpPending(ms) || !decodeCanStart(ms, nsamp, data, L.q, L.bytes) || ms->payloadsize < kBitTimes * L.bytes)
    return -1;
  const int32_t a = L.step ? L.step : ms->decimation / L.fanout;
  if (a <= 0) return -1;
  float* out[L.nchan];
  for (int c = 0; c < L.nchan; ++c) out[c] = data[c];
  const int path = usePath();
  int32_t s = ms->readpos / L.bytes;
  int64_t o = 0, blanked = 0;
  while (o < nsamp) {
    const uint8_t* p = ms->payload;
    const int64_t left = (kBitTimes - s + a - 1) / a;  // iterations until the frame ends
    const int64_t want = (nsamp - o) / L.q;
    const int64_t n = left < want ? left : want;
    for (int64_t done = 0; done < n;) {
      bool valid = true;
      const int64_t k = sameValidity<Blank::Zones>(ms, (int64_t)s * L.bytes, (int64_t)a * L.bytes, n - done, &valid);
      if (valid) {
        int64_t v = 0;
#if STREAMS_VECTOR
        if (path >= MK5_UNPACK_AVX2 && a == 1) v = vectorBitTimes<L, Modulated>(p, s, k, out, o);
        if (path >= MK5_UNPACK_SSE2 && a == 1) v += planeBitTimes<L, Modulated>(p, s + (int32_t)v, k - v, out, o + v * L.q);
        if (path >= MK5_UNPACK_SSE2) v += sse2BitTimes<L, Modulated>(p, s + (int32_t)v * a, a, k - v, out, o + v * L.q);
#else
        (void)path;
#endif
        tableBitTimes<L, Modulated>(p, s + (int32_t)v * a, a, k - v, out, o + v * L.q);
      } else {
        zeroSamples(out, L.nchan, o, k * L.q);
        blanked += k * L.q;
      }
      done += k;
      s += (int32_t)(k * a);
      o += k * L.q;
    }
    if (n == left) {
      if (const Advance adv = nextFrame(ms); adv != Advance::Ok) {
        if (!keepsSamples(ms, adv, o == nsamp, false)) return -1;
        s = 0;
        break;
      }
      if (!ms->payload || ms->payloadsize < kBitTimes * L.bytes) return -1;
      s = 0;
    }
  }
  ms->readpos = s * L.bytes;
  return (int32_t)(nsamp - blanked);
}

template <int I, bool Modulated>
constexpr DecodeFn unpackerOf() {
  if constexpr (hasUnpacker(I))
    return &decodeTracks<trackLayout(I), Modulated>;
  else
    return nullptr;
}

template <bool Modulated, size_t... I>
constexpr std::array<DecodeFn, sizeof...(I)> unpackerTable(std::index_sequence<I...>) {
  return {unpackerOf<(int)I, Modulated>()...};
}

constexpr auto kPlain = unpackerTable<false>(std::make_index_sequence<126>());
constexpr auto kModulated = unpackerTable<true>(std::make_index_sequence<126>());

// Set bits of each byte value: the x86-64 baseline has no popcount instruction.
constexpr std::array<uint8_t, 256> kOnes = [] {
  std::array<uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = (uint8_t)((b & 1) + t[b >> 1]);
  return t;
}();
int popcount8(uint8_t b) { return kOnes[b]; }

}  // namespace

int trackSelection(int32_t nchan, int32_t nbit, int32_t fanout, int32_t decimation, const char* decimationMessage,
                   int32_t* ntrack) {
  // at most 64 tracks: factors beyond that are refused before they are multiplied out
  int64_t tracks = nchan >= 1 && nchan <= 64 && fanout >= 1 && fanout <= 64 ? (int64_t)nchan * nbit * fanout : -1;
  int dclass = decimation == 1 ? 0 : decimation == 2 ? 1 : decimation > 0 && decimation % 4 == 0 ? 2 : -1;
  if (dclass < 0) {
    fprintf(stderr, "%s", decimationMessage);
    return -1;
  }
  if (nbit != 1 && nbit != 2) {
    fprintf(stderr, "nbit must be 1 or 2\n");
    return -1;
  }
  int lt = tracks >= 1 && tracks <= 64 ? log2Exact((int)tracks) : -1;
  if (lt < 0) {
    fprintf(stderr, "ntrack must be 2^n : n = 0..6\n");
    return -1;
  }
  int lf = fanout == 1 ? 0 : fanout == 2 ? 1 : fanout == 4 ? 2 : -1;
  if (lf < 0) {
    fprintf(stderr, "fanout must be 1, 2 or 4\n");
    return -1;
  }
  *ntrack = (int32_t)tracks;
  return dclass * 42 + (nbit - 1) * 21 + lt * 3 + lf;
}

DecodeFn trackDecoder(int index, bool modulated) {
  if (index < 0 || index >= 126) return nullptr;
  return modulated ? kModulated[index] : kPlain[index];
}

int32_t findTrackFrame(const uint8_t* data, int64_t n, int32_t W, int64_t F, int32_t tail) {
  if (!data || W < 8 || n < 2600LL * W) return -1;
  const int64_t sync = 4LL * W;
  auto zeros = [data](int64_t k) { return 8 - popcount8(data[k]); };
  auto ones = [data](int64_t k) { return popcount8(data[k]); };
  int64_t errors = 0;
  for (int64_t k = 0; k < sync; ++k) errors += zeros(k) + zeros(F + k);
  for (int64_t k = F - tail; k < F; ++k) errors += ones(k);
  const int64_t last = n - 2600LL * W;
  for (int64_t j = 0; j < last; ++j) {
    if (errors < 5) return (int32_t)j;
    errors += zeros(j + sync) - zeros(j) + zeros(j + F + sync) - zeros(j + F) + ones(j + F) - ones(j + F - tail);
  }
  return -1;
}

namespace {

// Errors of candidate j summed over stretches of bytes: zero bits where all should be ones, one
// bits where all should be zeros; kept as a running sum while j moves on.
struct Stretch {
  int64_t off, len;
  bool ones;  // the stretch should hold ones
};
int64_t firstBelowFive(const uint8_t* data, int64_t first, int64_t last, const Stretch* st, int count, int64_t settle) {
  if (first > last) return -1;
  auto errs = [&](int s, int64_t k) { return st[s].ones ? 8 - popcount8(data[k]) : popcount8(data[k]); };
  int64_t errors = 0;
  for (int s = 0; s < count; ++s)
    for (int64_t k = 0; k < st[s].len; ++k) errors += errs(s, first + st[s].off + k);
  int64_t found = -1, best = 5;
  for (int64_t j = first;; ++j) {
    // Past the first place below five errors, the place with the fewest within `settle` bytes:
    // a sync word just behind junk also matches a little earlier, through a few junk bytes.
    if (errors < best) {
      best = errors;
      found = j;
    }
    if (j == last || (found >= 0 && (j - found >= settle || best == 0))) return found;
    for (int s = 0; s < count; ++s) errors += errs(s, j + st[s].off + st[s].len) - errs(s, j + st[s].off);
  }
}

}  // namespace

int32_t trackSamplesPerFrame(int32_t fanout, int32_t decimation) {
  int32_t q = 1, a = 1;
  if (decimation == 1) {
    q = fanout;
  } else if (decimation == 2) {
    q = fanout == 4 ? 2 : 1;
    a = fanout == 1 ? 2 : 1;
  } else {
    a = decimation / fanout;
  }
  return a > 0 ? q * ((kBitTimes + a - 1) / a) : 0;
}

int32_t syncErrors(const uint8_t* p, int32_t W) {
  int32_t errors = 0;
  for (int32_t k = 0; k < 4 * W; ++k) errors += 8 - popcount8(p[k]);
  return errors;
}

int64_t scanTrackSync(const uint8_t* window, int64_t from, int64_t end, int32_t W, int32_t zerosBefore) {
  // The sync word, and the bit-times before it that belong to its own frame.
  const Stretch stretches[] = {{0, 4LL * W, true}, {-zerosBefore, zerosBefore, false}};
  int64_t first = zerosBefore > from ? zerosBefore - from : 0;
  return firstBelowFive(window + from, first, end - from - 4LL * W, stretches, zerosBefore ? 2 : 1, 4LL * W);
}

void readTrackDigits(const uint8_t* p, int32_t W, int32_t count, int32_t* digits) {
  const int32_t B = W / 8;
  for (int32_t i = 0; i < count; ++i) {
    int32_t d = 0;
    for (int32_t k = 0; k < 4; ++k) {
      const uint8_t* bt = p + (int64_t)(4 * i + k) * B;
      int32_t set = 0;
      for (int32_t b = 0; b < B; ++b) set += popcount8(bt[b]);
      d = 2 * d + (set > B / 2 ? 1 : 0);
    }
    digits[i] = d;
  }
}

RateResult measureTrackRate(mark5_stream* ms, const int32_t* ns, int count, int64_t samplesPerFrame) {
  if (ns[1] == ns[0]) {
    fprintf(stderr, "Warning -- rate calc. suspect\n");
    return RateResult::Suspect;
  }
  // The shortest step between consecutive frames: a frame lost among them makes a longer one.
  int64_t step = 0;
  for (int k = 1; k < count; ++k) {
    int64_t d = (int64_t)ns[k] - ns[k - 1];
    if (d <= 0) d += 1000000000;
    if (step == 0 || d < step) step = d;
  }
  ms->framens = (double)step;
  if (!truncInt64(1e9 / ms->framens * (double)samplesPerFrame, &ms->samplerate)) ms->samplerate = 0;
  int64_t computed = ms->samplebits * ms->samplerate / 1000000;
  if (computed != ms->Mbps) {
    if (ms->Mbps > 0) {
      fprintf(stderr, "Warning -- data rate disagrees : %d != %d\n", (int)computed, ms->Mbps);
      return RateResult::Disagrees;
    }
    ms->Mbps = fitsInt32(computed) ? (int32_t)computed : 0;
  }
  return RateResult::Taken;
}

int trackTimesAhead(mark5_stream* ms, TrackTimeFn time, int32_t W, int32_t* ns) {
  uint8_t* const first = ms->frame;
  int count = 0;
  for (int k = 0; k < 3; ++k) {
    uint8_t* f = first + (int64_t)k * ms->framesize;
    if (k > 1 && f + 12LL * W > ms->window + ms->windowsize) break;
    ms->frame = f;
    time(ms, nullptr, nullptr, &ns[count++]);
  }
  ms->frame = first;
  return count;
}

int32_t trackFrameNs(mark5_stream* ms, int32_t W, TrackTimeFn time, int64_t* t) {
  const int32_t errors = syncErrors(ms->frame, W);
  if (errors >= 5) return -1;
  // The sync word starts here, not a byte earlier: a frame cut inside it is not taken for one.
  if (ms->window && ms->frame > ms->window && syncErrors(ms->frame - 1, W) <= errors) return -1;
  int32_t m = 0, s = 0, n = 0;
  time(ms, &m, &s, &n);
  *t = timeNs(m, s, n);
  return 0;
}

void setTrackFrameTime(mark5_stream* ms, int32_t ntrack, bool measured, int64_t resolution) {
  if (measured)
    set_frame_time(ms, (int64_t)ms->framens, 1);
  else if (ms->Mbps > 0)
    set_frame_time(ms, 20000000LL * ntrack, ms->Mbps);
  setTimeTolerance(ms, resolution);
}

}  // namespace streams

// The modulation of VLBA data: a 16-stage shift register with feedback from stages 15, 13, 12
// and 10; one output per bit-time, and one output dropped after every eighth.
const int32_t* mark5_format_vlba_modulation() {
  static const std::array<int32_t, streams::kBitTimes> sequence = [] {
    std::array<int32_t, streams::kBitTimes> m{};
    int r[16];
    for (int& x : r) x = 1;
    auto shift = [&r] {
      int f = r[15] ^ r[13] ^ r[12] ^ r[10];
      for (int k = 15; k > 0; --k) r[k] = r[k - 1];
      r[0] = f;
      return f;
    };
    for (int i = 0; i < streams::kBitTimes; ++i) {
      m[i] = shift();
      if (i % 8 == 7) shift();
    }
    return m;
  }();
  return sequence.data();
}
