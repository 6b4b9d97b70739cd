// Mark4: track format; frames of 20000 bit-times whose first 160 hold the header on every track.
#include <cstdio>
#include <cstring>

#include "streams/FormatSupport.h"
#include "streams/StreamFormats.h"
#include "streams/TrackUnpack.h"

using namespace streams;

namespace {

// At most the first 8 MiB of the window are searched for a frame; a shorter window is searched
// whole.
constexpr int64_t kSearchLimit = 8388608;
// Nanoseconds added for the last time digit, which counts 1.25 ms steps: digit 3 adds 3.75 ms and
// digit 5 adds 5 ms. Digits 4 and 9 have no step of their own and add 0. Sixteen entries keep
// every 4-bit digit inside the table.
constexpr int32_t kFraction[16] = {0,       1250000, 2500000, 3750000, 0, 5000000, 6250000, 7500000,
                                   8750000, 0,       0,       0,       0, 0,       0,       0};

mark5_mark4_data* mark4Data(mark5_stream* ms) { return static_cast<mark5_mark4_data*>(ms->formatdata); }
// Sizes and offsets are multiples of this width, which stays at 8 or more even for fewer tracks.
int32_t trackWidth(const mark5_mark4_data* d) { return d->ntrack > 8 ? d->ntrack : 8; }

// Day d1 d2 d3 of the year 2000 + y as a Modified Julian Day; (y + 3) / 4 counts the leap days of
// the earlier years. Day 001 with y = 5 gives 51543 + 1 + 1825 + 2 = 53371.
int32_t yearMjd(int32_t d1, int32_t d2, int32_t d3, int8_t y) {
  return 51543 + 100 * d1 + 10 * d2 + d3 + 365 * y + (y + 3) / 4;
}

}  // namespace

// A frame is 20000 bits on each of W tracks, hence 2500 * W bytes: 80000 for W = 32. A negative
// result means that no frame was found.
int32_t mark5_format_mark4_find_frame(const uint8_t* data, int64_t length, int32_t W) {
  return findTrackFrame(data, length, W, 2500LL * W, W / 8);
}

void mark5_format_mark4_header_digits(const uint8_t* p, int32_t W, int32_t count, int32_t* digits) {
  readTrackDigits(p, W, count, digits);
}

// The time digits follow the 32 sync bits of each track, so they start 4 * W bytes after the frame
// pointer. Null outputs are skipped, which lets init ask for the nanoseconds alone.
int32_t mark5_format_mark4_frame_time(mark5_stream* ms, int32_t* mjd, int32_t* sec, int32_t* ns) {
  if (!ms || !ms->frame || !ms->formatdata) return -1;
  const mark5_mark4_data* d = mark4Data(ms);
  const int32_t W = trackWidth(d);
  int32_t t[13];
  mark5_format_mark4_header_digits(ms->frame + 4 * W, W, 13, t);
  // The header holds one digit of the year; the decade that fix_mjd stores supplies the rest.
  if (mjd) *mjd = yearMjd(t[1], t[2], t[3], (int8_t)(t[0] + d->decade));
  if (sec) *sec = 36000 * t[4] + 3600 * t[5] + 600 * t[6] + 60 * t[7] + 10 * t[8] + t[9];
  // Digits 3, 4, 1 give 340000000 + 1250000 = 341250000 ns.
  if (ns) *ns = 10000000 * (10 * t[10] + t[11]) + kFraction[t[12]];
  return 0;
}

int32_t mark5_format_mark4_get_time(mark5_stream* ms, int32_t* mjd, int32_t* sec, double* ns) {
  int32_t n = 0;
  // Unlike mjd and sec, ns may not be null here.
  if (!ns || mark5_format_mark4_frame_time(ms, mjd, sec, &n) < 0) return -1;
  *ns = n;
  return 0;
}

int32_t mark5_format_mark4_validate(mark5_stream* ms) {
  if (!ms) {
    printf("mark5_format_mark4_validate: ms=0\n");
    return 0;
  }
  if (!ms->frame || !ms->formatdata) return 0;
  const int32_t W = trackWidth(mark4Data(ms));
  // The sync word is 32 one bits on every track, which makes W words of four 0xFF bytes.
  for (int32_t k = 0; k < W; ++k)
    if (le32(ms->frame + 4 * k) != 0xFFFFFFFFu) {
      // failrun grows only after validate returns, so it counts the failures before this frame.
      // One message per thousand keeps a long bad stretch from flooding the output.
      if (ms->failrun > 0 && ms->failrun % 1000 == 0)
        printf("Invalid %s: invalid frames=%d\n", ms->streamname, ms->failrun);
      return 0;
    }
  // Before a reference date is set, as during init, or between granule boundaries, the sync word
  // alone decides.
  if (ms->mjd == 0 || ms->framegranule <= 0 || ms->framenum % ms->framegranule != 0) return 1;
  int32_t m = 0, s = 0, n = 0;
  mark5_format_mark4_frame_time(ms, &m, &s, &n);
  return trackTimeExpected(ms, m, s, n) ? 1 : 0;
}

int32_t mark5_format_mark4_fix_mjd(mark5_stream* ms, int32_t refmjd) {
  if (!ms || !ms->formatdata) return -1;
  // Adding 1826 days, half a decade, rounds to the nearest decade: 3656 days apart gives 5482 /
  // 3652.4, truncated to 1, so 10 years are added. A reference that would move the date back
  // changes nothing and returns 0.
  int32_t decade = 10 * (int32_t)((refmjd - ms->mjd + 1826) / 3652.4);
  if (decade <= 0) return 0;
  if (!ms->frame) return -1;
  mark5_mark4_data* d = mark4Data(ms);
  // The decade is counted from the header's year digit, so a later call adds to the earlier one.
  d->decade += decade;
  const int32_t W = trackWidth(d);
  int32_t t[4];
  mark5_format_mark4_header_digits(ms->frame + 4 * W, W, 4, t);
  ms->mjd = yearMjd(t[1], t[2], t[3], (int8_t)(t[0] + d->decade));
  return 1;
}

