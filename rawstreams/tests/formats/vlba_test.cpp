// VLBA and VLBA-without-modulation streams against frames made by a small encoder of the VLBA
// track format: sync word, 12-digit time code, 20000 bit-times of samples and a tail.
#include <gtest/gtest.h>

#include "track_test_util.h"

namespace formats_vlba_test {

namespace {

// Encodes random samples into VLBA frames in memory, opens them as streams by format name and
// compares the decoded levels, header values and frame counts with what went in. appendVlbaFrame
// writes one frame and hands back its codes, vlbaRecording strings frames together 2.5 ms apart,
// and checkLayouts turns the codes into expected levels and decodes the bytes on the paths
// onEveryPath runs. Other tests damage sync bits, jump the time codes or misstate the rate to pin
// down when a stream or frame is refused.
const std::vector<int>& modulation() { return vlbaModulation(); }

struct VlbaTime {
  int mjd = 123;  // three digits
  int second = 45045;
  int tenths = 0;  // of a millisecond
};

VlbaTime later(VlbaTime t, int frames) {
  // All in tenths of a millisecond: a second has 10000 and a frame 25, so two frames after 45045 s
  // and 9990 tenths comes 45046 s and 40. The day is left alone, so times must stay within it.
  int64_t all = (int64_t)t.second * 10000 + t.tenths + 25LL * frames;
  t.second = (int)(all / 10000);
  t.tenths = (int)(all % 10000);
  return t;
}

std::vector<int> vlbaDigits(const VlbaTime& t) {
  // Three digits of day, five of second and four of fraction: the default time gives 1 2 3 4 5 0 4
  // 5 0 0 0 0. The day must stay below 1000 to fit its places.
  return {t.mjd / 100,          t.mjd / 10 % 10,     t.mjd % 10,         t.second / 10000,
          t.second / 1000 % 10, t.second / 100 % 10, t.second / 10 % 10, t.second % 10,
          t.tenths / 1000,      t.tenths / 100 % 10, t.tenths / 10 % 10, t.tenths % 10};
}

using Codes = TrackCodes;

// One frame of 2520 * W bytes: 32 bit-times of sync, the time code from bit-time 32, the
// samples from bit-time 96, zeros in the last 64 bit-times.
Codes appendVlbaFrame(std::vector<uint8_t>& buf, const TrackSetup& t, const VlbaTime& time, std::mt19937& rng,
                      bool modulated) {
  const int S = t.bytes();
  size_t start = buf.size();
  // 96 bit-times before the samples, 20000 of samples and 64 of tail make 20160, at S bytes each.
  // The added bytes start as zero, which is what leaves the tail clear.
  buf.resize(start + 20160 * (size_t)S, 0);
  for (int b = 0; b < 32; ++b) fillBitTime(buf, start, b, S, true);
  putDigits(buf, start, 32, S, vlbaDigits(time));
  return putSamples(buf, start, 96, t, rng, modulated ? &modulation() : nullptr);
}

struct Recording {
  std::vector<uint8_t> bytes;
  std::vector<Codes> frames;
};

Recording vlbaRecording(const TrackSetup& t, int frames, VlbaTime first, uint32_t seed, bool modulated) {
  // One generator runs through the whole recording, so frames do not repeat each other's samples,
  // while the same seed gives the same bytes again.
  std::mt19937 rng(seed);
  Recording r;
  for (int k = 0; k < frames; ++k) r.frames.push_back(appendVlbaFrame(r.bytes, t, later(first, k), rng, modulated));
  return r;
}

// 20000 bits a track in 2.5 ms is 8 Mbit/s, so 32 tracks give 256.
int mbpsOf(const TrackSetup& t) { return 8 * t.ntrack; }  // frames of 2.5 ms

void checkLayouts(const std::vector<TrackSetup>& setups, bool modulated, uint32_t seed) {
  const char* prefix = modulated ? "VLBA1_" : "VLBN1_";
  const int frames = 3;
  for (const TrackSetup& t : setups) {
    std::string name = trackName(prefix, t, mbpsOf(t));
    SCOPED_TRACE(name);
    // One frame more than is decoded, for the stream to move into after the third; framenum then
    // ends at 3 with no bad frame.
    Recording r = vlbaRecording(t, frames + 1, {}, seed++, modulated);
    std::vector<std::vector<float>> want((size_t)t.nchan());
    int64_t blanked = 0;
    for (int k = 0; k < frames; ++k) expectFrame(want, r.frames[k], t, 0, &blanked);
    onEveryPath([&] {
      MemoryStream s(r.bytes, name.c_str());
      ASSERT_NE(s.get(), nullptr);
      EXPECT_EQ(s->formatcode, modulated ? 0 : 6);
      EXPECT_EQ(s->firstframeoffset, 0);
      // 96 bit-times of W bits come before the samples: 96 * W / 8 = 12 * W bytes.
      EXPECT_EQ(s->payloadoffset, 12 * t.W());
      EXPECT_EQ(s->mjd, 123);
      EXPECT_EQ(s->sec, 45045);
      EXPECT_DOUBLE_EQ(s->framens, 2.5e6);
      EXPECT_EQ(s->samplerate, (int64_t)20000 * t.fanout * 400);
      int64_t total = (int64_t)want[0].size();
      EXPECT_EQ(s->samplesperframe * frames, total);  // what a frame gives
      Decoded got = decodeInChunks(s.get(), t.nchan(), total, s->samplegranule, seed, 2000);
      EXPECT_EQ(got.good, total);
      expectSamples(got, want);
      EXPECT_EQ(s->framenum, frames);
      EXPECT_EQ(s->badframes, 0);
    });
  }
}

TEST(Vlba, ModulationSequence) {
  const std::vector<int>& m = modulation();
  // The helper's table is held to literal values first, since a comparison with the library alone
  // would miss an error both share.
  std::vector<int> ones;
  for (int i = 0; i < 32; ++i)
    if (m[i]) ones.push_back(i);
  EXPECT_EQ(ones, (std::vector<int>{10, 11, 13, 14, 20, 21, 22, 23, 25, 26, 27, 28, 30, 31}));
  int count = 0;
  for (int v : m) count += v;
  EXPECT_EQ(count, 10047);
  const int32_t* lib = mark5_format_vlba_modulation();
  for (int i = 0; i < 20000; ++i) ASSERT_EQ(lib[i], m[i]) << i;
}

TEST(Vlba, EveryLayoutAgainstTheEncoder) { checkLayouts(allTrackSetups(1), true, 400); }

TEST(Vlba, NoModulationEveryLayout) { checkLayouts(allTrackSetups(1), false, 500); }

TEST(Vlba, DecimatedLayouts) {
  // Twelve does not divide the 20000 samples a channel has in a frame at fanout 1, so those setups
  // cover frames that end between two decimation steps.
  const std::vector<TrackSetup> setups = {{8, 1, 1, 2},  {16, 2, 4, 2}, {32, 1, 2, 2}, {32, 2, 2, 4},
                                          {64, 1, 4, 8}, {8, 2, 1, 12}, {2, 1, 1, 12}, {64, 2, 1, 4}};
  checkLayouts(setups, true, 600);
  checkLayouts(setups, false, 700);
}

TEST(Vlba, SizesWithData) {
  TrackSetup t{32, 2, 4, 1};
  Recording r = vlbaRecording(t, 3, {}, 1, true);
  MemoryStream s(r.bytes, "VLBA1_4-256-4-2");
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(s->framesize, 80640);
  EXPECT_EQ(s->payloadsize, 80000);
  EXPECT_EQ(s->payloadoffset, 384);
  EXPECT_EQ(s->samplerate, 32000000);
  EXPECT_STREQ(s->formatname, "VLBA1_4-256-4-2/1");

  // Three blanked bit-times at the start: twelve zeros a channel and the result 4.
  s->validstart[0] = 3 * 4;
  std::vector<float> out(4 * 16);
  float* data[4] = {&out[0], &out[16], &out[32], &out[48]};
  EXPECT_EQ(s->decode(s.get(), 16, data), 4);
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k < 12; ++k) EXPECT_EQ(out[16 * c + k], 0.0f);
    // Output 12 is the first sample of bit-time 3. The first 1 of the modulation is at index 10,
    // so the plain level is expected here.
    int code = r.frames[0](3, c, 0);
    EXPECT_EQ(out[16 * c + 12], modulation()[3] ? -trackLevel(2, code) : trackLevel(2, code));
  }

