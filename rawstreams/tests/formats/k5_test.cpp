// K5 streams against frames made by a small encoder of the K5 header and sample layout.
#include <gtest/gtest.h>

#include <random>

#include "station_recorder.h"

namespace formats_k5_test {

namespace {

using rec::K5Header;
using rec::k5Header;

// The level the decoder should give for a code, taken from the reference tables. Any width other
// than 1 or 2 is read as 8 bits, the one other width used below.
float k5Level(int nbit, int code) {
  return nbit == 1 ? ref::offset1(code) : nbit == 2 ? ref::offset2(code) : ref::eightBit(code);
}

// want holds one list per channel and runs on across frames, since headers carry no samples.
struct Recording {
  std::vector<uint8_t> bytes;
  std::vector<std::vector<float>> want;
};

// One frame a second of Mbps * 125000 bytes; samples packed from the lowest bit, channel 0 lowest.
Recording k5Recording(const K5Header& h0, int frames, int Mbps, int nchan, int nbit, uint32_t seed) {
  // A fixed seed gives the same codes on each run, so a failure can be repeated.
  std::mt19937 rng(seed);
  Recording r;
  r.want.assign((size_t)nchan, {});
  for (int k = 0; k < frames; ++k) {
    K5Header h = h0;
    // Only the second moves on from frame to frame. The day is not carried here, so a start at
    // 86399 is used with a single frame.
    h.second += k;
    append(r.bytes, k5Header(h));
    std::vector<uint8_t> payload((size_t)Mbps * 125000, 0);
    int64_t instants = (int64_t)payload.size() * 8 / (nchan * nbit);
    for (int64_t t = 0; t < instants; ++t)
      for (int c = 0; c < nchan; ++c) {
        uint32_t code = rng() & ((1u << nbit) - 1);
        // With 4 channels of 2 bits, instant 1 of channel 2 lies at bit (1 * 4 + 2) * 2 = 12, in
        // the second byte.
        putBits(payload, (t * nchan + c) * nbit, nbit, code);
        r.want[c].push_back(k5Level(nbit, (int)code));
      }
    append(r.bytes, payload);
  }
  return r;
}

TEST(K5, EveryLayoutAgainstTheEncoder) {
  onEveryPath([&] {
    struct Case {
      int nchan, nbit, rateCode, Mbps;
    } cases[] = {{1, 1, 4, 1}, {1, 2, 4, 2}, {4, 1, 4, 4}, {4, 2, 3, 4}};
    // The seed starts inside the lambda, so each path decodes the same recordings.
    uint32_t seed = 40;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.nchan << " channels, " << c.nbit << " bits");
      K5Header h;
      h.fourChannels = c.nchan == 4;
      // The header has to agree with the name or the stream is refused. Code 4 goes with 1 MHz and
      // code 3 with 500 kHz: 4 channels * 2 bits * 0.5 MHz = 4 Mbps.
      h.rateCode = c.rateCode;
      h.log2bits = c.nbit == 2 ? 1 : 0;
      Recording r = k5Recording(h, 2, c.Mbps, c.nchan, c.nbit, seed++);
      std::string name =
          "K5_32-" + std::to_string(c.Mbps) + "-" + std::to_string(c.nchan) + "-" + std::to_string(c.nbit);
      MemoryStream s(r.bytes, name.c_str());
      ASSERT_NE(s.get(), nullptr);
      EXPECT_EQ(s->formatcode, 5);
      EXPECT_EQ(s->payloadoffset, 32);
      EXPECT_EQ(s->framesize, c.Mbps * 125000 + 32);
      int64_t perFrame = s->samplesperframe;
      // Reading 1000 granules past the first frame makes the decoder step over the second header.
      // For 4 channels of 2 bits that is 500000 + 1000 instants.
      int64_t total = perFrame + 1000 * s->samplegranule;
      Decoded got = decodeInChunks(s.get(), c.nchan, total, s->samplegranule, seed, 20000);
      EXPECT_EQ(got.good, total);
      for (auto& v : r.want) v.resize((size_t)total);
      expectSamples(got, r.want);
      int32_t sec = 0;
      double ns = 1;
      // The time is that of the current frame's start, not of the decoding position, hence 0 ns
      // although part of the second frame has been read. ns starts at 1 to show that it is
      // written.
      s->get_time(s.get(), nullptr, &sec, &ns);
      EXPECT_EQ(sec, 101);
      EXPECT_EQ(ns, 0.0);
    }
  });
}

