// Recordings as stations write them, made from the published frame layouts of VDIF, Mark5B and
// the Mark4 and VLBA track formats, apart from the decoders: frames of random samples with the
// time of each, and the damage real recordings show (lost frames, frames marked invalid or with a
// broken sync word or time code, fill pattern, junk between frames, a start inside a frame, frames
// cut short, stale header copies in junk, time gaps and steps back); and the file and frame headers
// of K5, ZPW and ZPV.
#pragma once
#include <functional>
#include <map>
#include <set>

#include "track_test_util.h"

namespace rec {

constexpr int64_t kSec = 1000000000;
constexpr int64_t kDay = 86400 * kSec;

// Calendar date of a Modified Julian Day (the civil calendar from days since 1970).
struct Date {
  int year, month, day, dayOfYear;
};
inline Date dateOf(int64_t mjd) {
  int64_t z = mjd - 40587 + 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400, doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153, d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  int yday = before[m - 1] + (int)d + (leap && m > 2 ? 1 : 0);
  return {(int)y, (int)m, (int)d, yday};
}

inline int64_t mjdOf(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400, yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1, doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + 40587;
}

// One frame of a recording: its bytes, the samples a decoder gives for it and its time.
struct Frame {
  std::vector<uint8_t> bytes;
  std::vector<std::vector<float>> want;  // per channel
  int64_t blanked = 0;                   // samples per channel blanked even in a sound frame
  int64_t t = 0;                         // ns since MJD 0
  int64_t header = 0;                    // bytes of the frame's header, from its first byte
};

// What a frame should carry besides good data.
struct FrameFault {
  bool invalid = false;   // VDIF: the invalid-data flag
  bool badSync = false;   // sync word broken
  int64_t timeShift = 0;  // frames by which the time code is wrong
};

using FrameMaker = std::function<Frame(int k, const FrameFault&)>;

// Random sample codes packed from the lowest bit up, channel 0 lowest within an instant.
inline std::vector<std::vector<float>> packInstants(std::vector<uint8_t>& payload, size_t at, int64_t bytes, int nchan,
                                                    int nbit, float (*level)(int), std::mt19937& rng) {
  std::vector<std::vector<float>> want((size_t)nchan);
  int64_t instants = bytes * 8 / (nchan * nbit);
  for (int64_t t = 0; t < instants; ++t)
    for (int c = 0; c < nchan; ++c) {
      uint32_t code = rng() & ((1u << nbit) - 1);
      putBits(payload, (int64_t)at * 8 + (t * nchan + c) * nbit, nbit, code);
      want[c].push_back(level((int)code));
    }
  return want;
}

inline float vdifLevel1(int c) { return ref::offset1(c); }
inline float vdifLevel2(int c) { return ref::offset2(c); }
inline float vdifLevel4(int c) { return ref::offset4(c); }
inline float vdifLevel8(int c) { return ref::eightBit(c); }
inline float (*vdifLevel(int nbit))(int) {
  return nbit == 1 ? vdifLevel1 : nbit == 2 ? vdifLevel2 : nbit == 4 ? vdifLevel4 : vdifLevel8;
}

// VDIF (VLBI Data Interchange Format): 32-byte headers of eight little-endian words; word 0
// seconds from the epoch (30 bits), legacy and invalid flags; word 1 frame number in the second
// (24 bits) and epoch; word 2 frame length in 8-byte units (24 bits), log2 of the channels and the
// version; word 3 station, thread, bits per sample less one and the complex flag.
struct Vdif {
  int payload = 1000;
  int nchan = 4;
  int nbit = 2;
  int framesPerSecond = 1000;
  int threads = 1;  // a frame index gives one frame of each thread, of nchan / threads channels
  int epoch = 38;   // 1 January 2019
  int64_t startSecond = 86400 * 3 + 100;
  std::vector<std::vector<int>> order;  // thread order within each frame index, if not ascending
  uint32_t seed = 1;

