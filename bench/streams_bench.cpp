// Unpacking rate of the raw stream decoders over recordings of 1 GiB and more in memory (samples
// of all channels per second, one thread), beside two baselines measured in the same run over the
// same bytes: a plain unpacker of 4 samples a byte through a 256-entry table, and memcpy.
// vs_table is the median over five runs of a decoder's rate against a table run just before each.
// Every decoder runs as in use: a memory source, frames found and validated one by one, on each
// unpacking path: AVX2 ("vector"), SSE2 (the vector path off, what every x86-64 processor has) and
// the table path alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>
#include <utility>

#include <core/StreamCore.h>
#include <formats/StreamFormats.h>

namespace {

constexpr int64_t kGiB = 1LL << 30;
// Samples of all channels per decode call, 32 KiB of floats, for the decoders as for the table
// unpacker; a decoder of n channels asks for kChunk / n samples of each (a multiple of every
// granule).
constexpr int32_t kChunk = 8192;

// Random bytes for all cases; each case writes its headers over them.
std::vector<uint8_t>& noise() {
  static std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> v((size_t)(kGiB + kGiB / 8));
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i + 8 <= v.size(); i += 8) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      memcpy(&v[i], &x, 8);
    }
    return v;
  }();
  return bytes;
}

void le32(uint8_t* p, uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = (uint8_t)(v >> (8 * k));
}
uint32_t bcd(int64_t v, int digits) {
  uint32_t out = 0;
  for (int d = 0; d < digits; ++d, v /= 10) out |= (uint32_t)(v % 10) << (4 * d);
  return out;
}
int64_t framesFor(int64_t frameBytes) { return (kGiB + frameBytes - 1) / frameBytes; }

// Headers written over the noise; each returns the bytes of the recording.

// VDIF: `threads` one-channel threads per frame time for bundles, else one thread of nchan.
int64_t vdif(uint8_t* p, int payload, int nchan, int nbit, int64_t fps, int threads) {
  const int64_t F = 32 + payload, n = framesFor(F * threads);
  int log2chan = 0;
  while ((1 << log2chan) < nchan / threads) ++log2chan;
  for (int64_t k = 0; k < n; ++k)
    for (int t = 0; t < threads; ++t) {
      uint8_t* h = p + (k * threads + t) * F;
      memset(h, 0, 32);
      le32(h, (uint32_t)(1000 + k / fps));
      le32(h + 4, (uint32_t)(k % fps) | 38u << 24);
      le32(h + 8, (uint32_t)(F / 8) | (uint32_t)log2chan << 24);
      le32(h + 12, (uint32_t)(nbit - 1) << 26 | (uint32_t)t << 16 | 0x4142);
    }
  return n * F * threads;
}

int64_t mark5b(uint8_t* p, int Mbps) {
  const int64_t fps = Mbps * 1000000LL / 80000, n = framesFor(10016);
  for (int64_t k = 0; k < n; ++k) {
    uint8_t* h = p + k * 10016;
    memset(h, 0, 16);
    le32(h, 0xABADDEED);
    le32(h + 4, (uint32_t)(k % fps));
    le32(h + 8, bcd(123, 3) << 20 | bcd(1000 + k / fps, 5));
    le32(h + 12, bcd((k % fps) * 10000 / fps, 4) << 16);
  }
  return n * 10016;
}

// K5_32: one frame a second of four 2-bit channels at 32e6 samples a second.
int64_t k5(uint8_t* p) {
  const int64_t F = 32 + 32000000, n = framesFor(F);
  for (int64_t k = 0; k < n; ++k) {
    uint8_t* h = p + k * F;
    memset(h, 0, 32);
    memset(h, 0xFF, 4);
    h[4] = (uint8_t)(100 + k);
    h[6] = 2 | 9 << 2 | 1 << 6;
    h[7] = 0x8C;
    h[8] = 1;
    h[9] = 20 << 1;
  }
  return n * F;
}

int64_t zpw(uint8_t* p) {
  memset(p, 0, 64);
  memcpy(p, "ZPW1", 4);
  p[4] = 64;
  memcpy(p + 6, "2020 1 0 0 0", 12);
  return 64 + framesFor(40000) * 40000;
}

int64_t zpv(uint8_t* p) {
  const char* text = "VER = 1, DATE = 01.01.2020, TIME = 00:00:00, BW = 4, NCH = 4, SAMPLEBIT = 2";
  memset(p, 0, 512);
  memcpy(p, text, strlen(text));
  return 512 + framesFor(40000) * 40000;
}