int32_t mark5_format_mark4_copy_payload(mark5_stream* ms, uint8_t* dst, int64_t from, int64_t n) {
  if (!ms || !ms->payload || !ms->window || !dst) return -1;
  // A range that starts outside the payload copies nothing and is no error.
  if (from < 0 || n <= 0 || from >= ms->payloadsize) return 0;
  if (n > ms->payloadsize - from) n = ms->payloadsize - from;
  const uint8_t* src = ms->payload + from;
  int64_t k = src - ms->window;
  // The first frame may begin before the window.
  if (k < 0) {
    // Bytes before the window are skipped in source and destination alike, so the rest keeps its
    // place. With the payload 256 bytes before the window, a request for 1000 from 0 writes 744
    // bytes at dst + 256 and leaves the first 256 of dst as they were.
    if (n <= -k) return 0;
    src += -k;
    dst += -k;
    n -= -k;
    k = 0;
  }
  if (k + n > ms->windowsize) n = ms->windowsize - k;
  if (n <= 0) return 0;
  memcpy(dst, src, (size_t)n);
  return (int32_t)n;
}

int32_t mark5_format_mark4_init(mark5_stream* ms) {
  if (!ms) {
    fprintf(stderr, "mark5_format_mark4_init: ms = 0\n");
    return -1;
  }
  mark5_mark4_data* d = mark4Data(ms);
  if (!d) return -1;
  const int32_t W = trackWidth(d);
  ms->samplegranule = d->fanout;
  // The header's bit-times count as payload too, so the payloads of successive frames join without
  // a gap; blank_mark4 is the blanker for such frames.
  ms->framesize = ms->payloadsize = 2500 * W;
  ms->payloadoffset = 0;
  ms->framegranule = 1;
  ms->samplesperframe = 20000 * d->fanout;
  ms->samplebits = ms->nchan * ms->nbit;
  // With Mbps 0 the rate stays 0 here and has to come from the times of two frames below.
  ms->samplerate = (int64_t)ms->Mbps * 1000000 / ms->samplebits;
  ms->blanker = blank_mark4;
  if (ms->samplerate > 0) ms->framens = ms->samplesperframe * 1e9 / (double)ms->samplerate;
  if (ms->window) {
    // The payload starts 64 bit-times before the sync word, at W / 8 bytes each. A stream without
    // a window keeps offset 0.
    ms->payloadoffset = -8 * W;
    if (ms->windowsize < ms->framesize) return -1;
    int64_t n = ms->windowsize < kSearchLimit ? ms->windowsize : kSearchLimit;
    ms->firstframeoffset = mark5_format_mark4_find_frame(ms->window, n, W);
    if (ms->firstframeoffset < 0) return -1;
    ms->frame = ms->window + ms->firstframeoffset;
    ms->payload = ms->frame + ms->payloadoffset;
    int32_t next = 0;
    mark5_format_mark4_frame_time(ms, &ms->mjd, &ms->sec, &ms->ns);
    // The frame pointer steps one frame ahead only to read the next time code and must come back,
    // since the stream starts at the first frame.
    ms->frame += ms->framesize;
    mark5_format_mark4_frame_time(ms, nullptr, nullptr, &next);
    ms->frame -= ms->framesize;
    if (measureTrackRate(ms, next, ms->samplesperframe) == RateResult::Disagrees) return -1;
  }
  // Without a rate (no data and no Mbps, or two frames with one time) there is no stream.
  if (ms->samplerate <= 0) return -1;
  ms->formatcode = MK5_FORMAT_MARK4;
  if (!setGranuleTime(ms)) return -1;
  snprintf(ms->formatname, sizeof ms->formatname, "MKIV1_%d-%d-%d-%d/%d", d->fanout, ms->Mbps, ms->nchan, ms->nbit,
           ms->decimation);
  return 0;
}

mark5_format* new_mark5_format_mark4(int32_t Mbps, int32_t nchan, int32_t nbit, int32_t fanout, int32_t decimation) {
  int32_t ntrack = 0;
  int index = trackSelection(nchan, nbit, fanout, decimation, "decimation must be 1, 2 or mult of 4\n", &ntrack);
  if (index < 0) return nullptr;
  auto* d = allocZeroed<mark5_mark4_data>();
  if (!d) return nullptr;
  d->ntrack = ntrack;
  d->fanout = fanout;
  // newFormat frees d when it fails, so d must not be freed again here.
  mark5_format* f = newFormat(d, Mbps, nchan, nbit, decimation);
  if (!f) return nullptr;
  f->decode = trackDecoder(index, false);
  if (!f->decode) {
    fprintf(stderr, "Illegal combination of fanout, tracks and bits\n");
    dropFormat(f);
    return nullptr;
  }
  // find_frame and frame_ns stay null from the zero-filled record, so the stream core neither
  // searches for later frames nor fills gaps by time code for this format.
  f->init_format = mark5_format_mark4_init;
  f->final_format = format_free_data_clear;
  f->validate = mark5_format_mark4_validate;
  f->get_time = mark5_format_mark4_get_time;
  f->fix_mjd = mark5_format_mark4_fix_mjd;
  f->copy_payload = mark5_format_mark4_copy_payload;
  return f;
}
