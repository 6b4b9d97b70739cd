// Frequency tables: channel frequencies of one setup, all setups of a file, their stored form.
#include <gtest/gtest.h>

#include <memory>

#include "test_util.h"
#include "zid/AUVXFqTbl.h"
#include "zid/AUVXFreqs.h"
#include "zid/AUVXPosition.h"
#include "zid_tables_test_util.h"

namespace zid_zid_freqs_test {

using namespace zidtest;

namespace {

// Checks how channel frequencies are put together from a file's reference frequency and its FQ
// table: reference plus IF offset plus channel number times channel width. The helpers build an FQ
// table with known offsets and an index table that links sources to setups, and writeWithTables
// stores them in a small file. AUVXFreqs is then tested for one setup, AUVXFqTbl for all setups or
// those of one source, followed by the tables and streams they write themselves. Frequencies are
// in Hz throughout.
constexpr double kRef = 22.2e9;

// An AIPS "FQ" table of two IFs with one row per setup id; setup j's offsets are shifted by j MHz.
std::unique_ptr<AUVXTable> aipsFQ(std::initializer_list<int> ids, int ifs = 2) {
  // The shift follows the id, not the row: id 1 has none, and id 3 has 2 MHz, so its IF 1 lies at
  // 16 + 2 = 18 MHz from the reference.
  CString d, e, j;
  // The format's number is the count of values in a cell, one for each IF, so two IFs give "2D",
  // "2E" and "2J".
  d.Format("%dD", ifs);
  e.Format("%dE", ifs);
  j.Format("%dJ", ifs);
  auto t = makeTable("FQ",
                     {{"FRQSEL", "", "1J"}, {"IF FREQ", "HZ", d}, {"CH WIDTH", "HZ", e}, {"TOTAL BANDWIDTH", "HZ", e},
                      {"SIDEBAND", "", j}},
                     (int)ids.size(), 0);
  int r = 0;
  for (int id : ids) {
    t->SetNumber(r, 0, 0, id);
    for (int i = 0; i < ifs; ++i) {
      // The arguments are row, column, element within the cell and value; the element is the IF.
      t->SetNumber(r, 1, i, 16e6 * i + 1e6 * (id - 1));
      t->SetNumber(r, 2, i, 0.5e6);
      t->SetNumber(r, 3, i, 16e6);
      t->SetNumber(r, 4, i, 1);
    }
    ++r;
  }
  return t;
}

// The index of three runs: source 1 on setup 2, source 2 on setups 3 and 1.
std::unique_ptr<AUVXTable> indexTable() {
  AUVXPosition nx;
  AUVXGroup g;
  int n = 0;
  for (auto run : {std::pair<int, int>{1, 2}, {2, 3}, {2, 1}}) {
    g.source = (int16_t)run.first;
    g.fqSel = (int8_t)run.second;
    // n runs on across the runs, giving records 0 to 8 at times 0 to 80. A change of source or
    // setup separates one run from the next.
    for (int k = 0; k < 3; ++k, ++n) {
      g.time = 10.0 * n;
      nx.CheckUVGroup(g, n);
    }
  }
  // The returned table belongs to the caller, hence the unique_ptr.
  return std::unique_ptr<AUVXTable>(nx.ToZIDTable());
}

// Lists the setup ids in row order, so comparisons check the order as well as the set.
std::vector<int> ids(const AUVXFqTbl& fq) {
  std::vector<int> v;
  for (int k = 0; k < fq.GetFreqSels(); ++k) v.push_back(fq.GetFreqSelID(k));
  return v;
}

}  // namespace

TEST(AUVXFreqs, ChannelFrequenciesOfASetup) {
  TempDir dir;
  auto fq = aipsFQ({1, 2});
  ASSERT_EQ(writeWithTables(dir.path("a.zid"), Shape{1, 2, 32, 2}, kRef, {fq.get()}), 1);
  AUVXFile f;
  ASSERT_EQ(f.Open(dir.path("a.zid").c_str(), 0), 1);

  AUVXFreqs one(f, 1);
  EXPECT_EQ(one.IFs(), 2);
  EXPECT_EQ(one.channels(), 32);
  ASSERT_EQ(one.count(), 64);
  EXPECT_EQ(one.freqs(), 64);
  // Channel 3 of IF 1: the IF starts 16 MHz up, and three channels of 0.5 MHz add 1.5 MHz. The
  // arguments run channel, then IF.
  EXPECT_DOUBLE_EQ(one(3, 1), 22.2e9 + 16e6 + 1.5e6);
  EXPECT_EQ(one(32 + 3), one(3, 1)) << "IF outermost";
  EXPECT_EQ(one(0), kRef);

  AUVXFreqs two(f, 2);
  // Setup 2 is shifted by 1 MHz, which tells its row from that of setup 1.
  EXPECT_DOUBLE_EQ(two(0, 1), 22.2e9 + 16e6 + 1e6);
  AUVXFreqs none(f, 3);
  EXPECT_EQ(none(3, 1), one(3, 1)) << "an absent setup gives the first row";

  AUVXFreqs copy(two);
  EXPECT_EQ(copy.IFs(), 2);
  EXPECT_EQ(copy(5, 1), two(5, 1));
  // Assigning over an object that already holds values must replace those of setup 2 with those of
  // setup 1.
  copy = one;
  EXPECT_EQ(copy(5, 1), one(5, 1));
  EXPECT_EQ(copy.capacity(), 64);
}

TEST(AUVXFreqs, FilesWithoutTableOrIFAxisAndIDINames) {
  TempDir dir;
  // No tables at all, so the number of IFs and channels can come only from the header: 3 x 4 = 12
  // values.
  ASSERT_EQ(writeWithTables(dir.path("plain.zid"), Shape{1, 3, 4, 1}, kRef, {}), 1);
  AUVXFile f;
  ASSERT_EQ(f.Open(dir.path("plain.zid").c_str(), 0), 1);
  AUVXFreqs z(f, 1);
  ASSERT_EQ(z.count(), 12);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(z(k), 0) << "no FQ table: zeros";
  AUVXFqTbl fq(f);
  EXPECT_EQ(fq.GetFreqSels(), 0);
  EXPECT_EQ(fq.GetIFs(), 3);

  // No IF axis, and the FITS-IDI column names.
  auto idi = makeTable("FQ", {{"FREQID", "", "1J"}, {"BANDFREQ", "HZ", "1D"}, {"CH_WIDTH", "HZ", "1E"},
                              {"TOTAL_BANDWIDTH", "HZ", "1E"}},
                       1, 0);
  idi->SetNumber(0, 0, 0, 1);
  idi->SetNumber(0, 1, 0, 2e6);
  idi->SetNumber(0, 2, 0, -0.25e6);
  // A total bandwidth that does not agree with 8 channels of 0.25 MHz. The expected frequencies
  // below do not contain it, so it must not enter the calculation.
  idi->SetNumber(0, 3, 0, 99e9);
  ASSERT_EQ(writeWithTables(dir.path("idi.zid"), Shape{1, 0, 8, 1}, kRef, {idi.get()}), 1);
  AUVXFile g;
  ASSERT_EQ(g.Open(dir.path("idi.zid").c_str(), 0), 1);
  AUVXFreqs nf(g, 1);
  EXPECT_EQ(nf.IFs(), 0);
  ASSERT_EQ(nf.count(), 8);
  EXPECT_DOUBLE_EQ(nf(7), kRef + 2e6 - 7 * 0.25e6) << "a lower sideband as a negative width";
  AUVXFqTbl t(g);
  // The real count keeps the 0 of the header, while GetIFs returns 1 so that the single row of
  // channels can still be addressed as IF 0.
  EXPECT_EQ(t.GetRealIFs(), 0);
  EXPECT_EQ(t.GetIFs(), 1);
  ASSERT_EQ(t.GetFreqSels(), 1);
  EXPECT_EQ(t.GetDeltaIFFq(0, 0), -0.25e6);
  EXPECT_EQ(t.GetFreq(7, 0, 0), nf(7));
}

TEST(AUVXFreqs, WrittenTable) {
  // One channel and three IFs, the channel count first. The frequencies are unevenly spaced, so
  // each offset has to be taken from its own IF.
  AUVXFreqs f(1, 3);
  f(0, 0) = 5e9;
  f(0, 1) = 5.1e9;
  f(0, 2) = 5.3e9;
  // -1 gives no reference frequency; the first frequency then takes its place and its own offset
  // becomes 0.
  std::unique_ptr<AUVXTable> t(f.ToZIDTable(-1));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->id(), 0x215146);
  EXPECT_EQ(t->rows(), 1);
  // Each IF takes a double and three 4-byte values, 20 bytes, and the setup id another 4: 64 in
  // all.
  EXPECT_EQ(t->rowSize(), 20 * 3 + 4);
  const char* names[5] = {"FRQSEL", "IF FREQ", "CH WIDTH", "TOTAL BANDWIDTH", "SIDEBAND"};
  // The trailing blanks are part of the expected units and are compared too.
  const char* units[5] = {"      ", "HZ     ", "HZ     ", "HZ     ", "       "};
  const char* formats[5] = {"1J", "3D", "3E", "3E", "3J"};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(t->ColumnName(c), names[c]);
    EXPECT_EQ(t->ColumnUnit(c), units[c]);
    EXPECT_EQ(t->ColumnFormat(c), formats[c]);
  }
  // The length is given explicitly because the binary row contains zero bytes, which would end a C
  // string.
  std::string row(t->row(0), 64);
  EXPECT_EQ(at<int32_t>(row, 0), 1);
  EXPECT_EQ(at<double>(row, 4), 0.0) << "offsets from the first frequency";
  EXPECT_EQ(at<double>(row, 12), 0.1e9);
  // The row holds the id at 0, offsets from 4, widths from 28, total bandwidths from 40 and
  // sidebands from 52; 60 is the sideband of the third IF. One channel has no neighbour to take a
  // width from.
  EXPECT_EQ(at<float>(row, 28), 5e8f) << "one channel: width 5e8";
  EXPECT_EQ(at<float>(row, 40), 5e8f) << "total bandwidth";
  EXPECT_EQ(at<int32_t>(row, 60), 1);

  AUVXFreqs wide(4, 0);
  // Falling frequencies must give a negative width of -2 MHz and a total of 4 x -2 = -8 MHz.
  for (int c = 0; c < 4; ++c) wide(c) = 1.4e9 - c * 2e6;
  t.reset(wide.ToZIDTable(1.3e9));
  row.assign(t->row(0), 24);
  EXPECT_EQ(at<double>(row, 4), 0.1e9);
  EXPECT_EQ(at<float>(row, 12), -2e6f);
  EXPECT_EQ(at<float>(row, 16), -8e6f);

  TempDir dir;
  // The file's reference must be the 1.3e9 passed to ToZIDTable, since the stored offset of 0.1e9
  // is added to it on reading.
  ASSERT_EQ(writeWithTables(dir.path("w.zid"), Shape{1, 0, 4, 1}, 1.3e9, {t.get()}), 1);
  AUVXFile zf;
  ASSERT_EQ(zf.Open(dir.path("w.zid").c_str(), 0), 1);
  AUVXFreqs back(zf, 1);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(back(c), wide(c));

  EXPECT_EQ(AUVXFreqs(0, 2).ToZIDTable(-1), nullptr) << "no values, no table";
}