// Track frames of 2.5 ms: bit-time b of track t is bit t % 8 of byte b * S + t / 8.
void bitTimes(uint8_t* f, int from, int to, int S, bool one) {
  memset(f + (size_t)from * S, one ? 0xFF : 0, (size_t)(to - from) * S);
}
void digits(uint8_t* f, int first, int S, const std::vector<int>& d) {
  for (size_t i = 0; i < d.size(); ++i)
    for (int k = 0; k < 4; ++k)
      bitTimes(f, first + 4 * (int)i + k, first + 4 * (int)i + k + 1, S, (d[i] >> (3 - k)) & 1);
}
int64_t mark4(uint8_t* p, int ntrack) {
  const int S = std::max(ntrack, 8) / 8;
  const int64_t F = 20000LL * S, n = framesFor(F);
  for (int64_t k = 0; k < n; ++k) {
    uint8_t* f = p + k * F;
    bitTimes(f, 0, 64, S, false);
    bitTimes(f, 64, 96, S, true);
    bitTimes(f, 96, 160, S, false);
    const int64_t ms125 = 2 * k, sec = 100 + ms125 / 800, rest = ms125 % 800;  // in 1.25 ms
    static const int code[8] = {0, 1, 2, 3, 5, 6, 7, 8};
    digits(f, 96, S,
           {6, 0, 0, 1, 0, 0, (int)(sec / 600 % 6), (int)(sec / 60 % 10), (int)(sec % 60 / 10), (int)(sec % 10),
            (int)(rest / 80), (int)(rest / 8 % 10), code[rest % 8]});
  }
  return n * F;
}
int64_t vlba(uint8_t* p, int ntrack) {
  const int S = std::max(ntrack, 8) / 8;
  const int64_t F = 20160LL * S, n = framesFor(F);
  for (int64_t k = 0; k < n; ++k) {
    uint8_t* f = p + k * F;
    bitTimes(f, 0, 32, S, true);
    bitTimes(f, 32, 96, S, false);
    bitTimes(f, 20096, 20160, S, false);
    const int64_t tenths = 25 * k, sec = 1000 + tenths / 10000, frac = tenths % 10000;
    digits(f, 32, S,
           {1, 2, 3, (int)(sec / 10000), (int)(sec / 1000 % 10), (int)(sec / 100 % 10), (int)(sec / 10 % 10),
            (int)(sec % 10), (int)(frac / 1000), (int)(frac / 100 % 10), (int)(frac / 10 % 10), (int)(frac % 10)});
  }
  return n * F;
}

struct Case {
  const char* family;
  const char* name;
  int64_t (*stamp)(uint8_t*);
};

const Case kCases[] = {
    {"VDIF", "VDIF_8000-2048-1-2", [](uint8_t* p) { return vdif(p, 8000, 1, 2, 32000, 1); }},
    {"VDIF", "VDIF_8000-2048-8-2", [](uint8_t* p) { return vdif(p, 8000, 8, 2, 32000, 1); }},
    {"VDIF", "VDIF_8000-2048-4-2", [](uint8_t* p) { return vdif(p, 8000, 4, 2, 32000, 1); }},
    {"VDIF", "VDIF_8000-2048-16-2", [](uint8_t* p) { return vdif(p, 8000, 16, 2, 32000, 1); }},
    {"VDIF", "VDIF_8000-2048-32-1", [](uint8_t* p) { return vdif(p, 8000, 32, 1, 32000, 1); }},
    {"VDIF", "VDIF_8000-1024-1-1", [](uint8_t* p) { return vdif(p, 8000, 1, 1, 16000, 1); }},
    {"VDIF", "VDIF_8000-4096-2-8", [](uint8_t* p) { return vdif(p, 8000, 2, 8, 64000, 1); }},
    {"VDIFB", "VDIFB_8000-2048-4-2", [](uint8_t* p) { return vdif(p, 8000, 4, 2, 8000, 4); }},
    {"Mark5B", "Mark5B-1024-16-2", [](uint8_t* p) { return mark5b(p, 1024); }},
    {"Mark5B", "Mark5B-512-4-2", [](uint8_t* p) { return mark5b(p, 512); }},
    {"K5", "K5_32-256-4-2", k5},
    {"ZPW", "ZPW_32000000-4-2", zpw},
    {"ZPV", "ZPV_64-4-2", zpv},
    {"Mark4", "MKIV1_4-512-8-2", [](uint8_t* p) { return mark4(p, 64); }},
    {"Mark4", "MKIV1_1-256-16-2", [](uint8_t* p) { return mark4(p, 32); }},
    {"VLBA", "VLBA1_4-256-4-2", [](uint8_t* p) { return vlba(p, 32); }},
    {"VLBA", "VLBA1_2-512-16-2", [](uint8_t* p) { return vlba(p, 64); }},
    {"VLBA no modulation", "VLBN1_1-256-32-1", [](uint8_t* p) { return vlba(p, 32); }},
};

// Processor time of this thread: other work on the shared machine does not count against a run.
struct Clock {
  timespec t0;
  Clock() { clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0); }
  double seconds() const {
    timespec t1;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
    return (double)(t1.tv_sec - t0.tv_sec) + 1e-9 * (double)(t1.tv_nsec - t0.tv_nsec);
  }
};

