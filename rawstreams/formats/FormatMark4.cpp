// Mark4: track format; frames of 20000 bit-times whose first 160 hold the header on every track.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/FormatSupport.h"
#include "formats/StreamFormats.h"
#include "unpack/TrackUnpack.h"

using namespace streams;

namespace {

// Serves a track-based recording format: it builds a stream's table of functions, finds frames by
// their sync words, reads their time codes and copies payload bytes. new_mark5_format_mark4 checks
// the settings and fills the table; mark5_format_mark4_init then sets sizes and rates and, given a
// window, puts ms->frame on the first sync word. Later calls work from ms->frame, while
// ms->payload starts 8 * W bytes before it. The decade kept in mark5_mark4_data is shared by the
// time reader and by mark5_format_mark4_fix_mjd.
constexpr int32_t kFraction[16] = {0,       1250000, 2500000, 3750000, 0, 5000000, 6250000, 7500000,
                                   8750000, 0,       0,       0,       0, 0,       0,       0};

mark5_mark4_data* mark4Data(mark5_stream* ms) { return static_cast<mark5_mark4_data*>(ms->formatdata); }
// At least 8, so that W / 8, the bytes of one bit-time, is never zero.
int32_t trackWidth(const mark5_mark4_data* d) { return d->ntrack > 8 ? d->ntrack : 8; }

int32_t yearMjd(int32_t d1, int32_t d2, int32_t d3, int32_t y) {
  // The term (y + 3) / 4 adds the leap days of the years before y: day 1 of y = 0 gives 51544, and
  // day 1 of y = 1 gives 51543 + 1 + 365 + 1 = 51910.
  return 51543 + 100 * d1 + 10 * d2 + d3 + 365 * y + (y + 3) / 4;
}

// The day of the time code t: the year digit with the decade, or, once the stream runs and the
// digit has started again below the stream's year, with the next decade.
int32_t codeMjd(const mark5_stream* ms, const int32_t* t, int32_t decade) {
  int32_t mjd = yearMjd(t[1], t[2], t[3], (int8_t)(t[0] + decade));
  // With the stream at 55196 and decade 0, a code of year digit 0, day 001 reads as 51544, which
  // is below 55196 - 1826 = 53370, so it is read again with y = 10 and gives 55197, the next day.
  if (ms->timeset && mjd < ms->mjd - 1826) mjd = yearMjd(t[1], t[2], t[3], (int8_t)(t[0] + decade + 10));
  return mjd;
}

}  // namespace

int32_t mark5_format_mark4_find_frame(const uint8_t* data, int64_t length, int32_t W) {
  // A frame is 20000 bit-times of W / 8 bytes, hence 2500 * W bytes from one sync word to the
  // next.
  return findTrackFrame(data, length, W, 2500LL * W, W / 8);
}

void mark5_format_mark4_header_digits(const uint8_t* p, int32_t W, int32_t count, int32_t* digits) {
  readTrackDigits(p, W, count, digits);
}

int32_t mark5_format_mark4_frame_time(mark5_stream* ms, int32_t* mjd, int32_t* sec, int32_t* ns) {
  if (!ms || !ms->frame || !ms->formatdata) return -1;
  const mark5_mark4_data* d = mark4Data(ms);
  const int32_t W = trackWidth(d);
  int32_t t[13];
  // The digits start after the sync word, whose 32 bit-times take 4 * W bytes.
  mark5_format_mark4_header_digits(ms->frame + 4 * W, W, 13, t);
  if (mjd) *mjd = codeMjd(ms, t, d->decade);
  if (sec) *sec = 36000 * t[4] + 3600 * t[5] + 600 * t[6] + 60 * t[7] + 10 * t[8] + t[9];
  // Digits 1, 2 and 7 give 120000000 + 7500000 = 127500000 ns. The last digit stands for steps of
  // 1.25 ms and skips 4 and 9; the table has 16 entries because a damaged digit can be as large as
  // 15.
  if (ns) *ns = 10000000 * (10 * t[10] + t[11]) + kFraction[t[12]];
  return 0;
}

