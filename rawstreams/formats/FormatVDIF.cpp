// VDIF (one thread) and VDIFB (bundles of one-channel threads).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "core/FormatSupport.h"
#include "formats/StreamFormats.h"
#include "unpack/ByteUnpack.h"

using namespace streams;

namespace {

// Reads VDIF frames, either of one followed thread or in bundles where each of nchan threads holds
// one channel, and gives their positions, times and samples. newVdif picks the decoder and the
// function table; vdifInit then takes sizes and threads from the first frame's header into
// mark5_vdif_data and derives the rate from Mbps. ownHeader compares later headers with those
// fields, and finding, validating and timing all rest on it. For bundles, vdifbValidate records in
// threadoffset where each channel lies, and decodeThreads and vdifbCopyPayload read it, so a
// bundle has to be validated before its samples are used.
constexpr int32_t daysFromCivil(int y, int m, int d) {
  // Years are counted from March, which puts the leap day at the end of a year and spares the
  // month formula a leap case.
  y -= m <= 2;
  int era = (y >= 0 ? y : y - 399) / 400;
  int yoe = y - era * 400;
  int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 2000-01-01 the year becomes 1999, so era is 4, yoe 399, doy 306 and doe 146037; the result
  // is 584388 + 146037 - 719468 = 10957 days after 1970-01-01.
  return era * 146097 + doe - 719468;
}

struct EpochTable {
  int32_t mjd[64];
};
constexpr EpochTable makeEpochs() {
  EpochTable t{};
  // Epochs are half years from January 2000: e = 1 is 2000-07-01, day 51726. Adding 40587 turns
  // days since 1970 into modified Julian days.
  for (int e = 0; e < 64; ++e) t.mjd[e] = daysFromCivil(2000 + e / 2, e % 2 ? 7 : 1, 1) + 40587;
  return t;
}
constexpr EpochTable kEpochs = makeEpochs();
static_assert(kEpochs.mjd[0] == 51544 && kEpochs.mjd[63] == 63048);

// The frame length field counts 8-byte units in 24 bits.
constexpr int64_t kMaxFrameBytes = 8LL * 0xFFFFFF;

// What tells the two modules apart: their messages and codes.
struct VdifKind {
  const char* tag;  // "VDIF" or "VDIFB"
  const char* initName;
  // Used for 32-byte headers only; both kinds take MK5_FORMAT_VDIFL when the header has 16 bytes.
  int32_t code32;
  bool bundle;
};
constexpr VdifKind kVdif = {"VDIF", "mark5_format_vdif_init", MK5_FORMAT_VDIF, false};
constexpr VdifKind kVdifB = {"VDIFB", "mark5_format_vdifb_init", MK5_FORMAT_VDIFB, true};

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

template <int NB, int NC>
constexpr DecodeFn packedDecoder() {
  // One sample of all channels must fit in 32 bits. Wider pairs, such as 8 bits by 8 channels, get
  // a null entry, which newVdif reports as an illegal combination.
  if constexpr (NB * NC <= 32)
    return &decodeBytes<packedLayout(NB, NC, Blank::ToEnd), offsetLevels<NB>()>;
  else
    return nullptr;
}

template <int NB>
constexpr std::array<DecodeFn, 6> decodersOfWidth() {
  return {packedDecoder<NB, 1>(), packedDecoder<NB, 2>(),  packedDecoder<NB, 4>(),
          packedDecoder<NB, 8>(), packedDecoder<NB, 16>(), packedDecoder<NB, 32>()};
}
// By nbit code (1, 2, 4, 8 bits) and channel code (1 to 32 channels).
constexpr std::array<std::array<DecodeFn, 6>, 4> kDecoders = {decodersOfWidth<1>(), decodersOfWidth<2>(),
                                                              decodersOfWidth<4>(), decodersOfWidth<8>()};

mark5_vdif_data* vdifData(mark5_stream* ms) { return static_cast<mark5_vdif_data*>(ms->formatdata); }

struct VdifHeader {
  uint32_t w[4];
  bool legacy() const { return (w[0] >> 30) & 1; }
  bool invalid() const { return (w[0] >> 31) & 1; }
  uint32_t seconds() const { return w[0] & 0x3FFFFFFF; }
  uint32_t frameNumber() const { return w[1] & 0xFFFFFF; }
  // Six bits, so the value can index the 64 entries of kEpochs without a range check.
  uint32_t epoch() const { return (w[1] >> 24) & 0x3F; }
  // The length includes the header, so the payload is this minus headerBytes().
  int64_t frameBytes() const { return 8 * (int64_t)(w[2] & 0xFFFFFF); }
  int32_t log2Channels() const { return (int32_t)((w[2] >> 24) & 0x1F); }
  int32_t version() const { return (int32_t)(w[2] >> 29); }
  int32_t station() const { return (int32_t)(w[3] & 0xFFFF); }
  int32_t thread() const { return (int32_t)((w[3] >> 16) & 0x3FF); }
  // The field holds the width minus one: 1 means 2-bit samples.
  int32_t bits() const { return (int32_t)((w[3] >> 26) & 0x1F) + 1; }
  bool complex() const { return (w[3] >> 31) & 1; }
  int32_t headerBytes() const { return legacy() ? 16 : 32; }
};
VdifHeader readHeader(const uint8_t* p) {
  VdifHeader h;
  for (int k = 0; k < 4; ++k) h.w[k] = le32(p + 4 * k);
  return h;
}

// Two headers of one recording: the same layout of frames, times at most a second apart.
bool sameRecording(const VdifHeader& a, const VdifHeader& b) {
  // Thread and frame number are left out, because the next frame may belong to another thread. The
  // seconds are unsigned, so the smaller is taken from the larger.
  return a.frameBytes() == b.frameBytes() && a.legacy() == b.legacy() && a.version() == b.version() &&
         a.log2Channels() == b.log2Channels() && a.bits() == b.bits() && a.complex() == b.complex() &&
         a.station() == b.station() && a.epoch() == b.epoch() &&
         (a.seconds() > b.seconds() ? a.seconds() - b.seconds() : b.seconds() - a.seconds()) <= 1;
}

// A header of this stream (of any of its threads) at p, which must lie in the window.
bool ownHeader(const mark5_stream* ms, const uint8_t* p) {
  const auto* d = static_cast<const mark5_vdif_data*>(ms->formatdata);
  // Only the upper end is tested here; the caller must make sure that p does not lie before the
  // window.
  if (p + 16 > ms->window + ms->windowsize) return false;
  VdifHeader h = readHeader(p);
  // The thread and the invalid flag are not compared, so frames of other threads and flagged
  // frames still count as the stream's own. The fields of d hold useful values only once
  // takeHeader has run.
  return h.frameBytes() == d->framebytes && h.headerBytes() == d->frameheadersize && h.version() == d->version &&
         h.log2Channels() == d->log2chan && h.bits() == ms->nbit && !h.complex() && h.station() == d->stationid;
}

int32_t vdifGetTime(mark5_stream* ms, int32_t* mjd, int32_t* sec, double* ns) {
  if (!ms || !ms->frame || !ms->formatdata) return -1;
  VdifHeader h = readHeader(ms->frame);
  int64_t s = (int64_t)h.seconds() + vdifData(ms)->secondsoffset;
  // With epoch 0 and no offset, 90000 seconds give day 51545 and second 3600.
  if (mjd) *mjd = (int32_t)(s / 86400 + kEpochs.mjd[h.epoch()]);
  if (sec) *sec = (int32_t)(s % 86400);
  if (ns) *ns = framesNs(ms, h.frameNumber());
  return 0;
}

int32_t vdifFrameNs(mark5_stream* ms, int64_t* t) {
  // Stricter than vdifGetTime: the rate must be known and the header must be the stream's own. The
  // time is then computed from the ratio framensnum / framensden in integers, with a 128-bit
  // product that cannot overflow.
  if (!ms || !ms->frame || !ms->formatdata || ms->framensnum <= 0 || !ownHeader(ms, ms->frame)) return -1;
  VdifHeader h = readHeader(ms->frame);
  int64_t s = (int64_t)h.seconds() + vdifData(ms)->secondsoffset;
  *t = timeNs(kEpochs.mjd[h.epoch()], s, (int64_t)((__int128)h.frameNumber() * ms->framensnum / ms->framensden));
  return 0;
}

// The header's time against the running time of the stream.
int32_t timeAgrees(mark5_stream* ms, const char* tag) {
  int64_t t = 0;
  if (vdifFrameNs(ms, &t) < 0) return 0;
  if (frame_time_agrees(ms, t)) return 1;
  int32_t hm = 0, hs = 0;
  double hx = 0;
  vdifGetTime(ms, &hm, &hs, &hx);
  int64_t e = expected_frame_ns(ms, ms->framenum);
  int64_t em = floorDiv64(e, 86400 * kSecondNs), rest = e - em * 86400 * kSecondNs;
  printf("%s validate[%lld]: %d %d %f : %d %d %lld\n", tag, (long long)ms->framenum, hm, hs, hx, (int)em,
         (int)(rest / kSecondNs), (long long)(rest % kSecondNs));
  return 0;
}

// The frame of the followed thread at or after `frame`; frames of other threads are stepped over,
// other bytes are junk.
int64_t vdifFind(mark5_stream* ms) {
  if (!ms || !ms->frame || !ms->formatdata) return -1;
  const mark5_vdif_data* d = vdifData(ms);
  const uint8_t* end = ms->window + searchEnd(ms, ms->frame);
  int64_t junk = 0;
  // Only the 16 header bytes need to lie before the end, so a frame can be found whose payload
  // runs past it.
  for (uint8_t* p = ms->frame; p + 16 <= end;) {
    if (ownHeader(ms, p)) {
      if (readHeader(p).thread() == d->threadid) {
        ms->frame = p;
        return junk;
      }
      // A frame of another thread is passed whole and left out of the count, so the result holds
      // only the bytes that belonged to no frame.
      p += d->framebytes;
    } else {
      ++p;
      ++junk;
    }
  }
  return -1;
}

// Frames of the threads that the stream does not follow.
void vdifPassOthers(mark5_stream* ms) {
  if (!ms || !ms->frame || !ms->formatdata) return;
  const mark5_vdif_data* d = vdifData(ms);
  // ownHeader turns false at the end of the window and at bytes that are no header of this stream,
  // which ends the loop; the first test keeps it from reading before the window.
  while (ms->frame >= ms->window && ownHeader(ms, ms->frame) && readHeader(ms->frame).thread() != d->threadid)
    ms->frame += d->framebytes;
}

int32_t vdifValidate(mark5_stream* ms) {
  if (!ms || !ms->frame || !ms->formatdata) return 0;
  if (!timeAgrees(ms, "VDIF")) return 0;
  // The flag is looked at only after the time agrees, so a flagged frame with a wrong time is
  // still reported by timeAgrees.
  return readHeader(ms->frame).invalid() ? 0 : 1;
}

// A bundle at p: nchan frames of this stream with one time and distinct threads; with `known`,
// exactly the threads of the stream.
bool bundleAt(const mark5_stream* ms, const uint8_t* p, bool known) {
  const auto* d = static_cast<const mark5_vdif_data*>(ms->formatdata);
  const VdifHeader first = readHeader(p);
  int32_t seen[32];
  for (int32_t k = 0; k < ms->nchan; ++k) {
    const uint8_t* f = p + (int64_t)k * d->framebytes;
    if (!ownHeader(ms, f)) return false;
    VdifHeader h = readHeader(f);
    // The first frame sets the second and frame number that the others must share, so a run of
    // frames across two bundles is refused.
    if (h.seconds() != first.seconds() || h.frameNumber() != first.frameNumber()) return false;
    seen[k] = h.thread();
    for (int32_t m = 0; m < k; ++m)
      if (seen[m] == seen[k]) return false;
    // The binary search needs d->threads in ascending order, which vdifInit sets up before any
    // call with known true.
    if (known && !std::binary_search(d->threads, d->threads + ms->nchan, seen[k])) return false;
  }
  return true;
}

int64_t vdifbFind(mark5_stream* ms) {
  if (!ms || !ms->frame || !ms->formatdata) return -1;
  const mark5_vdif_data* d = vdifData(ms);
  const uint8_t* end = ms->window + searchEnd(ms, ms->frame);
  const int64_t bundle = (int64_t)d->framebytes * ms->nchan;
  int64_t junk = 0;
  // Unlike vdifFind, this needs the whole bundle before the end, since bundleAt reads a header
  // from each of its frames.
  for (uint8_t* p = ms->frame; p + bundle <= end;) {
    if (bundleAt(ms, p, true)) {
      ms->frame = p;
      return junk;
    }
    // A frame of an incomplete bundle is lost with the rest of it.
    int64_t step = ownHeader(ms, p) ? d->framebytes : 1;
    p += step;
    // Skipped frames count as junk here, because their samples are lost to the stream.
    junk += step;
  }
  return -1;
}

// Where each channel's thread lies in the current bundle; false when its threads are not the
// stream's or carry different frame numbers.
bool placeThreads(mark5_stream* ms) {
  mark5_vdif_data* d = vdifData(ms);
  // Offsets in plain frame order are set first, so that threadoffset has a usable value for each
  // channel even when the function returns early.
  for (int32_t c = 0; c < ms->nchan; ++c) d->threadoffset[c] = c * d->framebytes;
  bool found[32] = {};
  for (int32_t k = 0; k < ms->nchan; ++k) {
    const uint8_t* f = ms->frame + (int64_t)k * d->framebytes;
    if (!ownHeader(ms, f)) return false;
    // The place of a thread in the sorted list is its channel. With threads 2 and 5 and the frame
    // of 5 first, threadoffset[1] is 0 and threadoffset[0] is framebytes.
    const int32_t* at = std::lower_bound(d->threads, d->threads + ms->nchan, readHeader(f).thread());
    // Refuses a thread that is not in the list, for which lower_bound gives the end or a larger
    // number, and a thread met twice.
    if (at == d->threads + ms->nchan || *at != readHeader(f).thread() || found[at - d->threads]) return false;
    found[at - d->threads] = true;
    d->threadoffset[at - d->threads] = k * d->framebytes;
  }
  return true;
}

int32_t vdifbValidate(mark5_stream* ms) {
  if (!ms || !ms->frame || !ms->formatdata || ms->nchan <= 0) return 0;
  mark5_vdif_data* d = vdifData(ms);
  bool placed = placeThreads(ms);
  uint32_t n0 = readHeader(ms->frame).frameNumber();
  // Index of the first frame whose number is not n0. Frame 0 is the reference, so 0 is free to
  // mean that none differs.
  int32_t differs = 0;
  for (int32_t k = 1; k < ms->nchan && !differs; ++k)
    if (readHeader(ms->frame + (int64_t)k * d->framebytes).frameNumber() != n0) differs = k;
  if (!placed || differs) {
    // The frame numbers up to the first that differs.
    for (int32_t k = 1; k < ms->nchan; ++k) {
      uint32_t nk = readHeader(ms->frame + (int64_t)k * d->framebytes).frameNumber();
      printf("N=%d,%d\t", (int)n0, (int)nk);
      if (k == differs) break;
    }
    printf(differs ? "---\n" : "\n");
    printf("VDIFB validate[%lld]: subframe nums invalid\n", (long long)ms->framenum);
    return 0;
  }
  if (!timeAgrees(ms, "VDIFB")) return 0;
  // One flagged frame rejects the whole bundle, since its channels are decoded together.
  for (int32_t k = 0; k < ms->nchan; ++k)
    if (readHeader(ms->frame + (int64_t)k * d->framebytes).invalid()) return 0;
  return 1;
}

// Bytes of the threads of a bundle, interleaved byte by byte in channel order.
int32_t vdifbCopyPayload(mark5_stream* ms, uint8_t* dst, int64_t from, int64_t n) {
  if (!ms || !ms->payload || !ms->frame || !dst || ms->nchan <= 0) return -1;
  const mark5_vdif_data* d = vdifData(ms);
  const int64_t nchan = ms->nchan;
  int64_t perThread = d->databytesperpacket;
  // Both values are cut down to whole rows of one byte per thread: with 4 threads, from = 8 and n
  // = 10 give f = 2 and m = 2, and 8 bytes are returned.
  int64_t m = n / nchan, f = from / nchan;
  if (m <= 0 || f < 0 || f >= perThread || frame_blanked(ms)) return 0;
  if (m > perThread - f) m = perThread - f;
  uint8_t* out = dst;
  for (int64_t j = 0; j < m; ++j)
    for (int64_t k = 0; k < nchan; ++k) *out++ = ms->frame[d->threadoffset[k] + d->frameheadersize + f + j];
  return (int32_t)(m * nchan);
}

// VDIFB: channel c from the frame of its own thread, one channel of NB bits a thread.
template <int NB>
int32_t decodeThreads(mark5_stream* ms, int32_t nsamp, float** data) {
  constexpr ByteLayout L = packedLayout(NB, 1, Blank::FirstZone);
  // One payload byte gives L.q samples of a channel, so a request must be a multiple of L.q to end
  // on a byte.
  if (jumpPending(ms) || !ms || !data || !ms->payload || !ms->frame || !ms->formatdata || nsamp < 0 ||
      nsamp % L.q != 0)
    return -1;
  const mark5_vdif_data* d = vdifData(ms);
  const int64_t size = d->databytesperpacket;
  if (ms->readpos < 0 || ms->readpos >= size) return -1;
  const int path = usePath();
  int64_t i = ms->readpos, o = 0, blanked = 0;
  while (o < nsamp) {
    const int64_t left = size - i, want = (nsamp - o) / L.q;
    // Each pass stops at the end of the frame or of the request, whichever is nearer.
    const int64_t n = left < want ? left : want;
    for (int64_t done = 0; done < n;) {
      bool valid = true;
      // k is a run of bytes that are all valid or all blanked, so each channel is converted or
      // zeroed in one call.
      const int64_t k = sameValidity<Blank::FirstZone>(ms, i, 1, n - done, &valid);
      for (int32_t c = 0; c < ms->nchan; ++c) {
        float* out[1] = {data[c]};
        if (valid)
          convertSteps<L, offsetLevels<NB>()>(ms->frame + d->threadoffset[c] + d->frameheadersize + i, 1, k, out, o,
                                              size - i, path);
        else
          zeroSamples(out, 1, o, k * L.q);
      }
      // Counted once per run and not per channel, because the channels share one validity.
      if (!valid) blanked += k;
      done += k;
      i += k;
      o += k * L.q;
    }
    // The next bundle is fetched as soon as this one is used up, even when the request is already
    // filled, so readpos does not stay at the end of a frame.
    if (n == left) {
      if (const Advance a = nextFrame(ms); a != Advance::Ok) {
        // The frame change did not succeed; keepsSamples decides whether the samples so far still
        // count. If so, reading restarts at 0 and the loop ends.
        if (!keepsSamples(ms, a, o == nsamp, false)) return -1;
        i = 0;
        break;
      }
      if (!ms->payload || !ms->frame) return -1;
      i = 0;
    }
  }
  ms->readpos = (int32_t)i;
  // Blanked samples are written as zeros but not counted: with L.q = 4, a request for 4000 and 100
  // blanked bytes returns 3600.
  return (int32_t)(nsamp - blanked * L.q);
}

constexpr std::array<DecodeFn, 4> kThreadDecoders = {decodeThreads<1>, decodeThreads<2>, decodeThreads<4>,
                                                     decodeThreads<8>};

int32_t makeName(mark5_stream* ms, const VdifKind& kind) {
  const bool legacy = ms->formatcode == MK5_FORMAT_VDIFL;
  if (!legacy && ms->formatcode != kind.code32) {
    // Until finishInit has set the code, the name is the tag with a question mark.
    snprintf(ms->formatname, sizeof ms->formatname, "%s?", kind.tag);
    fprintf(stderr, "Warning: %s_make_formatname: format not set\n",
            kind.bundle ? "mark5_format_vdifb" : "mark5_format_vdif");
    return -1;
  }
  snprintf(ms->formatname, sizeof ms->formatname, "%s-%d-%d-%d", legacy ? "VDIFL" : kind.tag, ms->Mbps, ms->nchan,
           ms->nbit);
  return 0;
}

// Rates of one thread frame of the given payload; a bundle's frame covers the same time as each
// of its threads, nchan times that of a frame of all channels.
bool setRates(mark5_stream* ms, const VdifKind& kind, int32_t payload, int32_t threads) {
  mark5_vdif_data* d = vdifData(ms);
  // samplebits is a power of two up to 32, so the first two factors make 32 and f is the payload
  // bits times 1000. A payload of 8000 bytes gives 64000000, which at 2048 Mbps is 31250 ns.
  int64_t f = (int64_t)d->samplesperword * ms->samplebits * payload * 250;
  ms->framens = (double)f / ms->Mbps;
  ms->framegranule = 1;
  // Looks for the smallest power of two of frames that lasts whole nanoseconds. A payload of 1000
  // bytes at 2048 Mbps takes 3906.25 ns, so the granule becomes 4; 64 is the largest accepted, and
  // beyond it the granule falls back to 1.
  while ((ms->framegranule * f) % ms->Mbps != 0) {
    ms->framegranule *= 2;
    if (ms->framegranule >= 128) break;
  }
  if (ms->framegranule >= 128) {
    fprintf(stderr, "%s Warning: cannot calculate gframens %lld/%d\n", kind.tag, (long long)f, ms->Mbps);
    ms->framegranule = 1;
  }
  // Needs samplesperframe, so setSizes must run first. For 4 threads of 2 bits, 8000 bytes each at
  // 256 Mbps, framens is 250000 here and 32000 / 4 samples give a rate of 32000000.
  if (!(ms->framens > 0.0) || !truncInt64(1e9 / ms->framens * (ms->samplesperframe / threads), &ms->samplerate))
    return false;
  set_frame_time(ms, f * threads, ms->Mbps);
  setTimeTolerance(ms, 0);
  return true;
}

// The first frame's header against the settings: header size and payload size.
bool takeHeader(mark5_stream* ms, const VdifKind& kind, const VdifHeader& h) {
  mark5_vdif_data* d = vdifData(ms);
  int32_t want = h.headerBytes();
  if (d->frameheadersize != want) {
    // Zero means that no size was given, so it is filled in without a warning; otherwise the
    // header wins over the setting.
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
  // From here to the station these are the values ownHeader compares, so they must be set before
  // any search that uses it.
  d->framebytes = (int32_t)h.frameBytes();
  d->version = h.version();
  d->log2chan = h.log2Channels();
  d->stationid = h.station();
  // The thread of the first frame becomes the one that vdifFind and vdifPassOthers follow.
  d->threadid = h.thread();
  return true;
}

// The headers' sample layout against the format's.
bool layoutAgrees(mark5_stream* ms, const VdifKind& kind, const VdifHeader& h) {
  const char* kindOfSample = h.complex() ? "complex" : "real";
  if (kind.bundle) {
    if (h.log2Channels() != 0) {
      fprintf(stderr, "VDIFB ERROR: Channel per thread != 1\n");
      return false;
    }
    if (h.bits() == ms->nbit && !h.complex()) return true;
    fprintf(stderr, "VDIFB: the frames hold %d-bit %s samples, the format %d-bit real samples\n", h.bits(),
            kindOfSample, ms->nbit);
    return false;
  }
  if ((1 << h.log2Channels()) == ms->nchan && h.bits() == ms->nbit && !h.complex()) return true;
  fprintf(stderr,
          "VDIF: the frames hold %d channels of %d-bit %s samples, the format %d channels of %d-bit real samples\n",
          1 << h.log2Channels(), h.bits(), kindOfSample, ms->nchan, ms->nbit);
  return false;
}

// The first frame of the window: a header whose frame lies in the window and whose successor,
// where the frame length puts it, is a header of the same recording. At the start of the window a
// header that has the format's layout will do (junk may follow its frame), and so will the last
// frame of the window.
int64_t firstFrame(const mark5_stream* ms, bool bundle) {
  const auto* d = static_cast<const mark5_vdif_data*>(ms->formatdata);
  // Leaves room for the 16 bytes that readHeader takes; in a shorter window last is negative and
  // the loop does not run.
  const int64_t size = ms->windowsize, last = std::min(size, kSearchLimit) - 16;
  for (int64_t o = 0; o <= last; ++o) {
    VdifHeader h = readHeader(ms->window + o);
    const int64_t L = h.frameBytes();
    if (L <= h.headerBytes() || o + L > size) continue;
    // The successor is read only if its 16 bytes lie in the window.
    if (o + L + 16 <= size && sameRecording(h, readHeader(ms->window + o + L))) return o;
    if (o + L + 16 > size && o + L == size) return o;
    // A databytesperpacket of 0 means that no payload size was asked for, so any length will do.
    const bool named = h.bits() == ms->nbit && !h.complex() &&
                       (bundle ? h.log2Channels() == 0 : (1 << h.log2Channels()) == ms->nchan) &&
                       (d->databytesperpacket == 0 || L - h.headerBytes() == d->databytesperpacket);
    if (o == 0 && (o + L + 16 > size || named)) return o;
  }
  return -1;
}

// Sizes of one thread frame of payload bytes; false when they do not fit the stream's fields.
bool setSizes(mark5_stream* ms, int32_t payload, int32_t threads) {
  mark5_vdif_data* d = vdifData(ms);
  int64_t per = 8LL * payload / ((int64_t)ms->decimation * ms->samplebits);
  // Each thread holds one channel, so its payload is divided by nbit alone: 8000 bytes of 2 bits
  // give 32000 samples a channel, however many threads there are.
  if (threads > 1) per = 8LL * payload / ((int64_t)ms->decimation * ms->nbit);
  int64_t psize = (int64_t)threads * payload, fsize = (int64_t)threads * (payload + d->frameheadersize);
  // psize needs no test of its own, being no larger than fsize.
  if (payload <= 0 || !fitsInt32(per) || !fitsInt32(fsize)) return false;
  ms->samplesperframe = (int32_t)per;
  ms->payloadsize = (int32_t)psize;
  ms->framesize = (int32_t)fsize;
  ms->payloadoffset = d->frameheadersize;
  return true;
}

int32_t finishInit(mark5_stream* ms, const VdifKind& kind) {
  if (!setGranuleTime(ms)) return -1;
  int32_t fhs = vdifData(ms)->frameheadersize;
  // The header size as takeHeader left it decides the code, and the code must be set before
  // makeName, which reads it.
  if (fhs == 32) {
    ms->formatcode = kind.code32;
  } else if (fhs == 16) {
    ms->formatcode = MK5_FORMAT_VDIFL;
  } else {
    fprintf(stderr, "Error: %s: unsupported frameheadersize=%d\n", kind.initName, fhs);
    return -1;
  }
  makeName(ms, kind);
  return 0;
}

int32_t vdifInit(mark5_stream* ms, const VdifKind& kind) {
  if (!ms) {
    fprintf(stderr, "%s: ms = 0\n", kind.initName);
    return -1;
  }
  mark5_vdif_data* d = vdifData(ms);
  if (!d) return -1;
  ms->samplebits = ms->nchan * ms->nbit;
  if (ms->samplebits <= 0 || ms->decimation <= 0) return -1;
  ms->payloadoffset = 0;
  ms->payloadsize = d->databytesperpacket;
  ms->framesize = d->databytesperpacket + d->frameheadersize;
  ms->blanker = blank_vdif;
  ms->headerbytes = 16;
  // Samples per payload byte: 4 for one 2-bit channel. Where a sample of all channels fills a byte
  // or more, the quotient is 0 or 1 and the granule is 1.
  int32_t g = kind.bundle ? 8 / ms->nbit : 8 / (ms->decimation * ms->samplebits);
  ms->samplegranule = g < 1 ? 1 : g;
  d->samplesperword = 32 / ms->samplebits;
  ms->framegranule = 1;
  // The rate is derived from Mbps alone and not measured from the frame times, so it has to be
  // given.
  if (ms->Mbps < 1) {
    fprintf(stderr, "Error - you must specify the Mbps for a %s mode (was set to %d)!", kind.tag, ms->Mbps);
    return -1;
  }
  const int32_t threads = kind.bundle ? ms->nchan : 1;
  if (!ms->window) {
    // Without data no header can supply a size, so a databytesperpacket of 0 fails in setSizes.
    if (!setSizes(ms, d->databytesperpacket, threads) || !setRates(ms, kind, d->databytesperpacket, threads)) return -1;
    // There are no headers without a window, so the header bytes that setSizes counted are taken
    // out again.
    ms->framesize = ms->payloadsize;
    ms->payloadoffset = 0;
    return finishInit(ms, kind);
  }

  if (kind.bundle && d->frameheadersize != 32) {
    fprintf(stderr, "VDIFB ERROR: Invalid header size (%d)\n", d->frameheadersize);
    return -1;
  }
  int64_t first = firstFrame(ms, kind.bundle);
  if (first < 0) {
    fprintf(stderr, "%s: no frame found in the data\n", kind.tag);
    return -1;
  }
  const VdifHeader h = readHeader(ms->window + first);
  // The layout is checked first, so a recording that does not suit the format leaves the settings
  // in d unchanged. bundleAt below relies on what takeHeader stores.
  if (!layoutAgrees(ms, kind, h) || !takeHeader(ms, kind, h)) return -1;
  if (kind.bundle) {
    // The recording may start inside a bundle: the data start at the first whole one.
    const uint8_t* end = ms->window + searchEnd(ms, ms->window + first);
    const int64_t bundle = (int64_t)d->framebytes * ms->nchan;
    // The thread list is not known yet, so this accepts any distinct threads with a common second
    // and frame number.
    while (ms->window + first + bundle <= end && !bundleAt(ms, ms->window + first, false))
      first += ownHeader(ms, ms->window + first) ? d->framebytes : 1;
    if (ms->window + first + bundle > end) {
      fprintf(stderr, "VDIFB: no bundle of %d threads with one frame number\n", ms->nchan);
      return -1;
    }
    for (int32_t k = 0; k < ms->nchan; ++k)
      d->threads[k] = readHeader(ms->window + first + (int64_t)k * d->framebytes).thread();
    // Sorting fixes the channel order, lowest thread number first, whatever order the bundle has,
    // and is required by the searches in bundleAt and placeThreads.
    std::sort(d->threads, d->threads + ms->nchan);
  }
  if (!setSizes(ms, d->databytesperpacket, threads) || !setRates(ms, kind, d->databytesperpacket, threads)) return -1;
  // firstFrame looked at a single frame; for a bundle, framesize now covers all threads.
  if (first + ms->framesize > ms->windowsize || !fitsInt32(first)) return -1;
  ms->firstframeoffset = (int32_t)first;
  ms->frame = ms->window + first;
  ms->payload = ms->frame + ms->payloadoffset;
  double ns = 0;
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
  int nc = nchan >= 1 && nchan <= 32 ? log2Exact(nchan) : -1;
  if (nc < 0) {
    fprintf(stderr, "%s nchan must be 1, 2, 4, 8, 16 or 32 for now\n", kind.tag);
    return nullptr;
  }
  if (databytesperpacket < 0) {
    fprintf(stderr, "%s: the payload size must not be negative\n", kind.tag);
    return nullptr;
  }
  // Leaves room for a 32-byte header within the largest length that the header field can express.
  if (databytesperpacket > kMaxFrameBytes - 32) {
    fprintf(stderr, "%s: a payload of %d bytes does not fit a frame (at most %lld)\n", kind.tag, databytesperpacket,
            (long long)(kMaxFrameBytes - 32));
    return nullptr;
  }
  DecodeFn decode = nullptr;
  // Only decimation 1 gets a decoder; 2 passes the check above but ends in the message about an
  // illegal combination.
  if (dclass == 0) decode = kDecoders[nb][nc];
  // The packed decoder must exist first, so bundles too are limited to 32 bits over all channels.
  if (kind.bundle && decode) decode = kThreadDecoders[nb];
  if (!decode) {
    fprintf(stderr, "%s: Illegal combination of decimation, channels and bits\n", kind.tag);
    return nullptr;
  }
  auto* d = allocZeroed<mark5_vdif_data>();
  if (!d) return nullptr;
  d->databytesperpacket = databytesperpacket;
  // A starting value: takeHeader sets 16 if the first frame has a short header.
  d->frameheadersize = 32;
  mark5_format* f = newFormat(d, Mbps, nchan, nbit, decimation);
  if (!f) return nullptr;
  f->decode = decode;
  f->final_format = format_free_data_clear;
  f->get_time = vdifGetTime;
  f->frame_ns = vdifFrameNs;
  if (kind.bundle) {
    f->init_format = mark5_format_vdifb_init;
    f->validate = vdifbValidate;
    f->copy_payload = vdifbCopyPayload;
    f->find_frame = vdifbFind;
  } else {
    f->init_format = mark5_format_vdif_init;
    f->validate = vdifValidate;
    f->copy_payload = copy_payload;
    f->find_frame = vdifFind;
    // Set for single threads only, since a bundle uses the frames of all its threads.
    f->pass_others = vdifPassOthers;
  }
  return f;
}

}  // namespace

int32_t vdif_epoch_mjd(int32_t epoch) { return epoch >= 0 && epoch < 64 ? kEpochs.mjd[epoch] : -1; }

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
