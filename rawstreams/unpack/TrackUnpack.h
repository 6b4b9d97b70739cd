// The track formats (Mark4, VLBA, VLBA without modulation): frames of 20000 bit-times of
// max(1, ntrack / 8) bytes, one bit per track, shared selection of the unpackers and shared
// handling of their time codes.
#pragma once
#include <cstdint>

#include "core/StreamCore.h"
#include "unpack/ByteUnpack.h"

namespace streams {

constexpr int32_t kBitTimes = 20000;

// The selection index of a track format: class * 42 + (nbit - 1) * 21 + log2(ntrack) * 3 +
// log2(fanout), class 0 for decimation 1, 1 for 2 and 2 for positive multiples of 4; -1 with
// the message of the first refused parameter. decimationMessage differs between the modules.
int trackSelection(int32_t nchan, int32_t nbit, int32_t fanout, int32_t decimation, const char* decimationMessage,
                   int32_t* ntrack);

// Samples per channel a frame gives: the decimated count, one more when the steps do not divide
// the frame.
int32_t trackSamplesPerFrame(int32_t fanout, int32_t decimation);

// Errors (zero bits) of the sync word at p, of 4 * W bytes.
int32_t syncErrors(const uint8_t* p, int32_t W);

// The unpacker of a selection index, with or without the VLBA modulation; null when none.
DecodeFn trackDecoder(int index, bool modulated);

// errors(j) < 5 for the first candidate j: zero bits in the sync words of two frames F bytes
// apart and one bits in the `tail` bytes before the second; -1 when none in n bytes.
int32_t findTrackFrame(const uint8_t* data, int64_t n, int32_t W, int64_t F, int32_t tail);

// The first sync word at or after byte `from` of the window (bytes up to `end`) as an offset from
// `from`: fewer than five wrong bits in the sync word and in the `zerosBefore` bytes before it,
// which belong to the same frame. Frames after junk are found on their own, whatever follows.
int64_t scanTrackSync(const uint8_t* window, int64_t from, int64_t end, int32_t W, int32_t zerosBefore);

// count BCD digits of 4 bit-times each, most significant bit first, from p; a bit reads 1 when
// more than (W / 8) / 2 of the bits of its bit-time are set.
void readTrackDigits(const uint8_t* p, int32_t W, int32_t count, int32_t* digits);

// Outcome of a rate measurement between two frames' times.
enum class RateResult { Suspect, Taken, Disagrees };
// From the times within their seconds of `count` consecutive frames (at least two) from the
// first.
RateResult measureTrackRate(mark5_stream* ms, const int32_t* ns, int count, int64_t samplesPerFrame);

// The times within their seconds of the current frame and of the one or two after it that the
// window holds; the count read.
using TrackTimeFn = int32_t (*)(mark5_stream* ms, int32_t* mjd, int32_t* sec, int32_t* ns);
int trackTimesAhead(mark5_stream* ms, TrackTimeFn time, int32_t W, int32_t* ns);

// The frame_ns of a track format: the time of the frame at `frame`, when a sync word (within the
// search's tolerance) is there.
int32_t trackFrameNs(mark5_stream* ms, int32_t W, TrackTimeFn time, int64_t* t);

// Frame times of a track format: measured from the data, or 2e7 * ntrack / Mbps ns; the time
// codes count in steps of `resolution` ns.
void setTrackFrameTime(mark5_stream* ms, int32_t ntrack, bool measured, int64_t resolution);

}  // namespace streams