  // Epoch e: 1 January (even e) or 1 July (odd e) of 2000 + e / 2.
  int64_t epochMjd() const { return mjdOf(2000 + epoch / 2, epoch % 2 ? 7 : 1, 1); }
  // Second and number within it of frame k, also before the first.
  int64_t secondOf(int64_t k) const { return startSecond + (k - numberOf(k)) / framesPerSecond; }
  int64_t numberOf(int64_t k) const { return (k % framesPerSecond + framesPerSecond) % framesPerSecond; }
  int64_t frameNs(int64_t k) const {
    int64_t s = secondOf(k), n = numberOf(k);
    return (epochMjd() * 86400 + s) * kSec + n * kSec / framesPerSecond;
  }
  static std::vector<uint8_t> header(int64_t seconds, int64_t number, int epoch, int bytes, int log2chan, int nbit,
                                     int thread, bool invalid) {
    std::vector<uint8_t> h(32, 0);
    putLE32(h, 0, (uint32_t)(seconds & 0x3FFFFFFF) | (uint32_t)invalid << 31);
    putLE32(h, 4, (uint32_t)(number & 0xFFFFFF) | (uint32_t)epoch << 24);
    putLE32(h, 8, (uint32_t)(bytes / 8) | (uint32_t)log2chan << 24);
    putLE32(h, 12, (uint32_t)(nbit - 1) << 26 | (uint32_t)thread << 16 | 0x4142);
    return h;
  }
  FrameMaker maker() const {
    Vdif v = *this;
    auto rng = std::make_shared<std::mt19937>(seed);
    return [v, rng](int k, const FrameFault& fault) {
      Frame f;
      const int64_t kk = k + fault.timeShift;
      const int per = v.nchan / v.threads;
      int log2chan = 0;
      while ((1 << log2chan) < per) ++log2chan;
      f.want.assign((size_t)v.nchan, {});
      std::vector<std::vector<uint8_t>> frames((size_t)v.threads);
      for (int th = 0; th < v.threads; ++th) {
        std::vector<uint8_t> fr = header(v.secondOf(kk), v.numberOf(kk), v.epoch,
                                         32 + v.payload, log2chan, v.nbit, th, fault.invalid);
        fr.resize(32 + (size_t)v.payload, 0);
        auto w = packInstants(fr, 32, v.payload, per, v.nbit, vdifLevel(v.nbit), *rng);
        for (int c = 0; c < per; ++c) f.want[(size_t)(th * per + c)] = w[(size_t)c];
        if (fault.badSync) fr[8] ^= 0x01;  // a frame length no frame of the stream has
        frames[(size_t)th] = fr;
      }
      for (int m = 0; m < v.threads; ++m) {
        int th = (size_t)k < v.order.size() ? v.order[(size_t)k][(size_t)m] : m;
        append(f.bytes, frames[(size_t)th]);
      }
      f.t = v.frameNs(k);
      f.header = 32;
      return f;
    };
  }
};

// Mark5B: 16-byte headers (sync word 0xABADDEED; frame number in the second in 15 bits; the VLBA
// time code JJJSSSSS in BCD; the fraction of the second in tenths of a millisecond in BCD) and
// 10000 bytes of nchan * nbit bit streams.
struct Mark5b {
  int nchan = 8;
  int nbit = 2;
  int Mbps = 64;
  int64_t startMjd = 57999;
  int64_t startSecond = 1000;  // of the day
  int64_t startFrame = 0;      // within that second
  int decimation = 1;          // output o of a channel is its sample o * decimation
  uint32_t seed = 2;

