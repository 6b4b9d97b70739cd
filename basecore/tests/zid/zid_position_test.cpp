// The position index, the scan list and the flux columns.
#include <gtest/gtest.h>

#include <memory>

#include "test_util.h"
#include "zid/AUVXFluxes.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXSkanList.h"
#include "zid_tables_test_util.h"

namespace zid_zid_position_test {

using namespace zidtest;

namespace {

// Sets just the source, the setup and the time. The other header fields keep their defaults, which
// is enough here: the runs built from such records still come out with subarray 1.
AUVXGroup record(int source, int setup, double time) {
  AUVXGroup g;
  g.source = (int16_t)source;
  g.fqSel = (int8_t)setup;
  g.time = time;
  return g;
}

// Copies the array in its stored order and does no sorting, so a comparison with the result also
// checks the order in which the index delivered the setups.
std::vector<int> sorted(AArray<int>& a) { return std::vector<int>(a.lpArray(), a.lpArray() + a.count()); }

}  // namespace

TEST(AUVXPosition, RunsOfRecords) {
  AUVXPosition nx;
  int n = 0;
  // CheckUVGroup returns the number of runs after the record has been taken in, so it stays 1
  // while the source and setup repeat and becomes 2 with the first record of source 2.
  for (int k = 0; k < 10; ++k, ++n) EXPECT_EQ(nx.CheckUVGroup(record(1, 1, 10.0 * k), n), 1);
  for (int k = 0; k < 5; ++k, ++n) EXPECT_EQ(nx.CheckUVGroup(record(2, 1, 100.0 + 10.0 * k), n), 2);
  ASSERT_EQ(nx.count(), 2);
  const AUVXPositionItem& a = nx(0);
  const AUVXPositionItem& b = nx(1);
  // The duration is the time from the first to the last record of the run, not a count of records:
  // 90 - 0 = 90 and 140 - 100 = 40.
  EXPECT_EQ(std::vector<double>({a.start, a.duration, b.start, b.duration}), std::vector<double>({0, 90, 100, 40}));
  // Records are passed in numbered from 0, but a run stores them from 1 with both ends included:
  // records 0 to 9 become 1..10, and 10 to 14 become 11..15.
  EXPECT_EQ(std::vector<int>({a.source, a.subarray, a.first, a.last, a.freqSel}), std::vector<int>({1, 1, 1, 10, 1}));
  EXPECT_EQ(std::vector<int>({b.source, b.first, b.last}), std::vector<int>({2, 11, 15}));

  nx.CheckUVGroup(record(2, 1, 95.0), n++);
  EXPECT_EQ(nx(1).start, 100.0) << "an earlier record leaves the start";
  EXPECT_EQ(nx(1).duration, 45.0) << "and lengthens the duration by 5 s";
  // Source 2 with setup 2, source 1 with setup 3 and source 1 with setup 1 each open a run. The
  // last repeats the pair of run 0 but does not join it, because only neighbouring records are
  // merged.
  nx.CheckUVGroup(record(2, 2, 200.0), n++);
  nx.CheckUVGroup(record(1, 3, 300.0), n++);
  nx.CheckUVGroup(record(1, 3, 310.0), n++);
  nx.CheckUVGroup(record(1, 1, 320.0), n++);
  EXPECT_EQ(nx.count(), 5) << "a new setup starts a new run";
  // The counts add up the lengths of the runs of a source wherever they stand: runs of 10, 2 and 1
  // for source 1, and 6 + 1 for source 2.
  EXPECT_EQ(nx.CountForSrc(1), 10 + 2 + 1);
  EXPECT_EQ(nx.CountForSrc(2), 7);
  EXPECT_EQ(nx.CountForSrc(9), 0);
  // Source 2 has runs with setups 1 and 2, and the first run decides. A source without a run also
  // gives 1, so the result does not tell whether the source exists.
  EXPECT_EQ(nx.FreqSelForSrc(2), 1);
  EXPECT_EQ(nx.FreqSelForSrc(9), 1);

  // The runs of source 1 now carry setups 3, 3 and 1 in index order, so a plain list of them would
  // show both a duplicate and a descending step.
  nx(0).freqSel = 3;
  // This form returns a new array that the caller must delete; the form further down fills an
  // array given to it and returns that.
  std::unique_ptr<AArray<int>> sels(nx.GetFreqSels(1));
  EXPECT_EQ(sorted(*sels), (std::vector<int>{1, 3})) << "distinct and ascending";
  EXPECT_EQ(sels->growStep(), 256);
  AArray<int> given;
  given.Add(99);
  EXPECT_EQ(sorted(nx.GetFreqSels(2, given)), (std::vector<int>{1, 2})) << "emptied first";
  EXPECT_EQ(sorted(nx.GetFreqSels(7, given)), std::vector<int>{});

  AUVXPosition copy(nx);
  EXPECT_EQ(copy.count(), 5);
  copy = AUVXPosition();
  EXPECT_EQ(copy.count(), 0);
}

TEST(AUVXPosition, StartTimeOfDay) {
  // Julian days begin at noon, so half a day is added before the fraction is taken: .0 gives 12 h
  // = 43200 s, .75 wraps to 6 h = 21600 s, .5 gives midnight, and .25 gives 18 h = 64800 s.
  struct Case { double jd, add; } cases[] = {{2451545.0, 43200}, {2451544.75, 21600}, {2451544.5, 0}, {2451545.25, 64800}};
  for (const Case& c : cases) {
    AUVXPosition nx;
    nx.CheckUVGroup(record(1, 1, 7.0), 0);
    nx.AddStartTime(c.jd);
    EXPECT_NEAR(nx(0).start, 7.0 + c.add, 1e-6) << c.jd;
  }
}

TEST(AUVXPosition, NXTable) {
  AUVXPosition one;
  one.CheckUVGroup(record(1, 1, 0), 0);
  std::unique_ptr<AUVXTable> t(one.ToZIDTable());
  EXPECT_EQ(t->id(), 0x21584E) << "fewer than two entries: a suite table";
  // The second source starts a second run, and with two entries the table id changes in its third
  // byte alone.
  one.CheckUVGroup(record(2, 1, 0), 1);
  t.reset(one.ToZIDTable());
  EXPECT_EQ(t->id(), 0x20584E);
  // Seven columns of 4 bytes each, two floats and five integers, make the 28 bytes.
  EXPECT_EQ(t->rowSize(), 28);
  const char* names[7] = {"TIME", "TIME INTERVAL", "SOURCE ID", "SUBARRAY", "START VIS", "END VIS", "FREQ ID"};
  for (int c = 0; c < 7; ++c) {
    EXPECT_EQ(t->ColumnName(c), names[c]);
    EXPECT_EQ(t->ColumnFormat(c), c < 2 ? "1E" : "1J");
    EXPECT_EQ(t->ColumnUnit(c), c < 2 ? "DAYS" : "        ");
  }

  // A hand-made row: TIME 0.5 days, TIME INTERVAL 0.25 days.
  auto nxt = makeTable("NX", {{"TIME", "DAYS", "1E"}, {"TIME INTERVAL", "DAYS", "1E"}, {"SOURCE ID", "", "1J"},
                              {"SUBARRAY", "", "1J"}, {"START VIS", "", "1J"}, {"END VIS", "", "1J"},
                              {"FREQ ID", "", "1J"}},
                       1, 0);
  // The first two entries are fillers: TIME and TIME INTERVAL are set separately as fractions of a
  // day, and the loops over this array start at column 2.
  int values[7] = {0, 0, 4, 2, 11, 20, 3};
  nxt->SetNumber(0, 0, 0, 0.5);
  nxt->SetNumber(0, 1, 0, 0.25);
  for (int c = 2; c < 7; ++c) nxt->SetNumber(0, c, 0, values[c]);
  AUVXPosition read(*nxt);
  ASSERT_EQ(read.count(), 1);
  // TIME is the middle of the interval, while the index stores its start: (0.5 - 0.25 / 2) * 86400
  // = 32400 s. The interval itself is 0.25 * 86400 = 21600 s.
  EXPECT_EQ(read(0).start, 32400.0);
  EXPECT_EQ(read(0).duration, 21600.0);
  EXPECT_EQ(std::vector<int>({read(0).source, read(0).subarray, read(0).first, read(0).last, read(0).freqSel}),
            std::vector<int>({4, 2, 11, 20, 3}));
  // Writing the table has to undo the same step: 32400 + 21600 / 2 = 43200 s, which is the 0.5
  // days read in.
  t.reset(read.ToZIDTable());
  std::string row(t->row(0), 28);
  EXPECT_EQ(at<float>(row, 0), 0.5f);
  EXPECT_EQ(at<float>(row, 4), 0.25f);
  for (int c = 2; c < 7; ++c) EXPECT_EQ(at<int32_t>(row, 4 * c), values[c]) << c;

  // With four integers in column 2 the columns would need 40 bytes, but the rows have 28. Init
  // then returns 0 and drops the entry read before, unlike the scan list below, which keeps its
  // rows after a refusal.
  forceFormat(*nxt, 2, "4J");
  EXPECT_EQ(read.Init(*nxt), 0) << "columns past the row";
  EXPECT_EQ(read.count(), 0);
}

TEST(AUVXSkanList, TableAndRefusal) {
  AUVXSkanList sl;
  EXPECT_EQ(sl.GetStartMJD(), 0);
  EXPECT_EQ(sl.GetSolutionInterval(), 0);
  sl.SetStartMJD(51544);
  sl.SetSolutionInterval(120);
  sl.Add(AUVXSkanListItem{0.125, 0.25, 3, 1});
  sl.Add(AUVXSkanListItem{0.5, 0.75, 4, 2});
  std::unique_ptr<AUVXTable> t(sl.ToZIDTable());
  EXPECT_EQ(t->id(), 0x14C53);
  // Two doubles and two 4-byte integers.
  EXPECT_EQ(t->rowSize(), 24);
  ASSERT_EQ(t->keyWords(), 2);
  EXPECT_EQ(t->KeyWordName(0), "MJD0");
  EXPECT_EQ(t->KeyWordValue(0), "51544");
  EXPECT_EQ(t->KeyWordName(1), "SOL_INT");
  // Keyword values are stored as text. The interval of 120 s is written in exponent form, padded
  // on the left to 20 characters.
  EXPECT_EQ(t->KeyWordValue(1), "    1.2000000000E+02");
  EXPECT_EQ(+t->keyWord(1).type, 1);
  const char* names[4] = {"TSTART", "TSTOP", "SOURCE_ID", "FREQID"};
  const char* units[4] = {"DAYS", "DAYS", "", ""};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(t->ColumnName(c), names[c]);
    EXPECT_EQ(t->ColumnUnit(c), units[c]);
    EXPECT_EQ(t->ColumnFormat(c), c < 2 ? "1D" : "1J");
  }
  EXPECT_EQ(t->Number(1, 1), 0.75);
  EXPECT_EQ(t->Number(1, 2), 4);

