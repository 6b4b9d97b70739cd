// The ZID-to-ZID transform: copies, dropped and changed records, rebuilt and trimmed tables,
// cancel, refusal and failed writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include <platcore/files.h>

#include "progress_spy.h"
#include "test_util.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXMinMax.h"
#include "zid/AUVXVisibility.h"
#include "zid/AWork2ZID.h"
#include "zid/TMnMx.h"
#include "zid/ZIDTransform.h"
#include "zid_work_util.h"

namespace zid_zid_work2zid_test {

using namespace zidtest;

namespace {

// Runs the transform from one ZID file to another and compares input and output by bytes or by
// values. The fixture writes six records and tables with surplus or stale rows; its run helper
// opens both files, calls Run and then Close and returns both results. The subclasses change
// single steps of the run: Working keeps, drops or alters a record, Init can refuse, and
// ChangeHeader gives the output another shape. The last tests leave files aside and compare the
// one-pass range and flag functions with simpler checks.
const Shape kShape{2, 2, 3, 0};
const double kObsDate = makeHeader(kShape).info.obsDate;

std::vector<AUVXGroup> records() {
  // Antenna 4 occurs with source 2 alone, so dropping source 2 must also remove antenna 4 from the
  // trimmed table.
  return {rec(0, 1, 1, 2), rec(0, 1, 1, 3), rec(10, 2, 2, 3), rec(10, 2, 3, 4), rec(20, 1, 1, 2), rec(20, 1, 1, 3)};
}

bool sameRows(const AUVXTable& a, const AUVXTable& b) {
  // Row count and row size are compared first, so memcmp reads the same number of bytes from both;
  // column descriptions are not compared.
  return a.rows() == b.rows() && a.rowSize() == b.rowSize() &&
         std::memcmp(a.data(), b.data(), (size_t)a.rows() * a.rowSize()) == 0;
}

std::vector<int> numbersOf(const AUVXTable& t, int column) {
  std::vector<int> out;
  for (int r = 0; r < t.rows(); ++r) out.push_back((int)t.Number(r, column, 0));
  return out;
}

struct Work2ZIDFile : ::testing::Test {
  // dir stands first because in and out are initialised from it, and members are initialised in
  // order of declaration.
  TempDir dir;
  std::string in = dir.path("in.zid"), out = dir.path("out.zid");
  std::vector<AUVXGroup> recs = records();

  void SetUp() override {
    auto nx = indexOf(recs, kObsDate);
    auto bl = baselinesOf({recs[0]});  // stale: the output rebuilds it
    // Antennas 5 and 6, source 3 and the CL rows for sources 0 and 3 have no records, so the
    // output must lose them; XX has to come through unchanged.
    auto an = antennaTable({1, 2, 3, 4, 5, 6});
    auto su = sourceTable({1, 2, 3});
    std::unique_ptr<AUVXTable> cl(sampleTable("CL", 4));  // SOURCE ID 0..3
    auto xx = makeTable("XX", {{"VALUE", "", "1E"}}, 3);
    for (int r = 0; r < 3; ++r) xx->SetNumber(r, 0, 0, r + 0.5);
    ASSERT_EQ(writeRecords(in, kShape, recs, markedValues, {nx.get(), bl.get(), an.get(), su.get(), cl.get(), xx.get()}), 1);
  }

