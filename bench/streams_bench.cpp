// Unpacking rate of the raw stream decoders (samples of all channels per second), each beside a
// plain unpacker that finds every sample's bits at run time, as the baseline of the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "streams/StreamCore.h"
#include "streams/StreamFormats.h"

namespace {

constexpr float kHigh = 3.3359f;
const float kOffset1[2] = {-1.0f, 1.0f};
const float kOffset2[4] = {-kHigh, -1.0f, 1.0f, kHigh};
const float kSignMag2[4] = {-kHigh, 1.0f, -1.0f, kHigh};
const float kSign1[2] = {1.0f, -1.0f};

std::vector<uint8_t> randomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = (uint8_t)rng();
  return v;
}
void le32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = (uint8_t)(v >> (8 * k));
}

// Recordings with headers good enough for the formats to set themselves up.

std::vector<uint8_t> vdifData(int payload, int frames) {
  std::vector<uint8_t> out;
  for (int k = 0; k < frames; ++k) {
    std::vector<uint8_t> f = randomBytes(32 + (size_t)payload, k + 1);
    std::fill(f.begin(), f.begin() + 32, 0);
    le32(f, 4, (uint32_t)k);
    le32(f, 8, (uint32_t)(32 + payload) / 8);
    out.insert(out.end(), f.begin(), f.end());
  }
  return out;
}

std::vector<uint8_t> mark5bData(int frames) {
  std::vector<uint8_t> out;
  for (int k = 0; k < frames; ++k) {
    std::vector<uint8_t> f = randomBytes(10016, k + 1);
    std::fill(f.begin(), f.begin() + 16, 0);
    le32(f, 0, 0xABADDEED);
    f[4] = (uint8_t)k;
    out.insert(out.end(), f.begin(), f.end());
  }
  return out;
}

std::vector<uint8_t> k5Data(int frames) {
  std::vector<uint8_t> out;
  for (int k = 0; k < frames; ++k) {
    std::vector<uint8_t> f = randomBytes(32 + 16 * 125000, k + 1);
    std::fill(f.begin(), f.begin() + 32, 0);
    for (int i = 0; i < 4; ++i) f[i] = 0xFF;
    f[6] = 2 | 5 << 2 | 1 << 6;  // four channels, 2e6 samples a second, 2 bits
    f[7] = 0x8C;
    f[8] = 1;
    out.insert(out.end(), f.begin(), f.end());
  }
  return out;
}

std::vector<uint8_t> withFileHeader(std::vector<uint8_t> header, int frames) {
  for (int k = 0; k < frames; ++k) {
    std::vector<uint8_t> f = randomBytes(40000, k + 1);
    header.insert(header.end(), f.begin(), f.end());
  }
  return header;
}
std::vector<uint8_t> zpvData(int frames) {
  std::vector<uint8_t> h(512, 0);
  const char* text = "VER = 1, DATE = 01.01.2020, TIME = 00:00:00, BW = 4, NCH = 4, SAMPLEBIT = 2";
  memcpy(h.data(), text, strlen(text));
  return withFileHeader(h, frames);
}
std::vector<uint8_t> zpwData(int frames) {
  std::vector<uint8_t> h(64, 0);
  memcpy(h.data(), "ZPW1", 4);
  h[4] = 64;
  memcpy(h.data() + 6, "2020 1 0 0 0", 12);
  return withFileHeader(h, frames);
}

