#include "streams/StreamCore.h"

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

// Frames in one second: the longest gap that is filled with blanks.
int64_t maxGap(const mark5_stream* ms) {
  int64_t g = floorDiv((__int128)kSecondNs * ms->framensden, ms->framensnum);
  return g < 1 ? 1 : g;
}

// The frame number the frame after the current one carries, when it can be read.
bool nextIndex(mark5_stream* ms, int64_t* index) {
  uint8_t* current = ms->frame;
  uint8_t* next = current + ms->framesize;
  bool ok = false;
  if (ms->framesize > 0 && frame_in_window(ms, next)) {
    ms->frame = next;
    int64_t t = 0;
    if ((!ms->find_frame || ms->find_frame(ms) >= 0) && frame_in_window(ms, ms->frame) && ms->frame_ns(ms, &t) == 0)
      ok = indexOf(ms, t, index);
  }
  ms->frame = current;
  return ok;
}

// A new current frame against the running time. Its time code says which frame it is; when that
// is not the next one and the frame after it agrees, the data jumped: a gap of up to a second is
// filled with blank frames (their number is returned and framenum is the frame's own), a jump
// back or further on starts the count again from this frame. A time the next frame does not bear
// out is the frame's own fault, and validate finds it.
int64_t placeFrame(mark5_stream* ms) {
  if (!hasFrameTimes(ms)) return 0;
  int64_t t = 0, i = 0, j = 0;
  const int64_t e = ms->framenum;
  if (ms->frame_ns(ms, &t) < 0 || !indexOf(ms, t, &i) || i == e) return 0;
  if (!nextIndex(ms, &j) || j != i + 1) return 0;
  if (i > e && i - e <= maxGap(ms)) {
    ms->framenum = i;
    return i - e;
  }
  ms->mjd = (int32_t)floorDiv(t, kDayNs);
  int64_t rest = t - (int64_t)ms->mjd * kDayNs;
  ms->sec = (int32_t)(rest / kSecondNs);
  ms->ns = (int32_t)(rest % kSecondNs);
  ms->refframe = e;
  return 0;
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
  ms->refframe = ms->fillframes = ms->lostframes = ms->skippedbytes = 0;
  ms->timeset = 0;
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
    if (!countValidity(ms)) {
      blank_all(ms);
      return ms;
    }
  }
  ms->blanker(ms);
  return ms;
}

void free_mark5_stream(mark5_stream* ms) {
  if (!ms) return;
  if (ms->final_stream) ms->final_stream(ms);
  if (ms->final_format) ms->final_format(ms);
  free(ms);
}

int32_t advance_frame(mark5_stream* ms) {
  if (!ms || !ms->next_frame) return -1;
  if (ms->fillframes > 0) {
    // A blank frame for a lost one, or the frame that waited behind them.
    ms->framenum++;
    ms->readpos = 0;
    if (--ms->fillframes > 0 || !ms->heldvalid) {
      blank_all(ms);
      return MK5_BLANKED;
    }
    ms->blanker(ms);
    return 0;
  }
  int32_t r = ms->next_frame(ms);
  if (r < 0) {
    ms->payload = nullptr;
    return r;
  }
  if (!ms->frame) {
    ms->blanker(ms);
    return 0;
  }
  if (ms->find_frame && ms->window) {
    int64_t junk = ms->find_frame(ms);
    if (junk < 0 || !frame_in_window(ms, ms->frame)) {
      ms->payload = nullptr;
      return -1;
    }
    ms->skippedbytes += junk;
  }
  int64_t lost = placeFrame(ms);
  int32_t valid = countValidity(ms);
  ms->payload = ms->frame + ms->payloadoffset;
  if (lost > 0) {
    ms->heldvalid = valid;
    ms->fillframes = lost;
    ms->lostframes += lost;
    ms->framenum -= lost;
    blank_all(ms);
    return MK5_BLANKED;
  }
  if (!valid) {
    blank_all(ms);
    return MK5_BLANKED;
  }
  ms->blanker(ms);
  return 0;
}

bool frame_blanked(const mark5_stream* ms) { return ms && (ms->fillframes > 0 || ms->failrun > 0); }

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
