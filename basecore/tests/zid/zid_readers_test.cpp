// The record readers and index walkers: selection through the index, block reading, progress,
// frequency lists and short reads.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <platcore/UiScript.h>

#include "progress_spy.h"
#include "test_util.h"
#include "zid/AUVXFastRead.h"
#include "zid/AUVXFreqs.h"
#include "zid/AUVXPosIndex.h"
#include "zid/AUVXRead.h"
#include "zid_work_util.h"

namespace zid_zid_readers_test {

using namespace zidtest;

namespace {

// Source 1 in records 0-2 and 6-7, source 2 in records 3-5: index entries 1..3, 4..6, 7..8.
std::vector<AUVXGroup> twoSources() {
  std::vector<AUVXGroup> r;
  // Records are 10 s apart on the one baseline 1-2, so a record's time is ten times its number.
  for (int n = 0; n < 8; ++n) r.push_back(rec(10.0 * n, n >= 3 && n <= 5 ? 2 : 1, 1, 2));
  return r;
}

// Two Stokes, two IFs and three channels make 12 values of 12 bytes; with the 26-byte header a
// record takes 170 bytes.
const Shape kShape{2, 2, 3, 0};

// A descriptor file that notes where it was positioned and how much each read asked for.
class SeekLog : public AFile {
public:
  std::vector<int64_t> seeks;
  std::vector<int> reads;
  // The overrides note the request and then pass it on to AFile, so the file under test behaves as
  // an ordinary one. The lists hold what was asked for, not what was delivered.
  int Seek(const int64_t& pos) override {
    seeks.push_back(pos);
    return AFile::Seek(pos);
  }
  int Read(void* buf, int count) override {
    reads.push_back(count);
    return AFile::Read(buf, count);
  }
  int ReadL(void* buf, int64_t count) override {
    reads.push_back((int)count);
    return AFile::ReadL(buf, count);
  }
};

// The members are initialised in the order they are declared, so dir has to stand before path,
// which is built from it.
struct ReaderFile : ::testing::Test {
  TempDir dir;
  std::string path = dir.path("r.zid");
  std::vector<AUVXGroup> recs = twoSources();
  void SetUp() override {
    auto nx = indexOf(recs, 2451545.5);
    ASSERT_EQ(writeRecords(path, kShape, recs, markedValues, {nx.get()}), 1);
  }
};

}  // namespace

TEST_F(ReaderFile, SourceReaderWalksItsIndexEntries) {
  // The test keeps the raw pointer after handing the file to Attach, so that it can read the log
  // while AUVXFile does the work.
  SeekLog* raw = new SeekLog;
  ASSERT_EQ(raw->Open(path.c_str(), 0x8000), 1);
  AUVXFile f;
  ASSERT_EQ(f.Attach(raw, 0, 1), 1);
  // The end of the record area separates seeks to records from seeks to the tables behind them.
  // The product is formed in 64 bits.
  const int64_t recordsEnd = f.dataStart() + (int64_t)f.count() * f.recSize();
  // Attach has already read from the file, so the log is emptied to hold just what the reader asks
  // for.
  raw->seeks.clear();
  raw->reads.clear();
  AUVXRead r(&f, 1, nullptr);
  // The count is the number of records selected through the index, 3 + 2, and is known before a
  // record is read.
  EXPECT_EQ(r.count(), 5);
  AUVXGroup g;
  AUVXVisibility vis(f);
  std::vector<int> got;
  int n = -1;
  while (r.GetUVGVis(g, vis, n)) {
    got.push_back(n);
    EXPECT_EQ(g.uvTime(), 10.0 * n);
    // The marked values follow 1000 * record + 100 * IF + channel + 0.1 * Stokes, and the
    // arguments are channel, IF, Stokes. A value from a wrong record or a wrong place in it cannot
    // match.
    EXPECT_EQ(vis(2, 1, 1).re, (float)(1000.0 * n + 100 + 2 + 0.1));
  }
  EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 6, 7}));
  EXPECT_EQ(r.GetUVGVis(g, vis, n), 0) << "stays exhausted";
  EXPECT_FALSE(r.Failed());
  std::vector<int64_t> recordSeeks;
  for (int64_t s : raw->seeks)
    if (s >= f.dataStart() && s < recordsEnd) recordSeeks.push_back(s);
  // The second entry begins at record 7 counted from 1, which is 6 records behind the start of the
  // data.
  EXPECT_EQ(recordSeeks, (std::vector<int64_t>{f.dataStart(), f.dataStart() + 6 * f.recSize()}))
      << "one seek per index entry";
  std::vector<int> recordReads;
  // Whole-record reads are multiples of 170 bytes, and the remainder test keeps those: 510 bytes
  // for entry 1..3 and 340 for entry 7..8.
  for (int bytes : raw->reads)
    if (bytes % f.recSize() == 0) recordReads.push_back(bytes);  // not the table reads
  EXPECT_EQ(recordReads, (std::vector<int>{3 * f.recSize(), 2 * f.recSize()})) << "one read per index entry";

  // A second reader on the same open file starts at its own first entry, although the first reader
  // has left the file position elsewhere.
  AUVXRead other(&f, 2, nullptr);
  EXPECT_EQ(other.count(), 3);
  got.clear();
  while (other.GetUVGVis(g, vis, n)) got.push_back(n);
  EXPECT_EQ(got, (std::vector<int>{3, 4, 5}));

  AUVXRead none(&f, 9, nullptr);
  EXPECT_EQ(none.count(), 0);
  EXPECT_EQ(none.GetUVGVis(g, vis, n), 0);
}

