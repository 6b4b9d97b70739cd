// Mark5B: frames of a 16-byte header and 10000 payload bytes holding nchan * nbit bit streams.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "core/FormatSupport.h"
#include "formats/StreamFormats.h"
#include "unpack/ByteUnpack.h"

using namespace streams;

namespace {

constexpr int32_t kFrameBytes = 10016, kPayloadBytes = 10000, kHeaderBytes = 16;
constexpr uint32_t kSync = 0xABADDEED;

// Sync errors across all Mark5B streams; a new format object starts the count again.
std::atomic<int> syncErrors{0};

// Output o of channel c is sample o * D of that channel: with D * N below 8 bits one byte gives
// 8 / (D * N) outputs; otherwise a group of D * N / 8 bytes gives one, from its first instant.
// D = 0 stands for a decimation known only at run time (a multiple of 8 bits per group).
constexpr ByteLayout mark5bLayout(int nbit, int N, int D) {
  ByteLayout L;
  L.nbit = nbit;
  L.nout = N / nbit;
  L.blank = Blank::FirstZone;
  if (D != 0 && D * N < 8) {
    L.read = L.stride = 1;
    L.q = 8 / (D * N);
    for (int j = 0; j < L.q; ++j)
      for (int c = 0; c < L.nout; ++c) L.pos[j * L.nout + c] = j * D * N + c * nbit;
  } else {
    L.q = 1;
    L.read = N >= 8 ? N / 8 : 1;
    L.stride = D ? D * N / 8 : 0;
    L.runBits = N;
    for (int c = 0; c < L.nout; ++c) L.pos[c] = c * nbit;
  }
  return L;
}

template <int NB, int N, int D>
constexpr DecodeFn mark5bDecoder() {
  if constexpr (N < NB)
    return nullptr;
  else
    return &decodeBytes < mark5bLayout(NB, N, D), NB == 1 ? kSign1 : kSignMag2 > ;
}

template <int NB, int D>
constexpr std::array<DecodeFn, 6> mark5bRow() {
  return {mark5bDecoder<NB, 1, D>(), mark5bDecoder<NB, 2, D>(),  mark5bDecoder<NB, 4, D>(),
          mark5bDecoder<NB, 8, D>(), mark5bDecoder<NB, 16, D>(), mark5bDecoder<NB, 32, D>()};
}

// By decimation class (1, 2, multiples of 4), nbit and log2 of the bit streams.
constexpr std::array<std::array<std::array<DecodeFn, 6>, 2>, 3> kDecoders = {{
    {mark5bRow<1, 1>(), mark5bRow<2, 1>()},
    {mark5bRow<1, 2>(), mark5bRow<2, 2>()},
    {mark5bRow<1, 0>(), mark5bRow<2, 0>()},
}};
constexpr DecodeFn kOneStreamBy4 = mark5bDecoder<1, 1, 4>();

mark5_mark5b_data* mark5bData(mark5_stream* ms) { return static_cast<mark5_mark5b_data*>(ms->formatdata); }

bool hasSync(const uint8_t* p) { return le32(p) == kSync; }

int32_t frameNumber(const uint8_t* h) { return h[4] + 256 * (h[5] & 0x7F); }

// Day number, second and nanoseconds of the header at `frame`.
int32_t headerTime(mark5_stream* ms, int32_t* mjd, int32_t* sec, int64_t* ns) {
  const uint8_t* h = ms->frame;
  uint32_t t = le32(h + 8);
  auto digit = [t](int k) { return (int32_t)((t >> (4 * k)) & 15); };
  int32_t day = mark5bData(ms)->kday + 100 * digit(7) + 10 * digit(6) + digit(5);
  // Past day 999 the three digits start again at 000.
  *mjd = ms->timeset ? dayAfter(day, 1000, ms->mjd) : day;
  *sec = 10000 * digit(4) + 1000 * digit(3) + 100 * digit(2) + 10 * digit(1) + digit(0);
  if (ms->framens > 0) {
    *ns = ms->framensnum > 0 ? (int64_t)((__int128)frameNumber(h) * ms->framensnum / ms->framensden)
                             : (int64_t)(frameNumber(h) * ms->framens + 0.5);
  } else {
    uint32_t fr = le16(h + 14);
    int32_t f = 1000 * ((fr >> 12) & 15) + 100 * ((fr >> 8) & 15) + 10 * ((fr >> 4) & 15) + (fr & 15);
    *ns = ((f * 100000 + 156249) / 156250) * 156250;
  }
  return 0;
}

int32_t mark5bFrameNs(mark5_stream* ms, int64_t* t) {
  if (!ms || !ms->frame || !ms->formatdata || !hasSync(ms->frame)) return -1;
  int32_t mjd = 0, sec = 0;
  int64_t ns = 0;
  headerTime(ms, &mjd, &sec, &ns);
  *t = timeNs(mjd, sec, ns);
  return 0;
}

// The first sync word at or after `frame`; whether its frame stands for the time it carries is
// the stream's to judge.
int64_t mark5bFind(mark5_stream* ms) {
  if (!ms || !ms->frame || !ms->window) return -1;
  const uint8_t* end = ms->window + searchEnd(ms, ms->frame);
  for (uint8_t* p = ms->frame; p + 4 <= end; ++p)
    if (hasSync(p)) {
      int64_t junk = p - ms->frame;
      ms->frame = p;
      return junk;
    }
  return -1;
}

int32_t mark5bValidate(mark5_stream* ms) {
  if (!ms || !ms->window || !ms->frame) return 0;
  if (hasSync(ms->frame)) {
    int64_t t = 0;
    mark5bFrameNs(ms, &t);
    if (!frame_time_agrees(ms, t)) {
      double hole = (double)(t - expected_frame_ns(ms, ms->framenum)) * 1e-9;
      printf("INVALID_HOLE_TIME = %.5f (ms->framenum = %d)\n", hole, (int)ms->framenum);
      return 0;
    }
    return 1;
  }
  int count = ++syncErrors;
  if (count < 100) fprintf(stderr, "SYNC ERROR <%s  frame# = %d>\n", ms->streamname, (int)ms->framenum);
  return 0;
}

int32_t readTime(mark5_stream* ms) {
  double ns = 0;
  if (mark5_format_mark5b_get_time(ms, &ms->mjd, &ms->sec, &ns) < 0) return -1;
  return truncInt32(ns + 0.5, &ms->ns) ? 0 : -1;
}

// The rate from the times of the first frame and of one k frames on.
void measureRate(mark5_stream* ms) {
  int64_t first = ms->firstframeoffset;
  int32_t k = 8;
  while (k > 1 && (ms->windowsize < (k + 2) * (int64_t)ms->framesize ||
                   first + (int64_t)k * ms->framesize + kFrameBytes > ms->windowsize))
    k /= 2;
  uint8_t* frame0 = ms->frame;
  ms->frame = frame0 + (int64_t)k * ms->framesize;
  double t1 = 0;
  mark5_format_mark5b_get_time(ms, nullptr, nullptr, &t1);
  ms->frame = frame0;
  int32_t ns1 = 0;
  truncInt32(t1 + 0.5, &ns1);
  if (ns1 == ms->ns) {
    fprintf(stderr, "Warning -- rate calc. suspect ns0=ns1=%d k=%d\n", ns1, k);
    return;
  }
  // A second turned over between the two frames.
  int64_t diff = (int64_t)ns1 - ms->ns;
  if (diff <= 0) diff += 1000000000;
  set_frame_time(ms, diff / k, 1);
  if (!(ms->framens > 0)) {
    ms->framens = 0;
    return;
  }
  readTime(ms);
  if (!truncInt64(1e9 / ms->framens * ms->samplesperframe, &ms->samplerate)) ms->samplerate = 0;
  int64_t mbps = ms->samplerate * ms->nchan * ms->nbit * ms->decimation / 1000000;
  ms->Mbps = fitsInt32(mbps) ? (int32_t)mbps : 0;
}

}  // namespace

