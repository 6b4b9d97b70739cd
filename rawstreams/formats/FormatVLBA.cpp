// VLBA and VLBA without modulation: track format; frames of a 32-bit-time sync word, a time code,
// 20000 bit-times of samples and a tail, 20160 bit-times in all.
#include <algorithm>
#include <cstdio>

#include "core/FormatSupport.h"
#include "formats/StreamFormats.h"
#include "unpack/TrackUnpack.h"

using namespace streams;

namespace {

// What tells the two formats apart.
struct VlbaKind {
  const char* initName;
  const char* validateName;
  // Takes five integers in the order fanout, Mbps, nchan, nbit, decimation; both kinds must keep
  // that order because vlbaInit fills them with one call.
  const char* nameFormat;
  int32_t code;
  // Selects the decoder and the set of callbacks in newVlba, and when vlbaInit stores the format
  // code.
  bool modulated;
};
constexpr VlbaKind kVlba = {"mark5_format_vlba_init", "mark5_format_vlba_validate", "VLBA1_%d-%d-%d-%d/%d",
                            MK5_FORMAT_VLBA, true};
constexpr VlbaKind kVlbn = {"mark5_format_vlba_nomod_init", "mark5_format_vlba_nomod_validate", "VLBN1_%d-%d-%d-%d/%d",
                            MK5_FORMAT_VLBN, false};

// Dereferences ms and casts without any check of the type behind formatdata, so callers test ms
// for null first.
mark5_vlba_data* vlbaData(mark5_stream* ms) { return static_cast<mark5_vlba_data*>(ms->formatdata); }
// Bytes per 8 bit-times, never below 8: 4 tracks still give a width of 8, while 32 tracks give 32.
int32_t trackWidth(const mark5_vlba_data* d) { return d->ntrack > 8 ? d->ntrack : 8; }

int32_t vlbaInit(mark5_stream* ms, const VlbaKind& kind) {
  if (!ms) {
    fprintf(stderr, "%s: ms = 0\n", kind.initName);
    return -1;
  }
  mark5_vlba_data* d = vlbaData(ms);
  if (!d || ms->decimation <= 0) return -1;
  if (!kind.modulated) ms->formatcode = kind.code;
  const int32_t W = trackWidth(d), D = ms->decimation;
  ms->payloadoffset = 0;
  // Fanout 4 with decimation 2 gives 2; fanout 1 with decimation 2 divides to 0 and is raised to
  // 1.
  ms->samplegranule = d->fanout / D < 1 ? 1 : d->fanout / D;
  ms->payloadsize = 2500 * W;
  ms->framegranule = 1;
  ms->samplesperframe = trackSamplesPerFrame(d->fanout, D);
  ms->samplebits = ms->nchan * ms->nbit;
  ms->samplerate = (int64_t)ms->Mbps * 1000000 / ms->samplebits;
  ms->blanker = blank_mark5b;
  ms->headerbytes = 4 * W + 48 * (W / 8);  // the sync word and the time code
  // Without a window the frame is payload alone. With one, 12 W bytes before the samples and 8 W
  // after them make up the 2520 W.
  ms->framesize = (ms->window ? 2520 : 2500) * W;
  // The rates are those of the undecimated recording, as is the time a frame covers.
  const int64_t undecimated = (int64_t)d->fanout * 20000;
  // Fanout 4 at 8000000 samples a second gives 80000 samples, or 10000000 ns. A zero rate is
  // passed over here and refused after the window block.
  if (ms->samplerate > 0) ms->framens = undecimated * 1e9 / (double)ms->samplerate;
  bool measured = false;
  if (ms->window) {
    if (ms->windowsize < ms->framesize) return -1;
    ms->payloadoffset = 12 * W;
    int64_t n = std::min(ms->windowsize, kSearchLimit);
    // Everything below works from the frame found here: frame and payload are set from it before
    // the time code is read.
    ms->firstframeoffset = mark5_format_vlba_find_frame(ms->window, n, W);
    if (ms->firstframeoffset < 0) return -1;
    ms->frame = ms->window + ms->firstframeoffset;
    ms->payload = ms->frame + ms->payloadoffset;
    // The result can be ignored because ms, its frame and its format data are all non-null by now.
    mark5_format_vlba_frame_time(ms, &ms->mjd, &ms->sec, &ms->ns);
    int32_t times[3];
    const int count = trackTimesAhead(ms, mark5_format_vlba_frame_time, W, times);
    RateResult rate = measureTrackRate(ms, times, count, undecimated);
    // A recording whose time codes contradict the expected rate fails here; a result other than
    // Taken leaves measured false for setTrackFrameTime.
    if (rate == RateResult::Disagrees) return -1;
    measured = rate == RateResult::Taken;
  }
  if (ms->samplerate <= 0) return -1;
  ms->formatcode = kind.code;
  if (!setGranuleTime(ms)) return -1;
  // The time code counts tenths of a millisecond.
  setTrackFrameTime(ms, d->ntrack, measured, 100000);
  // Fanout 4, 256 Mbps, 8 channels, 2 bits and decimation 1 give VLBA1_4-256-8-2/1.
  snprintf(ms->formatname, sizeof ms->formatname, kind.nameFormat, d->fanout, ms->Mbps, ms->nchan, ms->nbit,
           ms->decimation);
  return 0;
}

// Each of the first ntrack words of the sync word holds at least 31 bits set.
bool syncPasses(mark5_stream* ms) {
  // Tests the real tracks, not the padded width: with 4 tracks, words 4 to 7 are not looked at.
  // One clear bit per track is tolerated.
  const int32_t ntrack = vlbaData(ms)->ntrack;
  for (int32_t k = 0; k < ntrack; ++k)
    if (__builtin_popcount(le32(ms->frame + 4 * k)) < 31) return false;
  return true;
}

int32_t vlbaFrameNs(mark5_stream* ms, int64_t* t) {
  if (!ms || !ms->frame || !ms->formatdata) return -1;
  return trackFrameNs(ms, trackWidth(vlbaData(ms)), mark5_format_vlba_frame_time, t);
}

// Returns how many bytes ms->frame moved, 0 when it already stood on a sync word, or -1 with the
// frame left where it was. ms->payload is not changed here.
int64_t vlbaFind(mark5_stream* ms) {
  if (!ms || !ms->frame || !ms->window || !ms->formatdata) return -1;
  const int32_t W = trackWidth(vlbaData(ms));
  const int64_t from = ms->frame - ms->window;
  // The length test has to come first, since syncPasses reads up to 4 W bytes from the frame.
  if (from + 4 * W <= ms->windowsize && syncPasses(ms)) return 0;
  int64_t j = scanTrackSync(ms->window, from, searchEnd(ms, ms->frame), W, 0);
  if (j < 0) return -1;
  ms->frame += j;
  return j;
}

// Returns 1 for a good frame and 0 for anything else, null input included, unlike the 0 and -1 of
// init. The cheap sync test runs before the time is decoded and compared.
int32_t vlbaValidate(mark5_stream* ms, const VlbaKind& kind) {
  if (!ms) {
    printf("%s: ms=0\n", kind.validateName);
    return 0;
  }
  if (!ms->frame || !ms->formatdata) return 0;
  if (!syncPasses(ms)) return 0;
  int64_t t = 0;
  return vlbaFrameNs(ms, &t) == 0 && frame_time_agrees(ms, t) ? 1 : 0;
}

mark5_format* newVlba(const VlbaKind& kind, int32_t Mbps, int32_t nchan, int32_t nbit, int32_t fanout,
                      int32_t decimation) {
  int32_t ntrack = 0;
  int index = trackSelection(nchan, nbit, fanout, decimation, "decimation must be 1, 2 or a mult of 4\n", &ntrack);
  if (index < 0) return nullptr;
  // A frame covers 20000 * fanout samples per channel, so with fanout 4 a decimation of 80000
  // passes this test and 80001 does not.
  if (decimation > 20000 * fanout) {
    fprintf(stderr, "decimation %d leaves no sample in a frame\n", decimation);
    return nullptr;
  }
  auto* d = allocZeroed<mark5_vlba_data>();
  if (!d) return nullptr;
  d->ntrack = ntrack;
  d->fanout = fanout;
  mark5_format* f = newFormat(d, Mbps, nchan, nbit, decimation);
  if (!f) return nullptr;
  f->decode = trackDecoder(index, kind.modulated);
  if (!f->decode) {
    fprintf(stderr, "Illegal combination of fanout, tracks and bits\n");
    // The format already exists at this point, so it is handed to dropFormat before the null
    // return.
    dropFormat(f);
    return nullptr;
  }
  // The callbacks receive just the stream, so the kind is fixed by which wrapper is installed;
  // init and validate must come from the same kind as the decoder.
  if (kind.modulated) {
    f->init_format = mark5_format_vlba_init;
    f->final_format = format_free_data_clear;
    f->validate = mark5_format_vlba_validate;
  } else {
    f->init_format = mark5_format_vlba_nomod_init;
    f->final_format = format_free_data;
    f->validate = mark5_format_vlba_nomod_validate;
  }
  f->get_time = mark5_format_vlba_get_time;
  f->fix_mjd = mark5_format_vlba_fix_mjd;
  f->copy_payload = copy_payload;
  f->find_frame = vlbaFind;
  f->frame_ns = vlbaFrameNs;
  return f;
}

}  // namespace