// Day 1 is the first of January, so day 300 of 2000 gives 51544 + 299 = 51843.
TEST(K5, HeaderTimesAndSubmodes) {
  struct Case {
    int day, year, second;
    int32_t mjd;
  } cases[] = {{1, 2000, 0, 51544}, {300, 2000, 70000, 51843}, {1, 2016, 86399, 57388}};
  for (const Case& c : cases) {
    K5Header h;
    h.day = c.day;
    h.year = c.year;
    h.second = c.second;
    Recording r = k5Recording(h, 1, 1, 1, 1, 1);
    MemoryStream s(r.bytes, "K5_32-1-1-1");
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(s->mjd, c.mjd);
    EXPECT_EQ(s->sec, c.second);
    EXPECT_EQ(static_cast<mark5_k5_data*>(s->formatdata)->header[7], 0x8C);
  }

  // The 8-byte header has no date: the stream's day comes from fix_mjd.
  K5Header h;
  h.submode = 0;
  Recording r = k5Recording(h, 1, 1, 1, 1, 2);
  // A submode of -1 is filled in from the header. The name then loses its suffix and the payload
  // starts after 8 bytes instead of 32.
  MemoryStream s(r.bytes, "K5-1-1-1/-1");
  ASSERT_NE(s.get(), nullptr);
  EXPECT_STREQ(s->formatname, "K5-1-1-1");
  EXPECT_EQ(s->payloadoffset, 8);
  EXPECT_EQ(s->mjd, 0);
  EXPECT_EQ(s->fix_mjd(s.get(), 57000), 1);
  EXPECT_EQ(s->mjd, 57000);
  int32_t mjd = 0;
  double ns = 0;
  s->get_time(s.get(), &mjd, nullptr, &ns);
  EXPECT_EQ(mjd, 57000);
}

TEST(K5, SettingsAgainstTheHeader) {
  K5Header four;
  four.fourChannels = true;
  four.rateCode = 3;
  four.log2bits = 1;
  Recording r = k5Recording(four, 1, 4, 4, 2, 3);
  // A rate of 0 takes the header's.
  {
    MemoryStream s(r.bytes, "K5_32-0-4-2");
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(s->Mbps, 4);
    EXPECT_STREQ(s->formatname, "K5_32-4-4-2");
  }
  // Each name changes one setting of the recording. The message gives the header's value first and
  // the name's second, and despite the word Warning no stream results.
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {
      {"K5_32-4-4-1", "Warning -- nbit disagrees : 2 != 1\n"},
      {"K5_32-4-1-2", "Warning -- nchan disagrees : 4 != 1\n"},
      {"K5_32-8-4-2", "Warning -- Mbps disagrees : 4 != 8\n"},
      {"K5-4-4-2/0", "Warning -- submode disagrees : 1 != 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string err = stderrOf([&] { EXPECT_EQ(MemoryStream(r.bytes, c.name).get(), nullptr); });
    EXPECT_EQ(err, std::string(c.message) + "new_mark5_stream: init_format() failed\n");
  }
}

TEST(K5, RefusedRecordings) {
  Recording r = k5Recording({}, 1, 1, 1, 1, 4);
  // The header is whole but a frame needs 125000 bytes of payload; the 5 bytes below do not even
  // fill a header.
  std::vector<uint8_t> cut(r.bytes.begin(), r.bytes.begin() + 1000);
  EXPECT_EQ(MemoryStream(cut, "K5_32-1-1-1").get(), nullptr);
  std::vector<uint8_t> tiny(r.bytes.begin(), r.bytes.begin() + 5);
  EXPECT_EQ(MemoryStream(tiny, "K5_32-1-1-1").get(), nullptr);
  // A fresh copy for each change, so that bytes 2 and 7 are each shown to be enough for a refusal.
  std::vector<uint8_t> other = r.bytes;
  other[2] = 0;
  EXPECT_EQ(MemoryStream(other, "K5_32-1-1-1").get(), nullptr);
  other = r.bytes;
  other[7] = 0x8D;
  EXPECT_EQ(MemoryStream(other, "K5_32-1-1-1").get(), nullptr);
}

// 4- and 8-bit samples are not unpacked: every call fails and says so, so that a caller decoding
// until a failure stops.
TEST(K5, WideSamplesAreNotUnpacked) {
  K5Header h;
  h.log2bits = 3;
  Recording r = k5Recording(h, 1, 8, 1, 8, 5);
  MemoryStream s(r.bytes, "K5_32-8-1-8");
  ASSERT_NE(s.get(), nullptr);
  // The value 3 put in beforehand shows that a failed decode leaves the caller's buffer as it was.
  std::vector<float> out(8, 3.0f);
  float* data[1] = {out.data()};
  std::string err = stderrOf([&] { EXPECT_EQ(s->decode(s.get(), 8, data), -1); });
  EXPECT_EQ(err, "K5: 8-bit samples cannot be unpacked\n");
  EXPECT_EQ(out, std::vector<float>(8, 3.0f));
}

TEST(K5, DamagedRecordingsFailCleanly) {
  survivesDamage(k5Recording({}, 3, 1, 1, 1, 39).bytes, "K5_32-1-1-1", 40);
  K5Header h;
  h.submode = 0;
  // Here the rate and the submode both come from the header, so damaged header bytes also reach
  // the code that derives the frame size from them.
  survivesDamage(k5Recording(h, 3, 1, 1, 1, 41).bytes, "K5-0-1-1/-1", 42);
}

}  // namespace

}  // namespace formats_k5_test
