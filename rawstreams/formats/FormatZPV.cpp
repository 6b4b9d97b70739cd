// ZPV: a 512-byte text header of KEY = VALUE items, then frames of 40000 payload bytes.
#include <platcore/uihooks.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/FormatSupport.h"
#include "formats/StreamFormats.h"
#include "foundation/TimeFunc.h"
#include "unpack/ByteUnpack.h"

using namespace streams;

namespace {

constexpr int32_t kPayloadBytes = 40000;

// The end of data right after the last requested sample is no failure here.
template <ByteLayout L, const LevelTable& T>
constexpr ByteDecoder zpvDecoder() {
  return byteDecoder<withEndRule(L, true), T>();
}

// An empty decoder means the combination is not supported; both callers detect this by its null
// fn.
ByteDecoder chooseDecoder(int32_t nchan, int32_t nbit) {
  if (nchan < 1) return {};
  // One layout serves every channel count at 8 bits, whereas the narrower samples need a layout
  // per count.
  if (nbit == 8) return zpvDecoder<oneByteLayout(8, 1), kLevels8>();
  if (nbit == 1) {
    switch (nchan) {
      case 1:
        return zpvDecoder<oneByteLayout(1, 1), kSign1>();
      case 2:
        return zpvDecoder<oneByteLayout(1, 2), kSign1>();
      case 4:
        return zpvDecoder<twoInstantLayout(4), kSign1>();
      case 8:
        return zpvDecoder<oneByteLayout(1, 8), kSign1>();
      case 16:
        return zpvDecoder<swappedPairLayout(1, 16), kSign1>();
      default:
        return {};
    }
  }
  switch (nchan) {
    case 2:
      return zpvDecoder<oneByteLayout(2, 2), kSignMag2>();
    case 4:
      return zpvDecoder<oneByteLayout(2, 4), kSignMag2>();
    case 8:
      return zpvDecoder<swappedPairLayout(2, 8), kSignMag2>();
    default:
      return {};
  }
}

// A frame here is all payload, with no sync word or time code to test, so every frame is accepted.
int32_t zpvValidate(mark5_stream*) { return 1; }
// The header holds a full date, so there is no offset to work out and the stream is left
// unchanged.
int32_t zpvFixMjd(mark5_stream* ms, int32_t) { return ms ? 1 : -1; }

// Strips spaces only; tabs and line ends stay. Text made of spaces alone becomes empty.
std::string trimBlanks(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return std::string();
  size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// One item; false when it names nothing known or its value cannot be read.
bool readItem(zpv_header* h, const std::string& item) {
  size_t eq = item.find('=');
  // An item without an equals sign is used whole as its own value.
  std::string value = eq == std::string::npos ? item : trimBlanks(item.substr(eq + 1));
  const char* v = value.c_str();
  // The key may stand anywhere in the item, value included, and case matters. The tests below run
  // in order and the first match wins.
  auto has = [&item](const char* key) { return item.find(key) != std::string::npos; };
  if (has("VER")) {
    // Text that is not a number reads as 0, which mark5_format_zpv_init then refuses as a version.
    h->version = (int32_t)strtol(v, nullptr, 10);
  } else if (has("DATE")) {
    int day = 0, month = 0, year = 0;
    if (sscanf(v, "%02d.%02d.%04d", &day, &month, &year) != 3) return false;
    h->jd = dateToJD(day, month, year);
  } else if (has("TIME")) {
    int hours = 0, minutes = 0;
    double seconds = 0;
    if (sscanf(v, "%02d:%02d:%lg", &hours, &minutes, &seconds) != 3) return false;
    // 12:30:15.5 becomes 43200 + 1800 + 15.5 = 45015.5 seconds.
    h->daysec = hours * 3600.0 + minutes * 60.0 + seconds;
  } else if (has("BW")) {
    h->bw = (uint32_t)strtoul(v, nullptr, 10);
  } else if (has("NCH")) {
    h->nch = (int32_t)strtol(v, nullptr, 10);
  } else if (has("SAMPLEBIT")) {
    int32_t bits = 0;
    // A value truncInt32 rejects leaves samplebit as it was and makes the item count as
    // unreadable.
    if (!truncInt32(strtod(v, nullptr), &bits)) return false;
    h->samplebit = bits;
  } else {
    return false;
  }
  return true;
}

// The calendar date of a Julian Day.
void jdToDate(double jd, int* day, int* month, int* year) {
  // Julian Days begin at noon, so half a day is added to reach the civil date: 2451544.5 becomes
  // 2451545, which is 1 January 2000.
  int64_t z = (int64_t)(jd + 0.5);
  // Later days are in the Gregorian calendar and need the century correction; 2299160 is 4 October
  // 1582, the last Julian date.
  if (z > 2299160) {
    int64_t a = (100 * z - 186721625) / 3652425;
    z += a - a / 4 + 1;
  }
  int64_t B = z + 1524;
  int64_t C = (100 * z + 140190) / 36525;
  int64_t D = (int64_t)(365.25 * C);
  // Months are counted from March, so 14 and 15 are January and February of the next year. Day
  // 2451545 reaches E = 14 and C = 6715, hence month 1 and year 2000.
  int64_t E = 10000 * (B - D) / 306001;
  *day = (int)(B - D - (int64_t)(30.6001 * E));
  *month = (int)(E < 14 ? E - 1 : E - 13);
  *year = (int)(*month > 2 ? C - 4716 : C - 4715);
}

// Writes the form readItem parses: 45015.5 gives 12:30:15.5, and 45015 gives 12:30:15 with no
// point.
std::string timeText(double daysec) {
  int h = (int)(daysec / 3600);
  int m = (int)((daysec - 3600.0 * h) / 60);
  double rest = daysec - 3600.0 * h - 60.0 * m;
  int s = (int)rest;
  char buf[64];
  snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
  std::string out = buf;
  char frac[64];
  snprintf(frac, sizeof frac, "%.12g", rest - s);
  // A very small fraction comes out with an exponent; fixed notation keeps the text readable back.
  if (strchr(frac, 'e')) {
    // A fraction of 0.00001 prints first as 1e-05, then as 0.000010000000, and is cut back to
    // 0.00001.
    snprintf(frac, sizeof frac, "%.12f", rest - s);
    size_t n = strlen(frac);
    while (n > 0 && frac[n - 1] == '0') frac[--n] = 0;
    if (n > 0 && frac[n - 1] == '.') frac[--n] = 0;
  }
  // The leading zero is dropped because the whole seconds are already written.
  if (const char* point = strchr(frac, '.')) out += point;
  return out;
}

}  // namespace

// Items are applied from left to right, so a repeated key keeps its last readable value, and
// fields not named keep what the caller put in them. The text must end in a zero byte.
void zpv_read_header(zpv_header* h, const char* text) {
  if (!h || !text) return;
  std::string all = text;
  bool unknown = false;
  size_t start = 0;
  while (start <= all.size()) {
    size_t comma = all.find(',', start);
    std::string item = trimBlanks(all.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    // Empty items, such as the one after a trailing comma, are passed over without counting as
    // unknown.
    if (!item.empty() && !readItem(h, item)) unknown = true;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // One box for the header, however many of its items are unknown.
  if (unknown) AfxMessageBox("Error", MB_OK);
}

void zpv_write_header(const zpv_header* h, char block[ZPV_HEADER_SIZE]) {
  if (!h || !block) return;
  int day = 0, month = 0, year = 0;
  jdToDate(h->jd, &day, &month, &year);
  char text[1024];
  snprintf(text, sizeof text, "VER = %d, DATE = %02d.%02d.%d, TIME = %s, BW = %.0f, NCH = %d, SAMPLEBIT = %d",
           h->version, day, month, year, timeText(h->daysec).c_str(), (double)h->bw, h->nch, h->samplebit);
  // Zero fill ends the text for a reader, but a text of 512 bytes or more is cut and leaves no
  // zero in the block.
  memset(block, 0, ZPV_HEADER_SIZE);
  size_t n = strlen(text);
  memcpy(block, text, n < (size_t)ZPV_HEADER_SIZE ? n : (size_t)ZPV_HEADER_SIZE);
}

int32_t mark5_format_zpv_init(mark5_stream* ms) {
  if (!ms) return -1;
  ms->blanker = blank_nothing;
  ms->payloadoffset = 0;
  ms->payloadsize = ms->framesize = kPayloadBytes;
  int64_t bits = (int64_t)ms->nchan * ms->nbit;
  // Checked in 64 bits before the value is narrowed and used as a divisor below.
  if (bits <= 0 || bits > 1024) return -1;
  ms->samplebits = (int32_t)bits;
  // Granule and samples of a frame as the decoder reads the bytes.
  const ByteDecoder dec = chooseDecoder(ms->nchan, ms->nbit);
  if (!dec.fn) return -1;
  ms->samplegranule = dec.q;
  ms->framegranule = 1;
  ms->framenum = 0;
  // Dividing first counts whole strides: a stride of 2 bytes holding 1 sample would give 20000.
  ms->samplesperframe = kPayloadBytes / dec.stride * dec.q;
  ms->samplerate = (int64_t)ms->Mbps * 1000000 / ms->samplebits;
  if (ms->window) {
    // The window must hold the header and one full frame, 40512 bytes.
    if (ms->windowsize < ZPV_HEADER_SIZE + kPayloadBytes) return -1;
    // The extra byte ends the text even when the header fills all 512.
    char text[ZPV_HEADER_SIZE + 1];
    memcpy(text, ms->window, ZPV_HEADER_SIZE);
    text[ZPV_HEADER_SIZE] = 0;
    // Fields the header does not name keep these starting values.
    zpv_header h = {1, 0.0, 0.0, 0, 0, 1};
    zpv_read_header(&h, text);
    if (h.version != 1) {
      fprintf(stderr, "ZPV: this file not ZPV or incorect versios\n");
      return -1;
    }
    int32_t expected = 0;
    // Two samples per unit of bandwidth: BW 16 with 4 bits per sample instant must match 128 Mbps.
    if (!truncInt32(2.0 * h.bw * ms->samplebits, &expected) || expected != ms->Mbps) {
      fprintf(stderr, "ERROR! Bitrate invalid. Must be %lld, but input %d.\n", (long long)(2.0 * h.bw * ms->samplebits),
              ms->Mbps);
      return -1;
    }
    // The fraction of the second rounded to whole nanoseconds: .90 is 900000000.
    if (!truncInt32(h.jd - 2400000.5, &ms->mjd) || !truncInt32(h.daysec, &ms->sec) ||
        !truncInt32((h.daysec - ms->sec) * 1e9 + 0.5, &ms->ns))
      return -1;
    // Rounding can reach a full second: 10.9999999999 gives second 10 and 1000000000 ns, which is
    // carried to second 11 and 0 ns.
    if (ms->ns >= 1000000000) {
      ms->ns -= 1000000000;
      ++ms->sec;
    }
    ms->firstframeoffset = ZPV_HEADER_SIZE;
    ms->frame = ms->window + ZPV_HEADER_SIZE;
    ms->payload = ms->frame + ms->payloadoffset;
  }
  if (ms->samplerate <= 0) return -1;
  // The frame time is passed as a fraction: 20000 samples at 32000000 a second last 625000 ns. The
  // product needs 64 bits.
  set_frame_time(ms, ms->samplesperframe * 1000000000LL, ms->samplerate);
  ms->formatcode = MK5_FORMAT_ZPV;
  if (!setGranuleTime(ms)) return -1;
  snprintf(ms->formatname, sizeof ms->formatname, "ZPV-%d-%d-%d", ms->Mbps, ms->nchan, ms->nbit);
  return 0;
}

mark5_format* new_mark5_format_zpv(int32_t Mbps, int32_t nchan, int32_t nbit, int32_t decimation) {
  if (decimation != 1) {
    fprintf(stderr, "ZPV decimation must be 1 for now\n");
    return nullptr;
  }
  // Refuses an unsupported combination before anything is allocated; init makes the same choice
  // again for its granule and stride.
  DecodeFn decode = chooseDecoder(nchan, nbit).fn;
  if (!decode) {
    fprintf(stderr, "ZPV: Illegal combination of decimation, channels and bits\n");
    return nullptr;
  }
  mark5_format* f = newFormat(nullptr, Mbps, nchan, nbit, 1);
  if (!f) return nullptr;
  f->init_format = mark5_format_zpv_init;
  f->final_format = format_free_data_clear;
  f->decode = decode;
  f->validate = zpvValidate;
  // Frames carry no time code, so the time cannot be read from their bytes as the VLBA formats do.
  f->get_time = countedFrameTime;
  f->fix_mjd = zpvFixMjd;
  return f;
}
