#include "core/StreamCore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void releaseFormat(mark5_format* f) { free(f); }

constexpr int64_t kSecondNs = 1000000000;
constexpr int64_t kDayNs = 86400 * kSecondNs;

int64_t floorDiv(__int128 a, __int128 b) {
  __int128 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return (int64_t)q;
}

bool hasFrameTimes(const mark5_stream* ms) { return ms->timeset && ms->framensnum > 0 && ms->framensden > 0; }

int64_t referenceNs(const mark5_stream* ms) { return ((int64_t)ms->mjd * 86400 + ms->sec) * kSecondNs + ms->ns; }

// The frame whose exact time lies nearest to t; false when t misses it by more than frametol.
bool indexOf(const mark5_stream* ms, int64_t t, int64_t* index) {
  __int128 d = (__int128)t - referenceNs(ms);
  int64_t k = floorDiv(2 * d * ms->framensden + ms->framensnum, 2 * (__int128)ms->framensnum);
  *index = ms->refframe + k;
  int64_t e = expected_frame_ns(ms, *index);
  return t - e <= ms->frametol && e - t <= ms->frametol;
}

// The time of the frame at p (the header must lie in the window); false when no header of the
// stream stands there.
bool headerAt(mark5_stream* ms, uint8_t* p, int64_t* t) {
  const int64_t need = ms->headerbytes > 0 ? ms->headerbytes : 16;
  if (!p || p < ms->window || p - ms->window > ms->windowsize - need) return false;
  uint8_t* saved = ms->frame;
  ms->frame = p;
  bool ok = ms->frame_ns(ms, t) == 0;
  ms->frame = saved;
  return ok;
}

// Byte offset in the window of the first byte of the frame whose `frame` pointer is p.
int64_t frameStart(const mark5_stream* ms, const uint8_t* p) {
  return (p - ms->window) + (ms->payloadoffset < 0 ? ms->payloadoffset : 0);
}

enum class Next { Header, End, None };

// Where the frame after the one at p starts by p's header (frames the format passes over left
// behind).
uint8_t* chainAt(mark5_stream* ms, uint8_t* p) {
  uint8_t* n = p + ms->framesize;
  if (ms->pass_others) {
    uint8_t* saved = ms->frame;
    ms->frame = n;
    ms->pass_others(ms);
    n = ms->frame;
    ms->frame = saved;
  }
  return n;
}

// What stands where the header at p says the next frame starts: a header (its position and time),
// the end of the data, or something else. With `exact` only data ending right there count as
// the end; otherwise also data too short to hold the next header.
Next chainNext(mark5_stream* ms, uint8_t* p, bool exact, uint8_t** q, int64_t* t) {
  uint8_t* n = chainAt(ms, p);
  const int64_t at = frameStart(ms, n);
  if (at == ms->windowsize) return Next::End;
  if (!exact && at + (ms->headerbytes > 0 ? ms->headerbytes : 16) > ms->windowsize) return Next::End;
  if (!headerAt(ms, n, t)) return Next::None;
  *q = n;
  return Next::Header;
}

bool timesStepBy(const mark5_stream* ms, int64_t t0, int64_t k, int64_t t) {
  int64_t d = t - t0 - (int64_t)floorDiv((__int128)k * ms->framensnum, ms->framensden);
  return d <= 2 * ms->frametol && -d <= 2 * ms->frametol;
}

// Whether the frames after the one at p with time t go on from it: the next two, as far as the
// data hold them.
bool borneOut(mark5_stream* ms, uint8_t* p, int64_t t) {
  for (int k = 1; k <= 2; ++k) {
    uint8_t* q = nullptr;
    int64_t tq = 0;
    Next r = chainNext(ms, p, false, &q, &tq);
    if (r == Next::End) return true;
    if (r == Next::None || !timesStepBy(ms, t, k, tq)) return false;
    p = q;
  }
  return true;
}

// Whether a header of the stream, of any time, stands after p and before the end of p's frame:
// then that frame was cut short. Formats that pass over frames of others (VDIF threads) are
// looked at byte by byte, since their search steps over those frames' headers.
bool headerInside(mark5_stream* ms, uint8_t* p) {
  uint8_t* const end = p + ms->framesize;
  int64_t t = 0;
  bool inside = false;
  if (ms->pass_others) {
    for (uint8_t* s = p + 1; s < end && !inside; ++s) inside = headerAt(ms, s, &t);
    return inside;
  }
  for (uint8_t* s = p + 1; s < end && s < ms->window + ms->windowsize;) {
    ms->frame = s;
    if (ms->find_frame(ms) < 0 || ms->frame >= end) break;
    if (headerAt(ms, ms->frame, &t)) {
      inside = true;
      break;
    }
    s = ms->frame + 1;
  }
  ms->frame = p;
  return inside;
}

