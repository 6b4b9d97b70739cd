// Decoders over recordings as stations make them: lost frames, frames marked bad, fill pattern,
// junk between frames and a start inside a frame give blanks exactly where data are missing or
// bad, the right samples everywhere else, and the right time for every frame.
#include <gtest/gtest.h>

#include "station_recorder.h"

namespace core_recording_test {

namespace {

struct Counts {
  int64_t skipped = 0, lost = 0, bad = 0, cut = 0;
};

rec::Vdif vdif(int nchan, int nbit) {
  rec::Vdif v;
  v.nchan = nchan;
  v.nbit = nbit;
  return v;
}

rec::Tracks tracks(TrackSetup setup, bool vlba, bool modulated) {
  rec::Tracks t;
  t.setup = setup;
  t.vlba = vlba;
  t.modulated = modulated;
  return t;
}

// Decodes all frames but the last (whose end is the end of the data) in random pieces and then
// frame by frame; the samples, what the calls report as blanked, the counts of damage and, after
// each frame, the time of the next one.
void checkRecording(const char* name, const rec::Recording& r, const Counts& want, bool fixDay = false) {
  const int64_t frames = (int64_t)r.times.size() - 1;
  const int nchan = (int)r.want.size();
  const int64_t total = frames * r.perFrame;
  std::vector<std::vector<float>> samples = r.want;
  for (auto& v : samples) v.resize((size_t)total);
  int64_t blanked = 0;
  for (int64_t k = 0; k < frames; ++k) blanked += r.blanked[(size_t)k];
  {
    MemoryStream s(r.bytes, name);
    ASSERT_NE(s.get(), nullptr);
    Decoded got = decodeInChunks(s.get(), nchan, total, s->samplegranule, 5, 3000);
    ASSERT_GE(got.last, 0);
    EXPECT_EQ(got.good, total - blanked);
    expectSamples(got, samples);
    EXPECT_EQ(s->skippedbytes, want.skipped);
    EXPECT_EQ(s->lostframes, want.lost);
    EXPECT_EQ(s->badframes, want.bad);
    EXPECT_EQ(s->cutframes, want.cut);
  }
  MemoryStream s(r.bytes, name);
  ASSERT_NE(s.get(), nullptr);
  ASSERT_EQ(s->samplesperframe, r.perFrame);
  // Day numbers of three digits or a year digit take their thousands or decade from a reference.
  if (fixDay && s->fix_mjd) s->fix_mjd(s.get(), (int32_t)(r.times[0] / rec::kDay) - 3);
  std::vector<std::vector<float>> buf((size_t)nchan, std::vector<float>((size_t)r.perFrame));
  std::vector<float*> out;
  for (auto& b : buf) out.push_back(b.data());
  std::vector<uint8_t> copy(64);
  for (int64_t k = 0; k < frames; ++k) {
    int32_t mjd = 0, sec = 0;
    double ns = 0;
    ASSERT_EQ(s->get_time(s.get(), &mjd, &sec, &ns), 0);
    // A blanked frame gives no bytes either.
    if (s->copy_payload && r.blanked[(size_t)k] == r.perFrame) {
      EXPECT_EQ(s->copy_payload(s.get(), copy.data(), 0, 64), 0) << "frame " << k;
    }
    EXPECT_EQ((int64_t)mjd * rec::kDay + (int64_t)sec * rec::kSec + (int64_t)ns, r.times[(size_t)k]) << "frame " << k;
    ASSERT_GE(s->decode(s.get(), (int32_t)r.perFrame, out.data()), 0) << "frame " << k;
  }
}

struct Case {
  const char* what;
  const char* name;
  rec::FrameMaker make;
  int frames;
  rec::Plan plan;
  Counts want;
};

// A plan with one frame in one of its sets.
rec::Plan one(std::set<int> rec::Plan::*which, int k) {
  rec::Plan p;
  (p.*which).insert(k);
  return p;
}
rec::Plan lost(int k) { return one(&rec::Plan::lost, k); }
rec::Plan fill(int k) { return one(&rec::Plan::fill, k); }
rec::Plan invalid(int k) { return one(&rec::Plan::invalid, k); }
rec::Plan badSync(int k) { return one(&rec::Plan::badSync, k); }
rec::Plan wrongTime(int k) { return one(&rec::Plan::wrongTime, k); }
rec::Plan junk(std::map<int, int64_t> before) {
  rec::Plan p;
  p.junkBefore = std::move(before);
  return p;
}
rec::Plan cut(int64_t bytes) {
  rec::Plan p;
  p.cut = bytes;
  return p;
}

// Formats, each with a frame size and a rate that keeps frame times exact.
const char* const kVdif4 = "VDIF_1000-8-4-2";
const char* const kVdif1 = "VDIF_1000-8-1-2";
const char* const kMark5b = "Mark5B-64-8-2";
const char* const kMark4 = "MKIV1_2-256-8-2";
const char* const kVlba = "VLBA1_1-128-16-1";
const char* const kVlbn = "VLBN1_4-512-8-2";

std::vector<Case> damageCases() {
  auto v4 = [] { return vdif(4, 2).maker(); };
  auto v1 = [] { return vdif(1, 2).maker(); };
  auto m5 = [] { return rec::Mark5b{}.maker(); };
  auto m4 = [] { return tracks({32, 2, 2, 1}, false, false).maker(); };
  auto vl = [] { return tracks({16, 1, 1, 1}, true, true).maker(); };
  auto vn = [] { return tracks({64, 2, 4, 1}, true, false).maker(); };
  const int m4Frame = 20000 * 4, vnFrame = 20160 * 8;
  return {
      {"VDIF, lost frame", kVdif4, v4(), 8, lost(3), {0, 1, 0}},
      {"VDIF, two frames lost",
       kVdif1,
       v1(),
       8,
       [] {
         rec::Plan p;
         p.lost = {2, 3};
         return p;
       }(),
       {0, 2, 0}},
      {"VDIF, frame marked invalid", kVdif4, v4(), 8, invalid(3), {0, 0, 1}},
      {"VDIF, first frame marked invalid", kVdif4, v4(), 8, invalid(0), {0, 0, 1}},
      {"VDIF, wrong time", kVdif4, v4(), 8, wrongTime(4), {0, 0, 1}},
      {"VDIF, broken header", kVdif1, v1(), 8, badSync(3), {1032, 1, 0}},
      {"VDIF, fill pattern", kVdif4, v4(), 8, fill(2), {1032, 1, 0}},
      {"VDIF, junk", kVdif4, v4(), 8, junk({{1, 1}, {3, 7}, {5, 20000}}), {20008, 0, 0}},
      {"VDIF, junk and a lost frame",
       kVdif1,
       v1(),
       8,
       [] {
         rec::Plan p;
         p.junkBefore = {{4, 333}};
         p.lost = {3};
         return p;
       }(),
       {333, 1, 0}},
      {"VDIF, start inside a frame", kVdif4, v4(), 8, cut(500), {0, 0, 0}},
      {"Mark5B, lost frame", kMark5b, m5(), 7, lost(2), {0, 1, 0}},
      {"Mark5B, broken sync word", kMark5b, m5(), 7, badSync(3), {10016, 1, 0}},
      {"Mark5B, fill pattern", kMark5b, m5(), 7, fill(3), {10016, 1, 0}},
      {"Mark5B, wrong time", kMark5b, m5(), 7, wrongTime(2), {0, 0, 1}},
      {"Mark5B, junk", kMark5b, m5(), 7, junk({{2, 1}, {4, 20000}}), {20001, 0, 0}},
      {"Mark5B, start inside a frame", kMark5b, m5(), 7, cut(4000), {0, 0, 0}},
      {"Mark4, lost frame", kMark4, m4(), 6, lost(2), {0, 1, 0}},
      {"Mark4, broken sync word", kMark4, m4(), 6, badSync(3), {0, 0, 1}},
      {"Mark4, wrong time", kMark4, m4(), 6, wrongTime(2), {0, 0, 1}},
      {"Mark4, fill pattern", kMark4, m4(), 6, fill(2), {m4Frame, 1, 0}},
      {"Mark4, junk", kMark4, m4(), 6, junk({{2, 1}, {3, 20000}}), {20001, 0, 0}},
      {"Mark4, start inside a frame", kMark4, m4(), 6, cut(30000), {0, 0, 0}},
      {"VLBA, lost frame", kVlba, vl(), 6, lost(3), {0, 1, 0}},
      {"VLBA, broken sync word", kVlba, vl(), 6, badSync(2), {0, 0, 1}},
      {"VLBA, wrong time", kVlba, vl(), 6, wrongTime(3), {0, 0, 1}},
      {"VLBA, junk", kVlba, vl(), 6, junk({{2, 7}, {4, 20000}}), {20007, 0, 0}},
      {"VLBA, start inside a frame", kVlba, vl(), 6, cut(12345), {0, 0, 0}},
      {"VLBA without modulation, lost frame", kVlbn, vn(), 5, lost(1), {0, 1, 0}},
      {"VLBA without modulation, fill pattern", kVlbn, vn(), 5, fill(2), {vnFrame, 1, 0}},
      {"VLBA without modulation, junk", kVlbn, vn(), 5, junk({{2, 19999}}), {19999, 0, 0}},
  };
}

TEST(Recordings, DamageGivesBlanksWhereDataAreMissingOrBad) {
  for (const Case& c : damageCases()) {
    SCOPED_TRACE(c.what);
    checkRecording(c.name, rec::record(c.make, c.frames, c.plan), c.want, true);
  }
}

// A bundle of four one-channel threads gives channel k the samples of thread k, in whatever
// order the threads' frames come; a lost bundle is decoded as blanks.
TEST(Recordings, BundlesOfThreads) {
  rec::Vdif v = vdif(4, 2);
  v.threads = 4;
  v.payload = 200;
  v.framesPerSecond = 1250;
  v.order = {{0, 1, 2, 3}, {2, 0, 3, 1}, {3, 2, 1, 0}, {1, 3, 0, 2}, {0, 1, 2, 3}, {3, 1, 2, 0}};
  checkRecording("VDIFB_200-8-4-2", rec::record(v.maker(), 6, {}), {});
  checkRecording("VDIFB_200-8-4-2", rec::record(v.maker(), 6, lost(2)), {0, 1, 0});
  checkRecording("VDIFB_200-8-4-2", rec::record(v.maker(), 6, cut(300)), {0, 0, 0});
}

// VDIF follows the thread of its first frame; frames of other threads are passed over.
TEST(Recordings, VdifFollowsOneThread) {
  rec::Vdif v = vdif(8, 2);
  v.threads = 2;
  v.order = {{1, 0}};
  rec::Recording r = rec::record(v.maker(), 6, {});
  // The first frame of the data is thread 1's: channels 4 to 7 of the recorder.
  std::vector<std::vector<float>> thread1(r.want.begin() + 4, r.want.end());
  r.want = thread1;
  checkRecording("VDIF_1000-8-4-2", r, {});
}

// Midnight at day 999 of Mark5B and VLBA, a new decade in the one-digit year of Mark4: every frame
// stays valid and the times go on, with the thousands of days or the decade from a reference.
TEST(Recordings, DayAndDecadeRollovers) {
  rec::Mark5b m5;
  m5.startMjd = 57999;  // day digits 999
  m5.startSecond = 86399;
  m5.startFrame = 797;
  checkRecording(kMark5b, rec::record(m5.maker(), 8, {}), {}, true);
  checkRecording(kMark5b, rec::record(m5.maker(), 8, lost(4)), {0, 1, 0}, true);

  rec::Tracks vl = tracks({16, 1, 1, 1}, true, true);
  vl.startNs = 57999 * rec::kDay + 86399 * rec::kSec + 992500000;
  checkRecording(kVlba, rec::record(vl.maker(), 8, {}), {}, true);

  rec::Tracks m4 = tracks({32, 2, 2, 1}, false, false);
  m4.startNs = rec::mjdOf(2019, 12, 31) * rec::kDay + 86399 * rec::kSec + 992500000;
  checkRecording(kMark4, rec::record(m4.maker(), 8, {}), {}, true);

  // Without a reference the days still run on past the rollover.
  MemoryStream s(rec::record(m5.maker(), 8, {}).bytes, kMark5b);
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(s->mjd, 999);
  std::vector<float> buf(8 * 5000);
  std::vector<float*> out;
  for (int c = 0; c < 8; ++c) out.push_back(&buf[5000 * c]);
  for (int k = 0; k < 5; ++k) ASSERT_EQ(s->decode(s.get(), 5000, out.data()), 5000);
  int32_t mjd = 0, sec = 0;
  s->get_time(s.get(), &mjd, &sec, nullptr);
  EXPECT_EQ(mjd, 1000);
  EXPECT_EQ(sec, 0);
  EXPECT_EQ(s->badframes, 0);
}

// Frame times are kept exactly: 1500 frames a second (no whole number of nanoseconds in fewer
// than three frames) and 51200 (in fewer than four) are checked frame by frame.
TEST(Recordings, ExactFrameTimes) {
  rec::Vdif a = vdif(1, 2);
  a.framesPerSecond = 1500;
  checkRecording("VDIF_1000-12-1-2", rec::record(a.maker(), 1600, lost(1498)), {0, 1, 0});
  rec::Vdif b = vdif(8, 2);
  b.payload = 10000;
  b.framesPerSecond = 51200;
  checkRecording("VDIF_10000-4096-8-2", rec::record(b.maker(), 10, wrongTime(2)), {0, 0, 1});
}

TEST(Recordings, HeadersThatContradictTheFormatAreRefused) {
  rec::Recording r = rec::record(vdif(4, 2).maker(), 3, {});
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {
      {"VDIF_1000-16-8-2",
       "VDIF: the frames hold 4 channels of 2-bit real samples, the format 8 channels of 2-bit real samples\n"},
      {"VDIF_1000-16-4-4",
       "VDIF: the frames hold 4 channels of 2-bit real samples, the format 4 channels of 4-bit real samples\n"},
      {"VDIFB_1000-8-4-2", "VDIFB ERROR: Channel per thread != 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string err = stderrOf([&] { EXPECT_EQ(MemoryStream(r.bytes, c.name).get(), nullptr); });
    EXPECT_EQ(err, std::string(c.message) + "new_mark5_stream: init_format() failed\n");
  }
  // Complex samples are not decoded.
  std::vector<uint8_t> complex = r.bytes;
  for (size_t at = 0; at < complex.size(); at += 1032) complex[at + 15] |= 0x80;
  std::string err = stderrOf([&] { EXPECT_EQ(MemoryStream(complex, kVdif4).get(), nullptr); });
  EXPECT_NE(err.find("2-bit complex samples"), std::string::npos);
}

}  // namespace

}  // namespace core_recording_test
