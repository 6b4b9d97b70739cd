/*
 * Turns frames of parallel track bits into float samples per channel, and locates, dates and rates
 * such frames. trackSelection packs checked parameters into an index, trackDecoder looks that
 * index up in one of two tables, and the entry is decodeTracks compiled for a single layout.
 * Layouts are worked out at compile time, so the sample loop shifts by constants. Decoding keeps
 * its place between calls in ms->readpos. The rate and time helpers compare a later time code with
 * the one already stored in the stream.
 */
#include "streams/TrackUnpack.h"

#include <array>
#include <cstdio>
#include <utility>

#include "streams/FormatSupport.h"
#include "streams/StreamFormats.h"

namespace streams {

namespace {

// Samples of one bit-time: sample k of channel c at index c * q + k; its sign bit (or only bit)
// on track spos, its magnitude bit on track mpos.
struct TrackLayout {
  // The struct serves as a template argument, so its members have to stay public and usable in
  // constant expressions.
  int nbit = 1;
  int nchan = 1;
  int q = 1;      // samples per channel taken from a bit-time
  int bytes = 1;  // bytes of a bit-time
  int step = 1;   // bit-times per iteration; 0: decimation / fanout at run time
  int fanout = 1;
  // 64 entries are enough: q is at most fanout, so nchan * q never exceeds ntrack.
  int spos[64] = {};
  int mpos[64] = {};
};

// With 32 and 64 tracks the logical tracks of each group of 32 lie on the even physical tracks
// first, then on the odd ones.
constexpr int physicalTrack(int logical, int ntrack) {
  if (ntrack <= 16) return logical;
  // For example, logical track 5 lies on physical track 10, and logical track 17 on 2 * 1 + 1 = 3.
  int g = logical / 32, l = logical % 32;
  return 32 * g + (l < 16 ? 2 * l : 2 * (l - 16) + 1);
}

struct Selection {
  int dclass, nbit, ntrack, fanout;
};
// Undoes the packing of trackSelection. Index 37 gives class 0, r = 37, t = 16, hence nbit 2,
// ntrack 1 << 5 = 32 and fanout 1 << 1 = 2.
constexpr Selection selectionOf(int index) {
  int r = index % 42, t = r % 21;
  return {index / 42, r / 21 + 1, 1 << (t / 3), 1 << (t % 3)};
}
// The tracks must hold at least one whole channel. Index 1 means 1 track with fanout 2, so its
// table entry is null.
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
    // Decimation 2 keeps samples 0 and 2 of a fanout of 4, or sample 0 of a fanout of 2. With
    // fanout 1 there is nothing to drop inside a bit-time, so every second bit-time is skipped
    // instead.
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
        // With 2 bits a channel spans 2 * F logical tracks, the F signs before the F magnitudes.
        // For index 37, channel 1, sample 1 the logical tracks are 5 and 7, the physical ones 10
        // and 14.
        L.spos[c * L.q + k] = physicalTrack(2 * F * c + u, s.ntrack);
        L.mpos[c * L.q + k] = physicalTrack(2 * F * c + F + u, s.ntrack);
      }
    }
  return L;
}

template <TrackLayout L, bool Modulated>
int32_t decodeTracks(mark5_stream* ms, int32_t nsamp, float** data) {
  // A payload of kBitTimes whole bit-times keeps the loads and the modulation index in range; the
  // same test is repeated after each frame change.
  if (!decodeCanStart(ms, nsamp, data, L.q, L.bytes) || ms->payloadsize < kBitTimes * L.bytes) return -1;
  const int32_t a = L.step ? L.step : ms->decimation / L.fanout;
  if (a <= 0) return -1;
  const LevelTable& plain = L.nbit == 1 ? kSign1 : kSignMag2;
  const LevelTable& flipped = L.nbit == 1 ? kSign1Negated : kSignMag2Negated;
  const int32_t* modulation = Modulated ? mark5_format_vlba_modulation() : nullptr;
  float* out[L.nchan];
  for (int c = 0; c < L.nchan; ++c) out[c] = data[c];
  const int shift = zoneShift(ms);
  const uint8_t* p = ms->payload;
  int32_t i = ms->readpos;
  // s counts bit-times and i bytes of the same position. Both have to advance together, as s
  // indexes the modulation and ends the frame.
  int32_t s = i / L.bytes;
  int32_t blanked = 0;
  for (int32_t o = 0; o < nsamp; o += L.q) {
    if (isBlanked<Blank::Zones>(ms, i, shift)) {
      for (int c = 0; c < L.nchan; ++c)
        for (int k = 0; k < L.q; ++k) out[c][o + k] = 0.0f;
      blanked += L.q;
    } else {
      // One modulation bit covers all tracks of a bit-time, so swapping the level table replaces
      // flipping each track bit.
      const float* lv = Modulated && modulation[s] ? flipped.v : plain.v;
      uint64_t w = loadLE<L.bytes>(p + i);
      for (int c = 0; c < L.nchan; ++c)
        for (int k = 0; k < L.q; ++k) {
          const int x = c * L.q + k;
          uint64_t code = (w >> L.spos[x]) & 1;
          if constexpr (L.nbit == 2) code |= ((w >> L.mpos[x]) & 1) << 1;
          out[c][o + k] = lv[code];
        }
    }
    s += a;
    i += a * L.bytes;
    // Each frame starts again at bit-time 0. A step that does not divide 20000 therefore loses its
    // remainder at the frame boundary.
    if (s >= kBitTimes) {
      if (advance_frame(ms) < 0) return -1;
      p = ms->payload;
      if (!p || ms->payloadsize < kBitTimes * L.bytes) return -1;
      s = 0;
      i = 0;
    }
  }
  ms->readpos = i;
  // Blanked samples are written as 0 but not counted, so the result can be less than nsamp without
  // an error.
  return nsamp - blanked;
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

// 126 entries are 3 decimation classes of 42; the bound in trackDecoder and hasUnpacker has to
// match.
constexpr auto kPlain = unpackerTable<false>(std::make_index_sequence<126>());
constexpr auto kModulated = unpackerTable<true>(std::make_index_sequence<126>());

int popcount8(uint8_t b) { return __builtin_popcount(b); }

}  // namespace

