// Squeezing: copies without unusable records, and IFs or channels collapsed into one.
#include <gtest/gtest.h>

#include "test_util.h"
#include "zid/ASaveAndSQWork.h"
#include "zid_work_util.h"

namespace zid_zid_squeeze_test {

using namespace zidtest;

namespace {

// An absent keyword gives "-", which a failed comparison prints differently from a keyword that is
// there with an empty value.
std::string keyword(const AUVXTable& t, const char* name) {
  int k = t.FindKeyWord(name);
  return k < 0 ? std::string("-") : std::string((const char*)t.KeyWordValue(k));
}

}  // namespace

// The last argument of SaveAndSQ sets how strict it is: false keeps a record with at least one
// positive weight, true demands that all its weights are positive. A set flag byte drops the
// record either way. The tables must then shrink to what the remaining records still use.
TEST(SaveAndSQ, KeepsRecordsWithUsableValues) {
  TempDir dir;
  std::string in = dir.path("in.zid"), out = dir.path("out.zid");
  // 0: all valid; 1: one positive weight; 2: no positive weight; 3: flag byte set; 4: all valid.
  std::vector<AUVXGroup> recs{rec(0, 1, 1, 2), rec(1, 1, 1, 3), rec(2, 2, 2, 3), rec(3, 1, 1, 4, 1, 1), rec(4, 1, 1, 2)};
  auto values = [](int n, AUVXVisibility& v) {
    markedValues(n, v);
    // Record 1 keeps a single usable value, at position 3, and record 2 has none. Only record 1 is
    // therefore treated differently by the two modes.
    if (n == 1 || n == 2)
      for (int k = 0; k < v.count(); ++k) v.lpArray()[k].weight = k == 3 && n == 1 ? 0.5f : -1.0f;
  };
  auto nx = indexOf(recs, 0.5);
  auto an = antennaTable({1, 2, 3, 4});
  auto su = sourceTable({1, 2});
  ASSERT_EQ(writeRecords(in, Shape{2, 2, 3, 0}, recs, values, {nx.get(), an.get(), su.get()}), 1);

  struct Case {
    bool all;
    std::vector<int> kept;
    std::vector<int> antennas;
  };
  // Antenna 4 occurs only in the flagged record 3 and goes in both modes. Antenna 3 stays only
  // through record 1, so it goes as well when all values must be valid. Source 2 belongs to record
  // 2 alone, which leaves one source row each time.
  const Case cases[] = {{false, {0, 1, 4}, {1, 2, 3}}, {true, {0, 4}, {1, 2}}};
  for (const Case& c : cases) {
    ASSERT_EQ(SaveAndSQ(in.c_str(), out.c_str(), nullptr, c.all), 1);
    auto got = readRecords(out);
    ASSERT_EQ(got.size(), c.kept.size()) << c.all;
    // The records were built with their number as the time, so the time tells which ones survived
    // and in what order.
    for (size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k].g.uvTime(), (double)c.kept[k]);
    auto antennas = tableOf(out, "AN");
    std::vector<int> numbers;
    for (int r = 0; r < antennas->rows(); ++r) numbers.push_back((int)antennas->Number(r, 2, 0));
    EXPECT_EQ(numbers, c.antennas);
    EXPECT_EQ(tableOf(out, "SU")->rows(), 1);
    EXPECT_EQ(tableOf(out, "NX")->rows(), 1);
  }
  // The exact set of names also shows that no temporary file is left behind.
  EXPECT_EQ(filesIn(dir.dir()), (std::set<std::string>{"in.zid", "out.zid"}));

  // With input and output the same, the file must be read in full before it is replaced. Five
  // records shrink to the two that are wholly valid, 0 and 4.
  ASSERT_EQ(SaveAndSQ(in.c_str(), in.c_str(), nullptr, true), 1) << "in place";
  EXPECT_EQ(readRecords(in).size(), 2u);
  EXPECT_EQ(SaveAndSQ(dir.path("missing.zid").c_str(), out.c_str(), nullptr, true), 0);
  EXPECT_EQ(SaveAndSQ(in.c_str(), dir.path("no/such/out.zid").c_str(), nullptr, true), 0);
}

