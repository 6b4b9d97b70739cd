// "ENTROMAP.env": the field layout, the round trip, and a cut or spoilt file keeping the defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "EntromapSettings.h"
#include "foundation/AMemFile.h"

namespace settings_test {

namespace {

// The values for sigmaE, meIterations and tau (0.002, 321, 3.0) differ from the defaults that
// DefaultsNameNoDrive checks (0.001, 50, 0.1), so a test can tell a field that was read from one
// left alone.
EntromapSettings sample() {
  EntromapSettings s = EntromapSettings::Defaults();
  s.zidPath = "/data/two.zid";
  s.mapFolder = "/data/work/";
  s.logPath = "/data/run.log";
  s.sigmaE = 0.002;
  s.meIterations = 321;
  s.constant = -2.5;
  s.cleanIterations = 77;
  s.tau = 3.0;
  s.gain = 0.05;
  s.params.mapNX = 256;
  s.params.mapNY = 128;
  s.flux = 1.75;
  return s;
}

// The check is an EXPECT because gtest's ASSERT macros need a function returning void; after a
// failed Store the bytes written so far still go back to the caller.
std::string stored(const EntromapSettings& s) {
  AMemFile f;
  EXPECT_EQ(s.Store(f), 1);
  return f.bytes();
}

// Copies the bytes out instead of casting the pointer, since fields are packed: the double at 780
// is not on a multiple of 8. There is no range check, so b must hold off + sizeof(T) bytes.
template <class T>
T at(const std::string& b, size_t off) {
  T v;
  std::memcpy(&v, b.data() + off, sizeof v);
  return v;
}

TEST(EntromapSettings, FieldsAtTheirOffsetsAndRoundTrip) {
  const EntromapSettings s = sample();
  const std::string b = stored(s);
  // Three paths of 256 bytes end at 768, the numbers at 808, the 348 bytes of params at 1156, and
  // the flux adds 8 to make 1164.
  ASSERT_EQ(b.size(), 1164u);
  EXPECT_STREQ(b.data(), "/data/two.zid");
  EXPECT_STREQ(b.data() + 256, "/data/work/");
  EXPECT_STREQ(b.data() + 512, "/data/run.log");
  EXPECT_EQ(b[256 - 1], '\0');
  EXPECT_EQ(at<double>(b, 768), 0.002);
  EXPECT_EQ(at<int32_t>(b, 776), 321);
  EXPECT_EQ(at<double>(b, 780), -2.5);
  EXPECT_EQ(at<int32_t>(b, 788), 77);
  EXPECT_EQ(at<double>(b, 792), 3.0);
  EXPECT_EQ(at<double>(b, 800), 0.05);
  AMemFile params;
  ASSERT_EQ(s.params.Store(params), 1);
  // Checks only the place and length of the block; its inner layout is taken from params.Store
  // itself.
  EXPECT_EQ(b.substr(808, 348), params.bytes());
  EXPECT_EQ(at<double>(b, 1156), 1.75);

  AMemFile in(b);
  EntromapSettings r = EntromapSettings::Defaults();
  ASSERT_EQ(r.Load(in), 1);
  // Storing again and comparing bytes covers every stored field at once, params included.
  EXPECT_EQ(stored(r), b);
}

TEST(EntromapSettings, CutOrSpoiltFileKeepsTheRest) {
  const EntromapSettings d = EntromapSettings::Defaults();
  const std::string full = stored(sample());
  struct Cut {
    size_t size;
    int paths;    // path fields read
    int numbers;  // numbers read
  };
  // A field counts only when all its bytes are there: at 790 the int at 788 has two of its four,
  // so three numbers are read, while 792 completes it and gives four. At 1155 params lacks one
  // byte and mapNX keeps its default.
  for (const Cut c : {Cut{0, 0, 0}, Cut{255, 0, 0}, Cut{256, 1, 0}, Cut{768, 3, 0}, Cut{776, 3, 1}, Cut{790, 3, 3}, Cut{792, 3, 4},
                      Cut{808, 3, 6}, Cut{1155, 3, 6}}) {
    AMemFile in(full.substr(0, c.size));
    EntromapSettings r = EntromapSettings::Defaults();
    EXPECT_EQ(r.Load(in), 0) << c.size;
    EXPECT_EQ(r.zidPath, c.paths >= 1 ? CString("/data/two.zid") : d.zidPath) << c.size;
    EXPECT_EQ(r.logPath, c.paths >= 3 ? CString("/data/run.log") : d.logPath) << c.size;
    EXPECT_EQ(r.sigmaE, c.numbers >= 1 ? 0.002 : d.sigmaE) << c.size;
    EXPECT_EQ(r.cleanIterations, c.numbers >= 4 ? 77 : d.cleanIterations) << c.size;
    EXPECT_EQ(r.gain, c.numbers >= 6 ? 0.05 : d.gain) << c.size;
    EXPECT_EQ(r.params.mapNX, d.params.mapNX) << c.size;
  }
  // A file of the earlier 1156 bytes, without the flux: read whole, the flux left at 0 (the CLEAN's).
  {
    AMemFile in(full.substr(0, 1156));
    EntromapSettings r = EntromapSettings::Defaults();
    EXPECT_EQ(r.Load(in), 1);
    EXPECT_EQ(r.params.mapNX, 256);
    EXPECT_EQ(r.flux, 0.0);
  }
  // Numbers the dialog would refuse, and a path field with no terminating zero.
  std::string bad = full;
  std::memset(&bad[0], 'a', 256);
  const double sigma = 5, nan = std::nan(""), gain = 2;
  const int32_t iter = 0;
  std::memcpy(&bad[768], &sigma, 8);
  std::memcpy(&bad[776], &iter, 4);
  std::memcpy(&bad[792], &nan, 8);
  std::memcpy(&bad[800], &gain, 8);
  const double flux = -1;
  std::memcpy(&bad[1156], &flux, 8);
  AMemFile in(bad);
  EntromapSettings r = EntromapSettings::Defaults();
  // Refused values do not fail the load: each falls back alone, and the good cleanIterations
  // between them is still taken.
  EXPECT_EQ(r.Load(in), 1);
  // With all 256 bytes filled, the last gives way to the terminator, leaving 255 characters.
  EXPECT_EQ(r.zidPath.GetLength(), 255);
  EXPECT_EQ(r.sigmaE, d.sigmaE);
  EXPECT_EQ(r.meIterations, d.meIterations);
  EXPECT_EQ(r.tau, d.tau);
  EXPECT_EQ(r.gain, d.gain);
  EXPECT_EQ(r.cleanIterations, 77);
  EXPECT_EQ(r.flux, 0.0);
}

TEST(EntromapSettings, DefaultsNameNoDrive) {
  const EntromapSettings d = EntromapSettings::Defaults();
  EXPECT_TRUE(d.zidPath.IsEmpty());
  // File names are appended to the folder without a separator, so it must end in a slash.
  EXPECT_EQ(d.mapFolder.Right(1), CString("/"));
  EXPECT_EQ(d.logPath, d.mapFolder + "MME.log");
  EXPECT_EQ(d.sigmaE, 0.001);
  EXPECT_EQ(d.meIterations, 50);
  EXPECT_EQ(d.tau, 0.1);
}

}  // namespace

}  // namespace settings_test
