// The time-editing selection record: its window from the index, the refresh, the polarisation lists and the
// stored form.
#include <gtest/gtest.h>

#include "datadesk_test_util.h"
#include "foundation/AFile.h"
#include "time/AETimeSelection.h"
#include "zid/AUVXStokes.h"

namespace time_time_selection_test {

// Build makes one entry per product in graph mode and one per pair in table mode. Four products
// therefore give four graph entries but two table entries, each with the even code in A and the
// odd code in B.
TEST(TimeSelection, PolarisationListsPairTheProductsInTableMode) {
  AUVXStokes st;
  st.nStokes = 4;
  st(0) = -1, st(1) = -2, st(2) = -3, st(3) = -4;  // RR LL RL LR
  AEPolarisationList graph, table;
  graph.Build(st, AETimeSelection::kGraph);
  table.Build(st, AETimeSelection::kTable);
  EXPECT_EQ(graph.count, 4);
  ASSERT_EQ(table.count, 2);
  // LL (even) with RR, LR with RL
  EXPECT_EQ(table.items[0].A.code, -2);
  EXPECT_EQ(table.items[0].B.code, -1);
  // Positions count from 1: LL is stored at st(1) and has position 2. That leaves 0 free to mean
  // "no product", which is what B holds in a graph entry.
  EXPECT_EQ(table.items[0].A.pos, 2);
  EXPECT_EQ(table.items[1].A.code, -4);
  EXPECT_EQ(table.items[1].B.code, -3);
  EXPECT_EQ(graph.items[1].A.code, -2);
  EXPECT_EQ(graph.items[1].B.pos, 0) << "one product per graph entry";
}

TEST(TimeSelection, TheRefreshBringsTheWindowBackToTheData) {
  zidsim::TempDir dir;
  std::string x = dir.path("x.zid");
  ASSERT_EQ(ddtest::WriteZID(x, 20, [](int n, AUVXGroup& g, AUVXVisibility&) { g.time = 3.27 + 10 * n; }), 1);
  AUVXFile f;
  ASSERT_TRUE(f.Open(x.c_str(), 0));
  AETimeSelection s(f, 1, 1, AETimeSelection::kTable);
  // The times run from 3.27 to 193.27. Both data limits are cut down to a tenth, while stop goes
  // up to the next tenth, so that the last record at 193.27 still lies inside the window.
  EXPECT_DOUBLE_EQ(s.dataStart, 3.2);
  EXPECT_DOUBLE_EQ(s.dataStop, 193.2);
  EXPECT_DOUBLE_EQ(s.stop, 193.3) << "rounded up";
  EXPECT_EQ(s.interval, 0);
  EXPECT_EQ(s.polarisation.raw(), 0x10001u);
  // Both limits are put far outside the data, so the refresh has to pull each one back to its own
  // end of the index range.
  s.start = -1;
  s.stop = 1e38;
  RefreshSelection(s, f, 1, 1);
  EXPECT_DOUBLE_EQ(s.start, 3.2);
  EXPECT_DOUBLE_EQ(s.stop, 193.3);
  EXPECT_EQ(s.native, 10) << "the interval of 0 becomes the rounded integration time";
  EXPECT_EQ(s.interval, 10);
  ASSERT_TRUE(s.baselines && s.frequencies);
  // The window is now 5 s wide, shorter than the 10 s interval, yet the interval must not shrink
  // below the integration time.
  s.start = 100;
  s.stop = 105;
  RefreshSelection(s, f, 1, 1);
  EXPECT_EQ(s.interval, 10) << "longer than the window: the integration time itself";
}

TEST(TimeSelection, TheStoredFormKeepsTheStoredFields) {
  zidsim::TempDir dir;
  AETimeSelection s;
  s.dataStart = 1, s.dataStop = 2, s.native = 3, s.start = 4, s.stop = 5, s.interval = 6;
  s.approximation = 1, s.mode = 1, s.part = 3, s.frequencyIndex = 17, s.power = 11, s.type = 2, s.leveling = 1;
  s.polarisation = AEPolarisation::FromRaw(0x02FF01FEu);
  AFile out;
  ASSERT_TRUE(out.Open(dir.path("s").c_str(), 0x8000 | 0x0100 | 0x0001));
  ASSERT_EQ(s.Store(out), 1);
  out.Close();
  std::string bytes = readAll(dir.path("s"));
  // Six doubles fill bytes 0 to 47 and the other fields the remaining 36, which puts leveling at
  // 80 in the last four bytes. A field added or moved shifts these offsets and makes older stored
  // selections unreadable.
  ASSERT_EQ(bytes.size(), 84u);
  int32_t v;
  std::memcpy(&v, bytes.data() + 48, 4);
  EXPECT_EQ(v, 1) << "approximation after the six doubles";
  std::memcpy(&v, bytes.data() + 60, 4);
  EXPECT_EQ(v, 17);
  std::memcpy(&v, bytes.data() + 80, 4);
  EXPECT_EQ(v, 1) << "leveling last";
  AFile in;
  ASSERT_TRUE(in.Open(dir.path("s").c_str(), 0x8000));
  AETimeSelection t;
  ASSERT_EQ(t.Load(in), 1);
  EXPECT_EQ(t.interval, 6);
  EXPECT_EQ(t.part, 3);
  EXPECT_EQ(t.power, 11);
  EXPECT_EQ(t.type, 2);
  EXPECT_EQ(t.polarisation.raw(), 0x02FF01FEu);
  EXPECT_EQ(t.polarisations.count, 0) << "the list is not stored";
}

}  // namespace time_time_selection_test