int32_t mark5_format_mark5b_get_time(mark5_stream* ms, int32_t* mjd, int32_t* sec, double* ns) {
  if (!ms || !ms->frame || !ms->formatdata) return -1;
  int32_t m = 0, s = 0;
  int64_t n = 0;
  headerTime(ms, &m, &s, &n);
  if (mjd) *mjd = m;
  if (sec) *sec = s;
  if (ns) *ns = ms->framens > 0 ? framesNs(ms, frameNumber(ms->frame)) : (double)n;
  return 0;
}

int32_t mark5_format_mark5b_fix_mjd(mark5_stream* ms, int32_t refmjd) {
  if (!ms || !ms->formatdata) return -1;
  mark5_mark5b_data* d = mark5bData(ms);
  if (d->kday != 0) return 0;
  int32_t kday = ((refmjd - ms->mjd + 500) / 1000) * 1000;
  ms->mjd += kday;
  d->kday = kday;
  return 1;
}

int32_t mark5_format_mark5b_init(mark5_stream* ms) {
  if (!ms) {
    fprintf(stderr, "mark5_format_mark5b_init: ms = 0\n");
    return -1;
  }
  mark5_mark5b_data* d = mark5bData(ms);
  if (!d) return -1;
  ms->framesize = kFrameBytes;
  ms->payloadsize = kPayloadBytes;
  ms->payloadoffset = kHeaderBytes;
  ms->headerbytes = kHeaderBytes;
  int32_t b = ms->decimation * d->nbitstream;
  if (b <= 0) return -1;
  ms->samplegranule = 8 / b < 1 ? 1 : 8 / b;
  // What a frame gives: its last group of bytes may be cut short and still yields a sample.
  ms->samplesperframe = (80000 + b - 1) / b;
  ms->samplebits = b;
  ms->blanker = blank_mark5b;
  // A frame of 80000 bits lasts 8e7 / Mbps ns, whatever the decimation.
  if (ms->Mbps > 0) set_frame_time(ms, 80000000, ms->Mbps);

  if (!ms->window) {
    ms->framesize = kPayloadBytes;
    ms->payloadoffset = 0;
    // Without data nothing else can give the rate.
    if (ms->Mbps <= 0) return -1;
    ms->samplerate = (int64_t)ms->Mbps * 1000000 / b;
    if (ms->samplerate <= 0) return -1;
  } else {
    if (ms->windowsize < kFrameBytes) return -1;
    int64_t end = std::min(ms->windowsize, kSearchLimit) - 10020;
    int64_t o = 0;
    while (o < end && !(hasSync(ms->window + o) && hasSync(ms->window + o + kFrameBytes))) ++o;
    if (o >= end) {
      ms->firstframeoffset = -1;
      return -1;
    }
    ms->firstframeoffset = (int32_t)o;
    ms->frame = ms->window + o;
    ms->payload = ms->frame + kHeaderBytes;
    if (readTime(ms) < 0) return -1;
    if (ms->Mbps > 0) {
      if (!truncInt64(1e9 / ms->framens * ms->samplesperframe, &ms->samplerate)) return -1;
    } else {
      measureRate(ms);
    }
  }

  int32_t g = ms->Mbps / 1024;
  if (g < 1) {
    g = 1;
  } else if (ms->window) {
    // Start at a frame whose number is a multiple of the granule.
    int32_t n = ms->frame[4] + 256 * (ms->frame[5] & 0x7F);
    int32_t r = g - n % g;
    if (r != g) {
      int64_t at = ms->firstframeoffset + (int64_t)r * ms->framesize;
      if (at + kFrameBytes > ms->windowsize) return -1;
      ms->firstframeoffset = (int32_t)at;
      ms->frame = ms->window + at;
      ms->payload = ms->frame + kHeaderBytes;
      if (readTime(ms) < 0) return -1;
    }
  }
  ms->framegranule = g;
  setTimeTolerance(ms, 0);
  ms->formatcode = MK5_FORMAT_MARK5B;
  if (ms->framens == 0 && ms->window) {
    ms->gframens = 0;  // no rate could be measured
  } else if (!setGranuleTime(ms)) {
    return -1;
  }
  snprintf(ms->formatname, sizeof ms->formatname, "Mark5B-%d-%d-%d", ms->Mbps, ms->nchan, ms->nbit);
  return 0;
}