int32_t mark5_format_vlba_find_frame(const uint8_t* data, int64_t length, int32_t W) {
  // The 64-bit product is the whole frame in bytes, 20160 bit-times at W bytes per 8 of them.
  return findTrackFrame(data, length, W, 2520LL * W, W / 4);
}

// Here p points at the time code, just past the sync word, and digits needs room for 12 values.
void mark5_format_vlba_header_digits(const uint8_t* p, int32_t W, int32_t* digits) {
  readTrackDigits(p, W, 12, digits);
}

// Any of the three outputs may be null. Digits 1 2 3, 4 5 6 7 8, 9 0 1 2 read as day 123, second
// 45678 and 901200000 ns.
int32_t mark5_format_vlba_frame_time(mark5_stream* ms, int32_t* mjd, int32_t* sec, int32_t* ns) {
  if (!ms || !ms->frame || !ms->formatdata) return -1;
  const mark5_vlba_data* d = vlbaData(ms);
  const int32_t W = trackWidth(d);
  int32_t t[12];
  mark5_format_vlba_header_digits(ms->frame + 4 * W, W, t);
  const int32_t day = d->mjdoffset + 100 * t[0] + 10 * t[1] + t[2];
  // Past day 999 the three digits start again at 000.
  if (mjd) *mjd = ms->timeset ? dayAfter(day, 1000, ms->mjd) : day;
  if (sec) *sec = 10000 * t[3] + 1000 * t[4] + 100 * t[5] + 10 * t[6] + t[7];
  if (ns) *ns = (1000 * t[8] + 100 * t[9] + 10 * t[10] + t[11]) * 100000;
  return 0;
}