// Whether the current frame is whole: its full length lies in the data before the next header.
// A header where this one says the next frame starts, whatever its time, or the data ending
// there make it whole at once; otherwise it is cut when a header of the stream stands inside it,
// and whole when junk, fill or a broken frame follow it.
bool currentWhole(mark5_stream* ms) {
  uint8_t* q = nullptr;
  int64_t tq = 0;
  if (chainNext(ms, ms->frame, true, &q, &tq) != Next::None) return true;
  return frame_in_window(ms, ms->frame) && !headerInside(ms, ms->frame);
}

// The first header at or after p that frame_ns reads, with its whole frame in the window.
bool searchFrom(mark5_stream* ms, uint8_t* p, uint8_t** q, int64_t* t) {
  while (p && p >= ms->window && p < ms->window + ms->windowsize) {
    ms->frame = p;
    if (ms->find_frame(ms) < 0 || !frame_in_window(ms, ms->frame)) return false;
    if (headerAt(ms, ms->frame, t)) {
      *q = ms->frame;
      return true;
    }
    p = ms->frame + 1;
  }
  return false;
}

// How a header found after frame n stands to the running time.
enum class Place { Follows, Gap, Jump, Junk };

// A time that is not the next frame's is borne out by the frames after it or is not: borne out,
// it is a gap (forward on the frame grid, at most maxgapns) filled with blank frames, or else a
// jump; not borne out, it is the frame's own fault (validate finds it) where the frame stands
// where the last one said, and junk where it was searched for.
Place placeHeader(mark5_stream* ms, uint8_t* q, int64_t t, bool searched, int64_t* gap) {
  if (!hasFrameTimes(ms)) return Place::Follows;
  const int64_t n = ms->framenum + 1, e = expected_frame_ns(ms, n);
  if (t - e <= ms->frametol && e - t <= ms->frametol) return Place::Follows;
  if (!borneOut(ms, q, t)) return searched ? Place::Junk : Place::Follows;
  int64_t i = 0;
  if (indexOf(ms, t, &i) && i > n && t - e <= ms->maxgapns) {
    *gap = i - n;
    return Place::Gap;
  }
  return Place::Jump;
}

void printTime(char* out, size_t size, int64_t t) {
  int64_t day = floorDiv(t, kDayNs), rest = t - day * kDayNs;
  snprintf(out, size, "MJD %lld %lld.%09lld s", (long long)day, (long long)(rest / kSecondNs),
           (long long)(rest % kSecondNs));
}

// The frame at q with time t starts the count again: its time is the new reference.
void restartAt(mark5_stream* ms, int64_t t) {
  char from[64], to[64];
  printTime(from, sizeof from, expected_frame_ns(ms, ms->framenum - 1));
  printTime(to, sizeof to, t);
  fprintf(stderr, "%s: the frame time jumps from %s to %s; decoding starts again at the new frame\n",
          ms->formatname, from, to);
  ms->mjd = (int32_t)floorDiv(t, kDayNs);
  int64_t rest = t - (int64_t)ms->mjd * kDayNs;
  ms->sec = (int32_t)(rest / kSecondNs);
  ms->ns = (int32_t)(rest % kSecondNs);
  ms->refframe = ms->framenum;
}

// validate of the current frame, counted.
int32_t countValidity(mark5_stream* ms) {
  int32_t valid = ms->validate ? ms->validate(ms) : 1;
  if (valid == 0) {
    ms->badframes++;
    ms->failrun++;
  } else {
    ms->goodframes++;
    ms->failrun = 0;
  }
  return valid != 0;
}

// The time of a blank frame standing in for a lost one, or of a frame that failed validate (its
// time code may be what is wrong), is the running time.
int32_t streamGetTime(mark5_stream* ms, int32_t* mjd, int32_t* sec, double* ns) {
  if (!ms || !ms->format_get_time) return -1;
  if (!frame_blanked(ms) || !hasFrameTimes(ms)) return ms->format_get_time(ms, mjd, sec, ns);
  int64_t t = expected_frame_ns(ms, ms->framenum);
  int64_t day = floorDiv(t, kDayNs), rest = t - day * kDayNs;
  if (mjd) *mjd = (int32_t)day;
  if (sec) *sec = (int32_t)(rest / kSecondNs);
  if (ns) *ns = (double)(rest % kSecondNs);
  return 0;
}

