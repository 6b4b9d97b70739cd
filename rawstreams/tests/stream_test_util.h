// Helpers of the stream decoder tests: streams over memory or over no data, bit packing for the
// test encoders, and a driver that decodes in randomly sized chunks.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/StreamCore.h"
#include "formats/StreamFormats.h"

// Levels as the format descriptions give them, written here apart from the library's tables.
namespace ref {
constexpr float kHigh = 3.3359f;
// VDIF, VDIFB and K5: the code read as offset binary.
inline float offset1(int code) { return code ? 1.0f : -1.0f; }
inline float offset2(int code) {
  static const float v[4] = {-kHigh, -1.0f, 1.0f, kHigh};
  return v[code];
}
inline float offset4(int code) { return (float)((2.0 * code - 7.0) / 8.0); }
inline float eightBit(int code) { return (float)((2.0 * code - 255.0) / 256.0); }
// Mark5B, Mark4, VLBA, ZPV and ZPW: bit 0 is the positive level; 2-bit code = sign + 2 * magnitude.
inline float sign1(int code) { return code ? -1.0f : 1.0f; }
inline float signMag2(int code) {
  static const float v[4] = {-kHigh, 1.0f, -1.0f, kHigh};
  return v[code];
}
inline float zpwMapB(int code) {
  static const float v[4] = {-1.0f, 1.0f, -kHigh, kHigh};
  return v[code];
}
}  // namespace ref