  // Runs the transform built on the opened files; the result of Run and of closing the output.
  template <class Work, class... Args>
  std::pair<int, int> run(Args&&... args) {
    AUVXFile fin, fout;
    EXPECT_EQ(fin.Open(in.c_str(), 0), 1);
    EXPECT_EQ(fout.Open(out.c_str(), 1), 1);
    Work w(&fin, &fout, std::forward<Args>(args)...);
    int r = w.Run();
    int c = fout.Close();
    return {r, c};
  }
};

class DropAll : public AWork2ZID {
public:
  using AWork2ZID::AWork2ZID;
  int calls = 0;

protected:
  int Working(AUVXGroup&, AUVXVisibility&, int) override {
    ++calls;
    return 0;
  }
};

// Keeps source 1 with its values negated; raises the cancel flag at a chosen record.
class KeepSource1 : public AWork2ZID {
public:
  KeepSource1(AUVXFile* in, AUVXFile* out, CProgressCtrl* bar, int* cancel, int cancelAt = -1, int refuse = 0)
      : AWork2ZID(in, out, bar, cancel), cancelAt_(cancelAt), refuse_(refuse) {}
  std::vector<int> seen;

protected:
  int Init() override { return !refuse_; }
  int Working(AUVXGroup& g, AUVXVisibility& v, int n) override {
    seen.push_back(n);
    // cancelAt_ is -1 by default and record numbers start at 0, so the pointer is not touched here
    // unless a test asks for a cancel.
    if (n == cancelAt_) *m_pCancel = 1;
    // Values are negated in place before the decision, so a kept record is written with the new
    // values.
    for (int k = 0; k < v.count(); ++k) v.lpArray()[k].re = -v.lpArray()[k].re;
    return g.sourceNo() == 1;
  }

private:
  int cancelAt_, refuse_;
};

}  // namespace

TEST_F(Work2ZIDFile, DefaultCopyIsRecordForRecordWithTablesRebuilt) {
  spy::Bar bar;
  auto [ran, closed] = run<AWork2ZID>(&bar, nullptr);
  ASSERT_EQ(ran, 1);
  ASSERT_EQ(closed, 1);
  EXPECT_EQ(bar.positions().back(), 100);

  auto a = readRecords(in), b = readRecords(out);
  ASSERT_EQ(b.size(), a.size());
  for (size_t n = 0; n < a.size(); ++n) {
    EXPECT_EQ(std::memcmp(&a[n].g, &b[n].g, 26), 0) << n;
    ASSERT_EQ(a[n].v.size(), b[n].v.size());
    EXPECT_EQ(std::memcmp(a[n].v.data(), b[n].v.data(), a[n].v.size() * 12), 0) << n;
  }
  const std::string ib = readAll(in), ob = readAll(out);
  // Records begin at byte 481, so bytes 16 to 480 are the rest of the header; the first 16 bytes
  // are left out of the comparison.
  EXPECT_EQ(ib.substr(16, 465), ob.substr(16, 465)) << "same header, count and ranges";

  EXPECT_EQ(tableCodes(out), (std::vector<std::string>{"NX", "BL", "AN", "SU", "CL", "XX"}));
  EXPECT_TRUE(sameRows(*tableOf(out, "NX"), *indexOf(recs, kObsDate)));
  EXPECT_TRUE(sameRows(*tableOf(out, "BL"), *baselinesOf(recs)));
  EXPECT_EQ(numbersOf(*tableOf(out, "AN"), 2), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(numbersOf(*tableOf(out, "SU"), 0), (std::vector<int>{1, 2})) << "by the source number, not the name";
  EXPECT_EQ(numbersOf(*tableOf(out, "CL"), 0), (std::vector<int>{1, 2}));
  EXPECT_TRUE(sameRows(*tableOf(out, "XX"), *tableOf(in, "XX")));
}

TEST_F(Work2ZIDFile, DroppedAndChangedRecords) {
  {
    // The inner block ends the life of both files before the second part writes out again.
    AUVXFile fin, fout;
    ASSERT_EQ(fin.Open(in.c_str(), 0), 1);
    ASSERT_EQ(fout.Open(out.c_str(), 1), 1);
    DropAll w(&fin, &fout, nullptr, nullptr);
    ASSERT_EQ(w.Run(), 1);
    EXPECT_EQ(w.calls, 6);
    ASSERT_EQ(fout.Close(), 1);
  }
  AUVXFile f;
  ASSERT_EQ(f.Open(out.c_str(), 0), 1);
  AUVXHeader h(f);
  // The unary plus passes a copy of the field, not a reference into the header.
  EXPECT_EQ(+h.count, 0);
  for (int k = 0; k < 7; ++k) EXPECT_TRUE(h.mnmx[k].isEmpty()) << k;
  EXPECT_EQ(tableOf(out, "NX")->rows(), 0);
  EXPECT_EQ(tableOf(out, "BL")->rows(), 0);
  EXPECT_EQ(tableOf(out, "AN")->rows(), 0);
  EXPECT_EQ(tableOf(out, "SU")->rows(), 0);
  EXPECT_EQ(tableOf(out, "CL")->rows(), 0);
  EXPECT_TRUE(sameRows(*tableOf(out, "XX"), *tableOf(in, "XX")));

  int cancel = 0;
  auto [ran, closed] = run<KeepSource1>(nullptr, &cancel);
  ASSERT_EQ(ran, 1);
  ASSERT_EQ(closed, 1);
  auto b = readRecords(out);
  ASSERT_EQ(b.size(), 4u);
  std::vector<AUVXGroup> kept{recs[0], recs[1], recs[4], recs[5]};
  for (size_t n = 0; n < kept.size(); ++n) {
    EXPECT_EQ(std::memcmp(&b[n].g, &kept[n], 26), 0);
    // Output records 2 and 3 are input records 4 and 5, so the first values are 0, -1000, -4000
    // and -5000.
    EXPECT_EQ(b[n].v[0].re, -(float)(1000.0 * (n < 2 ? n : n + 2)));
  }
  AUVXFile g;
  ASSERT_EQ(g.Open(out.c_str(), 0), 1);
  AUVXMinMax mm(g);
  const double reMax = mm.re().max, reMin = mm.re().min, tMax = mm.time().max;
  EXPECT_EQ(reMax, 0.0) << "ranges of the changed values";
  // The smallest value is the last one of record 5: 5000 for the record, 100 for IF 1, 2 for
  // channel 2 and 0.1 for product 1, negated. The largest is the negated 0 of record 0.
  EXPECT_EQ(reMin, -(float)(5000 + 100 + 2 + 0.1));
  EXPECT_EQ(tMax, 20.0);
  EXPECT_TRUE(sameRows(*tableOf(out, "NX"), *indexOf(kept, kObsDate)));
  EXPECT_EQ(numbersOf(*tableOf(out, "AN"), 2), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(numbersOf(*tableOf(out, "SU"), 0), (std::vector<int>{1}));
}

TEST_F(Work2ZIDFile, CancelAndRefusalLeaveAnUnfinishedOutput) {
  struct Case {
    int cancelBefore, cancelAt, refuse;
    size_t calls;
  };
  // Cancelled before the start, no record is worked on. Cancelled inside record 2, that call still
  // finishes, so records 0, 1 and 2 make three calls. Refused by Init, there are none.
  const Case cases[] = {{1, -1, 0, 0}, {0, 2, 0, 3}, {0, -1, 1, 0}};
  for (const Case& c : cases) {
    int cancel = c.cancelBefore;
    AUVXFile fin, fout;
    ASSERT_EQ(fin.Open(in.c_str(), 0), 1);
    ASSERT_EQ(fout.Open(out.c_str(), 1), 1);
    KeepSource1 w(&fin, &fout, nullptr, &cancel, c.cancelAt, c.refuse);
    EXPECT_EQ(w.Run(), 0);
    EXPECT_EQ(w.seen.size(), c.calls);
    EXPECT_EQ(fout.Close(), 0) << "never marked complete";
    AUVXFile f;
    EXPECT_EQ(f.Open(out.c_str(), 0), 0);
  }
}

TEST_F(Work2ZIDFile, WriteAndReadFailuresFailTheRun) {
  // Header and records take 481 + 6 * 170 = 1501 bytes, so a budget of 600 runs out among the
  // records and the two larger ones after them, while the tables are written.
  for (int64_t budget : {600, 4000, 5500}) {
    AUVXFile fin, fout;
    ASSERT_EQ(fin.Open(in.c_str(), 0), 1);
    ASSERT_EQ(fout.Open(out.c_str(), 1), 1);
    plat::setWriteBudget(budget);
    AWork2ZID w(&fin, &fout, nullptr, nullptr);
    int r = w.Run();
    int c = fout.Close();
    // The budget must still be in force during Close. It is lifted before the next file is opened,
    // so that it does not reach into later writes.
    plat::setWriteBudget(-1);
    EXPECT_EQ(r, 0) << budget;
    EXPECT_EQ(c, 0) << budget;
    AUVXFile f;
    EXPECT_EQ(f.Open(out.c_str(), 0), 0) << budget;
  }
  AUVXFile fin, fout;
  ASSERT_EQ(fin.Open(in.c_str(), 0), 1);
  // The input is cut while it is open: 3 * (26 + 144) bytes of records remain, 991 bytes in all
  // with the header, which promised six records.
  std::filesystem::resize_file(in, 481 + 3 * (26 + 12 * 12));
  ASSERT_EQ(fout.Open(out.c_str(), 1), 1);
  AWork2ZID w(&fin, &fout, nullptr, nullptr);
  EXPECT_EQ(w.Run(), 0) << "the input is short";
  EXPECT_EQ(fout.Close(), 0);
}

TEST(AWork2ZID, IndexTimesShiftedOnceByTheTimeOfDay) {
  TempDir dir;
  std::string in = dir.path("in.zid"), out = dir.path("out.zid");
  std::vector<AUVXGroup> recs{rec(100, 1, 1, 2), rec(200, 1, 1, 2)};
  for (double jd : {2451545.5, 2451545.75}) {
    // Reference date 0.5 is midnight, so the index is written without a time of day. With
    // 2451545.75 the observation starts a quarter of a day after midnight, and 21600 s have to be
    // added.
    auto nx = indexOf(recs, 0.5);
    auto nx2 = indexOf(recs, 0.5);
    ASSERT_EQ(writeRecords(in, kShape, recs, markedValues, {nx.get(), nx2.get()},
                           [jd](AUVXHeader& h) { h.info.obsDate = jd; }),
              1);
    AUVXFile fin, fout;
    ASSERT_EQ(fin.Open(in.c_str(), 0), 1);
    ASSERT_EQ(fout.Open(out.c_str(), 1), 1);
    AWork2ZID w(&fin, &fout, nullptr, nullptr);
    ASSERT_EQ(w.Run(), 1);
    ASSERT_EQ(fout.Close(), 1);
    double shift = jd == 2451545.75 ? 21600 : 0;
    AUVXFile f;
    ASSERT_EQ(f.Open(out.c_str(), 0), 1);
    AUVXTableHeader tdir(f);
    ASSERT_EQ(tdir.count(), 2);
    // Both tables carry the same code, so they are reached through their directory offsets. A
    // shift applied twice would show up as 43200 s.
    for (int k = 0; k < 2; ++k) {
      AUVXTable t;
      ASSERT_EQ(f.Seek(tdir(k).offset()), 1);
      ASSERT_EQ(t.Load(*f.GetFile()), 1);
      // Records at 100 and 200 give centre 150 and length 100, stored in days; with the later date
      // the centre is 21750.
      EXPECT_NEAR(t.Number(0, 0) * 86400, 150 + shift, 0.02) << "centre of the run, table " << k;
      EXPECT_NEAR(t.Number(0, 1) * 86400, 100, 0.01);
    }
  }
}

namespace {

// Forms I = (RR + LL) / 2 from the two products of each value.
class ToStokesI : public AWork2ZID_STChange {
public:
  using AWork2ZID_STChange::AWork2ZID_STChange;

protected:
  void ChangeHeader(AUVXHeader& h, AUVXFile* in) override {
    EXPECT_EQ(in, m_pIn);
    h.stokes.nStokes = 1;
    h.stokes.codes[0] = 1;
    h.stokes.codes[1] = 0;
  }
  int Working(AUVXGroup&, AUVXVisibility& v, AUVXVisibility& o, int) override {
    EXPECT_EQ(o.stokes(), 1);
    for (int i = 0; i < v.IFs(); ++i)
      for (int c = 0; c < v.channels(); ++c) {
        AUVXComplex a = v(c, i, 0), b = v(c, i, 1);
        o(c, i, 0) = AUVXComplex((a.re + b.re) / 2, (a.im + b.im) / 2, a.weight + b.weight);
      }
    return 1;
  }
};

}  // namespace

TEST(AWork2ZID_STChange, NewStokesAxisAndSmallestTimeStep) {
  TempDir dir;
  std::string in = dir.path("in.zid"), out = dir.path("out.zid");
  std::vector<AUVXGroup> recs;
  // The steps are 0, 4, 2, 0 and 3; equal times do not count, so the smallest time step is 2.
  for (double t : {0.0, 0.0, 4.0, 6.0, 6.0, 9.0}) recs.push_back(rec(t, 1, 1, 2));
  auto nx = indexOf(recs, kObsDate);
  ASSERT_EQ(writeRecords(in, kShape, recs, markedValues, {nx.get()}), 1);
  AUVXFile fin, fout;
  ASSERT_EQ(fin.Open(in.c_str(), 0), 1);
  ASSERT_EQ(fout.Open(out.c_str(), 1), 1);
  ToStokesI w(&fin, &fout, nullptr, nullptr);
  ASSERT_EQ(w.Run(), 1);
  ASSERT_EQ(fout.Close(), 1);

  AUVXFile f;
  ASSERT_EQ(f.Open(out.c_str(), 0), 1);
  EXPECT_EQ(f.stokes(), 1);
  EXPECT_EQ(f.recSize(), 26 + 12 * 6);
  AUVXHeader h(f);
  const double step = h.minTimeStep;
  const int code = h.stokes.codes[0];
  const double wmax = h.mnmx.weight().max;
  EXPECT_EQ(step, 2.0);
  EXPECT_EQ(code, 1);
  auto b = readRecords(out);
  ASSERT_EQ(b.size(), 6u);
  // The index is IF 1 times three channels plus channel 2, with one product left; the mean of 5102
  // and 5102.1 is 5102.05.
  EXPECT_FLOAT_EQ(b[5].v[1 * 3 + 2].re, (float)(5000 + 100 + 2 + 0.05));
  EXPECT_EQ(b[5].v[0].weight, 3.0f);
  EXPECT_EQ(wmax, 3.0) << "ranges of the output values";
}

// The one-pass range check against the value-by-value one, NaN and infinities included.
TEST(CheckValues, MatchesTheValueByValueCheck) {
  uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed;
  };
  const float odd[] = {std::nanf(""), INFINITY, -INFINITY, 0.0f, -0.0f};
  for (int trial = 0; trial < 400; ++trial) {
    int n = 1 + trial % 37;
    AUVXVisibility v(1, n, 1);
    for (int k = 0; k < n; ++k)
      v.lpArray()[k] = AUVXComplex((int)(next() % 2001) - 1000.0, (next() % 1000) * 0.01, (int)(next() % 7) - 2.0);
    if (trial % 3 == 1) {
      // The values are taken as a row of 3n floats, so the odd number can land in re, im or
      // weight.
      uint32_t at = next() % (uint32_t)(3 * n);
      (&v.lpArray()[0].re)[at] = odd[next() % 5];
    }
    AUVXMinMax fast, plain;
    fast.init();
    plain.init();
    if (trial % 4 == 2) {
      // These trials start from ranges that already hold a NaN and a maximum of 3.5, to compare
      // how both checks go on from there.
      fast.re().min = plain.re().min = std::nan("");
      fast.weight().max = plain.weight().max = 3.5;
    }
    zid::CheckValues(v, fast);
    v.check(plain);
    for (int c = 4; c < 7; ++c) {
      const double a = fast[c].min, b = plain[c].min, x = fast[c].max, y = plain[c].max;
      // NaN differs from itself, so two NaN limits are matched separately; 0 and -0 count as equal
      // here, unlike in the byte comparisons below.
      EXPECT_TRUE(a == b || (a != a && b != b)) << trial << " " << c;
      EXPECT_TRUE(x == y || (x != x && y != y)) << trial << " " << c;
    }
  }
}

// Flagging with the ranges taken in the same pass gives the weights of the value-by-value flag and
// the ranges of CheckValues over the flagged values, to the bit (zeros of either sign, NaN included).
TEST(FlagZeroValues, FlagsAndTakesTheRangesInOnePass) {
  uint32_t seed = 11;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after a few steps, so they are shifted out before
    // remainders are taken.
    return seed >> 8;
  };
  const float odd[] = {std::nanf(""), INFINITY, 0.0f, -0.0f};
  for (int trial = 0; trial < 400; ++trial) {
    int n = 1 + trial % 37;
    AUVXVisibility v(1, n, 1);
    for (int k = 0; k < n; ++k) {
      bool zero = next() % 3 == 0;
      v.lpArray()[k] = AUVXComplex(zero ? 0.0 : (int)(next() % 201) - 100.0, zero ? 0.0 : (next() % 100) * 0.5,
                                   (int)(next() % 7) - 2.0);
    }
    if (trial % 3 == 1) (&v.lpArray()[0].re)[next() % (uint32_t)(3 * n)] = odd[next() % 4];
    AUVXVisibility plain = v;
    int valid = 0;
    for (int k = 0; k < n; ++k) {
      AUVXComplex& c = plain.lpArray()[k];
      // Both parts must be zero, of either sign, and the weight positive: (0, 0, 3) becomes (0, 0,
      // -3), which keeps the size of the weight. Weights that are 0, negative or NaN stay as they
      // are.
      if (c.re == 0 && c.im == 0 && c.weight > 0) c.weight = -c.weight;
      valid |= c.weight > 0;
    }
    AUVXMinMax want, got;
    want.init();
    got.init();
    zid::CheckValues(plain, want);
    AUVXVisibility once = v, alone = v;
    EXPECT_EQ(zid::FlagZeroValues(once, &got), valid) << trial;
    EXPECT_EQ(zid::FlagZeroValues(alone), valid) << trial;
    EXPECT_EQ(std::memcmp(once.lpArray(), plain.lpArray(), sizeof(AUVXComplex) * (size_t)n), 0) << trial;
    EXPECT_EQ(std::memcmp(alone.lpArray(), plain.lpArray(), sizeof(AUVXComplex) * (size_t)n), 0) << trial;
    for (int c = 4; c < 7; ++c) {
      EXPECT_EQ(std::memcmp(&got[c].min, &want[c].min, sizeof(double)), 0) << trial << " " << c;
      EXPECT_EQ(std::memcmp(&got[c].max, &want[c].max, sizeof(double)), 0) << trial << " " << c;
    }
  }
}

// Ranges taken block by block from empty and then taken into the whole, as the import's threads take
// them, are those of CheckValues over every record in order, to the bit: zeros of either sign decide by
// the first met. A record with a NaN has its values taken one by one.
TEST(ValueBounds, BlocksTakenInOrderGiveTheRangesOfEveryRecord) {
  uint32_t seed = 5;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int trial = 0; trial < 60; ++trial) {
    const int records = 1 + (int)(next() % 40), n = 1 + trial % 13;
    std::vector<AUVXVisibility> recs;
    for (int r = 0; r < records; ++r) {
      AUVXVisibility v(1, n, 1);
      for (int k = 0; k < n; ++k) {
        const float zeros[] = {0.0f, -0.0f};
        float a = next() % 4 == 0 ? zeros[next() % 2] : (int)(next() % 21) - 10.0f;
        float b = next() % 4 == 0 ? zeros[next() % 2] : (int)(next() % 21) - 10.0f;
        // Weights are 1 or a zero of either sign, so the smallest weight is often a tie of 0 and
        // -0, and its bits depend on which came first.
        v.lpArray()[k] = AUVXComplex(a, b, next() % 3 == 0 ? zeros[next() % 2] : 1.0f);
      }
      recs.push_back(v);
    }
    AUVXMinMax want;
    want.init();
    for (const AUVXVisibility& v : recs) zid::CheckValues(v, want);

    AUVXMinMax got;
    got.init();
    for (int first = 0; first < records;) {
      int count = 1 + (int)(next() % 9);
      if (first + count > records) count = records - first;
      TMnMx block[3];
      for (int r = first; r < first + count; ++r) {
        zid::ValueBounds b;
        zid::ScanValues(recs[(size_t)r].lpArray(), n, false, &b);
        ASSERT_FALSE(b.nan);
        zid::WidenRanges(block, b, recs[(size_t)r].lpArray(), n);
      }
      // The three value ranges lie next to each other from re on, so the address of re serves as
      // an array. Taking the blocks in order keeps the first zero met.
      for (int c = 0; c < 3; ++c) (&got.re())[c].take(block[c]);
      first += count;
    }
    for (int c = 4; c < 7; ++c) {
      EXPECT_EQ(std::memcmp(&got[c].min, &want[c].min, sizeof(double)), 0) << trial << " " << c;
      EXPECT_EQ(std::memcmp(&got[c].max, &want[c].max, sizeof(double)), 0) << trial << " " << c;
    }
  }
  // A NaN: the bounds say so and the ranges take the values one by one, as CheckValues does.
  AUVXVisibility v(1, 6, 1);
  for (int k = 0; k < 6; ++k) v.lpArray()[k] = AUVXComplex(k - 2.0f, 1.0f, 1.0f);
  v.lpArray()[3].re = std::nanf("");
  zid::ValueBounds b;
  zid::ScanValues(v.lpArray(), 6, false, &b);
  EXPECT_TRUE(b.nan);
  AUVXMinMax one, plain;
  one.init();
  plain.init();
  zid::WidenRanges(&one.re(), b, v.lpArray(), 6);
  v.check(plain);
  EXPECT_EQ(std::memcmp(&one, &plain, sizeof one), 0);
  // No values: nothing to take.
  zid::ScanValues(nullptr, 0, true, &b);
  EXPECT_FALSE(b.any);
}

}  // namespace zid_zid_work2zid_test
