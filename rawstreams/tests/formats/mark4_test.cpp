// Mark4 streams against frames made by a small encoder of the Mark4 track format: auxiliary
// data, the sync word and the 13-digit time code on every track, then samples.
#include <gtest/gtest.h>

#include <cstring>

#include "track_test_util.h"

namespace formats_mark4_test {

namespace {

struct Mark4Time {
  int yearDigit = 6;
  int day = 32;
  int second = 45045;
  int tenths = 0;  // of a millisecond within the second, a multiple of 25
  int code = -1;   // the code of the last digit; -1: from the tenths
};

Mark4Time later(Mark4Time t, int frames) {
  int64_t all = (int64_t)t.second * 10000 + t.tenths + 25LL * frames;
  t.second = (int)(all / 10000);
  t.tenths = (int)(all % 10000);
  return t;
}

// Year digit, day of the year, hours, minutes, seconds, hundreds and tens of milliseconds, and a
// code for the rest of the fraction (2.5 ms steps: 0, 2.5, 5 and 7.5 ms are codes 0, 2, 5, 7).
std::vector<int> mark4Digits(const Mark4Time& t) {
  int h = t.second / 3600, m = t.second / 60 % 60, s = t.second % 60;
  int rest = t.tenths % 100;
  int code = t.code >= 0 ? t.code : rest == 0 ? 0 : rest == 25 ? 2 : rest == 50 ? 5 : 7;
  return {t.yearDigit, t.day / 100, t.day / 10 % 10, t.day % 10,          h / 10, h % 10, m / 10, m % 10,
          s / 10,      s % 10,      t.tenths / 1000, t.tenths / 100 % 10, code};
}

using Codes = TrackCodes;

// One frame of 2500 * W bytes at the end of buf.
Codes appendMark4Frame(std::vector<uint8_t>& buf, const TrackSetup& t, const Mark4Time& time, std::mt19937& rng) {
  const int S = t.bytes();
  size_t start = buf.size();
  buf.resize(start + 20000 * (size_t)S, 0);
  for (int b = 64; b < 96; ++b) fillBitTime(buf, start, b, S, true);
  putDigits(buf, start, 96, S, mark4Digits(time));
  return putSamples(buf, start, 0, t, rng, nullptr, 160);
}

struct Recording {
  std::vector<uint8_t> bytes;
  std::vector<Codes> frames;
};

Recording mark4Recording(const TrackSetup& t, int frames, Mark4Time first, uint32_t seed) {
  std::mt19937 rng(seed);
  Recording r;
  for (int k = 0; k < frames; ++k) r.frames.push_back(appendMark4Frame(r.bytes, t, later(first, k), rng));
  return r;
}

int mbpsOf(const TrackSetup& t) { return 8 * t.ntrack; }  // frames of 2.5 ms

void checkLayouts(const std::vector<TrackSetup>& setups, uint32_t seed) {
  const int frames = 3;
  for (const TrackSetup& t : setups) {
    SCOPED_TRACE(trackName("MKIV1_", t, mbpsOf(t)));
    Recording r = mark4Recording(t, frames + 1, {}, seed++);
    std::vector<std::vector<float>> want((size_t)t.nchan());
    int64_t blanked = 0;
    for (int k = 0; k < frames; ++k) expectFrame(want, r.frames[k], t, 160, &blanked);
    onEveryPath([&] {
      MemoryStream s(r.bytes, trackName("MKIV1_", t, mbpsOf(t)).c_str());
      ASSERT_NE(s.get(), nullptr);
      EXPECT_EQ(s->firstframeoffset, 8 * t.W());
      EXPECT_EQ(s->payloadoffset, -8 * t.W());
      EXPECT_EQ(s->mjd, 53767);  // 1 February 2006
      EXPECT_EQ(s->sec, 45045);
      EXPECT_EQ(s->ns, 0);
      EXPECT_DOUBLE_EQ(s->framens, 2.5e6);
      int64_t total = (int64_t)want[0].size();
      EXPECT_EQ(s->samplesperframe * frames, total);  // what a frame gives
      Decoded got = decodeInChunks(s.get(), t.nchan(), total, s->samplegranule, seed, 2000);
      EXPECT_EQ(got.good, total - blanked);
      expectSamples(got, want);
      EXPECT_EQ(s->framenum, frames);
      EXPECT_EQ(s->badframes, 0);
    });
  }
}

TEST(Mark4, EveryLayoutAgainstTheEncoder) { checkLayouts(allTrackSetups(1), 200); }

TEST(Mark4, DecimatedLayouts) {
  checkLayouts({{8, 1, 1, 2},
                {16, 2, 4, 2},
                {32, 1, 2, 2},
                {32, 2, 2, 4},
                {64, 1, 4, 8},
                {8, 2, 1, 12},
                {2, 1, 1, 12},
                {4, 1, 2, 4},
                {64, 2, 4, 12},
                {16, 1, 1, 4}},
               300);
}

TEST(Mark4, FrameStartingBeforeTheWindow) {
  TrackSetup t{1, 1, 1, 1};
  Recording r = mark4Recording(t, 4, {}, 5);
  std::vector<uint8_t> bytes(r.bytes.begin() + 24, r.bytes.end());  // the sync word lies 40 bytes in
  MemoryStream s(bytes, "MKIV1_1-8-1-1");
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(s->firstframeoffset, 40);
  std::vector<uint8_t> dst(200, 0xEE);
  EXPECT_EQ(s->copy_payload(s.get(), dst.data(), 0, 200), 176);
  EXPECT_EQ(dst[23], 0xEE);
  EXPECT_EQ(0, memcmp(dst.data() + 24, bytes.data(), 176));
  EXPECT_EQ(s->copy_payload(s.get(), dst.data(), 0, 24), 0);
  EXPECT_EQ(s->copy_payload(s.get(), dst.data(), 19990, 100), 10);

  std::vector<std::vector<float>> want(1);
  int64_t blanked = 0;
  for (int k = 0; k < 2; ++k) expectFrame(want, r.frames[k], t, 160, &blanked);
  Decoded got = decodeInChunks(s.get(), 1, (int64_t)want[0].size(), 1, 6);
  EXPECT_EQ(got.good, (int64_t)want[0].size() - blanked);
  expectSamples(got, want);
}

TEST(Mark4, SyncSearch) {
  TrackSetup t{8, 1, 1, 1};
  Recording r = mark4Recording(t, 3, {}, 7);
  const int W = 8, F = 20000;
  EXPECT_EQ(mark5_format_mark4_find_frame(r.bytes.data(), (int64_t)r.bytes.size(), W), 64);
  std::vector<uint8_t> four = r.bytes;
  four[64] ^= 0x03;      // two bits of the first sync word
  four[F + 70] ^= 0x10;  // one of the second
  four[F + 63] ^= 0x01;  // a 1 in the bit-time before the second
  EXPECT_EQ(mark5_format_mark4_find_frame(four.data(), (int64_t)four.size(), W), 64);
  std::vector<uint8_t> five = four;
  five[80] ^= 0x80;
  EXPECT_EQ(mark5_format_mark4_find_frame(five.data(), (int64_t)five.size(), W), F + 64);
  // Fewer than 2600 bit-times of data hold no search.
  EXPECT_EQ(mark5_format_mark4_find_frame(r.bytes.data(), 2600 * W - 1, W), -1);
  std::vector<uint8_t> short1(r.bytes.begin(), r.bytes.begin() + F + 100);
  EXPECT_EQ(MemoryStream(short1, "MKIV1_1-64-8-1").get(), nullptr);
}

TEST(Mark4, TimeCodeDigitsAndBits) {
  // Digits 6, 032, 12, 30, 45, 12, 5 with decade 10.
  TrackSetup t{8, 1, 1, 1};
  Mark4Time tc;
  tc.day = 32;
  tc.second = 12 * 3600 + 30 * 60 + 45;
  tc.tenths = 1250;
  Recording r = mark4Recording(t, 3, tc, 8);
  MemoryStream s(r.bytes, "MKIV1_1-64-8-1");
  ASSERT_NE(s.get(), nullptr);
  static_cast<mark5_mark4_data*>(s->formatdata)->decade = 10;
  int32_t mjd = 0, sec = 0;
  double ns = 0;
  EXPECT_EQ(s->get_time(s.get(), &mjd, &sec, &ns), 0);
  EXPECT_EQ(mjd, 57419);
  EXPECT_EQ(sec, 45045);
  EXPECT_EQ(ns, 125000000.0);
  EXPECT_EQ(s->get_time(s.get(), &mjd, &sec, nullptr), -1);

  for (int code : {4, 9}) {
    Mark4Time odd = tc;
    odd.code = code;
    Recording q = mark4Recording(t, 3, odd, 9);
    MemoryStream m(q.bytes, "MKIV1_1-64-8-1");
    ASSERT_NE(m.get(), nullptr);
    EXPECT_EQ(m->ns, 120000000) << code;
  }

  // A bit of the time code is the majority of its bit-time: any 1 of 8 tracks, five of 64.
  std::vector<uint8_t> bits(4 * 8, 0);
  int32_t d[1];
  bits[0] = 0x10;
  mark5_format_mark4_header_digits(bits.data(), 8, 1, d);
  EXPECT_EQ(d[0], 8);
  std::vector<uint8_t> wide(4 * 64, 0);
  wide[8] = 0x0F;   // four 1s in the second bit-time
  wide[24] = 0x1F;  // five in the fourth
  mark5_format_mark4_header_digits(wide.data(), 64, 1, d);
  EXPECT_EQ(d[0], 1);
}

TEST(Mark4, RateFromTheData) {
  TrackSetup t{16, 2, 1, 1};
  {
    Recording r = mark4Recording(t, 3, {}, 10);
    MemoryStream s(r.bytes, "MKIV1_1-0-8-2");
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(s->Mbps, 128);
    EXPECT_STREQ(s->formatname, "MKIV1_1-128-8-2/1");
    EXPECT_EQ(s->samplerate, 8000000);
  }
  {
    // 997.5 ms, then 0 ms of the next second.
    Mark4Time late;
    late.tenths = 9975;
    Recording r = mark4Recording(t, 3, late, 11);
    MemoryStream s(r.bytes, "MKIV1_1-128-8-2");
    ASSERT_NE(s.get(), nullptr);
    EXPECT_DOUBLE_EQ(s->framens, 2.5e6);
    EXPECT_EQ(s->ns, 997500000);
  }
  Recording r = mark4Recording(t, 3, {}, 12);
  std::string err = stderrOf([&] { EXPECT_EQ(MemoryStream(r.bytes, "MKIV1_1-256-8-2").get(), nullptr); });
  EXPECT_EQ(err, "Warning -- data rate disagrees : 128 != 256\nnew_mark5_stream: init_format() failed\n");

  // Frames with one time: the rate of the name stands; without one there is no stream.
  std::vector<uint8_t> same;
  std::mt19937 rng(13);
  for (int k = 0; k < 3; ++k) appendMark4Frame(same, t, {}, rng);
  err = stderrOf([&] {
    MemoryStream s(same, "MKIV1_1-128-8-2");
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(s->samplerate, 8000000);
  });
  EXPECT_EQ(err, "Warning -- rate calc. suspect\n");
  EXPECT_EQ(MemoryStream(same, "MKIV1_1-0-8-2").get(), nullptr);
}

TEST(Mark4, Validation) {
  TrackSetup t{32, 2, 2, 1};
  const int S = 4, frameBytes = 20000 * S;
  Recording r = mark4Recording(t, 4, {}, 14);
  std::vector<uint8_t> broken = r.bytes;
  broken[(size_t)frameBytes * 2 + 64 * S + 5] = 0xFE;  // one word of frame 2's sync word
  MemoryStream s(broken, "MKIV1_2-256-8-2");
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(advance_frame(s.get()), 0);
  s->failrun = 1000;
  std::string out = stdoutOf([&] { EXPECT_EQ(advance_frame(s.get()), -2); });
  EXPECT_EQ(out, "Invalid Memory: invalid frames=1000\n");

  // A time code that the next frame does not bear out is bad, and the next frame is good; one
  // that it does is a lost frame, decoded as a blank one.
  std::vector<uint8_t> shifted;
  std::mt19937 rng(15);
  for (int k : {0, 1, 5, 3, 5, 6}) appendMark4Frame(shifted, t, later({}, k), rng);
  MemoryStream v(shifted, "MKIV1_2-256-8-2");
  ASSERT_NE(v.get(), nullptr);
  EXPECT_EQ(advance_frame(v.get()), 0);
  EXPECT_EQ(advance_frame(v.get()), -2);
  EXPECT_EQ(advance_frame(v.get()), 0);
  EXPECT_EQ(advance_frame(v.get()), -2);
  EXPECT_EQ(advance_frame(v.get()), 0);
  EXPECT_EQ(v->framenum, 5);
  EXPECT_EQ(v->badframes, 1);
  EXPECT_EQ(v->lostframes, 1);
  EXPECT_EQ(mark5_format_mark4_validate(nullptr), 0);
}

TEST(Mark4, MjdFixing) {
  TrackSetup t{8, 1, 1, 1};
  Recording r = mark4Recording(t, 3, {}, 16);  // year digit 6: 2006
  MemoryStream s(r.bytes, "MKIV1_1-64-8-1");
  ASSERT_NE(s.get(), nullptr);
  const int32_t mjd2006 = s->mjd;
  EXPECT_EQ(s->fix_mjd(s.get(), mjd2006 + 3653), 1);
  EXPECT_EQ(s->mjd, mjd2006 + 3652);
  EXPECT_EQ(static_cast<mark5_mark4_data*>(s->formatdata)->decade, 10);
  EXPECT_EQ(s->fix_mjd(s.get(), mjd2006 + 3653), 0);
  EXPECT_EQ(static_cast<mark5_mark4_data*>(s->formatdata)->decade, 10);
  // Another decade on: 2026.
  EXPECT_EQ(s->fix_mjd(s.get(), mjd2006 + 3652 + 3653), 1);
  EXPECT_EQ(s->mjd, mjd2006 + 3652 + 3653);
  EXPECT_EQ(s->fix_mjd(nullptr, 0), -1);
}

TEST(Mark4, DecimationAcrossTheFrameEnd) {
  TrackSetup t{8, 1, 1, 12};
  Recording r = mark4Recording(t, 3, {}, 17);
  MemoryStream s(r.bytes, "MKIV1_1-64-8-1/12");
  ASSERT_NE(s.get(), nullptr);
  s->readpos = 19995;
  std::vector<float> out(16);
  std::vector<float*> data;
  for (int c = 0; c < 8; ++c) data.push_back(&out[2 * c]);
  EXPECT_EQ(s->decode(s.get(), 2, data.data()), 1);  // the second sample is the next header's
  EXPECT_EQ(out[0], trackLevel(1, r.frames[0](19995, 0, 0)));
  EXPECT_EQ(out[1], 0.0f);
  EXPECT_EQ(s->readpos, 12);
}

TEST(Mark4, DamagedRecordingsFailCleanly) {
  survivesDamage(mark4Recording({8, 2, 1, 1}, 4, {}, 47).bytes, "MKIV1_1-64-4-2", 48, 20);
  survivesDamage(mark4Recording({16, 1, 2, 4}, 4, {}, 49).bytes, "MKIV1_2-0-8-1/4", 50, 20);
}

}  // namespace

}  // namespace formats_mark4_test