// Little-endian bit writing: bit k of a buffer is bit k % 8 of byte k / 8.
inline void putBits(std::vector<uint8_t>& buf, int64_t bit, int nbits, uint32_t value) {
  for (int k = 0; k < nbits; ++k) {
    int64_t b = bit + k;
    if ((value >> k) & 1)
      buf[(size_t)(b / 8)] |= (uint8_t)(1u << (b % 8));
    else
      buf[(size_t)(b / 8)] &= (uint8_t) ~(1u << (b % 8));
  }
}
inline void putLE32(std::vector<uint8_t>& buf, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) buf[at + k] = (uint8_t)(v >> (8 * k));
}
inline uint32_t readLE32(const std::vector<uint8_t>& buf, size_t at) {
  uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v |= (uint32_t)buf[at + k] << (8 * k);
  return v;
}
inline void putLE32(uint8_t* buf, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) buf[at + k] = (uint8_t)(v >> (8 * k));
}
inline void append(std::vector<uint8_t>& to, const std::vector<uint8_t>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

// A stream of a named format over bytes held by this object.
class MemoryStream {
 public:
  MemoryStream(std::vector<uint8_t> bytes, const char* name)
      : MemoryStream(std::move(bytes), new_mark5_format_from_name(name)) {}
  MemoryStream(std::vector<uint8_t> bytes, mark5_format* format) : bytes_(std::move(bytes)) {
    data_ = {bytes_.data(), (int64_t)bytes_.size()};
    mark5_stream_source src = {memory_init_stream, nullptr, memory_next_frame, nullptr, &data_};
    ms_ = new_mark5_stream(&src, format);
  }
  ~MemoryStream() { free_mark5_stream(ms_); }
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  mark5_stream* get() const { return ms_; }
  mark5_stream* operator->() const { return ms_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  memory_stream_data data_{};
  mark5_stream* ms_ = nullptr;
};

// A stream of a named format over the source without data.
class UnpackerStream {
 public:
  explicit UnpackerStream(const char* name) {
    mark5_stream_source src = {unpacker_init_stream, nullptr, unpacker_next_frame, nullptr, nullptr};
    ms_ = new_mark5_stream(&src, new_mark5_format_from_name(name));
  }
  ~UnpackerStream() { free_mark5_stream(ms_); }
  UnpackerStream(const UnpackerStream&) = delete;
  UnpackerStream& operator=(const UnpackerStream&) = delete;
  mark5_stream* get() const { return ms_; }
  mark5_stream* operator->() const { return ms_; }

 private:
  mark5_stream* ms_ = nullptr;
};

// What was decoded: per channel the samples, the sum of the results and the last result.
struct Decoded {
  std::vector<std::vector<float>> ch;
  int64_t good = 0;
  int32_t last = 0;
  int calls = 0;
};

// Decodes total samples per channel in chunks of 1 to maxGranules whole granules, sizes drawn
// from a fixed seed, so that frame ends fall anywhere within a call. Stops at a failure.
inline Decoded decodeInChunks(mark5_stream* ms, int nchan, int64_t total, int granule, uint32_t seed,
                              int maxGranules = 700) {
  Decoded out;
  out.ch.assign((size_t)nchan, {});
  for (auto& c : out.ch) c.reserve((size_t)total);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> pick(1, maxGranules);
  // One buffer per channel; a call's n samples end where the buffer ends, so that a decoder writing
  // past them writes past the allocation.
  const int64_t room = std::min<int64_t>((int64_t)maxGranules * granule, std::max<int64_t>(total, 1));
  std::vector<std::unique_ptr<float[]>> buf;
  for (int c = 0; c < nchan; ++c) buf.emplace_back(new float[(size_t)room]);
  std::vector<float*> ptr((size_t)nchan);
  int64_t done = 0;
  while (done < total) {
    int64_t n = (int64_t)pick(rng) * granule;
    if (n > total - done) n = total - done;
    for (int c = 0; c < nchan; ++c) {
      ptr[c] = buf[c].get() + (room - n);
      std::fill(ptr[c], ptr[c] + n, 12345.0f);
    }
    out.last = ms->decode(ms, (int32_t)n, ptr.data());
    ++out.calls;
    if (out.last < 0) break;
    out.good += out.last;
    // memcpy: the sanitizers' memmove (which vector::insert takes) goes byte by byte
    for (int c = 0; c < nchan; ++c) {
      out.ch[c].resize((size_t)(done + n));
      std::memcpy(out.ch[c].data() + done, ptr[c], (size_t)n * sizeof(float));
    }
    done += n;
  }
  return out;
}

// Compares decoded samples with the expected ones, reporting the first difference per channel.
inline void expectSamples(const Decoded& got, const std::vector<std::vector<float>>& want) {
  ASSERT_EQ(got.ch.size(), want.size());
  for (size_t c = 0; c < want.size(); ++c) {
    ASSERT_EQ(got.ch[c].size(), want[c].size()) << "channel " << c;
    for (size_t k = 0; k < want[c].size(); ++k)
      if (got.ch[c][k] != want[c][k]) {
        ADD_FAILURE() << "channel " << c << " sample " << k << ": " << got.ch[c][k] << " instead of " << want[c][k];
        break;
      }
  }
}

inline std::vector<uint8_t> randomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = (uint8_t)rng();
  return v;
}

// Runs f on the AVX2, the SSE2 and the table unpacking path: each must give the samples f expects.
template <class F>
void onEveryPath(F&& f) {
  const int best = mark5_set_unpack_path(MK5_UNPACK_AVX2);
  for (int path : {MK5_UNPACK_AVX2, MK5_UNPACK_SSE2, MK5_UNPACK_TABLE}) {
    if (mark5_set_unpack_path(path) != path) {
      printf("This processor lacks unpacking path %d: it is not tested.\n", path);
      continue;
    }
    SCOPED_TRACE(path == MK5_UNPACK_AVX2 ? "AVX2 path" : path == MK5_UNPACK_SSE2 ? "SSE2 path" : "table path");
    f();
  }
  mark5_set_unpack_path(best);
}

// Captured standard error of a call.
template <class F>
std::string stderrOf(F&& f) {
  testing::internal::CaptureStderr();
  f();
  return testing::internal::GetCapturedStderr();
}
template <class F>
std::string stdoutOf(F&& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// Streams over damaged copies of a good recording (cut at random lengths, random bytes changed)
// either are refused or decode until a clean failure at the latest where the bytes end.
inline void survivesDamage(const std::vector<uint8_t>& good, const char* name, uint32_t seed, int rounds = 30) {
  std::mt19937 rng(seed);
  for (int r = 0; r < rounds; ++r) {
    std::vector<uint8_t> bytes = good;
    bytes.resize(r == 0 ? good.size() : rng() % (good.size() + 1));
    if (!bytes.empty())
      for (int k = (int)(rng() % 48); k > 0; --k) bytes[rng() % bytes.size()] = (uint8_t)rng();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
      MemoryStream s(bytes, name);
      if (mark5_stream* ms = s.get()) {
        const int n = 64 * ms->samplegranule;
        std::vector<std::vector<float>> buf((size_t)ms->nchan, std::vector<float>((size_t)n));
        std::vector<float*> ptr;
        for (auto& b : buf) ptr.push_back(b.data());
        int32_t result = 0;
        for (int calls = 0; result >= 0 && calls < 200000; ++calls) result = ms->decode(ms, n, ptr.data());
        EXPECT_LT(result, 0) << "round " << r;
      }
    }
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
  }
}
