// ZPW: a file header with a text time stamp, then frames of 40000 payload bytes without headers.
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/FormatSupport.h"
#include "formats/StreamFormats.h"
#include "unpack/ByteUnpack.h"

using namespace streams;

namespace {

// Decodes a stream whose time stands once, in a header in front of frames that have none. The
// constructor picks a decode function from channels, bits and level map and stores the stream's
// settings in a mark5_zpw_data record. The init function picks the decoder again from the same
// values, this time for its granule and stride, from which it sets frame size and frame duration.
// If a data window is present, it then checks the header, reads the start time and points the
// stream at the first frame.
constexpr int32_t kPayloadBytes = 40000;

template <int N>
constexpr ByteDecoder oneByte1() {
  return byteDecoder<oneByteLayout(1, N), kSign1>();
}
template <int N>
constexpr ByteDecoder swapped1() {
  return byteDecoder<swappedPairLayout(1, N), kSign1>();
}
template <int N>
constexpr ByteDecoder twoInstants() {
  return byteDecoder<twoInstantLayout(N), kSign1>();
}
template <size_t... I>
constexpr std::array<ByteDecoder, sizeof...(I)> oneByteTable(std::index_sequence<I...>) {
  return {oneByte1<I + 1>()...};
}
template <size_t... I>
constexpr std::array<ByteDecoder, sizeof...(I)> swappedTable(std::index_sequence<I...>) {
  return {swapped1<I + 1>()...};
}
template <size_t... I>
constexpr std::array<ByteDecoder, sizeof...(I)> twoInstantTable(std::index_sequence<I...>) {
  return {twoInstants<I + 1>()...};
}

// 1-bit decoders by channel count.
constexpr auto kOneByte = oneByteTable(std::make_index_sequence<8>());
// Entry i is built for i + 1 channels, so lookups subtract one: 16 channels use kSwapped[15].
constexpr auto kSwapped = swappedTable(std::make_index_sequence<16>());
constexpr auto kTwoInstants = twoInstantTable(std::make_index_sequence<4>());

// The level table is a template parameter, so both level maps share one set of layouts and differ
// only in the values they give.
template <const LevelTable& T>
struct TwoBit {
  static constexpr ByteDecoder two = byteDecoder<oneByteLayout(2, 2), T>();
  static constexpr ByteDecoder four = byteDecoder<oneByteLayout(2, 4), T>();
  static constexpr ByteDecoder eight = byteDecoder<swappedPairLayout(2, 8), T>();
};

// Returns an empty decoder for an unsupported combination, and callers test fn for that. With
// 1-bit data, samplebits matters only if it is 4 or if the channel count is not 1, 2, 4, 8 or 16:
// 3 channels take kOneByte[2] at samplebits 8 but kSwapped[2] at 16.
ByteDecoder chooseDecoder(int32_t nchan, int32_t nbit, int32_t samplebits, int32_t levelmap) {
  if (nchan < 1) return {};
  if (nbit == 8) return byteDecoder<oneByteLayout(8, 1), kLevels8>();
  if (nbit == 1) {
    // Four channels of two instants a byte; a stream of fewer channels takes the first of them.
    if (samplebits == 4) return kTwoInstants[(nchan < 4 ? nchan : 4) - 1];
    if (nchan == 1 || nchan == 2 || nchan == 4 || nchan == 8) return kOneByte[nchan - 1];
    if (nchan == 16) return kSwapped[15];
    // One byte holds 8 channels, two bytes 16.
    if (samplebits == 8) return nchan <= 8 ? kOneByte[nchan - 1] : ByteDecoder{};
    return nchan <= 16 ? kSwapped[nchan - 1] : ByteDecoder{};
  }
  if (levelmap == 1) {
    using M = TwoBit<kSignMag2>;
    return nchan == 2 ? M::two : nchan == 4 ? M::four : nchan == 8 ? M::eight : ByteDecoder{};
  }
  using M = TwoBit<kZpwMapB>;
  return nchan == 2 ? M::two : nchan == 4 ? M::four : nchan == 8 ? M::eight : ByteDecoder{};
}

mark5_zpw_data* zpwData(mark5_stream* ms) { return static_cast<mark5_zpw_data*>(ms->formatdata); }

// Frames carry no header, so there is nothing in them to check.
int32_t zpwValidate(mark5_stream*) { return 1; }

// The header gives the year in full, so the day needs no reference and the argument is ignored.
int32_t zpwFixMjd(mark5_stream* ms, int32_t) { return ms ? 1 : -1; }

// The start time of the header: year, day of the year, hour and minute, each followed by one
// separator, then the seconds; the text is read no further than the header.
bool readTimeStamp(mark5_stream* ms, int32_t headerBytes) {
  char text[256];
  // The text starts after the 4-byte tag and the 2-byte length. The caller has made sure that
  // headerBytes is at least 6 and lies within the window, so n is not negative and the copy stays
  // inside the data.
  int32_t n = headerBytes - 6;
  if (n > (int32_t)sizeof text - 1) n = (int32_t)sizeof text - 1;
  memcpy(text, ms->window + 6, (size_t)n);
  text[n] = 0;
  int year = 0, day = 0, hour = 0, minute = 0;
  double seconds = 0;
  // The skipped separators do not count as conversions, so a complete stamp yields exactly 5.
  if (sscanf(text, "%d%*c%d%*c%d%*c%d%*c%lf", &year, &day, &hour, &minute, &seconds) != 5) return false;
  int32_t mjd = 0, s = 0, ns = 0;
  // The integer division counts the leap days of earlier years since 1900. Year 2000, day 1 gives
  // 24 + 1 + 36500 + 15019.00001, so MJD 51544; the small excess keeps rounding errors from
  // dropping a day.
  if (!truncInt32((year - 1901) / 4 + day + (year - 1900) * 365.0 - 0.5 + 15019.50001, &mjd) ||
      !truncInt32(seconds, &s) || !truncInt32((seconds - s) * 1e9 + 0.5, &ns) || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59)
    return false;
  // Rounding can reach a full second: 59.9999999999 gives s = 59 and ns = 1000000000, which
  // becomes 60 and 0.
  if (ns >= 1000000000) {
    ns -= 1000000000;
    ++s;
  }
  ms->mjd = mjd;
  ms->sec = (hour * 60 + minute) * 60 + s;
  ms->ns = ns;
  return true;
}

}  // namespace