// The current frame after its placement: validated and checked whole; 0, or -2 when it is blanked.
int32_t settleFrame(mark5_stream* ms, bool valid) {
  if (!valid) {
    blank_all(ms);
    return MK5_BLANKED;
  }
  if (ms->cut) {
    ms->cutframes++;
    blank_all(ms);
    return MK5_BLANKED;
  }
  ms->blanker(ms);
  return 0;
}

bool locatesFrames(const mark5_stream* ms) { return ms->window && ms->frame && ms->find_frame && ms->frame_ns; }

}  // namespace

void set_frame_time(mark5_stream* ms, int64_t num, int64_t den) {
  if (!ms) return;
  if (num <= 0 || den <= 0) {
    ms->framensnum = ms->framensden = 0;
    return;
  }
  int64_t a = num, b = den;
  while (b) {
    int64_t r = a % b;
    a = b;
    b = r;
  }
  ms->framensnum = num / a;
  ms->framensden = den / a;
  ms->framens = (double)num / (double)den;
}

int64_t expected_frame_ns(const mark5_stream* ms, int64_t n) {
  if (!ms || ms->framensnum <= 0 || ms->framensden <= 0) return -1;
  return referenceNs(ms) + floorDiv((__int128)(n - ms->refframe) * ms->framensnum, ms->framensden);
}

int32_t frame_time_agrees(const mark5_stream* ms, int64_t t) {
  if (!ms || !hasFrameTimes(ms)) return 1;
  int64_t e = expected_frame_ns(ms, ms->framenum);
  return t - e <= ms->frametol && e - t <= ms->frametol ? 1 : 0;
}

bool frame_in_window(const mark5_stream* ms, const uint8_t* frame) {
  if (!ms || !ms->window || !frame) return false;
  // A payload may start before the frame's first byte, as in Mark4, where frame marks the sync word.
  int64_t at = frame - ms->window;
  int64_t lo = at + (ms->payloadoffset < 0 ? ms->payloadoffset : 0);
  int64_t hi = ms->payloadoffset < 0 ? at + ms->payloadoffset + ms->payloadsize
                                     : at + (ms->framesize > (int64_t)ms->payloadoffset + ms->payloadsize
                                                 ? ms->framesize
                                                 : (int64_t)ms->payloadoffset + ms->payloadsize);
  return lo >= 0 && hi <= ms->windowsize;
}

int32_t set_stream_format(mark5_stream* ms, mark5_format* f) {
  if (!ms || !f) return -1;
  ms->init_format = f->init_format;
  ms->final_format = f->final_format;
  ms->decode = f->decode;
  ms->validate = f->validate;
  ms->get_time = f->get_time;
  ms->fix_mjd = f->fix_mjd;
  ms->copy_payload = f->copy_payload;
  ms->formatdata = f->formatdata;
  ms->Mbps = f->Mbps;
  ms->nchan = f->nchan;
  ms->nbit = f->nbit;
  ms->decimation = f->decimation;
  ms->find_frame = f->find_frame;
  ms->frame_ns = f->frame_ns;
  ms->pass_others = f->pass_others;
  return ms->init_format && ms->decode && ms->get_time ? 0 : -1;
}

int32_t start_format(mark5_stream* ms) {
  if (!ms || !ms->init_format) return -1;
  ms->framenum = 0;
  ms->readpos = 0;
  ms->samplerate = 0;
  ms->mjd = 0;
  ms->sec = 0;
  ms->ns = 0;
  ms->framens = 0.0;
  ms->frame = nullptr;
  ms->payload = nullptr;
  ms->framensnum = ms->framensden = ms->frametol = 0;
  ms->refframe = ms->fillframes = ms->lostframes = ms->skippedbytes = ms->cutframes = 0;
  ms->timeset = ms->cut = ms->jumped = 0;
  ms->whole = 1;
  return ms->init_format(ms);
}