TEST_F(ReaderFile, IndexWalkersGiveTheSameNumbers) {
  AUVXFile f;
  ASSERT_EQ(f.Open(path.c_str(), 0), 1);
  spy::Bar bar;
  // The walker hands out record numbers alone. It must agree with the reader in the test above,
  // since callers may pair the two.
  AUVXPosIndex walk(&f, 1, &bar);
  EXPECT_EQ(walk.count(), 5);
  std::vector<int> got;
  int n;
  while (walk.GetIndex(n)) got.push_back(n);
  EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 6, 7}));
  // The position is the share of the selected records, not of the file: 5 records give steps of
  // 20, though the file holds 8.
  EXPECT_EQ(bar.positions(), (std::vector<int>{20, 40, 60, 80, 100}));
  EXPECT_EQ(bar.ranges(), (std::vector<std::pair<int, int>>{{0, 100}}));

  AUVXPosIndex_FqS fqs(&f, 2, 1, nullptr);
  got.clear();
  while (fqs.GetIndex(n)) got.push_back(n);
  EXPECT_EQ(got, (std::vector<int>{3, 4, 5}));
  // Source 2 exists, but not with setup 7. Both must match, so nothing is selected.
  AUVXPosIndex_FqS other(&f, 2, 7, nullptr);
  EXPECT_EQ(other.count(), 0);
  EXPECT_EQ(other.GetIndex(n), 0);
  // Both pointers are owned here and deleted at the end of the test. AUVXRead::GetFreqs differs:
  // it returns the same pointer again while the setup stays the same.
  std::unique_ptr<AUVXFreqs> a(walk.GetFreqs()), b(walk.GetFreqs());
  EXPECT_NE(a.get(), b.get()) << "a new list per call, owned by the caller";
}

TEST(AUVXRead, ThreeRecordsSendThirds) {
  TempDir dir;
  std::string path = dir.path("p.zid");
  std::vector<AUVXGroup> recs{rec(0, 1, 1, 2), rec(1, 1, 1, 2), rec(2, 1, 1, 2)};
  auto nx = indexOf(recs, 2451545.5);
  ASSERT_EQ(writeRecords(path, kShape, recs, markedValues, {nx.get()}), 1);
  AUVXFile f;
  ASSERT_EQ(f.Open(path.c_str(), 0), 1);
  AUVXGroup g;
  AUVXVisibility vis(f);
  int n;
  {
    // The bar is declared before the reader, so it is destroyed after the reader that was given
    // its address.
    spy::Bar bar;
    AUVXRead r(&f, 1, &bar);
    while (r.GetUVGVis(g, vis, n)) {}
    // The share is rounded, not cut off: 2 / 3 of 100 is sent as 67, and the last record reaches
    // exactly 100.
    EXPECT_EQ(bar.positions(), (std::vector<int>{33, 67, 100}));
    EXPECT_EQ(bar.ranges(), (std::vector<std::pair<int, int>>{{0, 100}}));
  }
  {
    spy::Bar bar;
    AUVXFastRead r(&f, &bar);
    while (r.GetUVGVis(g, vis, n)) {}
    EXPECT_EQ(bar.positions(), (std::vector<int>{33, 67, 100}));
    EXPECT_EQ(bar.ranges(), (std::vector<std::pair<int, int>>{{0, 100}}));
  }
}