  // Decimation 4 with fanout 2 steps two bit-times a sample: three of them blanked.
  TrackSetup d{16, 1, 2, 4};
  Recording rd = vlbaRecording(d, 3, {}, 2, true);
  MemoryStream sd(rd.bytes, "VLBA1_2-128-8-1/4");
  ASSERT_NE(sd.get(), nullptr);
  // Five blanked bit-times of 2 bytes cover the samples at bit-times 0, 2 and 4. Sample 3, at
  // bit-time 6, is the first with data, hence 16 - 3 = 13.
  sd->validstart[0] = 5 * 2;
  std::vector<float> o(8 * 16);
  std::vector<float*> dd;
  for (int c = 0; c < 8; ++c) dd.push_back(&o[16 * c]);
  EXPECT_EQ(sd->decode(sd.get(), 16, dd.data()), 13);
  EXPECT_EQ(o[2], 0.0f);
  EXPECT_NE(o[3], 0.0f);
}

TEST(Vlba, SyncSearch) {
  TrackSetup t{8, 1, 1, 1};
  Recording r = vlbaRecording(t, 3, {}, 3, true);
  const int W = 8, F = 20160;
  EXPECT_EQ(mark5_format_vlba_find_frame(r.bytes.data(), (int64_t)r.bytes.size(), W), 0);
  std::vector<uint8_t> four = r.bytes;
  // The search weighs both sync words and the tail between them together: two wrong bits here, one
  // in the next sync and one in the tail still pass, and the fifth, at byte 20, moves the result
  // on to the second frame.
  four[3] ^= 0x03;
  four[F + 9] ^= 0x01;
  four[F - 1] ^= 0x40;  // a 1 in the tail of the first frame
  EXPECT_EQ(mark5_format_vlba_find_frame(four.data(), (int64_t)four.size(), W), 0);
  four[20] ^= 0x08;
  EXPECT_EQ(mark5_format_vlba_find_frame(four.data(), (int64_t)four.size(), W), F);
  // The second sync word is present but its frame is not whole, and that is not enough to open a
  // stream.
  std::vector<uint8_t> cut(r.bytes.begin(), r.bytes.begin() + F + 500);
  EXPECT_EQ(MemoryStream(cut, "VLBA1_1-64-8-1").get(), nullptr);
}