TEST(SQFromIF, MeanOfTheValidValuesOfAllIFs) {
  TempDir dir;
  std::string in = dir.path("in.zid"), out = dir.path("out.zid");
  std::vector<AUVXGroup> recs{rec(0, 1, 1, 2), rec(1, 1, 1, 2, 1, 1)};
  // The invalid IFs carry 9s that would spoil a careless mean: channel 0 would give (1 + 3 + 9 +
  // 9) / 4 = 5.5 instead of (1 + 3) / 2 = 2. Weights of both -1 and 0 count as invalid.
  auto values = [](int, AUVXVisibility& v) {
    for (int c = 0; c < 3; ++c) {
      v(c, 0, 0) = AUVXComplex(1, 0, 1);
      v(c, 1, 0) = AUVXComplex(3, 0, 1);
      v(c, 2, 0) = AUVXComplex(9, 9, -1);
      v(c, 3, 0) = AUVXComplex(9, 9, 0);
    }
    v(1, 1, 0).weight = -1;  // channel 1: only IF 0
    for (int i = 0; i < 4; ++i) v(2, i, 0).weight = 0;  // channel 2: nothing valid
  };
  auto fq = freqTable(4, 3);
  ASSERT_EQ(writeRecords(in, Shape{1, 4, 3, 0}, recs, values, {fq.get()}), 1);
  int cancel = 1;
  ASSERT_EQ(SQFromIF(in.c_str(), out.c_str(), nullptr, &cancel), 1) << "the flag is cleared at the start";
  auto got = readRecords(out);
  ASSERT_EQ(got.size(), 1u) << "the flagged record is dropped";
  ASSERT_EQ(got[0].v.size(), 3u);
  // The weight is averaged too, so two weights of 1 give 1 and not 2. Where nothing is valid, as
  // in channel 2, the result is all zero rather than a division by zero.
  EXPECT_TRUE(sameValue(got[0].v[0], AUVXComplex(2, 0, 1)));
  EXPECT_TRUE(sameValue(got[0].v[1], AUVXComplex(1, 0, 1)));
  EXPECT_TRUE(sameValue(got[0].v[2], AUVXComplex(0, 0, 0)));
  auto t = tableOf(out, "FQ");
  // Columns 1 to 4 hold one element per IF, so their repeat count has to fall from 4 to 1 along
  // with the data.
  for (int c = 1; c < 5; ++c) EXPECT_EQ(t->ParseFormat(c).repeat, 1) << c;
  EXPECT_EQ(t->Number(0, 2, 0), 1e5);
  EXPECT_EQ(keyword(*t, "NO_IF"), "1");

  std::string one = dir.path("one.zid");
  ASSERT_EQ(writeRecords(one, Shape{1, 1, 3, 0}, recs, markedValues, {}), 1);
  // One IF leaves nothing to collapse, and the call answers 0. The cancel pointer may be null.
  EXPECT_EQ(SQFromIF(one.c_str(), dir.path("x.zid").c_str(), nullptr, nullptr), 0);
}

TEST(SQFromChannel, MeanOfTheValidValuesOfAllChannels) {
  TempDir dir;
  std::string in = dir.path("in.zid"), out = dir.path("out.zid");
  std::vector<AUVXGroup> recs{rec(0, 1, 1, 2)};
  auto fq = freqTable(2, 4);
  ASSERT_EQ(writeRecords(in, Shape{2, 2, 4, 0}, recs, markedValues, {fq.get()}), 1);
  ASSERT_EQ(SQFromChannel(in.c_str(), out.c_str(), nullptr, nullptr), 1);
  AUVXFile f;
  ASSERT_EQ(f.Open(out.c_str(), 0), 1);
  EXPECT_EQ(f.channels(), 1);
  EXPECT_EQ(f.IFs(), 2);
  auto got = readRecords(out);
  ASSERT_EQ(got[0].v.size(), 4u);
  // The mean of channels 0 to 3 is (0 + 1 + 2 + 3) / 4 = 1.5; the marks add 0.1 for Stokes 1 and
  // 100 for IF 1. Stokes runs fastest in the output, so IF 1 begins at index 2.
  EXPECT_FLOAT_EQ(got[0].v[1].re, 1.5f + 0.1f);           // IF 0, Stokes 1
  EXPECT_FLOAT_EQ(got[0].v[2].re, 100 + 1.5f);            // IF 1, Stokes 0
  EXPECT_EQ(got[0].v[3].weight, 2.0f);
  auto t = tableOf(out, "FQ");
  EXPECT_EQ(t->Number(0, 1, 1), 1e6) << "IF frequencies stay";
  // The one channel left spans the whole IF, so columns 2 and 3 now agree.
  EXPECT_EQ(t->Number(0, 2, 1), 8e5);
  EXPECT_EQ(t->Number(0, 3, 1), 8e5);

  std::string one = dir.path("one.zid");
  ASSERT_EQ(writeRecords(one, Shape{2, 2, 1, 0}, recs, markedValues, {}), 1);
  EXPECT_EQ(SQFromChannel(one.c_str(), dir.path("x.zid").c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(filesIn(dir.dir()), (std::set<std::string>{"in.zid", "out.zid", "one.zid"})) << "nothing written";
}

}  // namespace zid_zid_squeeze_test