  int framesPerSecond() const { return Mbps * 1000000 / 80000; }
  int64_t frameNs(int64_t k) const {
    int64_t fps = framesPerSecond();
    return startMjd * kDay + startSecond * kSec + (k + startFrame) * kSec / fps;
  }
  FrameMaker maker() const {
    Mark5b v = *this;
    auto rng = std::make_shared<std::mt19937>(seed);
    return [v, rng](int k, const FrameFault& fault) {
      Frame f;
      const int64_t fps = v.framesPerSecond();
      const int64_t t = v.frameNs(k + fault.timeShift);
      const int64_t mjd = t / kDay, sec = t % kDay / kSec, number = (t % kSec) * fps / kSec;
      const int64_t tenths = (t % kSec) / 100000;
      f.bytes.assign(10016, 0);
      putLE32(f.bytes, 0, fault.badSync ? 0xABADDEEC : 0xABADDEED);
      putLE32(f.bytes, 4, (uint32_t)number);
      auto bcd = [](int64_t v, int digits) {
        uint32_t out = 0;
        for (int d = 0; d < digits; ++d, v /= 10) out |= (uint32_t)(v % 10) << (4 * d);
        return out;
      };
      putLE32(f.bytes, 8, bcd(mjd % 1000, 3) << 20 | bcd(sec, 5));
      putLE32(f.bytes, 12, bcd(tenths, 4) << 16);
      const int N = v.nchan * v.nbit;
      f.want.assign((size_t)v.nchan, {});
      for (int64_t i = 0; i * N < 80000; ++i)
        for (int c = 0; c < v.nchan; ++c) {
          uint32_t code = (*rng)() & ((1u << v.nbit) - 1);
          putBits(f.bytes, 16 * 8 + i * N + c * v.nbit, v.nbit, code);
          if (i % v.decimation == 0)
            f.want[(size_t)c].push_back(v.nbit == 1 ? ref::sign1((int)code) : ref::signMag2((int)code));
        }
      f.t = v.frameNs(k);
      f.header = 16;
      return f;
    };
  }
};

// The track formats: every track carries the same header. Mark4: 64 bit-times of auxiliary data,
// 32 of sync (all ones), the 13-digit time code (year digit, day of the year, hours, minutes,
// seconds, tens and hundreds of milliseconds and a code for the rest), 12 more header bit-times,
// then samples to bit-time 20000. VLBA: 32 bit-times of sync, the 12-digit time code (3 digits of
// the MJD, seconds of the day, tenths of milliseconds), 16 more, 20000 bit-times of samples and
// 64 of zeros.
struct Tracks {
  TrackSetup setup{32, 2, 2, 1};
  bool vlba = false;
  bool modulated = false;
  int64_t startNs = 57999 * kDay + 45045 * kSec;
  int64_t frameNs = 2500000;  // a multiple of 1.25 ms for the Mark4 time code
  uint32_t seed = 3;

