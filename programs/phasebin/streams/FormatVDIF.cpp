// VDIF (one thread) and VDIFB (bundles of one-channel threads).
#include <array>
#include <cmath>
#include <cstdio>

#include "streams/ByteUnpack.h"
#include "streams/FormatSupport.h"
#include "streams/StreamFormats.h"

using namespace streams;

namespace {

// Days since 1970-01-01. The year is taken to begin in March, which puts the leap day last, so
// month lengths follow one formula. For 2000-01-01, y becomes 1999 and doy 306, and the result is
// 10957.
constexpr int32_t daysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to round the era down.
  int era = (y >= 0 ? y : y - 399) / 400;
  int yoe = y - era * 400;
  int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct EpochTable {
  int32_t mjd[64];
};
// An epoch is a half-year counted from January 2000: even numbers start in January, odd ones in
// July, so 63 is 2031-07-01. Adding 40587, the Modified Julian Day of 1970-01-01, turns 10957 into
// 51544.
constexpr EpochTable makeEpochs() {
  EpochTable t{};
  for (int e = 0; e < 64; ++e) t.mjd[e] = daysFromCivil(2000 + e / 2, e % 2 ? 7 : 1, 1) + 40587;
  return t;
}
constexpr EpochTable kEpochs = makeEpochs();
// Both ends of the table are checked at compile time, so a slip in the calendar arithmetic stops
// the build.
static_assert(kEpochs.mjd[0] == 51544 && kEpochs.mjd[63] == 63048);

// What tells the two modules apart: their messages, codes and the decoder of 2 bits, 4 channels.
struct VdifKind {
  const char* tag;  // "VDIF" or "VDIFB"
  const char* initName;
  // Code for frames with 32-byte headers; 16-byte headers give MK5_FORMAT_VDIFL in both modules.
  int32_t code32;
  bool bundle;
};
constexpr VdifKind kVdif = {"VDIF", "mark5_format_vdif_init", MK5_FORMAT_VDIF, false};
constexpr VdifKind kVdifB = {"VDIFB", "mark5_format_vdifb_init", MK5_FORMAT_VDIFB, true};

// Returns a reference because decodeBytes takes its level table as a reference template argument.
template <int NB>
constexpr const LevelTable& offsetLevels() {
  if constexpr (NB == 1)
    return kOffset1;
  else if constexpr (NB == 2)
    return kOffset2;
  else if constexpr (NB == 4)
    return kOffset4;
  else
    return kLevels8;
}

// A step reads at most 4 bytes, so an instant wider than 32 bits has no decoder. 4 bits on 16
// channels would need 64 and leaves a null entry, which newVdif refuses.
template <int NB, int NC>
constexpr DecodeFn packedDecoder() {
  if constexpr (NB * NC <= 32)
    return &decodeBytes<packedLayout(NB, NC, Blank::ToEnd), offsetLevels<NB>()>;
  else
    return nullptr;
}

// Four threads of one 2-bit channel, interleaved byte by byte: byte k of each word holds four
// successive samples of channel k.
constexpr ByteLayout bundleLayout() {
  // Sample 2 of channel 1 lies at bit 8 + 4 = 12. This is the byte order that vdifbCopyPayload
  // writes for four threads.
  ByteLayout L;
  L.nbit = 2;
  L.nout = 4;
  L.q = 4;
  L.read = L.stride = 4;
  for (int j = 0; j < 4; ++j)
    for (int c = 0; c < 4; ++c) L.pos[j * 4 + c] = 8 * c + 2 * j;
  L.blank = Blank::Zones;
  return L;
}

// The position in the array is log2 of the channel count, matching the index that newVdif gets
// from log2Exact.
template <int NB>
constexpr std::array<DecodeFn, 6> decodersOfWidth() {
  return {packedDecoder<NB, 1>(), packedDecoder<NB, 2>(),  packedDecoder<NB, 4>(),
          packedDecoder<NB, 8>(), packedDecoder<NB, 16>(), packedDecoder<NB, 32>()};
}
// By nbit code (1, 2, 4, 8 bits) and channel code (1 to 32 channels).
constexpr std::array<std::array<DecodeFn, 6>, 4> kDecoders = {decodersOfWidth<1>(), decodersOfWidth<2>(),
                                                              decodersOfWidth<4>(), decodersOfWidth<8>()};

mark5_vdif_data* vdifData(mark5_stream* ms) { return static_cast<mark5_vdif_data*>(ms->formatdata); }

// The first four words, which 16-byte and 32-byte headers share, so they can be read before the
// header size is known.
struct VdifHeader {
  uint32_t w[4];
  bool legacy() const { return (w[0] >> 30) & 1; }
  bool invalid() const { return (w[0] >> 31) & 1; }
  uint32_t seconds() const { return w[0] & 0x3FFFFFFF; }
  uint32_t frameNumber() const { return w[1] & 0xFFFFFF; }
  // Six bits, so the value always indexes the 64 entries of kEpochs.
  uint32_t epoch() const { return (w[1] >> 24) & 0x3F; }
  // The length is stored in units of 8 bytes and includes the header: 629 means 5032 bytes, of
  // which 5000 are payload after a 32-byte header.
  int64_t frameBytes() const { return 8 * (int64_t)(w[2] & 0xFFFFFF); }
  uint32_t log2Channels() const { return (w[2] >> 24) & 0x1F; }
};
VdifHeader readHeader(const uint8_t* p) {
  VdifHeader h;
  for (int k = 0; k < 4; ++k) h.w[k] = le32(p + 4 * k);
  return h;
}

// Whole seconds count from the header's epoch; the fraction is the frame number within the second
// times framens. So framens must be final, with the thread factor of a bundle applied, before init
// takes the first time.
int32_t vdifGetTime(mark5_stream* ms, int32_t* mjd, int32_t* sec, double* ns) {
  if (!ms || !ms->frame || !ms->formatdata) return -1;
  VdifHeader h = readHeader(ms->frame);
  int64_t s = (int64_t)h.seconds() + vdifData(ms)->secondsoffset;
  if (mjd) *mjd = (int32_t)(s / 86400 + kEpochs.mjd[h.epoch()]);
  if (sec) *sec = (int32_t)(s % 86400);
  if (ns) *ns = h.frameNumber() * ms->framens;
  return 0;
}

// The header's time against the time counted from the first frame.
int32_t timeAgrees(mark5_stream* ms, const char* tag) {
  // Without a reference date there is nothing to compare. Where a frame lasts a fraction of a
  // nanosecond, only multiples of the granule are checked: with a granule of 4, frames 0, 4, 8 and
  // so on.
  if (ms->mjd == 0 || ms->framegranule <= 0 || ms->framenum % ms->framegranule != 0) return 1;
  int32_t hm = 0, hs = 0;
  double hx = 0;
  vdifGetTime(ms, &hm, &hs, &hx);
  int64_t d = ms->framenum * (ms->gframens / ms->framegranule) + ms->ns;
  int64_t t = d / 1000000000 + ms->sec;
  int64_t em = t / 86400 + ms->mjd, es = t % 86400, ens = d - 1000000000LL * (d / 1000000000);
  if (em != hm || es != hs || std::fabs(hx - (double)ens) > 1e-6) {
    printf("%s validate[%lld]: %d %d %f : %d %d %lld\n", tag, (long long)ms->framenum, hm, hs, hx, (int)em, (int)es,
           (long long)ens);
    return 0;
  }
  return 1;
}

// The time is checked before the invalid bit, so a frame with a wrong time is reported even when
// it is also flagged invalid.
int32_t vdifValidate(mark5_stream* ms) {
  if (!ms || !ms->frame) return 0;
  if (!timeAgrees(ms, "VDIF")) return 0;
  return readHeader(ms->frame).invalid() ? 0 : 1;
}

int32_t vdifbValidate(mark5_stream* ms) {
  if (!ms || !ms->frame || ms->nchan <= 0) return 0;
  // Size of one thread's frame with its header, the distance between the headers within a bundle.
  int32_t T = ms->framesize / ms->nchan;
  uint32_t n0 = readHeader(ms->frame).frameNumber();
  bool same = true;
  // All threads of a bundle must carry the same frame number. A difference means that a thread
  // frame was lost or the bundle is out of step, and the whole bundle fails.
  for (int32_t k = 1; k < ms->nchan; ++k) {
    uint32_t nk = readHeader(ms->frame + (int64_t)k * T).frameNumber();
    printf("N=%d,%d\t", (int)n0, (int)nk);
    if (nk != n0) {
      printf("---\n");
      same = false;
      break;
    }
  }
  if (same) printf("\n");
  if (!same) {
    printf("VDIFB validate[%lld]: subframe nums invalid\n", (long long)ms->framenum);
    return 0;
  }
  if (!timeAgrees(ms, "VDIFB")) return 0;
  // Time and invalid bit come from the header of the first thread.
  return readHeader(ms->frame).invalid() ? 0 : 1;
}

// Bytes of the threads of a bundle, interleaved byte by byte.
int32_t vdifbCopyPayload(mark5_stream* ms, uint8_t* dst, int64_t from, int64_t n) {
  if (!ms || !ms->payload || !dst || ms->nchan <= 0) return -1;
  const int64_t nchan = ms->nchan;
  // payload points just past the first header, so a step of T, header included, lands on the
  // payload of the next thread.
  int64_t T = ms->framesize / nchan;
  int64_t perThread = ms->payloadsize / nchan;
  // from and n count interleaved bytes and are cut down to whole groups of one byte per thread.
  // With 4 threads, from 8 and n 10 take bytes 2 and 3 of each thread and return 8.
  int64_t m = n / nchan, f = from / nchan;
  if (m <= 0 || f < 0 || f >= perThread) return 0;
  if (m > perThread - f) m = perThread - f;
  uint8_t* out = dst;
  for (int64_t j = 0; j < m; ++j)
    for (int64_t k = 0; k < nchan; ++k) *out++ = ms->payload[f + j + k * T];
  return (int32_t)(m * nchan);
}

int32_t makeName(mark5_stream* ms, const VdifKind& kind) {
  // The legacy code is accepted for either module. Any other code that is not the module's own
  // leaves a name ending in a question mark and returns -1.
  const bool legacy = ms->formatcode == MK5_FORMAT_VDIFL;
  if (!legacy && ms->formatcode != kind.code32) {
    snprintf(ms->formatname, sizeof ms->formatname, "%s?", kind.tag);
    fprintf(stderr, "Warning: %s_make_formatname: format not set\n",
            kind.bundle ? "mark5_format_vdifb" : "mark5_format_vdif");
    return -1;
  }
  snprintf(ms->formatname, sizeof ms->formatname, "%s-%d-%d-%d", legacy ? "VDIFL" : kind.tag, ms->Mbps, ms->nchan,
           ms->nbit);
  return 0;
}

// Rates of one thread frame of the given payload.
bool setRates(mark5_stream* ms, const VdifKind& kind, int32_t payload) {
  mark5_vdif_data* d = vdifData(ms);
  // samplesperword * samplebits is 32, so f is 8000 * payload, and f / Mbps is the time of one
  // payload in nanoseconds. 5000 bytes at 2048 Mbps last 40000000 / 2048 = 19531.25 ns.
  int64_t f = (int64_t)d->samplesperword * ms->samplebits * payload * 250;
  ms->framens = (double)f / ms->Mbps;
  ms->framegranule = 1;
  // Doubles the granule until that many frames last a whole number of nanoseconds: 19531.25 ns
  // needs 4 frames, 78125 ns. If 64 frames are not enough, a warning is printed and the granule
  // falls back to 1.
  while ((ms->framegranule * f) % ms->Mbps != 0) {
    ms->framegranule *= 2;
    if (ms->framegranule >= 128) break;
  }
  if (ms->framegranule >= 128) {
    fprintf(stderr, "%s Warning: cannot calculate gframens %lld/%d\n", kind.tag, (long long)f, ms->Mbps);
    ms->framegranule = 1;
  }
  // Uses samplesperframe, so setSizes has to run first with the same payload and one thread.
  return ms->framens > 0.0 && truncInt64(1e9 / ms->framens * ms->samplesperframe, &ms->samplerate);
}

// The first frame's header against the settings: header size and payload size.
bool takeHeader(mark5_stream* ms, const VdifKind& kind, const uint8_t* frame) {
  mark5_vdif_data* d = vdifData(ms);
  // All 16 bytes that readHeader touches must lie inside the window.
  if (frame + 16 > ms->window + ms->windowsize) return false;
  VdifHeader h = readHeader(frame);
  // The header in the data overrides the configured sizes. A nonzero setting that differs is
  // reported, while 0 stands for not known yet and is replaced silently.
  int32_t want = h.legacy() ? 16 : 32;
  if (d->frameheadersize != want) {
    if (d->frameheadersize != 0)
      fprintf(stderr, "VDIF Warning: Changing frameheadersize from %d to %d\n", d->frameheadersize, want);
    d->frameheadersize = want;
  }
  int64_t bytes = h.frameBytes() - d->frameheadersize;
  if (bytes <= 0) {
    fprintf(stderr, "%s: frame length %lld in the header leaves no payload\n", kind.tag, (long long)h.frameBytes());
    return false;
  }
  if (d->databytesperpacket != bytes) {
    if (d->databytesperpacket != 0)
      fprintf(stderr, "%s Warning: Changing databytesperpacket from %d to %d\n", kind.tag, d->databytesperpacket,
              (int)bytes);
    d->databytesperpacket = (int32_t)bytes;
  }
  return true;
}

int32_t finishInit(mark5_stream* ms, const VdifKind& kind) {
  // Needs the final framens and framegranule, so this comes after setRates and after the factor
  // for the threads.
  if (!setGranuleTime(ms)) return -1;
  int32_t fhs = vdifData(ms)->frameheadersize;
  if (fhs == 32) {
    ms->formatcode = kind.code32;
  } else if (fhs == 16) {
    ms->formatcode = MK5_FORMAT_VDIFL;
  } else {
    fprintf(stderr, "Error: %s: unsupported frameheadersize=%d\n", kind.initName, fhs);
    return -1;
  }
  // The format code was set just above, so the name cannot fail here and the result is ignored.
  makeName(ms, kind);
  return 0;
}

// Sizes of one thread frame of payload bytes; false when they do not fit the stream's fields.
bool setSizes(mark5_stream* ms, int32_t payload, int32_t threads) {
  mark5_vdif_data* d = vdifData(ms);
  // samplebits covers all channels, so this is samples per channel if one thread frame held every
  // channel. In a bundle each thread holds one channel, and multiplying by the thread count
  // restores the true number: 5000 bytes of 2 bits with 4 threads give 5000 * 4 = 20000.
  int64_t per = 8LL * payload / ((int64_t)ms->decimation * ms->samplebits);
  int64_t spf = threads * per;
  int64_t psize = (int64_t)threads * payload, fsize = (int64_t)threads * (payload + d->frameheadersize);
  // payloadsize needs no test of its own, since framesize is that plus the headers. Nothing is
  // stored in the stream unless all sizes fit.
  if (payload <= 0 || !fitsInt32(spf) || !fitsInt32(fsize)) return false;
  ms->samplesperframe = (int32_t)spf;
  ms->payloadsize = (int32_t)psize;
  ms->framesize = (int32_t)fsize;
  ms->payloadoffset = d->frameheadersize;
  return true;
}

int32_t vdifInit(mark5_stream* ms, const VdifKind& kind) {
  if (!ms) {
    fprintf(stderr, "%s: ms = 0\n", kind.initName);
    return -1;
  }
  mark5_vdif_data* d = vdifData(ms);
  if (!d) return -1;
  ms->samplebits = ms->nchan * ms->nbit;
  // Both values are divisors further down.
  if (ms->samplebits <= 0 || ms->decimation <= 0) return -1;
  ms->payloadoffset = 0;
  ms->payloadsize = d->databytesperpacket;
  ms->framesize = d->databytesperpacket + d->frameheadersize;
  ms->blanker = blank_vdif;
  // Samples per channel in one byte, at least 1: one 2-bit channel gives 4, while eight such
  // channels fill two bytes and give 0, raised to 1. In a bundle a byte belongs to a single
  // channel, so only nbit counts.
  int32_t g = kind.bundle ? 8 / ms->nbit : 8 / (ms->decimation * ms->samplebits);
  ms->samplegranule = g < 1 ? 1 : g;
  d->samplesperword = 32 / ms->samplebits;
  ms->framegranule = 1;
  // setRates divides by Mbps, and no rate is taken from the frame headers.
  if (ms->Mbps < 1) {
    fprintf(stderr, "Error - you must specify the Mbps for a %s mode (was set to %d)!", kind.tag, ms->Mbps);
    return -1;
  }
  const int32_t threads = kind.bundle ? ms->nchan : 1;
  // Without a window the caller supplies bare payloads: the sizes come from the arguments alone,
  // and the header is taken out of framesize and payloadoffset again.
  if (!ms->window) {
    if (!setSizes(ms, d->databytesperpacket, 1)) return -1;
    ms->payloadoffset = 0;
    if (!setRates(ms, kind, d->databytesperpacket)) return -1;
    if (threads > 1) {
      if (!setSizes(ms, d->databytesperpacket, threads)) return -1;
      // The rate was worked out for one thread frame. A bundle holds that many times more samples
      // and lasts as much longer, so samplerate stays right and only framens is scaled.
      ms->framens *= threads;
    }
    ms->framesize = ms->payloadsize;
    ms->payloadoffset = 0;
    return finishInit(ms, kind);
  }

  int64_t first = 0;
  if (kind.bundle) {
    if (d->frameheadersize != 32) {
      fprintf(stderr, "VDIFB ERROR: Invalid header size (%d)\n", d->frameheadersize);
      return -1;
    }
    if (ms->windowsize < 32) return -1;
    // The recording may start inside a bundle: the data starts at the first frame whose number
    // differs from that of the first frame.
    int64_t F = (int64_t)d->databytesperpacket + d->frameheadersize;
    // A payload size of 0 means it was not given, so the distance to the next thread frame comes
    // from the first header.
    if (d->databytesperpacket == 0) F = readHeader(ms->window).frameBytes();
    if (F <= d->frameheadersize) return -1;
    uint32_t n0 = readHeader(ms->window).frameNumber();
    // With four threads numbered 7, 7, 8, 8 the data starts at the third frame, 2 * F. If all
    // numbers agree, the window already starts on a bundle and first stays 0.
    for (int32_t k = 1; k < ms->nchan; ++k) {
      if (k * F + 32 > ms->windowsize) return -1;
      if (readHeader(ms->window + k * F).frameNumber() != n0) {
        first = k * F;
        break;
      }
    }
    // The field holds log2 of the channels in a thread, so 0 means one channel, which the bundle
    // sizes and the byte interleaving rely on.
    if (readHeader(ms->window + first).log2Channels() != 0) {
      fprintf(stderr, "VDIFB ERROR: Channel per thread != 1\n");
      return -1;
    }
  }
  // The order matters: takeHeader settles the payload and header sizes, setSizes derives the
  // sample count from them, and setRates needs that count.
  if (!takeHeader(ms, kind, ms->window + first)) return -1;
  if (!setSizes(ms, d->databytesperpacket, 1) || !setRates(ms, kind, d->databytesperpacket)) return -1;
  if (threads > 1) {
    if (!setSizes(ms, d->databytesperpacket, threads)) return -1;
    ms->framens *= threads;
  }
  // The first frame, or the whole first bundle, has to fit in the window before any pointer is set
  // to it.
  if (first + ms->framesize > ms->windowsize) return -1;
  ms->firstframeoffset = (int32_t)first;
  ms->frame = ms->window + first;
  ms->payload = ms->frame + ms->payloadoffset;
  double ns = 0;
  // This time becomes the reference that timeAgrees counts from, with the nanoseconds rounded to
  // the nearest whole one.
  vdifGetTime(ms, &ms->mjd, &ms->sec, &ns);
  if (!truncInt32(ns + 0.5, &ms->ns)) return -1;
  return finishInit(ms, kind);
}

mark5_format* newVdif(const VdifKind& kind, int32_t Mbps, int32_t nchan, int32_t nbit, int32_t decimation,
                      int32_t databytesperpacket) {
  int dclass = decimation == 1 ? 0 : decimation == 2 ? 1 : -1;
  if (dclass < 0) {
    fprintf(stderr, "%s decimation must be 1 for now\n", kind.tag);
    return nullptr;
  }
  int nb = nbit == 1 ? 0 : nbit == 2 ? 1 : nbit == 4 ? 2 : nbit == 8 ? 3 : -1;
  if (nb < 0) {
    fprintf(stderr, "%s nbit must be 1, 2, 4 or 8 for now\n", kind.tag);
    return nullptr;
  }
  // The range test keeps the index within the six columns of kDecoders; log2Exact returns -1 for
  // counts such as 3.
  int nc = nchan >= 1 && nchan <= 32 ? log2Exact(nchan) : -1;
  if (nc < 0) {
    fprintf(stderr, "%s nchan must be 1, 2, 4, 8, 16 or 32 for now\n", kind.tag);
    return nullptr;
  }
  // 0 is allowed and leaves the payload size to the first header; a stream without data then fails
  // in setSizes.
  if (databytesperpacket < 0) {
    fprintf(stderr, "%s: the payload size must not be negative\n", kind.tag);
    return nullptr;
  }
  auto* d = allocZeroed<mark5_vdif_data>();
  if (!d) return nullptr;
  d->databytesperpacket = databytesperpacket;
  d->frameheadersize = 32;
  mark5_format* f = newFormat(d, Mbps, nchan, nbit, decimation);
  // The private data is already freed when newFormat fails.
  if (!f) return nullptr;
  DecodeFn decode = nullptr;
  // Decoders exist for decimation 1 only. With any other value decode stays null and the request
  // is refused below.
  if (dclass == 0) {
    decode = kDecoders[nb][nc];
    // Four 2-bit threads are interleaved by byte rather than by sample, so the packed decoder
    // would mix up channels and instants.
    if (kind.bundle && nbit == 2 && nchan == 4) decode = &decodeBytes<bundleLayout(), kOffset2>;
  }
  if (!decode) {
    fprintf(stderr, "%s: Illegal combination of decimation, channels and bits\n", kind.tag);
    dropFormat(f);
    return nullptr;
  }
  f->decode = decode;
  // The stream copies the formatdata pointer from this record, and the finaliser frees it with the
  // stream.
  f->final_format = format_free_data_clear;
  f->get_time = vdifGetTime;
  if (kind.bundle) {
    f->init_format = mark5_format_vdifb_init;
    f->validate = vdifbValidate;
    f->copy_payload = vdifbCopyPayload;
  } else {
    f->init_format = mark5_format_vdif_init;
    f->validate = vdifValidate;
    f->copy_payload = copy_payload;
  }
  return f;
}

}  // namespace

