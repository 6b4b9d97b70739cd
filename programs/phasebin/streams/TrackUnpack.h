// The track formats (Mark4, VLBA, VLBA without modulation): frames of 20000 bit-times of
// max(1, ntrack / 8) bytes, one bit per track, shared selection of the unpackers and shared
// handling of their time codes.
#pragma once
#include <cstdint>

#include "streams/ByteUnpack.h"
#include "streams/StreamCore.h"

namespace streams {

constexpr int32_t kBitTimes = 20000;

// The selection index of a track format: class * 42 + (nbit - 1) * 21 + log2(ntrack) * 3 +
// log2(fanout), class 0 for decimation 1, 1 for 2 and 2 for positive multiples of 4; -1 with
// the message of the first refused parameter. decimationMessage differs between the modules.
int trackSelection(int32_t nchan, int32_t nbit, int32_t fanout, int32_t decimation, const char* decimationMessage,
                   int32_t* ntrack);

// The unpacker of a selection index, with or without the VLBA modulation; null when none.
DecodeFn trackDecoder(int index, bool modulated);

// errors(j) < 5 for the first candidate j: zero bits in the sync words of two frames F bytes
// apart and one bits in the `tail` bytes before the second; -1 when none in n bytes.
int32_t findTrackFrame(const uint8_t* data, int64_t n, int32_t W, int64_t F, int32_t tail);

// count BCD digits of 4 bit-times each, most significant bit first, from p; a bit reads 1 when
// more than (W / 8) / 2 of the bits of its bit-time are set.
void readTrackDigits(const uint8_t* p, int32_t W, int32_t count, int32_t* digits);

// Outcome of a rate measurement between two frames' times.
enum class RateResult { Suspect, Taken, Disagrees };
RateResult measureTrackRate(mark5_stream* ms, int32_t nsNext, int64_t samplesPerFrame);

// Whether a frame's time code is the time expected from the first frame and the frame count.
bool trackTimeExpected(const mark5_stream* ms, int32_t mjd, int32_t sec, int32_t ns);

}  // namespace streams