  std::vector<int> digits(int64_t t) const {
    const int64_t mjd = t / kDay, sec = t % kDay / kSec, ns = t % kSec;
    if (vlba) {
      const int64_t tenths = ns / 100000, m = mjd % 1000;
      return {(int)(m / 100),         (int)(m / 10 % 10),       (int)(m % 10),           (int)(sec / 10000),
              (int)(sec / 1000 % 10), (int)(sec / 100 % 10),    (int)(sec / 10 % 10),    (int)(sec % 10),
              (int)(tenths / 1000),   (int)(tenths / 100 % 10), (int)(tenths / 10 % 10), (int)(tenths % 10)};
    }
    const Date d = dateOf(mjd);
    const int64_t h = sec / 3600, mi = sec / 60 % 60, s = sec % 60, ms10 = ns / 10000000;
    static const int code[8] = {0, 1, 2, 3, 5, 6, 7, 8};  // 1.25 ms steps within 10 ms
    const int rest = code[(ns % 10000000) / 1250000];
    return {d.year % 10,   d.dayOfYear / 100, d.dayOfYear / 10 % 10, d.dayOfYear % 10,
            (int)(h / 10), (int)(h % 10),     (int)(mi / 10),        (int)(mi % 10),
            (int)(s / 10), (int)(s % 10),     (int)(ms10 / 10),      (int)(ms10 % 10),
            rest};
  }
  FrameMaker maker() const {
    Tracks v = *this;
    auto rng = std::make_shared<std::mt19937>(seed);
    return [v, rng](int k, const FrameFault& fault) {
      Frame f;
      const TrackSetup& t = v.setup;
      const int S = t.bytes();
      const int bitTimes = v.vlba ? 20160 : 20000;
      f.bytes.assign((size_t)bitTimes * S, 0);
      const int syncAt = v.vlba ? 0 : 64;
      for (int b = syncAt; b < syncAt + 32; ++b) fillBitTime(f.bytes, 0, b, S, true);
      if (fault.badSync) f.bytes[(size_t)(syncAt + 3) * S] = 0xF0;  // four bits of one word
      putDigits(f.bytes, 0, syncAt + 32, S, v.digits(v.startNs + (k + fault.timeShift) * v.frameNs));
      TrackCodes codes = v.vlba ? putSamples(f.bytes, 0, 96, t, *rng, v.modulated ? &vlbaModulation() : nullptr)
                                : putSamples(f.bytes, 0, 0, t, *rng, nullptr, 160);
      f.want.assign((size_t)t.nchan(), {});
      expectFrame(f.want, codes, t, v.vlba ? 0 : 160, &f.blanked);
      f.t = v.startNs + k * v.frameNs;
      f.header = (int64_t)(v.vlba ? 96 : 160) * S;
      return f;
    };
  }
};

// What is done to the frames of a recording.
struct Plan {
  std::set<int> lost;                 // left out
  std::set<int> fill;                 // overwritten with the fill pattern 0x11223344
  std::set<int> invalid;              // marked invalid
  std::set<int> badSync;              // sync word broken
  std::set<int> wrongTime;            // time code of a frame seven on
  std::map<int, int64_t> junkBefore;  // random bytes before the frame
  // In the junk before a frame: at this offset, a copy of the header of an earlier frame.
  std::map<int, std::pair<int64_t, int>> staleHeader;
  std::map<int, int64_t> cutTail;  // bytes missing from the end of the frame
  std::map<int, int64_t> skip;     // frame times left out before the frame (negative: a step back)
  int64_t cut = 0;                 // bytes cut from the start of the recording
};

// A recording of `frames` frames after the plan; `want` the samples a sound decoder gives for the
// frames from the first whole one on, blanks for frames that are lost or bad.
struct Recording {
  std::vector<uint8_t> bytes;
  std::vector<std::vector<float>> want;
  std::vector<int64_t> times;    // of each frame from the first whole one
  std::vector<int64_t> blanked;  // samples per channel the decoder reports as blanked, by frame
  std::vector<int64_t> skipped;  // frame times left out before the frame (the plan's skip)
  int64_t perFrame = 0;          // samples per channel of a frame
  int first = 0;                 // index of the first whole frame
};

inline Recording record(const FrameMaker& make, int frames, const Plan& plan, uint32_t seed = 99) {
  std::mt19937 rng(seed);
  Recording r;
  std::vector<Frame> all;
  std::vector<int64_t> skipped;
  int64_t offset = 0;
  for (int k = 0; k < frames; ++k) {
    FrameFault fault;
    fault.invalid = plan.invalid.count(k) > 0;
    fault.badSync = plan.badSync.count(k) > 0;
    fault.timeShift = plan.wrongTime.count(k) ? 7 : 0;
    auto s = plan.skip.find(k);
    skipped.push_back(s == plan.skip.end() ? 0 : s->second);
    offset += skipped.back();
    all.push_back(make(k + (int)offset, fault));
  }
  std::vector<uint8_t> bytes;
  int64_t frameStart0 = 0;
  for (int k = 0; k < frames; ++k) {
    auto j = plan.junkBefore.find(k);
    if (j != plan.junkBefore.end()) {
      const size_t at = bytes.size();
      for (int64_t n = 0; n < j->second; ++n) bytes.push_back((uint8_t)rng());
      auto st = plan.staleHeader.find(k);
      if (st != plan.staleHeader.end()) {
        const Frame& old = all[(size_t)st->second.second];
        std::copy_n(old.bytes.begin(), old.header, bytes.begin() + (long)(at + (size_t)st->second.first));
      }
    }
    if (k == 0) frameStart0 = (int64_t)bytes.size();
    if (plan.lost.count(k)) continue;
    if (plan.fill.count(k)) {
      for (size_t n = 0; n < all[(size_t)k].bytes.size(); ++n) bytes.push_back((uint8_t)(0x44332211u >> (8 * (n % 4))));
      continue;
    }
    auto c = plan.cutTail.find(k);
    const std::vector<uint8_t>& fb = all[(size_t)k].bytes;
    bytes.insert(bytes.end(), fb.begin(), fb.end() - (c == plan.cutTail.end() ? 0 : (long)c->second));
  }
  r.bytes.assign(bytes.begin() + plan.cut, bytes.end());
  r.first = plan.cut > frameStart0 ? 1 : 0;
  const size_t nchan = all[0].want.size();
  r.want.assign(nchan, {});
  r.perFrame = (int64_t)all[0].want[0].size();
  for (int k = r.first; k < frames; ++k) {
    const Frame& f = all[(size_t)k];
    const bool blank = plan.lost.count(k) || plan.fill.count(k) || plan.invalid.count(k) || plan.badSync.count(k) ||
                       plan.wrongTime.count(k) || plan.cutTail.count(k);
    for (size_t c = 0; c < nchan; ++c) {
      if (blank)
        r.want[c].insert(r.want[c].end(), f.want[c].size(), 0.0f);
      else
        r.want[c].insert(r.want[c].end(), f.want[c].begin(), f.want[c].end());
    }
    r.blanked.push_back(blank ? (int64_t)f.want[0].size() : f.blanked);
    r.times.push_back(f.t);
    r.skipped.push_back(skipped[(size_t)k]);
  }
  return r;
}

// K5: an 8- or 32-byte header before each second of samples.
struct K5Header {
  int submode = 1;  // 0: 8-byte header, 1: 32 bytes
  int second = 100;
  bool fourChannels = false;
  int rateCode = 4;  // 1e6 samples a second
  int log2bits = 0;
  int day = 1;
  int year = 2000;
};

// 0xFF x 4, the second of day (17 bits), channels, rate code and bits, the submode marker, and
// for the 32-byte header the day of the year (9 bits) and the year after 2000.
inline std::vector<uint8_t> k5Header(const K5Header& h) {
  std::vector<uint8_t> out(h.submode ? 32 : 8, 0);
  for (int k = 0; k < 4; ++k) out[k] = 0xFF;
  out[4] = (uint8_t)(h.second & 0xFF);
  out[5] = (uint8_t)((h.second >> 8) & 0xFF);
  out[6] = (uint8_t)(((h.second >> 16) & 1) | (h.fourChannels ? 2 : 0) | h.rateCode << 2 | h.log2bits << 6);
  out[7] = h.submode ? 0x8C : 0x8B;
  if (h.submode) {
    out[8] = (uint8_t)(h.day & 0xFF);
    out[9] = (uint8_t)(((h.day >> 8) & 1) | (h.year - 2000) << 1);
  }
  return out;
}

// ZPW: "ZPW1", the header length, then year, day, hour and minute each with one separator and
// the seconds; the frames start at the header length.
inline std::vector<uint8_t> zpwHeader(const char* magic, int length, const char* stamp) {
  std::vector<uint8_t> h((size_t)length, 0);
  memcpy(h.data(), magic, 4);
  h[4] = (uint8_t)(length & 0xFF);
  h[5] = (uint8_t)(length >> 8);
  size_t n = strlen(stamp);
  if (n > (size_t)length - 6) n = (size_t)length - 6;
  memcpy(h.data() + 6, stamp, n);
  return h;
}

// ZPV: a 512-byte block of header text before the frames.
inline std::vector<uint8_t> zpvHeaderBlock(const char* text) {
  std::vector<uint8_t> h(512, 0);
  memcpy(h.data(), text, strlen(text));
  return h;
}

}  // namespace rec