TEST(Vlba, Validation) {
  TrackSetup t{32, 1, 1, 1};
  const int S = 4, frameBytes = 20160 * S;
  Recording r = vlbaRecording(t, 4, {}, 4, true);
  std::vector<uint8_t> one = r.bytes;
  one[(size_t)frameBytes + 4 * 7] = 0xFE;  // word 7 of frame 1: one bit clear
  std::vector<uint8_t> two = one;
  two[(size_t)frameBytes + 4 * 7 + 2] = 0x7F;  // and a second one
  {
    MemoryStream s(one, "VLBA1_1-256-32-1");
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(advance_frame(s.get()), 0);
  }
  {
    MemoryStream s(two, "VLBA1_1-256-32-1");
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(advance_frame(s.get()), -2);
  }
  // Day 000 of the time code is a day like the others: times the frames after them do not bear
  // out are bad.
  VlbaTime zero;
  zero.mjd = 0;
  std::vector<uint8_t> jumps;
  std::mt19937 rng(5);
  // In steps of 2.5 ms, the third and fourth frames should say 2 and 3 but say 7 and 9. 9 is not
  // the step after 7, nor 4 the step after 9, so neither jump is confirmed.
  for (int k : {0, 1, 7, 9, 4}) appendVlbaFrame(jumps, t, later(zero, k), rng, true);
  MemoryStream s(jumps, "VLBA1_1-256-32-1");
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(s->mjd, 0);
  EXPECT_EQ(advance_frame(s.get()), 0);
  EXPECT_EQ(advance_frame(s.get()), -2);
  EXPECT_EQ(advance_frame(s.get()), -2);
  EXPECT_EQ(s->badframes, 2);
  EXPECT_EQ(mark5_format_vlba_validate(nullptr), 0);
  std::string out = stdoutOf([] { mark5_format_vlba_nomod_validate(nullptr); });
  EXPECT_EQ(out, "mark5_format_vlba_nomod_validate: ms=0\n");
}

