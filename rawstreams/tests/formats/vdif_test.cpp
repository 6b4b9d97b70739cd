// VDIF and VDIFB streams against frames made by a small encoder of the VDIF frame layout.
#include <gtest/gtest.h>

#include <random>

#include "stream_test_util.h"

namespace formats_vdif_test {

namespace {

// A VDIF frame: words 0 to 3 of the header (seconds, legacy and invalid flags; frame number and
// reference epoch; frame length in 8-byte units and log2 of the channels; bits per sample less
// one, thread and station), then the payload.
struct VdifFrame {
  uint32_t seconds = 1000;
  uint32_t epoch = 38;  // 1 January 2019
  uint32_t number = 0;
  bool legacy = false;
  bool invalid = false;
  uint32_t log2chan = 0;
  uint32_t nbit = 2;
  uint32_t thread = 0;
  int64_t lengthBytes = -1;  // -1: header plus payload
};

VdifFrame layoutOf(int nchan, int nbit) {
  VdifFrame f;
  while ((1 << f.log2chan) < nchan) ++f.log2chan;
  f.nbit = (uint32_t)nbit;
  return f;
}

std::vector<uint8_t> vdifFrame(const VdifFrame& f, const std::vector<uint8_t>& payload) {
  size_t header = f.legacy ? 16 : 32;
  std::vector<uint8_t> out(header, 0);
  int64_t length = f.lengthBytes >= 0 ? f.lengthBytes : (int64_t)(header + payload.size());
  putLE32(out, 0, (f.seconds & 0x3FFFFFFF) | (uint32_t)f.legacy << 30 | (uint32_t)f.invalid << 31);
  putLE32(out, 4, (f.number & 0xFFFFFF) | f.epoch << 24);
  putLE32(out, 8, (uint32_t)(length / 8) | f.log2chan << 24);
  putLE32(out, 12, (f.nbit - 1) << 26 | f.thread << 16 | 0x4142);
  append(out, payload);
  return out;
}

float vdifLevel(int nbit, int code) {
  switch (nbit) {
    case 1:
      return ref::offset1(code);
    case 2:
      return ref::offset2(code);
    case 4:
      return ref::offset4(code);
    default:
      return ref::eightBit(code);
  }
}

// Random sample codes packed as VDIF packs them: instants one after another from the lowest bit
// of the payload up, channel 0 lowest within an instant. Returns the expected levels.
std::vector<std::vector<float>> packSamples(std::vector<uint8_t>& payload, int nchan, int nbit, std::mt19937& rng) {
  int64_t instants = (int64_t)payload.size() * 8 / (nchan * nbit);
  std::vector<std::vector<float>> levels((size_t)nchan);
  for (int64_t t = 0; t < instants; ++t)
    for (int c = 0; c < nchan; ++c) {
      uint32_t code = rng() & ((1u << nbit) - 1);
      putBits(payload, (t * nchan + c) * nbit, nbit, code);
      levels[c].push_back(vdifLevel(nbit, (int)code));
    }
  return levels;
}

struct Recording {
  std::vector<uint8_t> bytes;
  std::vector<std::vector<float>> levels;  // of all frames
};

Recording vdifRecording(int frames, int payloadBytes, int nchan, int nbit, uint32_t seed) {
  std::mt19937 rng(seed);
  Recording r;
  r.levels.assign((size_t)nchan, {});
  for (int k = 0; k < frames; ++k) {
    std::vector<uint8_t> payload((size_t)payloadBytes, 0);
    auto lv = packSamples(payload, nchan, nbit, rng);
    for (int c = 0; c < nchan; ++c) r.levels[c].insert(r.levels[c].end(), lv[c].begin(), lv[c].end());
    VdifFrame f = layoutOf(nchan, nbit);
    f.number = (uint32_t)k;
    append(r.bytes, vdifFrame(f, payload));
  }
  return r;
}

std::string vdifName(const char* stem, int payloadBytes, int Mbps, int nchan, int nbit) {
  return std::string(stem) + std::to_string(payloadBytes) + "-" + std::to_string(Mbps) + "-" + std::to_string(nchan) +
         "-" + std::to_string(nbit);
}

struct Layout {
  int nchan, nbit;
};
const Layout kLayouts[] = {{1, 1}, {2, 1},  {4, 1}, {8, 1}, {16, 1}, {32, 1}, {1, 2}, {2, 2}, {4, 2},
                           {8, 2}, {16, 2}, {1, 4}, {2, 4}, {4, 4},  {8, 4},  {1, 8}, {2, 8}, {4, 8}};

// Every decoder over five frames read in random pieces; the frame after them exists, so each call
// ends in good data, and the frame times (1000 frames a second) pass validation.
TEST(Vdif, EveryLayoutAgainstTheEncoder) {
  onEveryPath([&] {
    const int payloadBytes = 1000, frames = 5;
    uint32_t seed = 11;
    for (const Layout& l : kLayouts) {
      SCOPED_TRACE(testing::Message() << l.nchan << " channels, " << l.nbit << " bits");
      Recording r = vdifRecording(frames + 1, payloadBytes, l.nchan, l.nbit, seed++);
      MemoryStream s(r.bytes, vdifName("VDIF_", payloadBytes, 8, l.nchan, l.nbit).c_str());
      ASSERT_NE(s.get(), nullptr);
      EXPECT_EQ(s->formatcode, 3);
      EXPECT_EQ(s->mjd, 58484);
      EXPECT_EQ(s->sec, 1000);
      int64_t perFrame = payloadBytes * 8 / (l.nchan * l.nbit);
      ASSERT_EQ(s->samplesperframe, perFrame);
      int64_t total = frames * perFrame;
      Decoded got = decodeInChunks(s.get(), l.nchan, total, s->samplegranule, seed, 300);
      EXPECT_EQ(got.good, total);
      for (auto& v : r.levels) v.resize((size_t)total);
      expectSamples(got, r.levels);
      EXPECT_EQ(s->framenum, frames);
      EXPECT_EQ(s->badframes, 0);
    }
  });
}

TEST(Vdif, LevelsOfSingleBytes) {
  struct Case {
    const char* name;
    int nbit;
    uint8_t byte;
    std::vector<float> ch0;  // samples of channel 0 from the byte
  } cases[] = {
      {"VDIF_8-8-1-1", 1, 0x01, {1, -1, -1, -1, -1, -1, -1, -1}},
      {"VDIF_8-8-1-2", 2, 0xE4, {-ref::kHigh, -1, 1, ref::kHigh}},
      {"VDIF_8-8-1-8", 8, 0x80, {1.0f / 256}},
      {"VDIF_8-8-1-8", 8, 0x7F, {-1.0f / 256}},
      {"VDIF_8-8-1-8", 8, 0x00, {-255.0f / 256}},
      {"VDIF_8-8-1-4", 4, 0xF0, {-0.875f, 2.875f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> payload(8, c.byte);
    std::vector<uint8_t> bytes = vdifFrame(layoutOf(1, c.nbit), payload);
    MemoryStream s(bytes, c.name);
    ASSERT_NE(s.get(), nullptr);
    std::vector<float> out(c.ch0.size());
    float* data[1] = {out.data()};
    EXPECT_EQ(s->decode(s.get(), (int32_t)out.size(), data), (int32_t)out.size());
    EXPECT_EQ(out, c.ch0);
  }
}

TEST(Vdif, BlankedStepsGiveZerosAndAreNotCounted) {
  Recording r = vdifRecording(2, 64, 1, 2, 5);
  MemoryStream s(r.bytes, "VDIF_64-8-1-2");
  ASSERT_NE(s.get(), nullptr);
  std::vector<float> out(16, 7.0f);
  float* data[1] = {out.data()};
  s->validend[0] = 0;
  EXPECT_EQ(s->decode(s.get(), 16, data), 0);
  EXPECT_EQ(out, std::vector<float>(16, 0.0f));
  s->validend[0] = 2;  // bytes 0 and 1 valid
  s->readpos = 0;
  EXPECT_EQ(s->decode(s.get(), 16, data), 8);
  EXPECT_EQ(out[7], r.levels[0][7]);
  EXPECT_EQ(out[8], 0.0f);
}

TEST(Vdif, TimesAndValidation) {
  // Frames 0, 1, 2 of second 86400 * 3 + 5 after epoch 0; frame 3 claims a later second.
  std::vector<uint8_t> bytes;
  for (int k = 0; k < 5; ++k) {
    VdifFrame f;
    f.epoch = 0;
    f.seconds = 86400 * 3 + 5 + (k == 3 ? 1 : 0);
    f.number = (uint32_t)k;
    append(bytes, vdifFrame(f, std::vector<uint8_t>(1000, 0x55)));
  }
  MemoryStream s(bytes, "VDIF_1000-8-1-2");
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(s->mjd, 51547);
  EXPECT_EQ(s->sec, 5);
  EXPECT_EQ(s->ns, 0);
  EXPECT_DOUBLE_EQ(s->framens, 1e6);
  ASSERT_EQ(advance_frame(s.get()), 0);
  int32_t mjd = 0, sec = 0;
  double ns = 0;
  EXPECT_EQ(s->get_time(s.get(), &mjd, &sec, &ns), 0);
  EXPECT_EQ(mjd, 51547);
  EXPECT_EQ(sec, 5);
  EXPECT_DOUBLE_EQ(ns, 1e6);
  ASSERT_EQ(advance_frame(s.get()), 0);
  std::string out = stdoutOf([&] { EXPECT_EQ(advance_frame(s.get()), -2); });
  EXPECT_EQ(out, "VDIF validate[3]: 51547 6 3000000.000000 : 51547 5 3000000\n");
  EXPECT_EQ(s->badframes, 1);
  EXPECT_EQ(s->failrun, 1);
  EXPECT_EQ(vdif_epoch_mjd(0), 51544);
  EXPECT_EQ(vdif_epoch_mjd(1), 51726);
  EXPECT_EQ(vdif_epoch_mjd(63), 63048);
  EXPECT_EQ(vdif_epoch_mjd(64), -1);
}

// A frame marked invalid is decoded as blanks, and the frames after it as data.
TEST(Vdif, InvalidFrameIsBlankedAndDecodingGoesOn) {
  Recording r = vdifRecording(5, 1000, 1, 2, 3);
  putLE32(r.bytes, 1032 + 0, readLE32(r.bytes, 1032) | 1u << 31);  // frame 1
  MemoryStream s(r.bytes, "VDIF_1000-8-1-2");
  ASSERT_NE(s.get(), nullptr);
  Decoded got = decodeInChunks(s.get(), 1, 4 * 4000, 4, 3);
  EXPECT_EQ(got.last >= 0, true);
  EXPECT_EQ(got.good, 3 * 4000);
  std::fill(r.levels[0].begin() + 4000, r.levels[0].begin() + 8000, 0.0f);
  r.levels[0].resize(4 * 4000);
  expectSamples(got, r.levels);
  EXPECT_EQ(s->badframes, 1);
}

TEST(Vdif, LegacyHeadersAndPayloadSizeFromTheHeader) {
  std::vector<uint8_t> bytes;
  for (int k = 0; k < 3; ++k) {
    VdifFrame f;
    f.legacy = true;
    f.number = (uint32_t)k;
    append(bytes, vdifFrame(f, std::vector<uint8_t>(800, 0x1B)));
  }
  std::string err;
  {
    err = stderrOf([&] {
      MemoryStream s(bytes, "VDIF_1000-8-1-2");
      ASSERT_NE(s.get(), nullptr);
      EXPECT_EQ(s->formatcode, 4);
      EXPECT_STREQ(s->formatname, "VDIFL-8-1-2");
      EXPECT_EQ(s->payloadoffset, 16);
      EXPECT_EQ(s->payloadsize, 800);
      EXPECT_EQ(s->framesize, 816);
      EXPECT_EQ(s->samplesperframe, 3200);
      // The frame time follows the payload the header gives.
      EXPECT_DOUBLE_EQ(s->framens, 800000.0);
      Decoded got = decodeInChunks(s.get(), 1, 6400, 4, 9);
      EXPECT_EQ(got.good, 6400);
      EXPECT_EQ(got.ch[0][6399], ref::offset2(0));
    });
  }
  EXPECT_EQ(err,
            "VDIF Warning: Changing frameheadersize from 32 to 16\n"
            "VDIF Warning: Changing databytesperpacket from 1000 to 800\n");

  // No payload size in the name: the header gives it without a warning.
  err = stderrOf([&] {
    MemoryStream s(bytes, "VDIF_0-8-1-2");
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(s->payloadsize, 800);
    EXPECT_EQ(s->samplerate, 4000000);
  });
  EXPECT_EQ(err, "VDIF Warning: Changing frameheadersize from 32 to 16\n");
}

VdifFrame lengthOf(int64_t bytes) {
  VdifFrame f;
  f.lengthBytes = bytes;
  return f;
}

TEST(Vdif, TruncatedOrBrokenRecordingsAreRefused) {
  std::vector<uint8_t> frame = vdifFrame({}, std::vector<uint8_t>(1000, 0));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"shorter than a header", std::vector<uint8_t>(frame.begin(), frame.begin() + 12)},
      {"shorter than a frame", std::vector<uint8_t>(frame.begin(), frame.begin() + 500)},
      {"length below the header", vdifFrame(lengthOf(24), std::vector<uint8_t>(1000, 0))},
      {"length beyond the data", vdifFrame(lengthOf(8 * 0xFFFFFF), std::vector<uint8_t>(1000, 0))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string err = stderrOf([&] {
      MemoryStream s(c.bytes, "VDIF_0-8-1-2");
      EXPECT_EQ(s.get(), nullptr);
    });
    EXPECT_NE(err.find("init_format"), std::string::npos);
  }
}

TEST(Vdif, DecodeRefusesSampleCountsOutsideWholeSteps) {
  Recording r = vdifRecording(2, 64, 1, 1, 2);
  MemoryStream s(r.bytes, "VDIF_64-8-1-1");
  ASSERT_NE(s.get(), nullptr);
  std::vector<float> out(16);
  float* data[1] = {out.data()};
  EXPECT_EQ(s->decode(s.get(), 4, data), -1);  // eight samples a byte
  EXPECT_EQ(s->decode(s.get(), -8, data), -1);
  EXPECT_EQ(s->decode(s.get(), 8, nullptr), -1);
  EXPECT_EQ(s->decode(s.get(), 0, data), 0);
  EXPECT_EQ(s->decode(s.get(), 16, data), 16);
}

TEST(Vdif, EndOfDataFailsTheCallThatReachesIt) {
  Recording r = vdifRecording(2, 64, 2, 2, 4);
  MemoryStream s(r.bytes, "VDIF_64-8-2-2");
  ASSERT_NE(s.get(), nullptr);
  Decoded got = decodeInChunks(s.get(), 2, 1000, 2, 8, 40);
  EXPECT_EQ(got.last, -1);
  EXPECT_EQ(s->payload, nullptr);
  std::vector<float> out(4);
  float* data[2] = {out.data(), out.data() + 2};
  EXPECT_EQ(s->decode(s.get(), 2, data), -1);
}

TEST(Vdif, DamagedRecordingsFailCleanly) {
  survivesDamage(vdifRecording(6, 1000, 4, 2, 30).bytes, "VDIF_1000-32-4-2", 31);
  survivesDamage(vdifRecording(6, 1000, 2, 8, 32).bytes, "VDIF_0-128-2-8", 33);
}

// VDIFB: bundles of nchan threads of one channel; a bundle is one frame of the stream.

std::vector<uint8_t> bundleRecording(int nchan, int payloadBytes, int firstNumber, int lead, int bundles,
                                     uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> bytes;
  auto thread = [&](uint32_t number, int k) {
    VdifFrame f;
    f.number = number;
    f.thread = (uint32_t)k;
    std::vector<uint8_t> payload((size_t)payloadBytes);
    for (auto& b : payload) b = (uint8_t)rng();
    append(bytes, vdifFrame(f, payload));
  };
  // The recording may begin with the last `lead` threads of an earlier bundle.
  for (int k = 0; k < lead; ++k) thread((uint32_t)firstNumber - 1, nchan - lead + k);
  for (int b = 0; b < bundles; ++b)
    for (int k = 0; k < nchan; ++k) thread((uint32_t)(firstNumber + b), k);
  return bytes;
}

TEST(Vdifb, BundleStartSizesAndInterleavingCopy) {
  const int nchan = 4, payloadBytes = 200, F = 232;
  std::vector<uint8_t> bytes = bundleRecording(nchan, payloadBytes, 6, 2, 3, 21);
  std::string out = stdoutOf([&] {
    MemoryStream s(bytes, "VDIFB_200-8-4-2");
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(s->firstframeoffset, 2 * F);
    EXPECT_EQ(s->formatcode, 8);
    EXPECT_EQ(s->payloadsize, nchan * payloadBytes);
    EXPECT_EQ(s->framesize, nchan * F);
    EXPECT_EQ(s->samplesperframe, 800);  // per channel: a thread's 200 bytes of 2-bit samples
    std::vector<uint8_t> got(64);
    EXPECT_EQ(s->copy_payload(s.get(), got.data(), 8, 64), 64);
    const uint8_t* bundle = bytes.data() + 2 * F;
    for (int j = 0; j < 16; ++j)
      for (int k = 0; k < nchan; ++k) EXPECT_EQ(got[j * nchan + k], bundle[k * F + 32 + 2 + j]) << j << " " << k;
    // The copy stops at the end of a thread's payload.
    EXPECT_EQ(s->copy_payload(s.get(), got.data(), 4 * 190, 64), 40);
    EXPECT_EQ(advance_frame(s.get()), 0);
  });
  EXPECT_EQ(out, "");  // good bundles pass without a trace
}

// A bundle with a thread of another frame number is lost: the stream goes on with the next
// whole bundle and decodes a blank one in its place. validate says what is wrong with such a
// bundle.
TEST(Vdifb, BundlesWithThreadsOfDifferentFramesAreLost) {
  std::vector<uint8_t> bytes = bundleRecording(4, 200, 6, 0, 4, 22);
  putLE32(bytes, 4 * 232 + 2 * 232 + 4, 99);  // thread 2 of the second bundle
  MemoryStream s(bytes, "VDIFB_200-8-4-2");
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(advance_frame(s.get()), -2);
  EXPECT_EQ(s->skippedbytes, 4 * 232);
  EXPECT_EQ(s->lostframes, 1);
  EXPECT_EQ(advance_frame(s.get()), 0);
  EXPECT_EQ(s->framenum, 2);

  putLE32(s->window, (size_t)(s->frame - s->window) + 2 * 232 + 4, 99);
  std::string out = stdoutOf([&] { EXPECT_EQ(s->validate(s.get()), 0); });
  EXPECT_EQ(out, "N=8,8\tN=8,99\t---\nVDIFB validate[2]: subframe nums invalid\n");
}

TEST(Vdifb, MoreThanOneChannelPerThreadIsRefused) {
  std::vector<uint8_t> bytes;
  for (int k = 0; k < 4; ++k) {
    VdifFrame f;
    f.log2chan = 1;
    f.thread = (uint32_t)k;
    append(bytes, vdifFrame(f, std::vector<uint8_t>(200, 0)));
  }
  std::string err = stderrOf([&] { EXPECT_EQ(MemoryStream(bytes, "VDIFB_200-8-4-2").get(), nullptr); });
  EXPECT_NE(err.find("VDIFB ERROR: Channel per thread != 1\n"), std::string::npos);
}

// Channel k is the one channel of thread k, wherever its frame lies in the bundle: four 2-bit
// samples a byte, lowest pair first. A later validstart blanks the bytes before it in every thread.
TEST(Vdifb, EachChannelFromItsOwnThread) {
  onEveryPath([&] {
    const int F = 232;
    std::vector<uint8_t> bytes = bundleRecording(4, 200, 1, 0, 4, 23);
    // The threads of the second bundle come in the order 2, 0, 3, 1.
    std::vector<uint8_t> second(bytes.begin() + 4 * F, bytes.begin() + 8 * F);
    const int order[4] = {2, 0, 3, 1};
    for (int k = 0; k < 4; ++k) std::copy_n(second.begin() + order[k] * F, F, bytes.begin() + 4 * F + k * F);
    MemoryStream s(bytes, "VDIFB_200-8-4-2");
    ASSERT_NE(s.get(), nullptr);
    std::vector<std::vector<float>> want(4);
    for (int b = 0; b < 3; ++b)
      for (int c = 0; c < 4; ++c) {
        const std::vector<uint8_t>& src = b == 1 ? second : bytes;
        const uint8_t* p = src.data() + (b == 1 ? 0 : b * 4 * F) + c * F + 32;
        for (int i = 0; i < 200; ++i)
          for (int j = 0; j < 4; ++j) want[c].push_back(ref::offset2((p[i] >> (2 * j)) & 3));
      }
    Decoded got = decodeInChunks(s.get(), 4, 3 * 800, 4, 24, 50);
    EXPECT_EQ(got.good, 3 * 800);
    expectSamples(got, want);
    EXPECT_EQ(s->badframes, 0);

    s->readpos = 0;
    s->validstart[0] = 2;
    std::vector<float> out(4 * 16);
    float* data[4] = {&out[0], &out[16], &out[32], &out[48]};
    EXPECT_EQ(s->decode(s.get(), 16, data), 8);
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(out[16 * c + 7], 0.0f);
      EXPECT_NE(out[16 * c + 8], 0.0f);
    }
  });
}

TEST(Vdifb, DamagedRecordingsFailCleanly) {
  survivesDamage(bundleRecording(4, 200, 6, 2, 6, 34), "VDIFB_200-8-4-2", 35);
}

}  // namespace

}  // namespace formats_vdif_test