int trackSelection(int32_t nchan, int32_t nbit, int32_t fanout, int32_t decimation, const char* decimationMessage,
                   int32_t* ntrack) {
  int64_t tracks = (int64_t)nchan * nbit * fanout;
  // Decimation 0 also has remainder 0 modulo 4, hence the separate test for a positive value.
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
  // 8 channels of 2 bits with fanout 2 and decimation 1 make 32 tracks: 0 + 21 + 5 * 3 + 1 = 37.
  return dclass * 42 + (nbit - 1) * 21 + lt * 3 + lf;
}

DecodeFn trackDecoder(int index, bool modulated) {
  if (index < 0 || index >= 126) return nullptr;
  return modulated ? kModulated[index] : kPlain[index];
}

// Counts the errors once for offset 0, then slides the windows a byte at a time, adding the byte
// that enters and subtracting the one that leaves. Reads reach j + F + sync, so F + sync must not
// exceed 2600 * W, and tail must not exceed F.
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

void readTrackDigits(const uint8_t* p, int32_t W, int32_t count, int32_t* digits) {
  const int32_t B = W / 8;
  for (int32_t i = 0; i < count; ++i) {
    int32_t d = 0;
    for (int32_t k = 0; k < 4; ++k) {
      const uint8_t* bt = p + (int64_t)(4 * i + k) * B;
      int32_t set = 0;
      for (int32_t b = 0; b < B; ++b) set += popcount8(bt[b]);
      // Bits 1, 0, 0, 1 build d as 1, 2, 4, 9. Nothing here limits a digit to 9.
      d = 2 * d + (set > B / 2 ? 1 : 0);
    }
    digits[i] = d;
  }
}

RateResult measureTrackRate(mark5_stream* ms, int32_t nsNext, int64_t samplesPerFrame) {
  // Equal nanoseconds cannot tell no time from whole seconds, so the stored rate stays as it was.
  if (nsNext == ms->ns) {
    fprintf(stderr, "Warning -- rate calc. suspect\n");
    return RateResult::Suspect;
  }
  ms->framens = (double)((int64_t)nsNext - ms->ns);
  // The second may have turned over between the frames: from 997500000 to 0 is -997500000 + 1e9 =
  // 2500000 ns.
  if (ms->framens <= 0) ms->framens += 1e9;
  if (!truncInt64(1e9 / ms->framens * (double)samplesPerFrame, &ms->samplerate)) ms->samplerate = 0;
  int64_t computed = ms->samplebits * ms->samplerate / 1000000;
  if (computed != ms->Mbps) {
    // A rate given beforehand is compared and kept; one that is not positive is filled in. The
    // frame time and sample rate are already stored when Disagrees is returned.
    if (ms->Mbps > 0) {
      fprintf(stderr, "Warning -- data rate disagrees : %d != %d\n", (int)computed, ms->Mbps);
      return RateResult::Disagrees;
    }
    ms->Mbps = fitsInt32(computed) ? (int32_t)computed : 0;
  }
  return RateResult::Taken;
}

bool trackTimeExpected(const mark5_stream* ms, int32_t mjd, int32_t sec, int32_t ns) {
  if (ms->framegranule <= 0) return false;
  // Whole seconds carry into s and whole days into the date. From second 86399, t = 1500000000
  // expects the next day, second 0 and 500000000 ns.
  int64_t t = (int64_t)(ms->gframens / ms->framegranule) * ms->framenum + ms->ns;
  int64_t s = t / 1000000000 + ms->sec;
  int64_t days = s / 86400;
  return ms->mjd + days == mjd && s - 86400 * days == sec && t - 1000000000LL * (t / 1000000000) == ns;
}

}  // namespace streams

// The modulation of VLBA data: a 16-stage shift register with feedback from stages 15, 13, 12
// and 10; one output per bit-time, and one output dropped after every eighth.
const int32_t* mark5_format_vlba_modulation() {
  // Built on the first call and kept for the life of the program, so callers may hold the pointer.
  // The register starts with all ones because all zeros would feed back zeros forever. The first
  // ten entries are 0 and entry 10 is the first 1.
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
