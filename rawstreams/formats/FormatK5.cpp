// K5: one frame per second of data, led by an 8-byte (K5) or 32-byte (K5_32) header.
#include <cstdio>
#include <cstring>

#include "core/FormatSupport.h"
#include "formats/StreamFormats.h"
#include "unpack/ByteUnpack.h"

using namespace streams;

namespace {

// Builds and initialises the K5 format of a stream. The constructor checks the settings, picks an
// unpacking function from them and returns a format whose private data holds the submode.
// Initialisation then reads the header at the start of the data window, reconciles it with those
// settings and derives frame size, sample rate and name; without a window it works from the
// settings alone. Time calls read the header of the current frame, so they follow the stream as it
// moves.
struct Submode {
  int32_t headerBytes;
  uint8_t marker;
  const char* name;
};
constexpr Submode kSubmodes[2] = {{8, 0x8B, "K5"}, {32, 0x8C, "K5_32"}};

// Samples per second of one channel, indexed by bits 2 to 5 of header byte 6. A zero entry leads
// to 0 Mbps, which initialisation refuses.
constexpr int32_t kRates[16] = {40000,    100000,   200000,   500000, 1000000, 2000000, 4000000, 8000000,
                                16000000, 32000000, 64000000, 0,      0,       0,       0,       0};

// 4- and 8-bit samples are accepted by name but not unpacked: every call says so and fails, so
// that a caller decoding until a failure stops.
int32_t decodeWide(mark5_stream* ms, int32_t, float**) {
  fprintf(stderr, "K5: %d-bit samples cannot be unpacked\n", ms ? ms->nbit : 0);
  return -1;
}

// By nbit code (1, 2, 4, 8 bits) plus 4 for four channels.
constexpr DecodeFn kDecoders[8] = {
    &decodeBytes<packedLayout(1, 1, Blank::None), kOffset1>,
    &decodeBytes<packedLayout(2, 1, Blank::None), kOffset2>,
    decodeWide,
    decodeWide,
    &decodeBytes<packedLayout(1, 4, Blank::None), kOffset1>,
    &decodeBytes<packedLayout(2, 4, Blank::None), kOffset2>,
    decodeWide,
    decodeWide,
};

// A frame holds one second: Mbps * 125000 bytes in a 32-bit size.
constexpr int32_t kMaxMbps = (INT32_MAX - 32) / 125000;

mark5_k5_data* k5Data(mark5_stream* ms) { return static_cast<mark5_k5_data*>(ms->formatdata); }

// Each output pointer may be null. The nanoseconds are 0 because a frame starts on a whole second.
int32_t k5GetTime(mark5_stream* ms, int32_t* mjd, int32_t* sec, double* ns) {
  if (!ms || !ms->frame || !ms->formatdata) return -1;
  const mark5_k5_data* d = k5Data(ms);
  const uint8_t* h = ms->frame;
  if (ns) *ns = 0.0;
  // A day has more seconds than 16 bits hold, so bit 0 of byte 6 is the 17th: 65536 + 20863 =
  // 86399, the last second of a day.
  if (sec) *sec = (h[6] & 1) * 65536 + (int32_t)le16(h + 4);
  if (mjd) {
    if (d->submode == 1) {
      // y is the year before the recorded one, so y / 4 counts the leap days already past. Year
      // field 0 with day 1 gives 729635 + 499 + 1 - 678591 = 51544, 1 January 2000.
      int32_t y = 1999 + ((h[9] >> 1) & 0x3F);
      *mjd = 365 * y + 256 * (h[9] & 1) + y / 4 + h[8] - 678591;
    } else {
      *mjd = ms->mjd + d->mjdoffset;
    }
  }
  return 0;
}

int32_t k5Validate(mark5_stream*) { return 1; }

int32_t k5FixMjd(mark5_stream* ms, int32_t refmjd) {
  if (!ms) return -1;
  ms->mjd = refmjd;
  return 1;
}

// The result indexes kSubmodes. The size test comes first, as eight bytes are read; the caller has
// made sure that a window exists.
int32_t detectSubmode(const mark5_stream* ms) {
  const uint8_t* h = ms->window;
  if (ms->windowsize < 8 || h[0] != 0xFF || h[1] != 0xFF || h[2] != 0xFF || h[3] != 0xFF) return -1;
  for (int32_t k = 0; k < 2; ++k)
    if (h[7] == kSubmodes[k].marker) return k;
  return -1;
}

// Compares a setting with the header's value, taking the header's when the setting is not positive.
bool agrees(const char* what, int32_t header, int32_t* setting) {
  if (*setting <= 0) *setting = header;
  if (*setting == header) return true;
  fprintf(stderr, "Warning -- %s disagrees : %d != %d\n", what, header, *setting);
  return false;
}

}  // namespace