int32_t mark5_format_mark4_get_time(mark5_stream* ms, int32_t* mjd, int32_t* sec, double* ns) {
  int32_t n = 0;
  // Here ns is required, while mjd and sec may be null as in the call below.
  if (!ns || mark5_format_mark4_frame_time(ms, mjd, sec, &n) < 0) return -1;
  *ns = n;
  return 0;
}

namespace {

int32_t mark4FrameNs(mark5_stream* ms, int64_t* t) {
  if (!ms || !ms->frame || !ms->formatdata) return -1;
  return trackFrameNs(ms, trackWidth(mark4Data(ms)), mark5_format_mark4_frame_time, t);
}

}  // namespace

int32_t mark5_format_mark4_validate(mark5_stream* ms) {
  if (!ms) {
    printf("mark5_format_mark4_validate: ms=0\n");
    return 0;
  }
  if (!ms->frame || !ms->formatdata) return 0;
  const int32_t W = trackWidth(mark4Data(ms));
  for (int32_t k = 0; k < W; ++k)
    if (le32(ms->frame + 4 * k) != 0xFFFFFFFFu) {
      // A failrun of 0 also divides by 1000, so it is excluded; a long run of bad frames prints
      // one line per thousand.
      if (ms->failrun > 0 && ms->failrun % 1000 == 0)
        printf("Invalid %s: invalid frames=%d\n", ms->streamname, ms->failrun);
      return 0;
    }
  int64_t t = 0;
  return mark4FrameNs(ms, &t) == 0 && frame_time_agrees(ms, t) ? 1 : 0;
}

namespace {

int64_t mark4Find(mark5_stream* ms) {
  if (!ms || !ms->frame || !ms->window || !ms->formatdata) return -1;
  const int32_t W = trackWidth(mark4Data(ms));
  const int64_t from = ms->frame - ms->window;
  // A frame already on a clean sync word stays put. The bounds test comes first because syncErrors
  // needs the 4 * W bytes.
  if (from + 4 * W <= ms->windowsize && syncErrors(ms->frame, W) == 0) return 0;
  int64_t j = scanTrackSync(ms->window, from, searchEnd(ms, ms->frame), W, W / 8);
  if (j < 0) return -1;
  ms->frame += j;
  return j;
}

}  // namespace

int32_t mark5_format_mark4_fix_mjd(mark5_stream* ms, int32_t refmjd) {
  if (!ms || !ms->formatdata) return -1;
  // The division truncates: from 51544 to a reference of 55197 it gives 5479 / 3652.4, so one
  // decade, and to 53000 it gives 0. A result of 0 or less changes nothing, so days move only
  // forward here.
  int32_t decade = 10 * (int32_t)((refmjd - ms->mjd + 1826) / 3652.4);
  if (decade <= 0) return 0;
  if (!ms->frame) return -1;
  mark5_mark4_data* d = mark4Data(ms);
  const int32_t W = trackWidth(d);
  int32_t t[4];
  mark5_format_mark4_header_digits(ms->frame + 4 * W, W, 4, t);
  // The decade is counted from the header's year digit, so a later call adds to the earlier one;
  // the stream's day moves by as many days as the current frame's.
  const int32_t before = yearMjd(t[1], t[2], t[3], (int8_t)(t[0] + d->decade));
  d->decade += decade;
  // Taking the difference of two full dates gets the leap days right: ten years add 3653 days for
  // year digit 0, day 001, but 3652 for digit 1.
  ms->mjd += yearMjd(t[1], t[2], t[3], (int8_t)(t[0] + d->decade)) - before;
  return 1;
}

