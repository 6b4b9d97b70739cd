// The format modules: their constructors, their named operations and their private records.
#pragma once
#include <cstdint>

#include "core/StreamCore.h"

// VDIF: one thread of frames; VDIFB: bundles of nchan one-channel threads.
struct mark5_vdif_data {
  int32_t databytesperpacket;  // 0: the first frame's header decides
  int32_t frameheadersize;     // 32, or 16 for legacy headers
  int32_t secondsoffset;
  int32_t samplesperword;
  // What every frame of the stream shares with the first: frame length, version, log2 of the
  // channels, station; the thread VDIF follows.
  int32_t framebytes;
  int32_t version;
  int32_t log2chan;
  int32_t stationid;
  int32_t threadid;
  // VDIFB: the thread of each channel (ascending), and where its frame lies in the current bundle.
  int32_t threads[32];
  int32_t threadoffset[32];
};
mark5_format* new_mark5_format_vdif(int32_t Mbps, int32_t nchan, int32_t nbit, int32_t decimation,
                                    int32_t databytesperpacket);
mark5_format* new_mark5_format_vdifb(int32_t Mbps, int32_t nchan, int32_t nbit, int32_t decimation,
                                     int32_t databytesperpacket);
int32_t mark5_format_vdif_init(mark5_stream* ms);
int32_t mark5_format_vdifb_init(mark5_stream* ms);
int32_t mark5_format_vdif_make_formatname(mark5_stream* ms);
int32_t mark5_format_vdifb_make_formatname(mark5_stream* ms);
// MJD of VDIF reference epoch e (1 January or 1 July of 2000 + e / 2); -1 outside 0..63.
int32_t vdif_epoch_mjd(int32_t epoch);

// Mark5B.
struct mark5_mark5b_data {
  int32_t nbitstream;
  int32_t kday;  // thousands of days completing the header's day number
};
mark5_format* new_mark5_format_mark5b(int32_t Mbps, int32_t nchan, int32_t nbit, int32_t decimation);
int32_t mark5_format_mark5b_init(mark5_stream* ms);
int32_t mark5_format_mark5b_get_time(mark5_stream* ms, int32_t* mjd, int32_t* sec, double* ns);
int32_t mark5_format_mark5b_fix_mjd(mark5_stream* ms, int32_t refmjd);

// K5: one frame per second; submode 0 has 8-byte headers (K5), submode 1 32-byte ones (K5_32).
struct mark5_k5_data {
  uint8_t header[32];
  int32_t submode;  // negative: taken from the data
  int32_t mjdoffset;
};
mark5_format* new_mark5_format_k5(int32_t Mbps, int32_t nchan, int32_t nbit, int32_t submode);
int32_t format_k5_init(mark5_stream* ms);

// ZPW: a file header with a text time stamp, then 40000-byte frames; Mbps holds the sample rate.
struct mark5_zpw_data {
  int32_t samplebits;
  int32_t levelmap;
};
mark5_format* new_mark5_format_zpw(int32_t rate, int32_t nchan, int32_t nbit, int32_t samplebits, int32_t levelmap,
                                   int32_t decimation);
int32_t mark5_format_zpw_init(mark5_stream* ms);
int32_t mark5_format_ZPW_make_formatname(mark5_stream* ms);

// ZPV: a 512-byte text header of KEY = VALUE items, then 40000-byte frames.
struct zpv_header {
  int32_t version;
  double jd;
  double daysec;
  uint32_t bw;
  int32_t nch;
  int32_t samplebit;
};
constexpr int ZPV_HEADER_SIZE = 512;
mark5_format* new_mark5_format_zpv(int32_t Mbps, int32_t nchan, int32_t nbit, int32_t decimation);
int32_t mark5_format_zpv_init(mark5_stream* ms);
void zpv_read_header(zpv_header* h, const char* text);
void zpv_write_header(const zpv_header* h, char block[ZPV_HEADER_SIZE]);

// Mark4: track format, frames of 20000 bit-times with the header in the first 160.
struct mark5_mark4_data {
  int32_t ntrack;
  int32_t fanout;
  int32_t decade;  // years added to the one-digit year of the time code
};
mark5_format* new_mark5_format_mark4(int32_t Mbps, int32_t nchan, int32_t nbit, int32_t fanout, int32_t decimation);
int32_t mark5_format_mark4_init(mark5_stream* ms);
int32_t mark5_format_mark4_validate(mark5_stream* ms);
int32_t mark5_format_mark4_get_time(mark5_stream* ms, int32_t* mjd, int32_t* sec, double* ns);
int32_t mark5_format_mark4_fix_mjd(mark5_stream* ms, int32_t refmjd);
int32_t mark5_format_mark4_copy_payload(mark5_stream* ms, uint8_t* dst, int64_t from, int64_t n);
int32_t mark5_format_mark4_find_frame(const uint8_t* data, int64_t length, int32_t W);
void mark5_format_mark4_header_digits(const uint8_t* p, int32_t W, int32_t count, int32_t* digits);
int32_t mark5_format_mark4_frame_time(mark5_stream* ms, int32_t* mjd, int32_t* sec, int32_t* ns);

// VLBA and VLBA without modulation: track format, 20160 bit-times a frame, header first.
struct mark5_vlba_data {
  int32_t ntrack;
  int32_t fanout;
  int32_t mjdoffset;  // thousands of days completing the time code's day number
};
mark5_format* new_mark5_format_vlba(int32_t Mbps, int32_t nchan, int32_t nbit, int32_t fanout, int32_t decimation);
mark5_format* new_mark5_format_vlba_nomod(int32_t Mbps, int32_t nchan, int32_t nbit, int32_t fanout,
                                          int32_t decimation);
int32_t mark5_format_vlba_init(mark5_stream* ms);
int32_t mark5_format_vlba_nomod_init(mark5_stream* ms);
int32_t mark5_format_vlba_validate(mark5_stream* ms);
int32_t mark5_format_vlba_nomod_validate(mark5_stream* ms);
int32_t mark5_format_vlba_get_time(mark5_stream* ms, int32_t* mjd, int32_t* sec, double* ns);
int32_t mark5_format_vlba_fix_mjd(mark5_stream* ms, int32_t refmjd);
int32_t mark5_format_vlba_find_frame(const uint8_t* data, int64_t length, int32_t W);
void mark5_format_vlba_header_digits(const uint8_t* p, int32_t W, int32_t* digits);
int32_t mark5_format_vlba_frame_time(mark5_stream* ms, int32_t* mjd, int32_t* sec, int32_t* ns);
// The modulation of VLBA data bits: 20000 values of 0 or 1, one per bit-time of a frame.
const int32_t* mark5_format_vlba_modulation();