mark5_stream* new_mark5_stream(const mark5_stream_source* s, mark5_format* f) {
  auto* ms = static_cast<mark5_stream*>(calloc(1, sizeof(mark5_stream)));
  if (!ms) {
    fprintf(stderr, "Error allocating memory for mark5_stream\n");
    if (f) {
      // No stream to hand the formatdata to: a stand-in record lets the finaliser free it.
      mark5_stream tmp{};
      tmp.formatdata = f->formatdata;
      if (f->final_format) f->final_format(&tmp);
      releaseFormat(f);
    }
    return nullptr;
  }
  ms->formatcode = MK5_FORMAT_NONE;
  ms->maxgapns = MK5_DEFAULT_MAX_GAP_NS;
  bool failed = false;
  if (s) {
    ms->init_stream = s->init_stream;
    ms->final_stream = s->final_stream;
    ms->next_frame = s->next_frame;
    ms->seek = s->seek;
    ms->streamdata = s->streamdata;
  }
  if (!s || !s->init_stream || !s->next_frame) {
    fprintf(stderr, "new_mark5_stream: Incomplete stream.\n");
    failed = true;
  }
  if (set_stream_format(ms, f) < 0) {
    fprintf(stderr, "new_mark5_stream: Incomplete format.\n");
    failed = true;
  }
  ms->blankzoneshift = 30;
  ms->blanker = blank_nothing;
  if (failed) {
    if (f) {
      if (ms->final_format) ms->final_format(ms);
      releaseFormat(f);
    }
    free(ms);
    return nullptr;
  }
  if (ms->init_stream(ms) < 0) {
    fprintf(stderr, "new_mark5_format: init_stream(%s) failed\n", ms->formatname);
    if (ms->final_stream) ms->final_stream(ms);
    if (ms->final_format) ms->final_format(ms);
    releaseFormat(f);
    free(ms);
    return nullptr;
  }
  if (start_format(ms) < 0) {
    fprintf(stderr, "new_mark5_stream: init_format(%s) failed\n", ms->formatname);
    releaseFormat(f);
    free_mark5_stream(ms);
    return nullptr;
  }
  releaseFormat(f);
  ms->format_get_time = ms->get_time;
  ms->get_time = streamGetTime;
  // The first frame is checked like every later one, and its time is the reference.
  if (ms->frame && ms->window) {
    ms->refframe = ms->framenum;
    ms->timeset = ms->frame_ns && ms->framensnum > 0 && ms->framensden > 0 ? 1 : 0;
    ms->whole = locatesFrames(ms) ? currentWhole(ms) : 1;
    ms->cut = !ms->whole;
    settleFrame(ms, countValidity(ms));
    return ms;
  }
  ms->whole = 1;
  ms->blanker(ms);
  return ms;
}

void free_mark5_stream(mark5_stream* ms) {
  if (!ms) return;
  if (ms->final_stream) ms->final_stream(ms);
  if (ms->final_format) ms->final_format(ms);
  free(ms);
}

namespace {

// The header of the frame after `next`, which the whole-frame check reads at the next advance,
// asked of the memory now: it lies a frame beyond what the reading of the payload brings in.
void prefetchHeaderAfter(const mark5_stream* ms, const uint8_t* next) {
  if (!ms->window || ms->framesize <= 0 || ms->headerbytes <= 0) return;
  const uint8_t* end = ms->window + ms->windowsize;
  if (next < ms->window || next >= end || end - next <= ms->framesize) return;
  const uint8_t* h = next + ms->framesize;
  const int64_t n = std::min<int64_t>({ms->headerbytes, end - h, 4096});
  for (int64_t k = 0; k < n; k += 64) __builtin_prefetch(h + k, 0, 2);
}

// The next frame of a stream that locates its own: where the current one says when a header
// stands there; after a whole frame followed by something else, the first header after its end;
// after a cut one, the first header after its start. Headers that stand for no time are junk.
int32_t locateNext(mark5_stream* ms) {
  uint8_t* const p = ms->frame;
  uint8_t* q = nullptr;
  int64_t t = 0;
  bool searched = true;
  bool found = false;
  uint8_t* at = nullptr;
  const Next next = ms->whole ? chainNext(ms, p, false, &at, &t) : Next::None;
  if (next == Next::Header) {
    // The frame there may still be one the format passes over (a VDIFB bundle of mixed frames).
    found = searchFrom(ms, at, &q, &t);
    searched = found && q != at;
  } else if (next == Next::None) {
    found = searchFrom(ms, ms->whole ? chainAt(ms, p) : p + 1, &q, &t);
  }
  Place place = Place::Follows;
  int64_t gap = 0;
  while (found) {
    ms->frame = p;
    place = placeHeader(ms, q, t, searched, &gap);
    if (place != Place::Junk) break;
    searched = true;
    found = searchFrom(ms, q + 1, &q, &t);
  }
  if (!found) {
    ms->frame = p;
    ms->payload = nullptr;
    return -1;
  }
  // Bytes between the end of the last frame and the one found are junk.
  if (searched && q > p + ms->framesize) ms->skippedbytes += q - (p + ms->framesize);
  ms->frame = q;
  ms->readpos = 0;
  ms->framenum++;
  if (place == Place::Jump) restartAt(ms, t);
  if (place == Place::Gap) ms->framenum += gap;
  ms->whole = currentWhole(ms);
  ms->cut = !ms->whole;
  prefetchHeaderAfter(ms, ms->frame + ms->framesize);
  const bool valid = countValidity(ms);
  ms->payload = ms->frame + ms->payloadoffset;
  if (place == Place::Gap) {
    ms->heldvalid = valid;
    ms->fillframes = gap;
    ms->lostframes += gap;
    ms->framenum -= gap;
    blank_all(ms);
    return MK5_BLANKED;
  }
  int32_t r = settleFrame(ms, valid);
  if (place == Place::Jump) {
    ms->jumped = 1;
    return MK5_JUMP;
  }
  return r;
}

}  // namespace

