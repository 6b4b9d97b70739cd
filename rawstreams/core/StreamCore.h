// Decoder streams over raw VLBI recordings: the stream record, the format record and the
// description of a data source, the calls that join them, and the shared operations of the
// format modules. Plain records of operations; every call returns 0 (or a count) on success and
// a negative value on failure, constructors return null.
#pragma once
#include <cstdint>

struct mark5_stream;

// A format object, made by a format constructor and consumed by new_mark5_stream.
struct mark5_format {
  int32_t (*init_format)(mark5_stream* ms);
  int32_t (*final_format)(mark5_stream* ms);
  int32_t (*decode)(mark5_stream* ms, int32_t nsamp, float** data);
  int32_t (*validate)(mark5_stream* ms);
  int32_t (*get_time)(mark5_stream* ms, int32_t* mjd, int32_t* sec, double* ns);
  int32_t (*fix_mjd)(mark5_stream* ms, int32_t refmjd);
  int32_t (*copy_payload)(mark5_stream* ms, uint8_t* dst, int64_t from, int64_t n);
  void* formatdata;
  int32_t Mbps;
  int32_t nchan;
  int32_t nbit;
  int32_t decimation;
  // Frame location and exact frame times; null for formats whose frames carry no header.
  int64_t (*find_frame)(mark5_stream* ms);
  int32_t (*frame_ns)(mark5_stream* ms, int64_t* t);
  // Moves `frame` over frames of the recording that the stream does not follow (other VDIF
  // threads); null when every frame is followed.
  void (*pass_others)(mark5_stream* ms);
};

// What a data source supplies; new_mark5_stream copies it, the caller keeps the original.
struct mark5_stream_source {
  int32_t (*init_stream)(mark5_stream* ms);
  int32_t (*final_stream)(mark5_stream* ms);
  int32_t (*next_frame)(mark5_stream* ms);
  int32_t (*seek)(mark5_stream* ms, int64_t offset);
  void* streamdata;
};

enum {
  MK5_FORMAT_NONE = -1,
  MK5_FORMAT_VLBA = 0,
  MK5_FORMAT_MARK4 = 1,
  MK5_FORMAT_MARK5B = 2,
  MK5_FORMAT_VDIF = 3,
  MK5_FORMAT_VDIFL = 4,
  MK5_FORMAT_K5 = 5,
  MK5_FORMAT_VLBN = 6,
  MK5_FORMAT_ZPW = 7,
  MK5_FORMAT_VDIFB = 8,
  MK5_FORMAT_ZPV = 12,
};

constexpr int32_t MK5_VALID_TO_END = 1 << 30;  // validend of a zone that is valid to its end
constexpr int MK5_ZONES = 32;

struct mark5_stream {
  char streamname[80];
  char formatname[80];
  int32_t formatcode;
  int32_t Mbps;
  int32_t nchan;
  int32_t nbit;
  int32_t samplebits;
  int32_t samplegranule;
  int32_t framegranule;
  int32_t mjd;
  int32_t sec;
  int32_t ns;
  int64_t samplerate;
  int32_t firstframeoffset;
  int32_t samplesperframe;
  double framens;
  int32_t gframens;
  int32_t framesize;
  int32_t payloadsize;
  int64_t framenum;
  int32_t decimation;
  int32_t badframes;
  int32_t goodframes;
  int32_t failrun;
  uint8_t* frame;
  uint8_t* payload;
  int32_t payloadoffset;
  int64_t windowsize;
  uint8_t* window;
  int32_t readpos;
  int32_t blankzoneshift;
  int32_t validstart[MK5_ZONES];
  int32_t validend[MK5_ZONES];
  int32_t (*blanker)(mark5_stream* ms);
  int32_t (*init_stream)(mark5_stream* ms);
  int32_t (*final_stream)(mark5_stream* ms);
  int32_t (*next_frame)(mark5_stream* ms);
  int32_t (*seek)(mark5_stream* ms, int64_t offset);
  void* streamdata;
  int32_t (*init_format)(mark5_stream* ms);
  int32_t (*final_format)(mark5_stream* ms);
  int32_t (*decode)(mark5_stream* ms, int32_t nsamp, float** data);
  int32_t (*validate)(mark5_stream* ms);
  int32_t (*get_time)(mark5_stream* ms, int32_t* mjd, int32_t* sec, double* ns);
  int32_t (*fix_mjd)(mark5_stream* ms, int32_t refmjd);
  int32_t (*copy_payload)(mark5_stream* ms, uint8_t* dst, int64_t from, int64_t n);
  void* formatdata;

