// A small encoder of the track formats (Mark4, VLBA) for the tests: bit-times of one bit per
// track, the track order of 32 and 64 tracks, and channels of one or two bits with fanout.
#pragma once
#include <algorithm>
#include <random>
#include <vector>

#include "stream_test_util.h"

struct TrackSetup {
  int ntrack, nbit, fanout, decimation;
  int W() const { return std::max(ntrack, 8); }
  int bytes() const { return W() / 8; }  // of a bit-time
  int nchan() const { return ntrack / (nbit * fanout); }
};

// With 32 or 64 tracks, logical tracks 0..15 of each group of 32 lie on the even physical
// tracks, 16..31 on the odd ones.
inline int physicalTrack(int logical, int ntrack) {
  if (ntrack < 32) return logical;
  int group = logical / 32, l = logical % 32;
  return 32 * group + (l < 16 ? 2 * l : 2 * (l - 16) + 1);
}

// Every bit of a bit-time set or cleared (the header patterns lie on all tracks).
inline void fillBitTime(std::vector<uint8_t>& buf, size_t frameStart, int bitTime, int bytes, bool one) {
  for (int k = 0; k < bytes; ++k) buf[frameStart + (size_t)bitTime * bytes + k] = one ? 0xFF : 0x00;
}

inline void putTrackBit(std::vector<uint8_t>& buf, size_t at, int track, int bit) {
  uint8_t& b = buf[at + (size_t)(track / 8)];
  if (bit)
    b |= (uint8_t)(1u << (track % 8));
  else
    b &= (uint8_t) ~(1u << (track % 8));
}

// Digits of 4 bit-times each, most significant bit first, from bit-time `first`.
inline void putDigits(std::vector<uint8_t>& buf, size_t frameStart, int first, int bytes, const std::vector<int>& d) {
  for (size_t i = 0; i < d.size(); ++i)
    for (int k = 0; k < 4; ++k) fillBitTime(buf, frameStart, first + 4 * (int)i + k, bytes, (d[i] >> (3 - k)) & 1);
}

// The modulation of VLBA data bits: a 16-stage register, all ones at the start, fed back from
// stages 15, 13, 12 and 10; one value per bit-time and one value dropped after every eighth.
inline const std::vector<int>& vlbaModulation() {
  static const std::vector<int> m = [] {
    int r[16];
    for (int& x : r) x = 1;
    auto shift = [&r] {
      int f = r[15] ^ r[13] ^ r[12] ^ r[10];
      for (int k = 15; k > 0; --k) r[k] = r[k - 1];
      r[0] = f;
      return f;
    };
    std::vector<int> out(20000);
    for (int i = 0; i < 20000; ++i) {
      out[(size_t)i] = shift();
      if (i % 8 == 7) shift();
    }
    return out;
  }();
  return m;
}

inline float trackLevel(int nbit, int code) { return nbit == 1 ? ref::sign1(code) : ref::signMag2(code); }

// Random samples in the bit-times [firstBit, firstBit + 20000) of a frame; sample u of channel c
// of a bit-time takes its sign bit from logical track F*c + u (1 bit) or 2F*c + u and its
// magnitude from 2F*c + F + u (2 bits). `invert` tells the bit-times whose bits are stored
// inverted; bit-times below `from` are left alone. Returns the codes.
struct TrackCodes {
  int nchan = 0, fanout = 0;
  std::vector<uint8_t> v;
  int operator()(int s, int c, int u) const { return v[((size_t)s * nchan + c) * fanout + u]; }
  uint8_t& at(int s, int c, int u) { return v[((size_t)s * nchan + c) * fanout + u]; }
};
inline TrackCodes putSamples(std::vector<uint8_t>& buf, size_t frameStart, int firstBit, const TrackSetup& t,
                             std::mt19937& rng, const std::vector<int>* invert = nullptr, int from = 0) {
  const int F = t.fanout, S = t.bytes();
  TrackCodes codes{t.nchan(), F, std::vector<uint8_t>((size_t)20000 * t.nchan() * F)};
  for (int s = from; s < 20000; ++s) {
    size_t at = frameStart + (size_t)(firstBit + s) * S;
    int flip = invert ? (*invert)[s] : 0;
    for (int c = 0; c < t.nchan(); ++c)
      for (int u = 0; u < F; ++u) {
        int code = (int)(rng() & ((1u << t.nbit) - 1));
        codes.at(s, c, u) = (uint8_t)code;
        if (t.nbit == 1) {
          putTrackBit(buf, at, physicalTrack(F * c + u, t.ntrack), (code & 1) ^ flip);
        } else {
          putTrackBit(buf, at, physicalTrack(2 * F * c + u, t.ntrack), (code & 1) ^ flip);
          putTrackBit(buf, at, physicalTrack(2 * F * c + F + u, t.ntrack), (code >> 1) ^ flip);
        }
      }
  }
  return codes;
}

// The decimated samples of a frame: undecimated sample n = s * F + u of a channel is kept when n
// is a multiple of the decimation; bit-times below `blankedBelow` give blanked zeros.
inline void expectFrame(std::vector<std::vector<float>>& want, const TrackCodes& codes, const TrackSetup& t,
                        int blankedBelow, int64_t* blanked) {
  const int F = t.fanout, nchan = t.nchan();
  for (int64_t n = 0; n < 20000LL * F; n += t.decimation) {
    int s = (int)(n / F), u = (int)(n % F);
    for (int c = 0; c < nchan; ++c) want[c].push_back(s < blankedBelow ? 0.0f : trackLevel(t.nbit, codes(s, c, u)));
    if (s < blankedBelow) ++*blanked;
  }
}

inline std::vector<TrackSetup> allTrackSetups(int decimation) {
  std::vector<TrackSetup> out;
  for (int nbit = 1; nbit <= 2; ++nbit)
    for (int ntrack = 1; ntrack <= 64; ntrack *= 2)
      for (int fanout = 1; fanout <= 4; fanout *= 2)
        if (ntrack >= nbit * fanout) out.push_back({ntrack, nbit, fanout, decimation});
  return out;
}

inline std::string trackName(const char* prefix, const TrackSetup& t, int Mbps) {
  return std::string(prefix) + std::to_string(t.fanout) + "-" + std::to_string(Mbps) + "-" + std::to_string(t.nchan()) +
         "-" + std::to_string(t.nbit) + "/" + std::to_string(t.decimation);
}