TEST(AUVXFqTbl, SetupsOfAFile) {
  TempDir dir;
  auto fq = aipsFQ({1, 2, 3});
  auto nx = indexTable();
  ASSERT_EQ(writeWithTables(dir.path("s.zid"), Shape{1, 2, 32, 2}, kRef, {fq.get(), nx.get()}), 1);
  AUVXFile f;
  ASSERT_EQ(f.Open(dir.path("s.zid").c_str(), 0), 1);

  AUVXFqTbl all(f);
  EXPECT_EQ(ids(all), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(all.GetRealIFs(), 2);
  EXPECT_EQ(all.GetIFs(), 2);
  EXPECT_EQ(all.GetChannels(), 32);
  EXPECT_DOUBLE_EQ(all.GetFreq(3, 1, 0), 22.2e9 + 16e6 + 1.5e6);
  // The centre lies half-way between the first and last channel: (32 - 1) / 2 x 0.5 MHz = 7.75 MHz
  // from the start of the IF.
  EXPECT_DOUBLE_EQ(all.GetCenterIF(1, 0), 22.2e9 + 16e6 + 7.75e6);
  EXPECT_DOUBLE_EQ(all.GetStartIFFq(0, 2), kRef + 2e6);
  EXPECT_EQ(all.GetDeltaIFFq(1, 2), 0.5e6);
  // Turns an id into its row number: id 3 is in row 2, and an unknown id gives -1.
  EXPECT_EQ(all.GetFreqSelNum(3), 2);
  EXPECT_EQ(all.GetFreqSelNum(4), -1);
  EXPECT_EQ(all.GetStartIFFq(0, -1), 0) << "a row outside the table";
  EXPECT_EQ(all.GetStartIFFq(2, 0), 0) << "an IF outside the table";

  AUVXFqTbl src2(f, 2);
  // The index has source 2 on setup 3 before setup 1; the result follows the rows of the FQ table
  // instead.
  EXPECT_EQ(ids(src2), (std::vector<int>{1, 3}));
  // After the restriction row 1 is setup 3, so its 2 MHz shift must have moved along with the id.
  EXPECT_DOUBLE_EQ(src2.GetStartIFFq(1, 1), kRef + 16e6 + 2e6) << "setup 3's row";
  AUVXFqTbl src1(f, 1);
  EXPECT_EQ(ids(src1), (std::vector<int>{2}));
  // -1 stands for no restriction by source, whereas a source that the index does not contain, such
  // as 9 below, leaves no setups.
  AUVXFqTbl any(f, -1);
  EXPECT_EQ(ids(any), (std::vector<int>{1, 2, 3}));
  AUVXFqTbl absent(f, 9);
  EXPECT_EQ(absent.GetFreqSels(), 0);
  // Init on a filled object starts afresh; the three setups read before must not remain.
  any.Init(f, 2);
  EXPECT_EQ(ids(any), (std::vector<int>{1, 3}));

  AUVXFqTbl copy(src2);
  EXPECT_EQ(ids(copy), ids(src2));
  copy = all;
  EXPECT_EQ(copy.GetFreq(5, 1, 2), all.GetFreq(5, 1, 2));

  // Without an index there is nothing to restrict by: every setup stays.
  ASSERT_EQ(writeWithTables(dir.path("n.zid"), Shape{1, 2, 32, 2}, kRef, {fq.get()}), 1);
  AUVXFile g;
  ASSERT_EQ(g.Open(dir.path("n.zid").c_str(), 0), 1);
  EXPECT_EQ(ids(AUVXFqTbl(g, 2)), (std::vector<int>{1, 2, 3}));
}

TEST(AUVXFqTbl, FlatIndexAndSmallCases) {
  TempDir dir;
  auto fq = aipsFQ({1}, 3);
  ASSERT_EQ(writeWithTables(dir.path("f.zid"), Shape{1, 3, 16, 1}, kRef, {fq.get()}), 1);
  AUVXFile f;
  ASSERT_EQ(f.Open(dir.path("f.zid").c_str(), 0), 1);
  AUVXFqTbl t(f);
  // With 16 channels the flat index splits into 35 = 2 x 16 + 3.
  EXPECT_EQ(t.GetFreq(35, 0), t.GetFreq(3, 2, 0)) << "k = 35 is channel 3 of IF 2";
  AUVXFqTbl empty;
  // Splitting the flat index needs a channel count; with none the answer is 0.
  EXPECT_EQ(empty.GetFreq(35, 0), 0) << "no channels";
  EXPECT_EQ(empty.GetRealIFs(), 0);
  EXPECT_EQ(empty.GetChannels(), 0);

  ASSERT_EQ(writeWithTables(dir.path("c1.zid"), Shape{1, 3, 1, 1}, kRef, {fq.get()}), 1);
  AUVXFile g;
  ASSERT_EQ(g.Open(dir.path("c1.zid").c_str(), 0), 1);
  AUVXFqTbl one(g);
  // With a single channel, half the distance between first and last is 0, so centre and start
  // agree exactly.
  EXPECT_EQ(one.GetCenterIF(2, 0), one.GetStartIFFq(2, 0)) << "one channel: the start";
}

TEST(AUVXFqTbl, StoredForm) {
  TempDir dir;
  auto fq = aipsFQ({4, 7});
  // The ids 4 and 7 differ from the row numbers 0 and 1, so storing a row number in place of an id
  // would be noticed.
  ASSERT_EQ(writeWithTables(dir.path("s.zid"), Shape{1, 2, 8, 1}, kRef, {fq.get()}), 1);
  AUVXFile zf;
  ASSERT_EQ(zf.Open(dir.path("s.zid").c_str(), 0), 1);
  AUVXFqTbl t(zf);
  {
    AFile f;
    ASSERT_EQ(f.Open(dir.path("t.bin").c_str(), 0x8101), 1);
    ASSERT_EQ(t.Store(f), 1);
  }
  const std::string bytes = readAll(dir.path("t.bin"));
  // Two counts (8), start and width as doubles for 2 setups x 2 IFs (64), the number of ids (4),
  // the ids (8) and three closing integers (12): 96 bytes.
  ASSERT_EQ(bytes.size(), 8u + 2 * 2 * 16 + 4 + 2 * 4 + 12);
  EXPECT_EQ(at<int32_t>(bytes, 0), 2);
  EXPECT_EQ(at<int32_t>(bytes, 4), 2);
  EXPECT_EQ(at<double>(bytes, 8 + 16), kRef + 16e6 + 3e6) << "setup by setup, IF by IF (setup 4: 3 MHz up)";
  // The id count follows the values at 8 + 64 = 72, the ids are at 76 and 80, and the closing
  // integers begin at 84.
  EXPECT_EQ(at<int32_t>(bytes, 72), 2);
  EXPECT_EQ(at<int32_t>(bytes, 80), 7);
  EXPECT_EQ(at<int32_t>(bytes, 84), 2);
  EXPECT_EQ(at<int32_t>(bytes, 92), 8);

  AUVXFqTbl back;
  AFile f;
  ASSERT_EQ(f.Open(dir.path("t.bin").c_str(), 0x8000), 1);
  ASSERT_EQ(back.Load(f), 1);
  EXPECT_EQ(ids(back), (std::vector<int>{4, 7}));
  EXPECT_EQ(back.GetChannels(), 8);
  EXPECT_EQ(back.GetRealIFs(), 2);
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < 2; ++i) {
      // Exact equality is right here: the doubles are stored and read back without any
      // calculation.
      EXPECT_EQ(back.GetStartIFFq(i, r), t.GetStartIFFq(i, r));
      EXPECT_EQ(back.GetDeltaIFFq(i, r), t.GetDeltaIFFq(i, r));
    }

  // No ids: the count alone.
  AUVXFqTbl empty;
  {
    AFile e;
    ASSERT_EQ(e.Open(dir.path("e.bin").c_str(), 0x8101), 1);
    ASSERT_EQ(empty.Store(e), 1);
  }
  // Even without setups the two leading counts, the id count and the closing integers are written,
  // 24 bytes.
  EXPECT_EQ(readAll(dir.path("e.bin")).size(), 8u + 4 + 12);

  // Cut or damaged forms fail and leave the object as it was.
  for (size_t cut : {bytes.size() - 1, (size_t)76, (size_t)30, (size_t)6}) {
    // The cuts fall in the closing integers (95 bytes left), right after the id count (76), within
    // the values (30) and within the leading counts (6), so each stage of loading meets a short
    // read.
    writeAll(dir.path("cut.bin"), bytes.substr(0, cut));
    AFile c;
    ASSERT_EQ(c.Open(dir.path("cut.bin").c_str(), 0x8000), 1);
    // A filled copy, so that a failed load which had already cleared or replaced something would
    // show in its ids.
    AUVXFqTbl x(back);
    EXPECT_EQ(x.Load(c), 0) << cut;
    EXPECT_EQ(ids(x), (std::vector<int>{4, 7})) << cut;
  }
  std::string bad = bytes;
  put<int32_t>(bad, 0, -3);
  writeAll(dir.path("bad.bin"), bad);
  AFile b;
  ASSERT_EQ(b.Open(dir.path("bad.bin").c_str(), 0x8000), 1);
  EXPECT_EQ(back.Load(b), 0) << "negative setup count";
  // A shape whose byte count passes every integer is refused, not multiplied out.
  std::string vast = bytes;
  // About 2^31 setups times 2^31 IFs times 16 bytes is near 2^66, beyond 64 bits. A wrapped
  // product could look small enough to accept.
  put<int32_t>(vast, 0, 0x7fffffff);
  put<int32_t>(vast, 4, 0x7fffffff);
  writeAll(dir.path("vast.bin"), vast);
  AFile v;
  ASSERT_EQ(v.Open(dir.path("vast.bin").c_str(), 0x8000), 1);
  EXPECT_EQ(back.Load(v), 0) << "vast shape";
}

}  // namespace zid_zid_freqs_test