// Track frames of 2.5 ms: bit-time b of track t is bit t % 8 of byte b * S + t / 8.
void bitTime(std::vector<uint8_t>& f, int b, int S, bool one) { memset(f.data() + (size_t)b * S, one ? 0xFF : 0, S); }
void digits(std::vector<uint8_t>& f, int first, int S, const std::vector<int>& d) {
  for (size_t i = 0; i < d.size(); ++i)
    for (int k = 0; k < 4; ++k) bitTime(f, first + 4 * (int)i + k, S, (d[i] >> (3 - k)) & 1);
}
std::vector<uint8_t> mark4Data(int ntrack, int frames) {
  const int S = std::max(ntrack, 8) / 8;
  std::vector<uint8_t> out;
  for (int k = 0; k < frames; ++k) {
    std::vector<uint8_t> f = randomBytes(20000 * (size_t)S, k + 1);
    for (int b = 0; b < 64; ++b) bitTime(f, b, S, false);
    for (int b = 64; b < 96; ++b) bitTime(f, b, S, true);
    int tenths = 25 * k, rest = tenths % 100;
    digits(f, 96, S,
           {6, 0, 0, 1, 0, 0, 0, 0, 0, 0, tenths / 1000, tenths / 100 % 10,
            rest == 0    ? 0
            : rest == 25 ? 2
            : rest == 50 ? 5
                         : 7});
    out.insert(out.end(), f.begin(), f.end());
  }
  return out;
}
std::vector<uint8_t> vlbaData(int ntrack, int frames) {
  const int S = std::max(ntrack, 8) / 8;
  std::vector<uint8_t> out;
  for (int k = 0; k < frames; ++k) {
    std::vector<uint8_t> f = randomBytes(20160 * (size_t)S, k + 1);
    for (int b = 0; b < 32; ++b) bitTime(f, b, S, true);
    int tenths = 25 * k;
    digits(f, 32, S, {1, 2, 3, 0, 0, 0, 0, 0, tenths / 1000, tenths / 100 % 10, tenths / 10 % 10, tenths % 10});
    for (int b = 20096; b < 20160; ++b) bitTime(f, b, S, false);
    out.insert(out.end(), f.begin(), f.end());
  }
  return out;
}

// A source that starts again at the first frame when the bytes end, so a benchmark never runs
// out of data; the repeated frames skip validation.
struct Loop {
  std::vector<uint8_t> bytes;
};
int32_t loopInit(mark5_stream* ms) {
  auto* l = static_cast<Loop*>(ms->streamdata);
  ms->window = l->bytes.data();
  ms->windowsize = (int64_t)l->bytes.size();
  return 0;
}
int32_t loopNext(mark5_stream* ms) {
  int64_t at = (ms->frame - ms->window) + ms->framesize;
  int64_t end = ms->payloadoffset < 0 ? at + ms->payloadoffset + ms->payloadsize
                                      : at + std::max<int64_t>(ms->framesize, ms->payloadoffset + ms->payloadsize);
  if (end > ms->windowsize) at = ms->firstframeoffset;
  ms->frame = ms->window + at;
  ms->framenum++;
  ms->readpos = 0;
  return 0;
}
int32_t alwaysValid(mark5_stream*) { return 1; }

// The baselines: every sample's bit positions worked out as it is read.
using Naive = void (*)(const uint8_t* payload, int32_t bytes, int nchan, int nbit, const float* levels, float** out);

void naivePacked(const uint8_t* p, int32_t bytes, int nchan, int nbit, const float* levels, float** out) {
  int64_t instants = (int64_t)bytes * 8 / (nchan * nbit);
  for (int64_t t = 0; t < instants; ++t)
    for (int c = 0; c < nchan; ++c) {
      int64_t bit = (t * nchan + c) * nbit;
      int code = (p[bit / 8] >> (bit % 8)) & ((1 << nbit) - 1);
      out[c][t] = levels[code];
    }
}

struct TrackShape {
  int ntrack, fanout;
};
TrackShape gTracks;  // the shape the track baseline reads

int physical(int logical, int ntrack) {
  if (ntrack < 32) return logical;
  int g = logical / 32, l = logical % 32;
  return 32 * g + (l < 16 ? 2 * l : 2 * (l - 16) + 1);
}
void naiveTracks(const uint8_t* p, int32_t, int nchan, int nbit, const float* levels, float** out) {
  const int F = gTracks.fanout, S = std::max(gTracks.ntrack, 8) / 8;
  auto bit = [&](const uint8_t* bt, int track) { return (bt[track / 8] >> (track % 8)) & 1; };
  for (int s = 0; s < 20000; ++s) {
    const uint8_t* bt = p + (size_t)s * S;
    for (int c = 0; c < nchan; ++c)
      for (int u = 0; u < F; ++u) {
        int code = nbit == 1 ? bit(bt, physical(F * c + u, gTracks.ntrack))
                             : bit(bt, physical(2 * F * c + u, gTracks.ntrack)) |
                                   bit(bt, physical(2 * F * c + F + u, gTracks.ntrack)) << 1;
        out[c][(size_t)s * F + u] = levels[code];
      }
  }
}