  AUVXSkanList back;
  ASSERT_TRUE(back.Create(*t));
  EXPECT_EQ(back.GetStartMJD(), 51544);
  EXPECT_EQ(back.GetSolutionInterval(), 120.0);
  ASSERT_EQ(back.count(), 2);
  EXPECT_EQ(back(1).tStop, 0.75);
  EXPECT_EQ(back(1).freqSel, 2);
  AUVXSkanList copy(back);
  EXPECT_EQ(copy.GetStartMJD(), 51544);
  EXPECT_EQ(copy.count(), 2);

  // Rows of another size are refused and leave the list as it was.
  auto odd = makeTable("SL", {{"TSTART", "DAYS", "1D"}, {"TSTOP", "DAYS", "1D"}, {"SOURCE_ID", "", "1J"}}, 5);
  // These rows have 20 bytes instead of 24. The keyword is there to show that a refused table
  // changes nothing: had it been read before the size check, the start day would now be 1.
  odd->AddKeyWord("MJD0", "1", 1);
  EXPECT_FALSE(back.Create(*odd));
  EXPECT_EQ(back.count(), 2);
  EXPECT_EQ(back.GetStartMJD(), 51544);
  // Declared with 2J the rows are 8 + 8 + 8 = 24 bytes, the accepted size. The format forced
  // afterwards asks for 28, so a check of the row size alone would let this table through.
  auto over = makeTable("SL", {{"TSTART", "DAYS", "1D"}, {"TSTOP", "DAYS", "1D"}, {"SOURCE_ID", "", "2J"}}, 1);
  forceFormat(*over, 2, "3J");
  EXPECT_FALSE(back.Create(*over)) << "24-byte rows whose columns do not fit them";
  EXPECT_EQ(back.count(), 2);

