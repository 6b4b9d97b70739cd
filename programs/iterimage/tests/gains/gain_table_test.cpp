// The gain table: its header and records byte by byte against a reader of its own, arrays a record does not
// carry, and the antennas the header cannot hold or does not list.
#include <cmath>

#include <selfcal/GenSelfCal.h>
#include <zid/AUVXAntenns.h>

#include "gains/ZorFFYTNFile.h"
#include "iterimage_test_util.h"

namespace gains_gain_table_test {

using namespace itertest;

namespace {

AUVXAntenns antennasOf(std::vector<int> numbers) {
  AUVXAntenns a;
  for (int n : numbers) {
    AUVXTlscItem it{};
    std::snprintf(it.name, sizeof(it.name), "ANT-%d-ABCDEFGHIJ", n);
    it.number = n;
    a.Add(it);
  }
  return a;
}

// A solved interval of three antennas, one time point and four frequency points: terms 0 and 2 only.
struct Solved : GenSelfCal {
  explicit Solved(int base) {
    nAnt = 3;
    nTimes = 1;
    nFreqs = 4;
    times.GrowBy(1);
    freqs.GrowBy(4);
    for (int m = 0; m < 4; ++m) freqs(m) = m;
    fEnd = 3;
    Init();
    for (int r = 0; r < params.count(); ++r) params(r) = base + 0.25 * r;
  }
};

template <class T>
T at(const std::string& b, size_t off) {
  T v;
  std::memcpy(&v, b.data() + off, sizeof(T));
  return v;
}

TEST(GainTable, RecordsOfThreeAntennasByteByByte) {
  TempDir dir;
  const std::string path = dir.path("P_ynt.dat");
  {
    ZorFFYTNFile f(path.c_str(), 1);
    ASSERT_TRUE(f.IsGood());
    ZorFFYTNHeader h = ZorFFYTNFile::MakeHeader(antennasOf({2, 5, 7}));
    ASSERT_EQ(f.WriteHeader(h), 1);
    ASSERT_EQ(f.SeekRecord(0), 1);
    AArray<int> ants;
    for (int a : {7, 2, 5}) ants.Add(a);
    for (int r = 0; r < 3; ++r) {
      Solved s(r);
      ASSERT_EQ(f.Write(s, ZorFFYTNRecordHead{(int16_t)(10 + r), {}, 100.0 * r, 100.0 * r + 60}, ants), 1);
    }
    h.records = 3;
    h.mask = f.Mask();
    ASSERT_EQ(f.WriteHeader(h), 1);
    EXPECT_EQ(f.Mask(), 0b0001011) << "mean gain, constant and frequency terms";
  }
  EXPECT_EQ(ZorFFYTNFile::RecordSize(3), 192);
  const std::string b = bytesOf(path);
  ASSERT_EQ(b.size(), 1068u + 3 * 192);
  // The reader of the test: offsets as the table's layout gives them.
  EXPECT_EQ(at<int32_t>(b, 0), 3);
  EXPECT_EQ(at<int8_t>(b, 4 + 1), 5);
  EXPECT_STREQ(b.data() + 36 + 32 * 2, "ANT-7-ABCDEFGHIJ");
  EXPECT_EQ(at<int32_t>(b, 1060), 3);
  EXPECT_EQ(at<int32_t>(b, 1064), 0b0001011) << "bit 2 clear: no record carried the time term";
  for (int r = 0; r < 3; ++r) {
    const size_t rec = 1068 + 192 * (size_t)r;
    if (r == 2) { EXPECT_EQ(rec, 1452u); }
    EXPECT_EQ(at<int16_t>(b, rec), 10 + r);
    EXPECT_EQ(at<double>(b, rec + 8), 100.0 * r);
    EXPECT_EQ(at<double>(b, rec + 16), 100.0 * r + 60);
    Solved s(r);
    AArray<std::complex<float>> g0, gf;
    s.GetG0(g0);
    s.GetGf(gf);
    const int solverOrder[3] = {1, 2, 0};  // header antennas 2 5 7 are entries 1 2 0 of the solution's list
    for (int a = 0; a < 3; ++a) {
      const int k = solverOrder[a];
      EXPECT_EQ(at<float>(b, rec + 24 + 24 * 1 + 8 * a), g0(k).real()) << r << " " << a;
      EXPECT_EQ(at<float>(b, rec + 24 + 24 * 1 + 8 * a + 4), g0(k).imag());
      EXPECT_EQ(at<float>(b, rec + 24 + 24 * 3 + 8 * a), gf(k).real());
      for (int arr : {2, 4, 5, 6}) {
        EXPECT_TRUE(std::isnan(at<float>(b, rec + 24 + 24 * arr + 8 * a))) << "array " << arr;
        EXPECT_TRUE(std::isnan(at<float>(b, rec + 24 + 24 * arr + 8 * a + 4)));
      }
    }
  }
  ZorFFYTNFile back(path.c_str(), 0);
  ASSERT_TRUE(back.IsGood());
  EXPECT_EQ(back.Header().records, 3);
  EXPECT_STREQ(back.Header().names[1], "ANT-5-ABCDEFGHIJ");
  ASSERT_EQ(back.SeekRecord(2), 1);
  EXPECT_EQ(back.Tell(), 1452);
  back.Close();

  // Records 1 and 2 scaled (an amplitude solution set brought to a mean gain of 1): every gain value times the
  // factor, the NaNs of the terms not solved kept, the heads and record 0 as they were.
  {
    ZorFFYTNFile f(path.c_str(), 0);
    ASSERT_EQ(f.ScaleRecords(1, 2, 0.5), 1);
    EXPECT_EQ(f.Tell(), 1068 + 3 * 192);
  }
  const std::string scaled = bytesOf(path);
  ASSERT_EQ(scaled.size(), b.size());
  for (size_t i = 0; i < b.size(); i += 4) {
    const size_t inRecord = i < 1068 ? 0 : (i - 1068) % 192;
    const bool value = i >= 1068 + 192 && inRecord >= 24;
    const float was = at<float>(b, i), now = at<float>(scaled, i);
    if (!value) { EXPECT_EQ(scaled.compare(i, 4, b, i, 4), 0) << "byte " << i; }
    else if (std::isnan(was)) EXPECT_TRUE(std::isnan(now)) << "byte " << i;
    else EXPECT_EQ(now, was * 0.5f) << "byte " << i;
  }
}

TEST(GainTable, AntennasTheHeaderCannotHoldOrDoesNotList) {
  std::vector<int> many;
  for (int n = 40; n >= 1; --n) many.push_back(n);  // 40 antennas, descending
  const ZorFFYTNHeader h = ZorFFYTNFile::MakeHeader(antennasOf(many));
  EXPECT_EQ(h.count, 32) << "the first 32 in the table's order";
  EXPECT_EQ(h.numbers[0], 40);
  EXPECT_EQ(h.numbers[31], 9);
  for (const auto& name : h.names) EXPECT_LT(std::strlen(name), 32u);

  TempDir dir;
  const std::string path = dir.path("P_ynt.dat");
  ZorFFYTNFile f(path.c_str(), 1);
  ASSERT_EQ(f.WriteHeader(ZorFFYTNFile::MakeHeader(antennasOf({9, 3, 6}))), 1);  // not ascending
  plat::UiScript ui;
  AArray<int> ants;
  for (int a : {3, 4, 6}) ants.Add(a);
  Solved s(1);
  for (int r = 0; r < 2; ++r) ASSERT_EQ(f.Write(s, ZorFFYTNRecordHead{0, {}, 0, 0}, ants), 1);
  ASSERT_EQ(ui.boxCount(), 1);
  EXPECT_EQ(ui.boxes()[0].text.str(), "Error. ZorFFYTNFile::Write");
  EXPECT_EQ(f.Missing(), 2) << "antenna 4 in both records";
  f.Close();
  const std::string b = bytesOf(path);
  AArray<std::complex<float>> g0;
  s.GetG0(g0);
  EXPECT_TRUE(std::isnan(at<float>(b, 1068 + 24 + 24 + 0))) << "antenna 9 has no solution";
  EXPECT_EQ(at<float>(b, 1068 + 24 + 24 + 8), g0(0).real()) << "antenna 3 found in an unsorted header";
  EXPECT_EQ(at<float>(b, 1068 + 24 + 24 + 16), g0(2).real()) << "antenna 6";
}

}  // namespace

}  // namespace gains_gain_table_test