int32_t format_k5_init(mark5_stream* ms) {
  if (!ms) {
    fprintf(stderr, "format_k5_init: ms = 0\n");
    return -1;
  }
  mark5_k5_data* d = k5Data(ms);
  if (!d) return -1;
  ms->framegranule = 1;
  ms->payloadoffset = 0;
  // Stays 0 without a window, so the frame size then equals the payload size.
  int32_t headerBytes = 0;
  if (ms->window) {
    int32_t detected = detectSubmode(ms);
    ms->firstframeoffset = detected >= 0 ? 0 : -1;
    if (detected < 0) return -1;
    if (d->submode < 0) d->submode = detected;
    if (d->submode != detected) {
      fprintf(stderr, "Warning -- submode disagrees : %d != %d\n", detected, d->submode);
      return -1;
    }
    ms->formatcode = MK5_FORMAT_K5;
    headerBytes = kSubmodes[d->submode].headerBytes;
    // Detection needed 8 bytes, but the longer header has 32 to copy.
    if (ms->windowsize < headerBytes) return -1;
    memcpy(d->header, ms->window, (size_t)headerBytes);
    ms->frame = ms->window;
    ms->payloadoffset = headerBytes;
    ms->payload = ms->frame + headerBytes;
    double ns = 0;
    // Needs the frame pointer and the submode, both settled above.
    k5GetTime(ms, &ms->mjd, &ms->sec, &ns);
    ms->ns = (int32_t)(ns + 0.5);
    uint8_t b6 = d->header[6];
    // Byte 6 = 0x5E gives 2 bits, 4 channels and rate index 7, hence 8000000 * 4 * 2 / 1000000 =
    // 64 Mbps.
    int32_t nbitH = 1 << (b6 >> 6), nchanH = (b6 & 2) ? 4 : 1;
    int32_t mbpsH = (int32_t)((int64_t)kRates[(b6 >> 2) & 15] * nchanH * nbitH / 1000000);
    if (!agrees("nbit", nbitH, &ms->nbit) || !agrees("nchan", nchanH, &ms->nchan) || !agrees("Mbps", mbpsH, &ms->Mbps))
      return -1;
  }
  if (d->submode < 0 || d->submode > 1 || ms->Mbps <= 0 || ms->Mbps > kMaxMbps) return -1;
  int64_t payload = (int64_t)ms->Mbps * 125000;
  ms->samplebits = ms->nchan * ms->nbit;
  int64_t spf = (int64_t)ms->Mbps * 1000000 / ms->samplebits;
  // The sample count can overflow before the payload does: one channel of 1 bit fits up to 2147
  // Mbps.
  if (!fitsInt32(payload + headerBytes) || !fitsInt32(spf)) return -1;
  // Decoding needs the whole first frame.
  if (ms->window && payload + headerBytes > ms->windowsize) return -1;
  ms->payloadsize = (int32_t)payload;
  ms->framesize = (int32_t)(payload + headerBytes);
  ms->samplesperframe = (int32_t)spf;
  // A frame lasts one second, so its sample count is also the rate.
  ms->samplerate = spf;
  set_frame_time(ms, 1000000000, 1);
  // Samples that fill one byte, at least 1: one channel of 2 bits gives 4.
  ms->samplegranule = 8 / ms->samplebits < 1 ? 1 : 8 / ms->samplebits;
  ms->gframens = (int32_t)(ms->framegranule * 1e9 + 0.5);
  snprintf(ms->formatname, sizeof ms->formatname, "%s-%d-%d-%d", kSubmodes[d->submode].name, ms->Mbps, ms->nchan,
           ms->nbit);
  return 0;
}

// The decoder is chosen here, before a header is read, so nbit and nchan must be definite, while a
// rate or submode left open can come from the data.
mark5_format* new_mark5_format_k5(int32_t Mbps, int32_t nchan, int32_t nbit, int32_t submode) {
  int code = nbit == 1 ? 0 : nbit == 2 ? 1 : nbit == 4 ? 2 : nbit == 8 ? 3 : -1;
  if (code < 0) {
    fprintf(stderr, "format_k5_init : nbit needs to be 1, 2, 4, or 8\n");
    return nullptr;
  }
  int index = nchan == 1 ? code : nchan == 4 ? 4 + code : -1;
  if (index < 0) {
    fprintf(stderr, "new_mark5_format_k5 : nchan needs to be 1 or 4\n");
    return nullptr;
  }
  if (Mbps > kMaxMbps) {
    fprintf(stderr, "new_mark5_format_k5 : %d Mbps do not fit a frame (at most %d)\n", Mbps, kMaxMbps);
    return nullptr;
  }
  // Only submodes 0 and 1 exist; a negative one is taken from the data.
  if (submode > 1) {
    fprintf(stderr, "new_mark5_format_k5 : submode needs to be 0 or 1\n");
    return nullptr;
  }
  auto* d = allocZeroed<mark5_k5_data>();
  if (!d) return nullptr;
  d->submode = submode;
  mark5_format* f = newFormat(d, Mbps, nchan, nbit, 0);
  if (!f) return nullptr;
  f->init_format = format_k5_init;
  f->final_format = format_free_data;
  f->decode = kDecoders[index];
  f->validate = k5Validate;
  f->get_time = k5GetTime;
  f->fix_mjd = k5FixMjd;
  f->copy_payload = copy_payload;
  return f;
}