TEST(AUVXRead, FrequencySetupSelectionAndFrequencyLists) {
  TempDir dir;
  std::string path = dir.path("f.zid");
  // Setups 1, 1, 2, 1 of source 1, then setup 2 of source 3.
  std::vector<AUVXGroup> recs{rec(0, 1, 1, 2, 1), rec(1, 1, 1, 2, 1), rec(2, 1, 1, 2, 2), rec(3, 1, 1, 2, 1),
                              rec(4, 3, 1, 2, 2)};
  // The index gets the entries 1..2, 3..3 and 4..4 for source 1, and 5..5 for source 3.
  auto nx = indexOf(recs, 2451545.5);
  auto fq = freqTable(2, 3, 2);
  ASSERT_EQ(writeRecords(path, kShape, recs, markedValues, {nx.get(), fq.get()}), 1);
  AUVXFile f;
  ASSERT_EQ(f.Open(path.c_str(), 0), 1);
  AUVXGroup g;
  AUVXVisibility vis(f);
  int n;

  AUVXRead r(&f, 1, nullptr);
  EXPECT_EQ(r.count(), 4);
  AUVXFreqs* before = r.GetFreqs();
  ASSERT_NE(before, nullptr);
  // Asked before the first record is read, the reader already answers for the setup of its first
  // entry: channel 0 of IF 1 lies 1 MHz above the reference.
  EXPECT_DOUBLE_EQ((*before)(0, 1), 1.4e9 + 1e6);
  ASSERT_EQ(r.GetUVGVis(g, vis, n), 1);
  ASSERT_EQ(r.GetUVGVis(g, vis, n), 1);
  EXPECT_EQ(r.GetFreqs(), before) << "same setup, same list";
  ASSERT_EQ(r.GetUVGVis(g, vis, n), 1);
  EXPECT_EQ(n, 2);
  AUVXFreqs* second = r.GetFreqs();
  EXPECT_NE(second, before);
  // Record 2 belongs to setup 2, whose frequencies lie 10 MHz higher; channel 1 of IF 0 adds one
  // channel width of 0.1 MHz.
  EXPECT_DOUBLE_EQ((*second)(1, 0), 1.4e9 + 1e7 + 1e5);
  // Fetching the new list in between must not disturb the record position. Record 3 is in an entry
  // of its own, back in setup 1.
  ASSERT_EQ(r.GetUVGVis(g, vis, n), 1) << "reading goes on where it was";
  EXPECT_EQ(n, 3);
  EXPECT_EQ(g.uvTime(), 3.0);
  EXPECT_EQ(vis(0, 0, 0).re, 3000.0f);

  // This reader takes a setup as well as a source, so the entries with setup 1 on both sides of
  // record 2 are skipped.
  AUVXRead_FqS two(&f, 1, 2, nullptr);
  EXPECT_EQ(two.count(), 1);
  ASSERT_EQ(two.GetUVGVis(g, vis, n), 1);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(two.GetUVGVis(g, vis, n), 0);

  // Source 3 has records, but with setup 2.
  AUVXRead_FqS none(&f, 3, 1, nullptr);
  EXPECT_EQ(none.count(), 0);
  EXPECT_EQ(none.GetUVGVis(g, vis, n), 0);
}