// Unlike mjd and sec, ns is required; on failure it is not written.
int32_t mark5_format_vlba_get_time(mark5_stream* ms, int32_t* mjd, int32_t* sec, double* ns) {
  int32_t n = 0;
  if (!ns || mark5_format_vlba_frame_time(ms, mjd, sec, &n) < 0) return -1;
  *ns = n;
  return 0;
}

// Returns 1 when an offset was worked out, 0 when a nonzero one is already in place, and -1
// without a stream or format data.
int32_t mark5_format_vlba_fix_mjd(mark5_stream* ms, int32_t refmjd) {
  if (!ms || !ms->formatdata) return -1;
  mark5_vlba_data* d = vlbaData(ms);
  if (d->mjdoffset != 0) return 0;
  // Adding 500 picks the nearest thousand: day 123 with reference 56900 gives 57277 / 1000 = 57,
  // an offset of 57000 and day 57123.
  int32_t offset = ((refmjd - ms->mjd + 500) / 1000) * 1000;
  ms->mjd += offset;
  // Kept so that later time codes get the same offset in mark5_format_vlba_frame_time; it must
  // change together with ms->mjd.
  d->mjdoffset = offset;
  return 1;
}

int32_t mark5_format_vlba_init(mark5_stream* ms) { return vlbaInit(ms, kVlba); }
int32_t mark5_format_vlba_nomod_init(mark5_stream* ms) { return vlbaInit(ms, kVlbn); }
int32_t mark5_format_vlba_validate(mark5_stream* ms) { return vlbaValidate(ms, kVlba); }
int32_t mark5_format_vlba_nomod_validate(mark5_stream* ms) { return vlbaValidate(ms, kVlbn); }

mark5_format* new_mark5_format_vlba(int32_t Mbps, int32_t nchan, int32_t nbit, int32_t fanout, int32_t decimation) {
  return newVlba(kVlba, Mbps, nchan, nbit, fanout, decimation);
}

mark5_format* new_mark5_format_vlba_nomod(int32_t Mbps, int32_t nchan, int32_t nbit, int32_t fanout,
                                          int32_t decimation) {
  return newVlba(kVlbn, Mbps, nchan, nbit, fanout, decimation);
}