int32_t advance_frame(mark5_stream* ms) {
  if (!ms || !ms->next_frame) return -1;
  if (ms->fillframes > 0) {
    // A blank frame for a lost one, or the frame that waited behind them.
    ms->framenum++;
    ms->readpos = 0;
    if (--ms->fillframes > 0) {
      blank_all(ms);
      return MK5_BLANKED;
    }
    return settleFrame(ms, ms->heldvalid);
  }
  if (locatesFrames(ms)) return locateNext(ms);
  int32_t r = ms->next_frame(ms);
  if (r < 0) {
    ms->payload = nullptr;
    return r;
  }
  if (!ms->frame) {
    ms->blanker(ms);
    return 0;
  }
  int32_t valid = countValidity(ms);
  ms->payload = ms->frame + ms->payloadoffset;
  return settleFrame(ms, valid);
}

bool frame_blanked(const mark5_stream* ms) { return ms && (ms->fillframes > 0 || ms->failrun > 0 || ms->cut); }

int32_t copy_payload(mark5_stream* ms, uint8_t* dst, int64_t from, int64_t n) {
  if (!ms || !ms->payload || !dst) return -1;
  if (from < 0 || n <= 0 || from >= ms->payloadsize || frame_blanked(ms)) return 0;
  int64_t count = ms->payloadsize - from;
  if (n < count) count = n;
  memcpy(dst, ms->payload + from, (size_t)count);
  return (int32_t)count;
}

int32_t format_free_data_clear(mark5_stream* ms) {
  if (!ms) return -1;
  free(ms->formatdata);
  ms->formatdata = nullptr;
  return 0;
}

int32_t format_free_data(mark5_stream* ms) {
  if (!ms) return -1;
  free(ms->formatdata);
  return 0;
}

// Sources.

int32_t unpacker_init_stream(mark5_stream* ms) {
  if (!ms) return -1;
  ms->blankzoneshift = 30;
  ms->frame = nullptr;
  ms->payload = nullptr;
  ms->window = nullptr;
  ms->windowsize = 0;
  ms->blanker = blank_nothing;
  ms->mjd = -1;
  snprintf(ms->streamname, sizeof ms->streamname, "%s",
           ms->next_frame == unpacker_next_frame ? "Unpacker-no-headers" : "Unpacker-with-headers");
  return 0;
}

int32_t unpacker_next_frame(mark5_stream* ms) {
  if (!ms) return -1;
  // Without bytes there is nothing to point at; the pointers stay null.
  if (ms->payload) ms->payload += ms->payloadsize;
  if (ms->frame) ms->frame += ms->framesize;
  ms->framenum++;
  ms->readpos = 0;
  return 0;
}

int32_t memory_init_stream(mark5_stream* ms) {
  auto* d = ms ? static_cast<memory_stream_data*>(ms->streamdata) : nullptr;
  if (!d || !d->bytes || d->size <= 0) return -1;
  ms->window = const_cast<uint8_t*>(d->bytes);
  ms->windowsize = d->size;
  ms->frame = nullptr;
  ms->payload = nullptr;
  snprintf(ms->streamname, sizeof ms->streamname, "Memory");
  return 0;
}

int32_t memory_next_frame(mark5_stream* ms) {
  if (!ms || !ms->frame || !ms->window || ms->framesize <= 0) return -1;
  uint8_t* next = ms->frame + ms->framesize;
  if (!frame_in_window(ms, next)) return -1;
  ms->frame = next;
  ms->framenum++;
  ms->readpos = 0;
  return 0;
}
