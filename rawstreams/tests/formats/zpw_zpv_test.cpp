// ZPW and ZPV streams: file headers, the text header of ZPV, and the sample layouts of their
// 40000-byte frames against a small encoder.
#include <gtest/gtest.h>
#include <platcore/UiScript.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include "station_recorder.h"

namespace formats_zpw_zpv_test {

namespace {

// Packs random samples into 40000-byte frames behind a ZPW or ZPV file header, opens the result by
// format name and compares the decoded levels with those expected. A SampleLayout says where a
// sample sits and which level its code stands for; packFrames uses it both to write the payload
// and to collect the levels, so one encoder serves both formats. The frames carry no header of
// their own, so times rest on the file header and the frame count. Further tests feed cut, damaged
// or contradictory headers, and read and write the ZPV text directly.
constexpr int kPayload = 40000;

// A sample layout: units of one or two bytes hold `instants` instants; sample j of channel c of a
// unit lies at bit bitOf(j, c) of the unit, the second byte holding bits 8 to 15.
struct SampleLayout {
  // unitBytes has to divide 40000, since packFrames writes whole units only. bitOf gives the
  // lowest bit of a sample; its other nbit - 1 bits lie above it.
  int nchan, nbit, unitBytes, instants;
  std::function<int(int j, int c)> bitOf;
  float (*level)(int code);
};

// Frames of random samples in the layout; the expected levels of every channel.
std::vector<std::vector<float>> packFrames(std::vector<uint8_t>& out, const SampleLayout& L, int frames,
                                           uint32_t seed) {
  std::mt19937 rng(seed);
  // Levels are kept in time order across all frames, frames * 40000 / unitBytes * instants of them
  // a channel. The payload goes after whatever out already holds, so the caller puts the file
  // header there first.
  std::vector<std::vector<float>> want((size_t)L.nchan);
  for (int f = 0; f < frames; ++f) {
    std::vector<uint8_t> payload(kPayload, 0);
    for (int u = 0; u < kPayload / L.unitBytes; ++u)
      for (int j = 0; j < L.instants; ++j)
        for (int c = 0; c < L.nchan; ++c) {
          uint32_t code = rng() & ((1u << L.nbit) - 1);
          // Unit 3 of a two-byte layout starts at bit 48, so channel 0 under pair2 goes to bit 48
          // + 8 = 56, the lowest of the unit's second byte. Bits that no channel claims stay zero.
          putBits(payload, (int64_t)u * 8 * L.unitBytes + L.bitOf(j, c), L.nbit, code);
          want[c].push_back(L.level((int)code));
        }
    append(out, payload);
  }
  return want;
}

// The instant is ignored, so this fits only layouts with one instant a unit; the same holds for
// the other functions here except twoInstants.
int lowBits1(int, int c) { return c; }
int lowBits2(int, int c) { return 2 * c; }
// The second byte comes first: channels 0 to 7 take bits 8 to 15, channels 8 to 15 take bits 0 to
// 7.
int pair1(int, int c) { return c < 8 ? 8 + c : c - 8; }
// The same byte order at two bits a channel: channel 3 is at bit 14 and channel 4 at bit 0.
int pair2(int, int c) { return c < 4 ? 8 + 2 * c : 2 * (c - 4); }
// The earlier instant is the low half of the byte: channel 2 is at bit 2 for instant 0 and at bit
// 6 for instant 1. With four bits an instant, there is room for four 1-bit channels.
int twoInstants(int j, int c) { return 4 * j + c; }
int whole(int, int) { return 0; }

using rec::zpwHeader;

struct ZpwCase {
  const char* name;
  SampleLayout layout;
};

TEST(Zpw, EveryLayoutAgainstTheEncoder) {
  onEveryPath([&] {
    // Channels and bits follow the rate in a name. A 1-bit name that stops there packs two
    // instants into a byte; a further 8 means one instant a byte and 16 one instant in two bytes.
    // With 3, 5 or 12 channels the rest of the unit is unused and must not disturb the decoding.
    const ZpwCase cases[] = {
        {"ZPW_32000000-4-2", {4, 2, 1, 1, lowBits2, ref::signMag2}},
        {"ZPW_32000000-4-2-4-2", {4, 2, 1, 1, lowBits2, ref::zpwMapB}},
        {"ZPW_32000000-2-2", {2, 2, 1, 1, lowBits2, ref::signMag2}},
        {"ZPW_32000000-8-2-16", {8, 2, 2, 1, pair2, ref::signMag2}},
        {"ZPW_32000000-4-1", {4, 1, 1, 2, twoInstants, ref::sign1}},
        {"ZPW_32000000-1-1", {1, 1, 1, 2, twoInstants, ref::sign1}},
        {"ZPW_32000000-8-1-8", {8, 1, 1, 1, lowBits1, ref::sign1}},
        {"ZPW_32000000-2-1-8", {2, 1, 1, 1, lowBits1, ref::sign1}},
        {"ZPW_32000000-16-1-16", {16, 1, 2, 1, pair1, ref::sign1}},
        {"ZPW_32000000-3-1-8", {3, 1, 1, 1, lowBits1, ref::sign1}},
        {"ZPW_32000000-5-1-16", {5, 1, 2, 1, pair1, ref::sign1}},
        {"ZPW_32000000-12-1-16", {12, 1, 2, 1, pair1, ref::sign1}},
        {"ZPW_32000000-1-8", {1, 8, 1, 1, whole, ref::eightBit}},
    };
    uint32_t seed = 60;
    for (const ZpwCase& c : cases) {
      SCOPED_TRACE(c.name);
      // The stamp is year, day of the year, hour, minute and seconds: day 1 of 2000 is MJD 51544,
      // and 12:30:15 is second 45015.
      std::vector<uint8_t> bytes = zpwHeader("ZPW2", 96, "2000 001 12 30 15.75");
      auto want = packFrames(bytes, c.layout, 3, seed++);
      MemoryStream s(bytes, c.name);
      ASSERT_NE(s.get(), nullptr);
      EXPECT_EQ(s->firstframeoffset, 96);
      EXPECT_EQ(s->mjd, 51544);
      EXPECT_EQ(s->sec, 45015);
      int64_t perFrame = (int64_t)kPayload / c.layout.unitBytes * c.layout.instants;
      // Only two of the three frames are decoded, so the end of the data plays no part here. The
      // expected levels are cut to match before the comparison.
      int64_t total = 2 * perFrame;
      Decoded got = decodeInChunks(s.get(), c.layout.nchan, total, s->samplegranule, seed, 5000);
      EXPECT_EQ(got.good, total);
      for (auto& v : want) v.resize((size_t)total);
      expectSamples(got, want);
    }
  });
}

// One byte holds an instant of the four 2-bit channels: a frame is 40000 samples, 1.25 ms at
// 32e6 samples a second. The header's fraction of a second is kept.
TEST(Zpw, TimeFollowsTheFrameCount) {
  // The fields of the stamp may be parted by dashes as well as by spaces.
  std::vector<uint8_t> bytes = zpwHeader("ZPW1", 64, "2000-1-0-0-10.25");
  bytes.resize(bytes.size() + kPayload);
  MemoryStream s(bytes, "ZPW_32000000-4-2");
  ASSERT_NE(s.get(), nullptr);
  EXPECT_STREQ(s->formatname, "ZPW-32000000-4-2-4-1");
  EXPECT_EQ(s->samplesperframe, 40000);
  EXPECT_EQ(s->ns, 250000000);
  // Set by hand, as the recording has a single frame and get_time needs only the count: 10 frames
  // of 1.25 ms add 12.5 ms to the 250 ms of the header.
  s->framenum = 10;
  int32_t mjd = 0, sec = 0;
  double ns = 0;
  EXPECT_EQ(s->get_time(s.get(), &mjd, &sec, &ns), 0);
  EXPECT_EQ(mjd, 51544);
  EXPECT_EQ(sec, 10);
  EXPECT_DOUBLE_EQ(ns, 262.5e6);
  s->framenum = 800;  // one second on
  s->get_time(s.get(), &mjd, &sec, &ns);
  EXPECT_EQ(sec, 11);
  EXPECT_DOUBLE_EQ(ns, 250e6);
  // The stamp has the full year, so the day is already complete: the call returns 1 but the
  // reference changes nothing.
  EXPECT_EQ(s->fix_mjd(s.get(), 60000), 1);
  EXPECT_EQ(s->mjd, 51544);
}

TEST(Zpw, BadHeadersAreRefused) {
  std::string out = stdoutOf([] {
    std::vector<uint8_t> bytes = zpwHeader("ZPX1", 64, "2000 1 0 0 0");
    bytes.resize(bytes.size() + kPayload);
    EXPECT_EQ(MemoryStream(bytes, "ZPW_32000000-4-2").get(), nullptr);
  });
  EXPECT_EQ(out, "ZPW: this file not ZPW-format\n");

  // A header of `length` bytes with `data` bytes after it.
  auto recording = [](int length, const char* stamp, int data) {
    std::vector<uint8_t> b = zpwHeader("ZPW1", length, stamp);
    b.resize((size_t)(length + data));
    return b;
  };
  std::vector<uint8_t> longer = recording(64, "2000 1 0 0 0", kPayload);
  // The header length is stored from byte 4 on, low byte first. 0xFF in byte 5 turns 64 into
  // 65344, more than the 40064 bytes there are; 3 in byte 4 makes it too short instead.
  longer[5] = 0xFF;
  std::vector<uint8_t> shorter = recording(64, "2000 1 0 0 0", kPayload);
  shorter[4] = 3;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"header longer than the data", longer},
      {"header too short", shorter},
      {"no time stamp", recording(64, "no time", kPayload)},
      {"time stamp cut by the header length", recording(12, "2000 1 0 0 0", kPayload)},
      {"no whole frame", recording(64, "2000 1 0 0 0", 100)},
      {"four bytes", {'Z', 'P', 'W', '1'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MemoryStream(c.bytes, "ZPW_32000000-4-2").get(), nullptr);
  }
}

// ZPV.

using rec::zpvHeaderBlock;

TEST(Zpv, HeaderTextBothWays) {
  zpv_header h = {1, 0, 0, 0, 0, 1};
  zpv_read_header(&h, "VER = 1, DATE = 01.01.2000, TIME = 12:00:00.25, BW = 4, NCH = 4, SAMPLEBIT = 2");
  EXPECT_EQ(h.version, 1);
  // A Julian day begins at noon, so midnight of a date ends in .5. The time of day is kept apart,
  // as seconds: 12 hours and a quarter second are 43200.25.
  EXPECT_DOUBLE_EQ(h.jd, 2451544.5);
  EXPECT_DOUBLE_EQ(h.daysec, 43200.25);
  EXPECT_EQ(h.bw, 4u);
  EXPECT_EQ(h.nch, 4);
  EXPECT_EQ(h.samplebit, 2);

  char block[512];
  // Filled with a visible letter so that the loop below can tell whether the writer clears the
  // block right to its end.
  memset(block, 'x', sizeof block);
  zpv_write_header(&h, block);
  EXPECT_STREQ(block, "VER = 1, DATE = 01.01.2000, TIME = 12:00:00.25, BW = 4, NCH = 4, SAMPLEBIT = 2");
  for (size_t k = strlen(block); k < sizeof block; ++k) ASSERT_EQ(block[k], 0) << k;

  // Among the dates, 1 March 2000 is 60 days after 1 January because of the leap day, and 15
  // October 1582 is the first day of the Gregorian calendar. The times show that a fraction is
  // written only when there is one.
  struct Case {
    double jd, daysec;
    const char* date;
    const char* time;
  } cases[] = {
      {2451544.5, 43200.0, "01.01.2000", "12:00:00"},
      {2451604.5, 3723.5, "01.03.2000", "01:02:03.5"},
      {2299160.5, 0.0, "15.10.1582", "00:00:00"},
      {2458849.5, 86399.0, "01.01.2020", "23:59:59"},
  };
  for (const Case& c : cases) {
    zpv_header w = {1, c.jd, c.daysec, 16, 2, 2};
    zpv_write_header(&w, block);
    std::string expect =
        std::string("VER = 1, DATE = ") + c.date + ", TIME = " + c.time + ", BW = 16, NCH = 2, SAMPLEBIT = 2";
    EXPECT_EQ(std::string(block), expect);
    zpv_header back = {0, 0, 0, 0, 0, 0};
    zpv_read_header(&back, block);
    EXPECT_DOUBLE_EQ(back.jd, c.jd);
    EXPECT_DOUBLE_EQ(back.daysec, c.daysec);
  }

  // A fraction too small for plain %g digits still reads back as written.
  zpv_header tiny = {1, 2451544.5, 43200.00001, 4, 4, 2};
  zpv_write_header(&tiny, block);
  // Plain %g would print the seconds as 1e-05. The item names are all capitals, so a small e could
  // only come from an exponent.
  EXPECT_EQ(std::string(block).find('e'), std::string::npos) << block;
  zpv_header back = {0, 0, 0, 0, 0, 0};
  zpv_read_header(&back, block);
  EXPECT_NEAR(back.daysec, 43200.00001, 1e-9);
}

TEST(Zpv, UnknownItemsShowOneBox) {
  plat::UiScript ui;
  zpv_header h = {1, 0, 0, 7, 0, 1};
  // An unknown item raises a box but leaves the fields alone: bw keeps the 7 and version the 1
  // they had before.
  zpv_read_header(&h, "FOO = 1");
  ASSERT_EQ(ui.boxCount(), 1);
  EXPECT_STREQ(ui.boxes()[0].text, "Error");
  EXPECT_EQ(h.bw, 7u);
  EXPECT_EQ(h.version, 1);
  // One box for the whole text, however many items are wrong, and reading goes on after a bad
  // item, so BW is still taken.
  zpv_read_header(&h, "FOO = 1, BW = 9, BAR, DATE = garbage");
  EXPECT_EQ(ui.boxCount(), 2);
  EXPECT_EQ(h.bw, 9u);
  EXPECT_DOUBLE_EQ(h.jd, 0.0);
  // An empty item between two commas is passed over without a box.
  zpv_read_header(&h, "VER = 1, , NCH = 8");
  EXPECT_EQ(ui.boxCount(), 2);
  EXPECT_EQ(h.nch, 8);
}

TEST(Zpv, HeaderOfARecording) {
  auto recording = [](const char* text) {
    std::vector<uint8_t> b = zpvHeaderBlock(text);
    b.resize(512 + 2 * kPayload);
    return b;
  };
  {
    MemoryStream s(recording("VER = 1, DATE = 01.01.2000, TIME = 12:00:00.25, BW = 4, NCH = 4, SAMPLEBIT = 2"),
                   "ZPV_64-4-2");
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(s->mjd, 51544);
    EXPECT_EQ(s->sec, 43200);
    EXPECT_EQ(s->ns, 250000000);
    EXPECT_EQ(s->firstframeoffset, 512);
    EXPECT_EQ(s->formatcode, 12);
  }
  {
    // The fraction of the second is rounded, not cut: .90 is 900000000 ns.
    MemoryStream s(recording("VER = 1, DATE = 01.01.2000, TIME = 12:00:00.90, BW = 4"), "ZPV_64-4-2");
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(s->ns, 900000000);
  }
  // The rate in the name must equal 2 * BW * channels * bits: BW = 8 with four 2-bit channels
  // needs 128, while BW = 4 gives the 64 used above.
  std::string err =
      stderrOf([&] { EXPECT_EQ(MemoryStream(recording("VER = 1, BW = 8"), "ZPV_64-4-2").get(), nullptr); });
  EXPECT_EQ(err, "ERROR! Bitrate invalid. Must be 128, but input 64.\nnew_mark5_stream: init_format() failed\n");
  err = stderrOf([&] { EXPECT_EQ(MemoryStream(recording("VER = 2, BW = 4"), "ZPV_64-4-2").get(), nullptr); });
  EXPECT_EQ(err, "ZPV: this file not ZPV or incorect versios\nnew_mark5_stream: init_format() failed\n");

  std::vector<uint8_t> cut = recording("VER = 1, BW = 4");
  // Leaves 88 bytes after the header block, far short of a frame.
  cut.resize(600);
  EXPECT_EQ(MemoryStream(cut, "ZPV_64-4-2").get(), nullptr);

  // A header that fills its 512 bytes without an end is read no further.
  std::vector<uint8_t> full(512, ' ');
  const char* text = "VER = 1, BW = 4";
  memcpy(full.data(), text, strlen(text));
  // 0x41 is the letter A, so a reader that ran past the 512 bytes would take payload for header
  // text. With no zero byte in the block, its size is the only limit.
  full.resize(512 + kPayload, 0x41);
  MemoryStream f(full, "ZPV_64-4-2");
  EXPECT_NE(f.get(), nullptr);
}

struct ZpvCase {
  const char* name;
  SampleLayout layout;
};

// All recordings say BW = 4, so the rate of each name is 8 * the bits of an instant.
TEST(Zpv, EveryLayoutAgainstTheEncoder) {
  onEveryPath([&] {
    // Unlike ZPW, one and two 1-bit channels take a whole byte for an instant here; only the
    // four-channel name packs two instants into it.
    const ZpvCase cases[] = {
        {"ZPV_8-1-1", {1, 1, 1, 1, lowBits1, ref::sign1}},     {"ZPV_16-2-1", {2, 1, 1, 1, lowBits1, ref::sign1}},
        {"ZPV_32-4-1", {4, 1, 1, 2, twoInstants, ref::sign1}}, {"ZPV_64-8-1", {8, 1, 1, 1, lowBits1, ref::sign1}},
        {"ZPV_128-16-1", {16, 1, 2, 1, pair1, ref::sign1}},    {"ZPV_32-2-2", {2, 2, 1, 1, lowBits2, ref::signMag2}},
        {"ZPV_64-4-2", {4, 2, 1, 1, lowBits2, ref::signMag2}}, {"ZPV_128-8-2", {8, 2, 2, 1, pair2, ref::signMag2}},
        {"ZPV_64-1-8", {1, 8, 1, 1, whole, ref::eightBit}},
    };
    uint32_t seed = 80;
    for (const ZpvCase& c : cases) {
      SCOPED_TRACE(c.name);
      std::vector<uint8_t> bytes = zpvHeaderBlock("VER = 1, DATE = 02.01.2000, TIME = 00:00:01, BW = 4");
      auto want = packFrames(bytes, c.layout, 2, seed++);
      MemoryStream s(bytes, c.name);
      ASSERT_NE(s.get(), nullptr);
      EXPECT_EQ(s->mjd, 51545);
      int64_t total = (int64_t)want[0].size();
      // The data end right after the last sample asked for: that call still succeeds.
      Decoded got = decodeInChunks(s.get(), c.layout.nchan, total, s->samplegranule, seed, 5000);
      EXPECT_GE(got.last, 0);
      EXPECT_EQ(got.good, total);
      expectSamples(got, want);
      // The channels share one buffer, as only the result matters: with all samples used up, the
      // next call must return -1.
      std::vector<float> out(2 * 16);
      std::vector<float*> data;
      for (int k = 0; k < c.layout.nchan; ++k) data.push_back(out.data());
      EXPECT_EQ(s->decode(s.get(), s->samplegranule, data.data()), -1);
    }
  });
}

TEST(Zpv, EndOfDataBeforeTheLastSampleFails) {
  std::vector<uint8_t> bytes = zpvHeaderBlock("VER = 1, BW = 4");
  bytes.resize(512 + kPayload);
  MemoryStream s(bytes, "ZPV_64-4-2");
  ASSERT_NE(s.get(), nullptr);
  std::vector<float> out(4 * (kPayload + 8));
  float* data[4] = {&out[0], &out[kPayload + 8], &out[2 * (kPayload + 8)], &out[3 * (kPayload + 8)]};
  // The frame holds 40000 instants, one a byte, so the request runs 8 past the end. The call fails
  // as a whole instead of returning the samples that were there.
  EXPECT_EQ(s->decode(s.get(), kPayload + 8, data), -1);
}

TEST(ZpwZpv, DamagedRecordingsFailCleanly) {
  std::vector<uint8_t> zpw = zpwHeader("ZPW1", 64, "2000 1 0 0 0");
  // The expected levels are dropped, since only the bytes are wanted. The two recordings differ in
  // kind: a two-byte unit here, two instants in a byte for ZPV.
  packFrames(zpw, {8, 2, 2, 1, pair2, ref::signMag2}, 3, 43);
  survivesDamage(zpw, "ZPW_32000000-8-2-16", 44);
  std::vector<uint8_t> zpv = zpvHeaderBlock("VER = 1, DATE = 01.01.2000, TIME = 00:00:00, BW = 4");
  packFrames(zpv, {4, 1, 1, 2, twoInstants, ref::sign1}, 3, 45);
  survivesDamage(zpv, "ZPV_32-4-1", 46);
}

}  // namespace

}  // namespace formats_zpw_zpv_test