TEST(Vlba, RatesAndMjdFromTheData) {
  TrackSetup t{8, 1, 1, 1};
  {
    Recording r = vlbaRecording(t, 3, {}, 6, true);
    // A rate of 0 leaves it to the time codes: 8 tracks of 20000 bits in 2.5 ms make 64, which
    // then also appears in formatname.
    MemoryStream s(r.bytes, "VLBA1_1-0-8-1");
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(s->Mbps, 64);
    EXPECT_STREQ(s->formatname, "VLBA1_1-64-8-1/1");
    // The time code holds only three digits of the day. The reference supplies the thousands,
    // turning 123 into 57123; a second call returns 0 and leaves the day as it is.
    EXPECT_EQ(s->fix_mjd(s.get(), 57123), 1);
    EXPECT_EQ(s->mjd, 57123);
    EXPECT_EQ(s->fix_mjd(s.get(), 58123), 0);
    int32_t mjd = 0;
    double ns = 0;
    s->get_time(s.get(), &mjd, nullptr, &ns);
    EXPECT_EQ(mjd, 57123);
  }
  {
    // Fractions 9999 and then 0000 of the next second: 0.1 ms apart.
    std::vector<uint8_t> bytes;
    std::mt19937 rng(7);
    VlbaTime a;
    a.tenths = 9999;
    VlbaTime b;
    b.second = a.second + 1;
    appendVlbaFrame(bytes, t, a, rng, true);
    appendVlbaFrame(bytes, t, b, rng, true);
    appendVlbaFrame(bytes, t, b, rng, true);
    // 20000 bits on 8 tracks in 0.1 ms make 1600 Mbps. The third frame repeats the time of the
    // second, so the interval can only come from the first two.
    MemoryStream s(bytes, "VLBA1_1-0-8-1");
    ASSERT_NE(s.get(), nullptr);
    EXPECT_DOUBLE_EQ(s->framens, 100000.0);
    EXPECT_EQ(s->Mbps, 1600);
  }
  // The recorded rate is that of the undecimated data, whatever the decimation.
  Recording r = vlbaRecording(t, 3, {}, 8, false);
  MemoryStream d(r.bytes, "VLBN1_1-64-8-1/2");
  ASSERT_NE(d.get(), nullptr);
  EXPECT_EQ(d->samplerate, 8000000);
  EXPECT_EQ(d->samplesperframe, 10000);
  std::string err = stderrOf([&] { EXPECT_EQ(MemoryStream(r.bytes, "VLBN1_1-128-8-1").get(), nullptr); });
  EXPECT_EQ(err, "Warning -- data rate disagrees : 64 != 128\nnew_mark5_stream: init_format() failed\n");
}

TEST(Vlba, DamagedRecordingsFailCleanly) {
  survivesDamage(vlbaRecording({8, 2, 1, 1}, 4, {}, 51, true).bytes, "VLBA1_1-64-4-2", 52, 20);
  // Rate 0 makes opening depend on the time codes, so damage there reaches the rate calculation
  // too.
  survivesDamage(vlbaRecording({32, 1, 4, 1}, 4, {}, 53, false).bytes, "VLBN1_4-0-8-1", 54, 20);
}

}  // namespace

}  // namespace formats_vlba_test
