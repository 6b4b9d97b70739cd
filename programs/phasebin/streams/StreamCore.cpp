#include "streams/StreamCore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void releaseFormat(mark5_format* f) { free(f); }

}  // namespace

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
  int32_t r = ms->next_frame(ms);
  if (r < 0) {
    ms->payload = nullptr;
    return r;
  }
  int32_t valid = 1;
  if (ms->frame) {
    valid = ms->validate ? ms->validate(ms) : 1;
    if (valid == 0) {
      ms->badframes++;
      ms->failrun++;
    } else {
      ms->goodframes++;
      ms->failrun = 0;
    }
    ms->payload = ms->frame + ms->payloadoffset;
  }
  if (!valid) return -2;
  ms->blanker(ms);
  return 0;
}

int32_t copy_payload(mark5_stream* ms, uint8_t* dst, int64_t from, int64_t n) {
  if (!ms || !ms->payload || !dst) return -1;
  if (from < 0 || n <= 0 || from >= ms->payloadsize) return 0;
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
  // The bytes the next frame needs: its header and payload (a payload may start before the
  // frame's first byte, as in Mark4, where frame marks the sync word).
  int64_t at = (ms->frame - ms->window) + ms->framesize;
  int64_t lo = at + (ms->payloadoffset < 0 ? ms->payloadoffset : 0);
  int64_t hi = ms->payloadoffset < 0 ? at + ms->payloadoffset + ms->payloadsize
                                     : at + (ms->framesize > (int64_t)ms->payloadoffset + ms->payloadsize
                                                 ? ms->framesize
                                                 : (int64_t)ms->payloadoffset + ms->payloadsize);
  if (lo < 0 || hi > ms->windowsize) return -1;
  ms->frame = ms->window + at;
  ms->framenum++;
  ms->readpos = 0;
  return 0;
}