  // Recordings as stations make them: frames found again after junk, frames lost, cut short or
  // marked bad decoded as blanks, gaps filled, frame times kept exactly. Streams whose format
  // locates its frames walk their data window themselves; next_frame serves the others.
  // Moves `frame` to the first frame at or after it; the junk bytes passed over, -1 for none.
  int64_t (*find_frame)(mark5_stream* ms);
  // Time of the current frame in ns since MJD 0, rollovers of its day or year carried; -1 when
  // the bytes at `frame` hold no frame header of the stream.
  int32_t (*frame_ns)(mark5_stream* ms, int64_t* t);
  void (*pass_others)(mark5_stream* ms);
  // The format's own get_time; get_time answers for blank frames standing in for lost ones.
  int32_t (*format_get_time)(mark5_stream* ms, int32_t* mjd, int32_t* sec, double* ns);
  int64_t framensnum;  // a frame lasts framensnum / framensden ns exactly
  int64_t framensden;
  int64_t frametol;      // ns by which a frame's time code may miss its exact time
  int64_t refframe;      // the frame whose time mjd, sec and ns are
  int32_t timeset;       // frames are checked against the time of refframe
  int32_t heldvalid;     // whether the frame behind the blank frames passed validate
  int64_t fillframes;    // blank frames still to come before the current frame
  int64_t lostframes;    // frames missing from the data, decoded as blanks
  int64_t skippedbytes;  // junk bytes passed over between frames
  int32_t headerbytes;   // bytes from `frame` on that frame_ns reads
  int32_t whole;         // the current frame's full length lies before the next header of the stream
  int32_t cut;           // the current frame is blanked because a header stands inside it
  int64_t cutframes;     // frames blanked because they were cut short
  int64_t maxgapns;      // longest forward time gap filled with blanks (default 60 s)
  int32_t jumped;        // moved to a frame after a longer gap or a step back: the next decode gives -1
};

// A format object from a name such as "VDIF_8000-256-4-2"; null for an unknown or refused name.
mark5_format* new_mark5_format_from_name(const char* name);

// A stream of the format over the source, initialised; null on failure. The format is consumed
// in every case.
mark5_stream* new_mark5_stream(const mark5_stream_source* source, mark5_format* format);
void free_mark5_stream(mark5_stream* ms);

int32_t set_stream_format(mark5_stream* ms, mark5_format* format);
int32_t start_format(mark5_stream* ms);

// Moves to the next frame: 0, the source's negative result (no more frames), -2 for a frame
// that is blanked because it failed validate, was cut short or stands in for a lost frame, or -3
// for a frame after a time gap longer than maxgapns or a step back in time. Decoding goes on
// after -2; after -3 the stream stands at the new frame, whose time is the new reference, and the
// decode call ends with -1 (or, when it had all its samples, the next call does).
int32_t advance_frame(mark5_stream* ms);
constexpr int32_t MK5_BLANKED = -2;
constexpr int32_t MK5_JUMP = -3;
constexpr int64_t MK5_DEFAULT_MAX_GAP_NS = 60000000000LL;

// Copies payload bytes from..from+n-1 (limited to the payload) to dst; the count copied. A blanked
// frame (lost, or failing validate) has no bytes to give: 0.
int32_t copy_payload(mark5_stream* ms, uint8_t* dst, int64_t from, int64_t n);
// Whether the current frame is decoded as blanks: it stands in for a lost one, failed validate or
// was cut short.
bool frame_blanked(const mark5_stream* ms);

// Finalisers of formatdata: free it and clear the reference, or free it only.
int32_t format_free_data_clear(mark5_stream* ms);
int32_t format_free_data(mark5_stream* ms);

// Blankers: mark which payload bytes of the current frame hold valid data.
int32_t blank_nothing(mark5_stream* ms);
int32_t blank_vdif(mark5_stream* ms);
int32_t blank_mark5b(mark5_stream* ms);
int32_t blank_mark4(mark5_stream* ms);
// Marks the whole current frame as not valid.
int32_t blank_all(mark5_stream* ms);

// Exact frame times: sets framensnum / framensden (reduced) and framens.
void set_frame_time(mark5_stream* ms, int64_t num, int64_t den);
// The exact time of frame n from the time of refframe, in ns since MJD 0; -1 without frame times.
int64_t expected_frame_ns(const mark5_stream* ms, int64_t n);
// 1 when t is the time of frame framenum within frametol; also 1 while no times are checked.
int32_t frame_time_agrees(const mark5_stream* ms, int64_t t);
// Whether a frame starting at `frame` lies wholly in the data window.
bool frame_in_window(const mark5_stream* ms, const uint8_t* frame);

// Unpacking paths, all giving the same samples: byte by byte through tables, SSE2 (every x86-64
// processor) and AVX2. The best the processor has is chosen at start.
enum { MK5_UNPACK_TABLE = 0, MK5_UNPACK_SSE2 = 1, MK5_UNPACK_AVX2 = 2 };
// Takes the path asked for, or the best below it that the processor has; returns the path taken.
int32_t mark5_set_unpack_path(int32_t path);
// The AVX2 path when the processor has it (on), or the path below it (off); returns whether the
// AVX2 path is now in use.
int32_t mark5_use_vector_unpack(int32_t on);

// The source without data, used to set a format up from its name alone:
// {unpacker_init_stream, null, unpacker_next_frame, null, null}.
int32_t unpacker_init_stream(mark5_stream* ms);
int32_t unpacker_next_frame(mark5_stream* ms);

// A source over bytes in memory that the caller keeps alive while the stream lives:
// {memory_init_stream, null, memory_next_frame, null, &data}. Frames follow one another at
// framesize; the source ends where the next frame would not fit in the bytes.
struct memory_stream_data {
  const uint8_t* bytes;
  int64_t size;
};
int32_t memory_init_stream(mark5_stream* ms);
int32_t memory_next_frame(mark5_stream* ms);