TEST(AUVXRead, MissingOrBadIndex) {
  TempDir dir;
  std::string path = dir.path("n.zid");
  std::vector<AUVXGroup> recs{rec(0, 1, 1, 2), rec(1, 1, 1, 2), rec(2, 1, 1, 2), rec(3, 1, 1, 2)};
  // No table is written, so the file has records but no index.
  ASSERT_EQ(writeRecords(path, kShape, recs, markedValues, {}), 1);
  AUVXFile f;
  ASSERT_EQ(f.Open(path.c_str(), 0), 1);
  AUVXGroup g;
  AUVXVisibility vis(f);
  int n;
  {
    // UiScript collects the message boxes while it is in scope, which lets the test count them and
    // read their text.
    plat::UiScript ui;
    AUVXRead r(&f, 1, nullptr);
    EXPECT_EQ(r.count(), 0);
    EXPECT_EQ(r.GetUVGVis(g, vis, n), 0);
    ASSERT_EQ(ui.boxCount(), 1);
    EXPECT_STREQ(ui.boxes()[0].text, "AUVXREAD NX=NULL");
    AUVXPosIndex walk(&f, 1, nullptr);
    EXPECT_EQ(walk.GetIndex(n), 0);
    EXPECT_EQ(ui.boxCount(), 1) << "the walkers show nothing";
  }

  // Entries that run past the records or backwards are left out.
  AUVXPosition p;
  // Three of the four records are indexed, giving the entry 1..3. Record 3 stays out, so it can
  // show up only through one of the bad entries.
  for (int k = 0; k < 3; ++k) p.CheckUVGroup(recs[(size_t)k], k);
  AUVXPositionItem bad = p(0);
  // The file has 4 records, so 3..9 starts inside and ends outside. The entry is dropped as a
  // whole: cut down to 3..4 it would have added records 2 and 3.
  bad.first = 3;
  bad.last = 9;
  p.Add(bad);
  bad.first = 2;
  bad.last = 1;
  p.Add(bad);
  std::unique_ptr<AUVXTable> nx(p.ToZIDTable());
  std::string path2 = dir.path("b.zid");
  ASSERT_EQ(writeRecords(path2, kShape, recs, markedValues, {nx.get()}), 1);
  AUVXFile f2;
  ASSERT_EQ(f2.Open(path2.c_str(), 0), 1);
  AUVXRead r(&f2, 1, nullptr);
  EXPECT_EQ(r.count(), 3);
  std::vector<int> got;
  while (r.GetUVGVis(g, vis, n)) got.push_back(n);
  EXPECT_EQ(got, (std::vector<int>{0, 1, 2}));
}

TEST(AUVXFastRead, BlockSizes) {
  TempDir dir;
  struct Case {
    Shape shape;
    int records;
    int block;
  };
  // 98-byte records; a file of 10 loads them in one block. 4.2 MB records come one per block;
  // 3000 records of 1562 bytes take many blocks.
  const Case cases[] = {{{1, 0, 6, 0}, 10, 10}, {{1, 0, 349526, 0}, 2, 1},
                        {{2, 4, 16, 0}, 3000, AUVXFastRead::kBlockBytes / 1562}};
  for (const Case& c : cases) {
    std::string path = dir.path("b.zid");
    std::vector<AUVXGroup> recs;
    for (int n = 0; n < c.records; ++n) recs.push_back(rec(n, 1, 1, 2));
    // The record number goes into the first value, which is enough to tell that header and values
    // belong together.
    ASSERT_EQ(writeRecords(path, c.shape, recs, [](int n, AUVXVisibility& v) { v(0, 0, 0).re = (float)n; }, {}), 1);
    AUVXFile f;
    ASSERT_EQ(f.Open(path.c_str(), 0), 1);
    AUVXFastRead r(&f, nullptr);
    // A block holds as many whole records as fit, but no more than the file has and at least one.
    // The third case divides by the record size 26 + 2 * 4 * 16 * 12 = 1562.
    EXPECT_EQ(r.blockRecords(), c.block) << c.shape.channels;
    AUVXGroup g;
    AUVXVisibility vis(f);
    int n, got = 0;
    while (r.GetUVGVis(g, vis, n)) {
      ASSERT_EQ(n, got);
      ASSERT_EQ(g.uvTime(), (double)got);
      ASSERT_EQ(vis(0, 0, 0).re, (float)got);
      ++got;
    }
    EXPECT_EQ(got, c.records);
    EXPECT_FALSE(r.Failed());

    // Views into the block give the same records, header and every value's bytes; so do the blocks
    // read ahead on a thread.
    AUVXFile f2;
    ASSERT_EQ(f2.Open(path.c_str(), 0), 1);
    // The two readers run in step, so the copying one gets a file object of its own. The other
    // reuses f, which the first loop has read to its end, and must begin at record 0 again.
    AUVXFastRead copies(&f2, nullptr), views(&f, nullptr);
    // Reading ahead is switched on before the first view is taken.
    views.ReadAhead();
    AUVXRecordView v;
    int m = -1;
    got = 0;
    while (views.GetView(v, m)) {
      ASSERT_EQ(copies.GetUVGVis(g, vis, n), 1);
      ASSERT_EQ(m, n);
      // Comparing bytes covers the whole header, including fields that the test does not name.
      ASSERT_EQ(std::memcmp(&v.group, &g, zid::kGroupSize), 0) << m;
      ASSERT_EQ(v.count, vis.count());
      ASSERT_EQ(std::memcmp(v.values, vis.lpArray(), v.valueBytes()), 0) << m;
      ASSERT_EQ(v.value(0).re, (float)got);
      ++got;
    }
    EXPECT_EQ(got, c.records);
    EXPECT_FALSE(views.Failed());
    // The copying reader has to run out at the same record as the views.
    EXPECT_EQ(copies.GetUVGVis(g, vis, n), 0);
  }
}