// Epochs outside 0 to 63 give -1.
int32_t vdif_epoch_mjd(int32_t epoch) { return epoch >= 0 && epoch < 64 ? kEpochs.mjd[epoch] : -1; }

// The stream keeps no VdifKind, so each module has its own entry point with the plain signature
// that init_format needs.
int32_t mark5_format_vdif_init(mark5_stream* ms) { return vdifInit(ms, kVdif); }
int32_t mark5_format_vdifb_init(mark5_stream* ms) { return vdifInit(ms, kVdifB); }
int32_t mark5_format_vdif_make_formatname(mark5_stream* ms) { return ms ? makeName(ms, kVdif) : -1; }
int32_t mark5_format_vdifb_make_formatname(mark5_stream* ms) { return ms ? makeName(ms, kVdifB) : -1; }

mark5_format* new_mark5_format_vdif(int32_t Mbps, int32_t nchan, int32_t nbit, int32_t decimation,
                                    int32_t databytesperpacket) {
  return newVdif(kVdif, Mbps, nchan, nbit, decimation, databytesperpacket);
}

mark5_format* new_mark5_format_vdifb(int32_t Mbps, int32_t nchan, int32_t nbit, int32_t decimation,
                                     int32_t databytesperpacket) {
  return newVdif(kVdifB, Mbps, nchan, nbit, decimation, databytesperpacket);
}