struct Case {
  const char* name;
  std::vector<uint8_t> (*make)();
  Naive naive;
  const float* levels;
  TrackShape tracks;
};

const Case kCases[] = {
    {"VDIF_8000-256-4-2", [] { return vdifData(8000, 64); }, naivePacked, kOffset2, {}},
    {"VDIF_8000-512-16-2", [] { return vdifData(8000, 64); }, naivePacked, kOffset2, {}},
    {"VDIF_8000-256-32-1", [] { return vdifData(8000, 64); }, naivePacked, kOffset1, {}},
    {"Mark5B-1024-16-2", [] { return mark5bData(64); }, naivePacked, kSignMag2, {}},
    {"Mark5B-256-4-2", [] { return mark5bData(64); }, naivePacked, kSignMag2, {}},
    {"K5_32-16-4-2", [] { return k5Data(2); }, naivePacked, kOffset2, {}},
    {"ZPV_64-4-2", [] { return zpvData(16); }, naivePacked, kSignMag2, {}},
    {"ZPW_32000000-4-2", [] { return zpwData(16); }, naivePacked, kSignMag2, {}},
    {"MKIV1_4-512-8-2", [] { return mark4Data(64, 8); }, naiveTracks, kSignMag2, {64, 4}},
    {"MKIV1_1-256-16-2", [] { return mark4Data(32, 8); }, naiveTracks, kSignMag2, {32, 1}},
    {"VLBA1_4-256-4-2", [] { return vlbaData(32, 8); }, naiveTracks, kSignMag2, {32, 4}},
    {"VLBA1_2-512-16-2", [] { return vlbaData(64, 8); }, naiveTracks, kSignMag2, {64, 2}},
    {"VLBN1_1-256-32-1", [] { return vlbaData(32, 8); }, naiveTracks, kSign1, {32, 1}},
};

// Samples of all channels per second of the plain unpacker over the same payloads.
double naiveRate(const Case& c, mark5_stream* ms) {
  gTracks = c.tracks;
  const int nchan = ms->nchan;
  const int32_t perFrame = c.tracks.ntrack ? 20000 * c.tracks.fanout : ms->payloadsize * 8 / (nchan * ms->nbit);
  std::vector<std::vector<float>> buf((size_t)nchan, std::vector<float>((size_t)perFrame));
  std::vector<float*> out;
  for (auto& b : buf) out.push_back(b.data());
  const uint8_t* payload = ms->payload;
  int64_t samples = 0;
  auto t0 = std::chrono::steady_clock::now();
  double elapsed = 0;
  while (elapsed < 0.2) {
    c.naive(payload, ms->payloadsize, nchan, ms->nbit, c.levels, out.data());
    benchmark::DoNotOptimize(buf[0].data());
    samples += (int64_t)perFrame * nchan;
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  return samples / elapsed;
}

void BM_Unpack(benchmark::State& st, const Case* c) {
  Loop loop{c->make()};
  mark5_stream_source src = {loopInit, nullptr, loopNext, nullptr, &loop};
  mark5_stream* ms = new_mark5_stream(&src, new_mark5_format_from_name(c->name));
  if (!ms) {
    st.SkipWithError("the format did not set itself up over its recording");
    return;
  }
  ms->validate = alwaysValid;
  const int nchan = ms->nchan;
  const int32_t n = 8192;  // a multiple of every granule
  std::vector<std::vector<float>> buf((size_t)nchan, std::vector<float>(n));
  std::vector<float*> out;
  for (auto& b : buf) out.push_back(b.data());
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : st) {
    if (ms->decode(ms, n, out.data()) < 0) {
      st.SkipWithError("decode failed");
      break;
    }
    benchmark::DoNotOptimize(buf[0].data());
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  st.SetItemsProcessed(st.iterations() * (int64_t)n * nchan);
  double rate = (double)st.iterations() * n * nchan / seconds;
  double naive = naiveRate(*c, ms);
  st.counters["plain_Msamples_s"] = naive / 1e6;
  st.counters["vs_plain"] = rate / naive;
  free_mark5_stream(ms);
}

int registered = [] {
  for (const Case& c : kCases)
    benchmark::RegisterBenchmark(("BM_Unpack/" + std::string(c.name)).c_str(), BM_Unpack, &c);
  return 0;
}();

}  // namespace