TEST(AUVXFastRead, EmptyFileAndWrongValuesObject) {
  TempDir dir;
  std::string path = dir.path("e.zid");
  ASSERT_EQ(writeRecords(path, kShape, {}, markedValues, {}), 1);
  AUVXFile f;
  ASSERT_EQ(f.Open(path.c_str(), 0), 1);
  AUVXFastRead r(&f, nullptr);
  AUVXGroup g;
  AUVXVisibility vis(f);
  int n;
  // The return value 0 stands for both the end and an error. Failed tells them apart, and for an
  // empty file it stays false.
  EXPECT_EQ(r.GetUVGVis(g, vis, n), 0);
  EXPECT_FALSE(r.Failed());

  ASSERT_EQ(writeRecords(path, kShape, {rec(0, 1, 1, 2)}, markedValues, {}), 1);
  AUVXFile f2;
  ASSERT_EQ(f2.Open(path.c_str(), 0), 1);
  AUVXFastRead r2(&f2, nullptr);
  // One IF with 3 channels and 2 Stokes holds 6 values, while the records of this file have 12.
  AUVXVisibility small(1, 3, 2);
  EXPECT_EQ(r2.GetUVGVis(g, small, n), 0) << "values object of another shape";
  EXPECT_TRUE(r2.Failed());
}

// A file cut short under open readers: they end and say so.
TEST_F(ReaderFile, ShortReadsEndTheReaders) {
  AUVXFile f;
  ASSERT_EQ(f.Open(path.c_str(), 0), 1);
  // Both readers are made while the file is whole, so their record counts still come from the full
  // length.
  AUVXRead r(&f, 1, nullptr);
  AUVXFastRead fast(&f, nullptr);
  // Two whole records remain, and 40 of the 170 bytes of record 2.
  std::filesystem::resize_file(path, (uintmax_t)(f.dataStart() + 2 * (int64_t)f.recSize() + 40));
  AUVXGroup g;
  AUVXVisibility vis(f);
  int n;
  std::vector<int> got;
  while (r.GetUVGVis(g, vis, n)) got.push_back(n);
  // The block for entry 1..3 comes back short, yet its two complete records are still delivered
  // before the reader reports the failure.
  EXPECT_EQ(got, (std::vector<int>{0, 1}));
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetUVGVis(g, vis, n), 0);
  // This reader takes the 8 records as a single block and delivers nothing from a short one, not
  // even the two complete records.
  EXPECT_EQ(fast.GetUVGVis(g, vis, n), 0) << "the one block is short";
  EXPECT_TRUE(fast.Failed());
  // A reader made after the cut still relies on the count held by the open file, so it fails on
  // its first block too.
  AUVXFastRead views(&f, nullptr);
  AUVXRecordView v;
  EXPECT_EQ(views.GetView(v, n), 0);
  EXPECT_TRUE(views.Failed());
  EXPECT_EQ(views.delivered(), 0);
}

}  // namespace zid_zid_readers_test
