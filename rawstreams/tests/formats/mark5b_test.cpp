// Mark5B streams against frames made by a small encoder of the Mark5B frame layout.
#include <gtest/gtest.h>

#include <random>

#include "stream_test_util.h"

namespace formats_mark5b_test {

namespace {

constexpr int kFrame = 10016, kPayload = 10000;

struct Mark5bHeader {
  int number = 0;     // frame within the second
  int day = 123;      // three BCD digits of the day number
  int second = 1000;  // five BCD digits of the second of day
  int fraction = 0;   // four BCD digits, 0.1 ms
  bool sync = true;
};

uint32_t bcd(int value, int digits) {
  uint32_t out = 0;
  for (int k = 0; k < digits; ++k, value /= 10) out |= (uint32_t)(value % 10) << (4 * k);
  return out;
}

// Sync word, frame number, time code J2 J1 J0 S4..S0 and fraction F3..F0 in BCD, then the payload.
std::vector<uint8_t> mark5bFrame(const Mark5bHeader& h, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> out(16, 0);
  putLE32(out, 0, h.sync ? 0xABADDEED : 0x12345678);
  out[4] = (uint8_t)(h.number & 0xFF);
  out[5] = (uint8_t)((h.number >> 8) & 0x7F);
  putLE32(out, 8, bcd(h.day, 3) << 20 | bcd(h.second, 5));
  uint32_t f = bcd(h.fraction, 4);
  out[14] = (uint8_t)(f & 0xFF);
  out[15] = (uint8_t)(f >> 8);
  append(out, payload);
  return out;
}

float mark5bLevel(int nbit, int code) { return nbit == 1 ? ref::sign1(code) : ref::signMag2(code); }

struct Recording {
  std::vector<uint8_t> bytes;
  std::vector<std::vector<float>> want;  // decimated, frame by frame
  int64_t perFrame = 0;
};

// nchan * nbit bit streams: bit g of the payload belongs to instant g / N and stream g % N; a
// 2-bit channel c has its sign on stream 2c and its magnitude on 2c + 1. Output o of a frame is
// its instant o * decimation.
Recording mark5bRecording(int frames, int nchan, int nbit, int decimation, uint32_t seed) {
  std::mt19937 rng(seed);
  const int N = nchan * nbit;
  Recording r;
  r.want.assign((size_t)nchan, {});
  for (int k = 0; k < frames; ++k) {
    std::vector<uint8_t> payload(kPayload, 0);
    int64_t outputs = 0;
    for (int64_t t = 0; t * N < 8 * kPayload; ++t)
      for (int c = 0; c < nchan; ++c) {
        uint32_t code = rng() & ((1u << nbit) - 1);
        putBits(payload, t * N + c * nbit, nbit, code);
        if (t % decimation == 0) {
          r.want[c].push_back(mark5bLevel(nbit, (int)code));
          if (c == 0) ++outputs;
        }
      }
    r.perFrame = outputs;
    Mark5bHeader h;
    h.number = k;
    append(r.bytes, mark5bFrame(h, payload));
  }
  return r;
}

struct Layout {
  int nchan, nbit, decimation;
};
const Layout kLayouts[] = {
    {1, 1, 1},  {1, 1, 2}, {1, 1, 4}, {1, 1, 8}, {1, 1, 24}, {2, 1, 1},  {2, 1, 2},  {2, 1, 4},  {2, 1, 12}, {4, 1, 1},
    {4, 1, 2},  {4, 1, 4}, {8, 1, 1}, {8, 1, 2}, {8, 1, 8},  {16, 1, 1}, {16, 1, 2}, {16, 1, 4}, {32, 1, 1}, {32, 1, 2},
    {32, 1, 8}, {1, 2, 1}, {1, 2, 2}, {1, 2, 4}, {1, 2, 12}, {2, 2, 1},  {2, 2, 2},  {2, 2, 4},  {4, 2, 1},  {4, 2, 2},
    {4, 2, 8},  {8, 2, 1}, {8, 2, 2}, {8, 2, 4}, {16, 2, 1}, {16, 2, 2}, {16, 2, 4}, {16, 2, 8},
};

TEST(Mark5b, EveryLayoutAgainstTheEncoder) {
  onEveryPath([&] {
    const int frames = 3;
    uint32_t seed = 100;
    for (const Layout& l : kLayouts) {
      SCOPED_TRACE(testing::Message() << l.nchan << " channels, " << l.nbit << " bits, decimation " << l.decimation);
      Recording r = mark5bRecording(frames + 1, l.nchan, l.nbit, l.decimation, seed++);
      std::string name =
          "Mark5B-64-" + std::to_string(l.nchan) + "-" + std::to_string(l.nbit) + "/" + std::to_string(l.decimation);
      MemoryStream s(r.bytes, name.c_str());
      ASSERT_NE(s.get(), nullptr);
      EXPECT_EQ(s->mjd, 123);
      EXPECT_EQ(s->sec, 1000);
      EXPECT_EQ(s->samplesperframe, r.perFrame);  // what a frame gives
      int64_t total = frames * r.perFrame;
      Decoded got = decodeInChunks(s.get(), l.nchan, total, s->samplegranule, seed, 900);
      EXPECT_EQ(got.good, total);
      for (auto& v : r.want) v.resize((size_t)total);
      expectSamples(got, r.want);
      EXPECT_EQ(s->framenum, frames);
    }
  });
}

TEST(Mark5b, BlankedBytesAndFrameEnds) {
  Recording r = mark5bRecording(3, 1, 1, 2, 7);
  MemoryStream s(r.bytes, "Mark5B-64-1-1/2");
  ASSERT_NE(s.get(), nullptr);
  std::vector<float> out(32, 5.0f);
  float* data[1] = {out.data()};
  s->validstart[0] = 3;
  EXPECT_EQ(s->decode(s.get(), 32, data), 20);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(out[k], 0.0f);
  EXPECT_EQ(out[12], r.want[0][12]);
  s->validstart[0] = 0;
  s->validend[0] = 0;
  EXPECT_EQ(s->decode(s.get(), 32, data), 0);
  EXPECT_EQ(out, std::vector<float>(32, 0.0f));

  // Decimation 12 of two streams takes every third byte; the next frame starts again at byte 0.
  Recording r12 = mark5bRecording(3, 2, 1, 12, 8);
  MemoryStream s12(r12.bytes, "Mark5B-64-2-1/12");
  ASSERT_NE(s12.get(), nullptr);
  ASSERT_EQ(r12.perFrame, 3334);
  s12->readpos = 9990;
  std::vector<float> a(6), b(6);
  float* d12[2] = {a.data(), b.data()};
  EXPECT_EQ(s12->decode(s12.get(), 6, d12), 6);
  EXPECT_EQ(a[0], r12.want[0][3330]);
  EXPECT_EQ(a[3], r12.want[0][3333]);
  EXPECT_EQ(a[4], r12.want[0][r12.perFrame]);
  EXPECT_EQ(b[5], r12.want[1][r12.perFrame + 1]);
  EXPECT_EQ(s12->readpos, 6);
}

TEST(Mark5b, FirstFrameIsFoundAfterJunk) {
  Recording r = mark5bRecording(3, 4, 2, 1, 9);
  std::vector<uint8_t> bytes = randomBytes(123, 10);
  append(bytes, r.bytes);
  MemoryStream s(bytes, "Mark5B-64-4-2");
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(s->firstframeoffset, 123);
  EXPECT_EQ(s->frame, s->window + 123);
  EXPECT_EQ(s->payload, s->window + 139);
  Decoded got = decodeInChunks(s.get(), 4, 5000, 1, 11);
  for (auto& v : r.want) v.resize(5000);
  expectSamples(got, r.want);

  std::vector<uint8_t> one(r.bytes.begin(), r.bytes.begin() + kFrame);
  EXPECT_EQ(MemoryStream(one, "Mark5B-64-4-2").get(), nullptr);
  std::vector<uint8_t> none = randomBytes(3 * kFrame, 12);
  EXPECT_EQ(MemoryStream(none, "Mark5B-64-4-2").get(), nullptr);
}

// A frame without its sync word is passed over to the next sync word and decoded as a blank
// frame, while the whole frame before it is decoded; a time hole that the next frame does not
// bear out makes the frame bad.
TEST(Mark5b, BrokenSyncAndTimeHolesFailValidation) {
  Recording r = mark5bRecording(5, 8, 1, 1, 13);
  std::vector<uint8_t> bytes = r.bytes;
  putLE32(bytes, 2 * kFrame, 0);  // frame 2 loses its sync word
  MemoryStream s(bytes, "Mark5B-64-8-1");
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(advance_frame(s.get()), 0);
  EXPECT_EQ(s->cutframes, 0);
  EXPECT_EQ(advance_frame(s.get()), -2);
  EXPECT_EQ(s->skippedbytes, kFrame);
  EXPECT_EQ(advance_frame(s.get()), 0);
  EXPECT_EQ(s->framenum, 3);
  std::string err = stderrOf([&] {
    s->frame = s->window + 2 * kFrame;
    EXPECT_EQ(s->validate(s.get()), 0);
  });
  EXPECT_EQ(err, "SYNC ERROR <Memory  frame# = 3>\n");

  std::vector<uint8_t> holes;
  for (int k = 0; k < 3; ++k) {
    Mark5bHeader h;
    h.number = k;
    h.second = k == 1 ? 1400 : 1000;
    append(holes, mark5bFrame(h, std::vector<uint8_t>(kPayload, 0)));
  }
  MemoryStream t(holes, "Mark5B-64-8-1");
  ASSERT_NE(t.get(), nullptr);
  std::string out = stdoutOf([&] { EXPECT_EQ(advance_frame(t.get()), -2); });
  EXPECT_EQ(out, "INVALID_HOLE_TIME = 400.00000 (ms->framenum = 1)\n");
}

TEST(Mark5b, TimeCodeFractionAndMjdFixing) {
  struct Case {
    int fraction;
    double ns;
  } fractions[] = {{1, 156250}, {0, 0}, {9999, 1e9}, {1234, 123437500}};
  for (const Case& c : fractions) {
    Mark5bHeader h;
    h.fraction = c.fraction;
    h.number = 7;
    std::vector<uint8_t> bytes = mark5bFrame(h, std::vector<uint8_t>(kPayload, 0));
    append(bytes, mark5bFrame(h, std::vector<uint8_t>(kPayload, 0)));
    MemoryStream s(bytes, "Mark5B-64-8-1");
    ASSERT_NE(s.get(), nullptr);
    double ns = 0;
    s->get_time(s.get(), nullptr, nullptr, &ns);
    EXPECT_DOUBLE_EQ(ns, 7 * 1.25e6);  // the frame number tells when the frame time is known
    s->framens = 0;
    s->get_time(s.get(), nullptr, nullptr, &ns);
    EXPECT_DOUBLE_EQ(ns, c.ns) << c.fraction;
  }

  Recording r = mark5bRecording(2, 8, 1, 1, 14);
  MemoryStream s(r.bytes, "Mark5B-64-8-1");
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(s->fix_mjd(s.get(), 57123), 1);
  EXPECT_EQ(s->mjd, 57123);
  EXPECT_EQ(s->fix_mjd(s.get(), 58123), 0);
  EXPECT_EQ(s->mjd, 57123);
  int32_t mjd = 0;
  double ns = 0;
  s->get_time(s.get(), &mjd, nullptr, &ns);
  EXPECT_EQ(mjd, 57123);

  MemoryStream t(r.bytes, "Mark5B-64-8-1");
  ASSERT_NE(t.get(), nullptr);
  EXPECT_EQ(t->fix_mjd(t.get(), 123 + 400), 1);
  EXPECT_EQ(t->mjd, 123);
  EXPECT_EQ(t->fix_mjd(t.get(), 123 + 600), 1);
  EXPECT_EQ(t->mjd, 1123);
  EXPECT_EQ(t->fix_mjd(t.get(), 123 + 600), 0);
}

// Frames of 2.5 ms: the fraction of the second advances by 25 tenths of a millisecond a frame.
std::vector<uint8_t> timedFrames(int frames, int startFraction) {
  std::vector<uint8_t> bytes;
  for (int k = 0; k < frames; ++k) {
    Mark5bHeader h;
    int tenths = startFraction + 25 * k;
    h.second = 1000 + tenths / 10000;
    h.fraction = tenths % 10000;
    h.number = h.fraction / 25;
    append(bytes, mark5bFrame(h, std::vector<uint8_t>(kPayload, 0)));
  }
  return bytes;
}

TEST(Mark5b, RateFromTheData) {
  // 80000 bits every 2.5 ms: 32 Mbit/s, also when the second turns over between the frames read.
  for (int start : {0, 9950}) {
    SCOPED_TRACE(start);
    MemoryStream s(timedFrames(10, start), "Mark5B-0-8-1");
    ASSERT_NE(s.get(), nullptr);
    EXPECT_DOUBLE_EQ(s->framens, 2.5e6);
    EXPECT_EQ(s->samplerate, 4000000);
    EXPECT_EQ(s->Mbps, 32);
    EXPECT_STREQ(s->formatname, "Mark5B-32-8-1");
  }
  // The rate of the recording, not of the decimated samples.
  MemoryStream d(timedFrames(10, 0), "Mark5B-0-8-1/2");
  ASSERT_NE(d.get(), nullptr);
  EXPECT_EQ(d->samplerate, 2000000);
  EXPECT_EQ(d->Mbps, 32);

  // Two frames with one time give no rate.
  std::vector<uint8_t> same;
  for (int k = 0; k < 3; ++k) append(same, mark5bFrame({}, std::vector<uint8_t>(kPayload, 0)));
  std::string err = stderrOf([&] {
    MemoryStream t(same, "Mark5B-0-8-1");
    ASSERT_NE(t.get(), nullptr);
    EXPECT_EQ(t->samplerate, 0);
  });
  EXPECT_EQ(err, "Warning -- rate calc. suspect ns0=ns1=0 k=1\n");
}

TEST(Mark5b, FirstFrameMovesToAWholeGranule) {
  // 2048 Mbit/s: frames come in pairs of whole nanoseconds; the data start at frame number 1.
  std::mt19937 rng(15);
  std::vector<uint8_t> bytes;
  std::vector<std::vector<uint8_t>> payloads;
  for (int k = 1; k <= 4; ++k) {
    std::vector<uint8_t> p(kPayload);
    for (auto& b : p) b = (uint8_t)rng();
    payloads.push_back(p);
    Mark5bHeader h;
    h.number = k;
    append(bytes, mark5bFrame(h, p));
  }
  MemoryStream s(bytes, "Mark5B-2048-16-2");
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(s->framegranule, 2);
  EXPECT_EQ(s->firstframeoffset, kFrame);
  EXPECT_EQ(s->ns, 78125);
  EXPECT_EQ(s->payload, s->window + kFrame + 16);
  std::vector<float> out(16);
  std::vector<float*> data(16);
  for (int c = 0; c < 16; ++c) data[c] = &out[c];
  EXPECT_EQ(s->decode(s.get(), 1, data.data()), 1);
  EXPECT_EQ(out[0], ref::signMag2(payloads[1][0] & 3));
}

TEST(Mark5b, DamagedRecordingsFailCleanly) {
  survivesDamage(mark5bRecording(5, 16, 2, 1, 36).bytes, "Mark5B-1024-16-2", 37);
  survivesDamage(timedFrames(12, 0), "Mark5B-0-8-1/2", 38);
}

}  // namespace

}  // namespace formats_mark5b_test