  // A table with the right columns and no rows is accepted, and it empties the list.
  auto none = makeTable("SL", {{"TSTART", "DAYS", "1D"}, {"TSTOP", "DAYS", "1D"}, {"SOURCE_ID", "", "1J"},
                               {"FREQID", "", "1J"}},
                        0);
  EXPECT_TRUE(back.Create(*none));
  EXPECT_EQ(back.count(), 0);
  EXPECT_EQ(back.GetStartMJD(), 51544) << "keywords absent: the values stay";
}

TEST(AUVXFluxes, LastRowOfTheFluxColumns) {
  auto t = makeTable("SU", {{"ID. NO.", "", "1J"}, {"IFLUX", "JY", "2E"}, {"QFLUX", "JY", "2D"}, {"UFLUX", "JY", "1E"},
                            {"VFLUX", "JY", "2J"}},
                     2, 0);
  for (int r = 0; r < 2; ++r)
    for (int k = 0; k < 2; ++k) {
      // The values differ from row to row, so the results show which row was used: row 1 gives I =
      // 2.5 and 3.5, where row 0 would have given 1.5 and 2.5.
      t->SetNumber(r, 1, k, 1.5 + r + k);
      t->SetNumber(r, 2, k, -0.25 * (r + 1));
      t->SetNumber(r, 3, k, 0.5 + r);
      t->SetNumber(r, 4, k, 3 * r);
    }
  AUVXFluxes fl(*t);
  ASSERT_EQ(fl.count(), 2);
  EXPECT_EQ(fl.IFlux()[0], 2.5f);
  EXPECT_EQ(fl.IFlux()[1], 3.5f);
  EXPECT_EQ(fl.QFlux()[1], -0.5f);
  EXPECT_EQ(fl.UFlux()[0], 1.5f);
  EXPECT_EQ(fl.UFlux()[1], 0.0f) << "a column of one element fills one";
  EXPECT_EQ(fl.VFlux()[1], 3.0f);
  AUVXFluxes copy(fl);
  AUVXFluxes assigned;
  assigned = fl;
  EXPECT_NE(copy.IFlux(), fl.IFlux()) << "own arrays";
  EXPECT_EQ(copy.IFlux()[1], 3.5f);
  EXPECT_EQ(assigned.VFlux()[1], 3.0f);

  // Without flux columns there is nothing to hold, and the array pointers are null, so callers
  // have to look at the count first.
  auto none = makeTable("SU", {{"ID. NO.", "", "1J"}}, 2, 0);
  EXPECT_EQ(AUVXFluxes(*none).count(), 0);
  EXPECT_EQ(AUVXFluxes(*none).IFlux(), nullptr);
  // IFLUX grows from 8 to 36 bytes, which makes 68 bytes of columns in a row of 40.
  forceFormat(*t, 1, "9E");
  EXPECT_EQ(AUVXFluxes(*t).count(), 0) << "columns past the row";
}

}  // namespace zid_zid_position_test