int32_t mark5_format_mark4_copy_payload(mark5_stream* ms, uint8_t* dst, int64_t from, int64_t n) {
  if (!ms || !ms->payload || !ms->window || !dst) return -1;
  if (from < 0 || n <= 0 || from >= ms->payloadsize || frame_blanked(ms)) return 0;
  if (n > ms->payloadsize - from) n = ms->payloadsize - from;
  const uint8_t* src = ms->payload + from;
  int64_t k = src - ms->window;
  // The first frame may begin before the window.
  if (k < 0) {
    if (n <= -k) return 0;
    src += -k;
    // dst moves along with src, so bytes keep their place and the start of dst stays unwritten.
    // With the payload 156 bytes before the window, a request for 1000 bytes from 0 writes 844 at
    // dst + 156 and returns 844.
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
  // The header takes the place of samples instead of adding bytes, so frame and payload have the
  // same size.
  ms->framesize = ms->payloadsize = 2500 * W;
  ms->payloadoffset = 0;
  ms->framegranule = 1;
  // Rates are those of the recording; the count is what a frame gives after decimation.
  const int64_t undecimated = 20000LL * d->fanout;
  ms->samplesperframe = trackSamplesPerFrame(d->fanout, ms->decimation);
  ms->samplebits = ms->nchan * ms->nbit;
  // 128 Mbps with 4 channels of 2 bits gives 16000000 samples a second; at fanout 4 a frame of
  // 80000 undecimated samples then lasts 5 ms.
  ms->samplerate = (int64_t)ms->Mbps * 1000000 / ms->samplebits;
  ms->blanker = blank_mark4;
  ms->headerbytes = 4 * W + 52 * (W / 8);  // the sync word and the time code
  if (ms->samplerate > 0) ms->framens = undecimated * 1e9 / (double)ms->samplerate;
  bool measured = false;
  if (ms->window) {
    ms->payloadoffset = -8 * W;
    // The first frame is sought by its sync word, so the window must hold at least one full frame
    // length.
    if (ms->windowsize < ms->framesize) return -1;
    int64_t n = std::min(ms->windowsize, kSearchLimit);
    ms->firstframeoffset = mark5_format_mark4_find_frame(ms->window, n, W);
    if (ms->firstframeoffset < 0) return -1;
    ms->frame = ms->window + ms->firstframeoffset;
    ms->payload = ms->frame + ms->payloadoffset;
    // The time must be in the stream before the rate is measured.
    mark5_format_mark4_frame_time(ms, &ms->mjd, &ms->sec, &ms->ns);
    int32_t times[3];
    const int count = trackTimesAhead(ms, mark5_format_mark4_frame_time, W, times);
    RateResult rate = measureTrackRate(ms, times, count, undecimated);
    if (rate == RateResult::Disagrees) return -1;
    measured = rate == RateResult::Taken;
  }
  // Without a rate (no data and no Mbps, or two frames with one time) there is no stream.
  if (ms->samplerate <= 0) return -1;
  ms->formatcode = MK5_FORMAT_MARK4;
  if (!setGranuleTime(ms)) return -1;
  // The time code counts in 1.25 ms steps.
  setTrackFrameTime(ms, d->ntrack, measured, 1250000);
  snprintf(ms->formatname, sizeof ms->formatname, "MKIV1_%d-%d-%d-%d/%d", d->fanout, ms->Mbps, ms->nchan, ms->nbit,
           ms->decimation);
  return 0;
}

mark5_format* new_mark5_format_mark4(int32_t Mbps, int32_t nchan, int32_t nbit, int32_t fanout, int32_t decimation) {
  int32_t ntrack = 0;
  int index = trackSelection(nchan, nbit, fanout, decimation, "decimation must be 1, 2 or mult of 4\n", &ntrack);
  if (index < 0) return nullptr;
  if (decimation > 20000 * fanout) {
    fprintf(stderr, "decimation %d leaves no sample in a frame\n", decimation);
    return nullptr;
  }
  auto* d = allocZeroed<mark5_mark4_data>();
  if (!d) return nullptr;
  d->ntrack = ntrack;
  d->fanout = fanout;
  mark5_format* f = newFormat(d, Mbps, nchan, nbit, decimation);
  if (!f) return nullptr;
  f->decode = trackDecoder(index, false);
  if (!f->decode) {
    fprintf(stderr, "Illegal combination of fanout, tracks and bits\n");
    dropFormat(f);
    return nullptr;
  }
  f->init_format = mark5_format_mark4_init;
  f->final_format = format_free_data_clear;
  f->validate = mark5_format_mark4_validate;
  f->get_time = mark5_format_mark4_get_time;
  f->fix_mjd = mark5_format_mark4_fix_mjd;
  f->copy_payload = mark5_format_mark4_copy_payload;
  f->find_frame = mark4Find;
  f->frame_ns = mark4FrameNs;
  return f;
}