// The baselines over the first GiB of the noise.
constexpr float kHigh = 3.3359f;
double tableRun() {
  static float lut[256][4];
  const float levels[4] = {-kHigh, -1.0f, 1.0f, kHigh};
  for (int b = 0; b < 256; ++b)
    for (int i = 0; i < 4; ++i) lut[b][i] = levels[(b >> (2 * i)) & 3];
  std::vector<float> out(kChunk);
  const uint8_t* p = noise().data();
  Clock clock;
  for (int64_t at = 0; at < kGiB; at += kChunk / 4) {
    for (int32_t i = 0; i < kChunk / 4; ++i) memcpy(&out[4 * (size_t)i], lut[p[at + i]], sizeof lut[0]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  return 4.0 * kGiB / clock.seconds();  // samples a second
}
double memcpyRun() {
  std::vector<uint8_t> out(sizeof(float) * kChunk);
  const uint8_t* p = noise().data();
  Clock clock;
  for (int64_t at = 0; at < kGiB; at += (int64_t)out.size()) {
    memcpy(out.data(), p + at, out.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  return kGiB / clock.seconds();  // bytes a second
}
double& memcpyRate() {
  static double r = memcpyRun();
  return r;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t h = v.size() / 2;
  return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

void BM_TableUnpacker(benchmark::State& st) {
  double best = 0;
  for (auto _ : st) best = std::max(best, tableRun());
  st.counters["Gsamples_s"] = best / 1e9;
}
void BM_Memcpy(benchmark::State& st) {
  double best = 0;
  for (auto _ : st) best = std::max(best, memcpyRun());
  memcpyRate() = std::max(memcpyRate(), best);
  st.counters["GB_s"] = best / 1e9;
  st.counters["Gsamples_s_at_4_a_byte"] = 4 * best / 1e9;
}

void BM_Decode(benchmark::State& st, const Case* c, int path) {
  uint8_t* bytes = noise().data();
  const int64_t size = c->stamp(bytes);
  if (size < kGiB || size > (int64_t)noise().size()) {
    st.SkipWithError("the recording does not fit the buffer");
    return;
  }
  if (mark5_set_unpack_path(path) != path) {
    st.SkipWithError("this processor lacks the path");
    return;
  }
  memory_stream_data data = {bytes, size};
  mark5_stream_source src = {memory_init_stream, nullptr, memory_next_frame, nullptr, &data};
  double best = 0;
  int64_t samples = 0, bad = 0;
  int nchan = 1;
  // Each run beside a run of the table unpacker, so that the ratio sees the machine as it was.
  std::vector<double> ratios, tables;
  for (auto _ : st) {
    const double table = tableRun();
    mark5_stream* ms = new_mark5_stream(&src, new_mark5_format_from_name(c->name));
    if (!ms) {
      st.SkipWithError("the format did not set itself up over its recording");
      break;
    }
    nchan = ms->nchan;
    const int32_t chunk = kChunk / nchan;
    std::vector<std::vector<float>> buf((size_t)nchan, std::vector<float>(chunk));
    std::vector<float*> out;
    for (auto& b : buf) out.push_back(b.data());
    int64_t n = 0;
    Clock clock;
    while (ms->decode(ms, chunk, out.data()) >= 0) n += chunk;
    double rate = (double)n * nchan / clock.seconds();
    best = std::max(best, rate);
    ratios.push_back(rate / table);
    tables.push_back(table);
    samples = n * nchan;
    bad = ms->badframes + ms->lostframes;
    free_mark5_stream(ms);
  }
  mark5_set_unpack_path(MK5_UNPACK_AVX2);
  const double bits = 8.0 * size / (double)std::max<int64_t>(samples, 1);  // recorded bits a sample
  st.counters["Gsamples_s"] = best / 1e9;
  st.counters["vs_table"] = median(ratios);
  st.counters["table_Gsamples_s"] = median(tables) / 1e9;
  st.counters["vs_memcpy"] = best * bits / 8 / memcpyRate();  // bytes read a second against memcpy's
  st.counters["GiB_read"] = (double)size / kGiB;
  st.counters["bad_frames"] = (double)bad;
}

int registered = [] {
  benchmark::RegisterBenchmark("Baseline/table_4_samples_a_byte", BM_TableUnpacker)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Baseline/memcpy", BM_Memcpy)->Iterations(3)->Unit(benchmark::kMillisecond);
  const std::pair<int, const char*> paths[] = {
      {MK5_UNPACK_AVX2, "/vector"}, {MK5_UNPACK_SSE2, "/sse2"}, {MK5_UNPACK_TABLE, "/table"}};
  for (const Case& c : kCases)
    for (const auto& [path, tag] : paths)
      benchmark::RegisterBenchmark((std::string(c.family) + "/" + c.name + tag).c_str(), BM_Decode, &c, path)
          ->Iterations(5)
          ->Unit(benchmark::kMillisecond);
  return 0;
}();

}  // namespace