mark5_format* new_mark5_format_mark5b(int32_t Mbps, int32_t nchan, int32_t nbit, int32_t decimation) {
  syncErrors = 0;
  int dclass = decimation == 1 ? 0 : decimation == 2 ? 1 : decimation > 0 && decimation % 4 == 0 ? 2 : -1;
  if (dclass < 0) {
    fprintf(stderr, "decimation must be 1, 2 or a mult of 4\n");
    return nullptr;
  }
  if (nbit != 1 && nbit != 2) {
    fprintf(stderr, "new_mark5_format_mark5b : nbit needs to be 1 or 2\n");
    return nullptr;
  }
  int32_t nbitstream = nchan >= 1 && nchan <= 32 && nchan * nbit <= 32 ? nchan * nbit : 0;
  int ln = log2Exact(nbitstream);
  if (ln < 0) {
    fprintf(stderr, "new_mark5_format_mark5b : nbitstream needs to be 1, 2, 4, 8, 16 or 32\n");
    return nullptr;
  }
  // A frame holds 80000 bits: a decimation beyond them leaves no step within a frame.
  if ((int64_t)decimation * nbitstream > 80000) {
    fprintf(stderr, "Mark5B: decimation %d leaves no sample in a frame of %d bit streams\n", decimation, nbitstream);
    return nullptr;
  }
  auto* d = allocZeroed<mark5_mark5b_data>();
  if (!d) return nullptr;
  d->nbitstream = nbitstream;
  mark5_format* f = newFormat(d, Mbps, nchan, nbit, decimation);
  if (!f) return nullptr;
  DecodeFn decode = kDecoders[dclass][nbit - 1][ln];
  if (dclass == 2 && nbitstream == 1) decode = decimation == 4 ? kOneStreamBy4 : decimation % 8 == 0 ? decode : nullptr;
  if (!decode) {
    fprintf(stderr, "Illegal combination of decimation, bitstreams and bits\n");
    dropFormat(f);
    return nullptr;
  }
  f->decode = decode;
  f->init_format = mark5_format_mark5b_init;
  f->final_format = format_free_data_clear;
  f->validate = mark5bValidate;
  f->get_time = mark5_format_mark5b_get_time;
  f->fix_mjd = mark5_format_mark5b_fix_mjd;
  f->copy_payload = copy_payload;
  f->find_frame = mark5bFind;
  f->frame_ns = mark5bFrameNs;
  return f;
}