int32_t mark5_format_ZPW_make_formatname(mark5_stream* ms) {
  if (!ms || !ms->formatdata) return -1;
  // Needs formatcode to be set already; otherwise the name becomes a placeholder and the call
  // fails.
  if (ms->formatcode != MK5_FORMAT_ZPW) {
    snprintf(ms->formatname, sizeof ms->formatname, "ZPW?");
    fprintf(stderr, "ERROR: mark5_format_ZPW_make_formatname: format not set\n");
    return -1;
  }
  const mark5_zpw_data* d = zpwData(ms);
  snprintf(ms->formatname, sizeof ms->formatname, "ZPW-%d-%d-%d-%d-%d", ms->Mbps, ms->nchan, ms->nbit, d->samplebits,
           d->levelmap);
  return 0;
}

int32_t mark5_format_zpw_init(mark5_stream* ms) {
  if (!ms) {
    fprintf(stderr, "mark5_format_zpw_init: ms = 0\n");
    return -1;
  }
  mark5_zpw_data* d = zpwData(ms);
  if (!d || d->samplebits <= 0) return -1;
  ms->blanker = blank_nothing;
  ms->payloadoffset = 0;
  ms->payloadsize = ms->framesize = kPayloadBytes;
  ms->samplebits = d->samplebits;
  // Granule and samples of a frame as the decoder reads the bytes.
  const ByteDecoder dec = chooseDecoder(ms->nchan, ms->nbit, d->samplebits, d->levelmap);
  // Must come before the division by stride below, as an empty decoder describes no layout.
  if (!dec.fn) return -1;
  ms->samplegranule = dec.q;
  ms->framegranule = 1;
  ms->samplesperframe = kPayloadBytes / dec.stride * dec.q;
  ms->samplerate = ms->Mbps;
  ms->framenum = 0;
  // The rate comes from the name, with or without data.
  if (ms->samplerate <= 0) return -1;
  // Frame duration is passed as a ratio, samples times 1e9 over rate: 20000 samples at 8000000 a
  // second last 2500000 ns.
  set_frame_time(ms, ms->samplesperframe * 1000000000LL, ms->samplerate);
  // Without a window only the geometry and rate are set, and the header checks are skipped.
  if (ms->window) {
    if (ms->windowsize < 6) return -1;
    if (memcmp(ms->window, "ZPW1", 4) != 0 && memcmp(ms->window, "ZPW2", 4) != 0) {
      printf("ZPW: this file not ZPW-format\n");
      return -1;
    }
    int32_t headerBytes = (int32_t)le16(ms->window + 4);
    // The header and one whole frame must fit: a 128-byte header needs a window of at least 40128
    // bytes.
    if (headerBytes < 6 || headerBytes + (int64_t)kPayloadBytes > ms->windowsize) {
      fprintf(stderr, "ZPW: header length %d does not fit the data\n", headerBytes);
      return -1;
    }
    if (!readTimeStamp(ms, headerBytes)) {
      fprintf(stderr, "ZPW: no time stamp in the header\n");
      return -1;
    }
    ms->firstframeoffset = headerBytes;
    ms->frame = ms->window + headerBytes;
    ms->payload = ms->frame + ms->payloadoffset;
  }
  // Set before the name is made, which depends on it.
  ms->formatcode = MK5_FORMAT_ZPW;
  if (!setGranuleTime(ms)) return -1;
  mark5_format_ZPW_make_formatname(ms);
  return 0;
}

mark5_format* new_mark5_format_zpw(int32_t rate, int32_t nchan, int32_t nbit, int32_t samplebits, int32_t levelmap,
                                   int32_t decimation) {
  DecodeFn decode = samplebits > 0 ? chooseDecoder(nchan, nbit, samplebits, levelmap).fn : nullptr;
  if (!decode) {
    fprintf(stderr, "ZPW: Illegal combination of decimation, channels and bits\n");
    return nullptr;
  }
  auto* d = allocZeroed<mark5_zpw_data>();
  if (!d) return nullptr;
  d->samplebits = samplebits;
  d->levelmap = levelmap;
  mark5_format* f = newFormat(d, rate, nchan, nbit, decimation);
  if (!f) return nullptr;
  f->init_format = mark5_format_zpw_init;
  f->final_format = format_free_data_clear;
  f->decode = decode;
  f->validate = zpwValidate;
  f->get_time = countedFrameTime;
  f->fix_mjd = zpwFixMjd;
  f->copy_payload = copy_payload;
  return f;
}
