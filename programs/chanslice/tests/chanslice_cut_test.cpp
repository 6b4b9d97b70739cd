// The channel cut over files of marked values: checks, values, header, frequency table and
// keywords, scratch handling, stops, killed runs and failed writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ChansliceCut.h"
#include "progress_spy.h"
#include "test_util.h"
#include "write_faults.h"
#include "zid/AUVXFqTbl.h"
#include "zid_work_util.h"

namespace chanslice_cut_test {

using namespace zidtest;

namespace {

// Each pair is (use, start channel). Items stand for IFs in order, so the second pair is IF#2, and
// the start channel counts from 1.
AArray<ChansliceItem> itemsOf(std::initializer_list<std::pair<int, int>> useStart) {
  AArray<ChansliceItem> a;
  for (auto& [use, start] : useStart) {
    ChansliceItem it;
    it.use = (uint8_t)use;
    it.start = start;
    a.Add(it);
  }
  return a;
}

// 3 IFs of 16 channels, 2 Stokes products, 2 setups; an "AN" table carries NO_CHAN.
std::string writeInput(const TempDir& dir) {
  // Six records whose arguments vary with n, so a record that is dropped, doubled or moved shows
  // up when headers are compared one by one.
  std::vector<AUVXGroup> recs;
  for (int n = 0; n < 6; ++n) recs.push_back(rec(10.0 * n, 1, 1, 2 + n % 2, 1 + n % 2, n == 3 ? 1 : 0));
  auto fq = freqTable(3, 16, 2);
  auto an = antennaTable({1, 2, 3});
  // The cut has to bring this keyword down to the new band size: the run with a band of 8 expects
  // "8" here afterwards.
  an->AddKeyWord("NO_CHAN", "16", 1);
  an->AddKeyWord("NO_BANDX", "3", 1);
  auto nx = indexOf(recs, 2451545.25);
  std::string path = dir.path("in.zid");
  // The shape is 2 Stokes products, 3 IFs and 16 channels. The value index arithmetic in the
  // cutting test depends on these numbers.
  EXPECT_TRUE(writeRecords(path, {2, 3, 16, 0}, recs, markedValues, {fq.get(), an.get(), nx.get()}));
  return path;
}

}  // namespace

// The check gets the channel count (16), the new band size S and the items, and returns an empty
// text when all is well. A window covers start to start + S - 1, so with S = 8 the last valid
// start is 9 (9 to 16), and 10 would end at 17. S itself must lie between 1 and 15. The start of
// an unused IF is not looked at, which is why 99 passes there, yet unused IFs still count in the
// IF number of a message.
TEST(ChansliceCheck, BandSizeAndStartChannels) {
  struct Case {
    int S;
    AArray<ChansliceItem> items;
    const char* want;
  } cases[] = {
      {8, itemsOf({{1, 3}, {1, 9}}), ""},
      {8, itemsOf({{1, 1}, {0, 99}}), ""},
      {15, itemsOf({{1, 2}}), ""},             // window ends on the last channel
      {15, itemsOf({{1, 1}}), ""},
      {0, itemsOf({{1, 1}}), "New band size mus be > 0"},
      {-3, itemsOf({{1, 1}}), "New band size mus be > 0"},
      {16, itemsOf({{1, 1}}), "Invalid new band size"},
      {8, itemsOf({{1, 1}, {1, 10}}), "Invalid start channel for IF#2"},
      {8, itemsOf({{0, 1}, {1, 0}}), "Invalid start channel for IF#2"},
      {8, itemsOf({{1, -5}}), "Invalid start channel for IF#1"},
      {8, itemsOf({{0, 1}, {0, 1}}), "Not found selected IF"},
  };
  // The texts are compared whole, so the expected strings must match the program's wording letter
  // for letter.
  for (auto& c : cases) EXPECT_STREQ(ChansliceCheck(16, c.S, c.items).GetString(), c.want) << c.S;
}

// IFs 1 and 3 are kept with windows 3-10 and 9-16, and IF 2 is dropped. Different starts and a gap
// between the kept IFs make a mix-up of input and output IF numbers visible in the values as well
// as in the tables.
TEST(ChansliceRun, CutsWindowsAndRewritesTheFrequencyTable) {
  TempDir dir;
  std::string in = writeInput(dir), out = dir.path("out.zid");
  AArray<ChansliceItem> items = itemsOf({{1, 3}, {0, 1}, {1, 9}});
  CString msg;
  ASSERT_EQ(RunChanslice(in.c_str(), out.c_str(), items, 8, nullptr, msg), 1) << msg.GetString();
  // A successful run leaves just the input and the output, with no scratch file beside them.
  EXPECT_EQ(filesIn(dir.dir()), (std::set<std::string>{"in.zid", "out.zid"}));

  AUVXFile f;
  ASSERT_TRUE(f.Open(out.c_str(), 0));
  EXPECT_EQ(f.IFs(), 2);
  EXPECT_EQ(f.channels(), 8);
  EXPECT_EQ(f.stokes(), 2);
  auto inRecs = readRecords(in), outRecs = readRecords(out);
  // Must be an assertion that ends the test, since the loop below indexes both lists with the same
  // n.
  ASSERT_EQ(outRecs.size(), inRecs.size());
  // The input IF counts from 0 here and the start channel from 1, hence the "- 1" wherever the
  // start becomes an index.
  const int pick[2][2] = {{0, 3}, {2, 9}};  // (input IF, start channel)
  for (size_t n = 0; n < outRecs.size(); ++n) {
    // The group header is compared byte for byte: the cut changes only the values that follow it.
    EXPECT_EQ(std::memcmp(&outRecs[n].g, &inRecs[n].g, sizeof(AUVXGroup)), 0) << "headers unchanged";
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 8; ++k)
        for (int s = 0; s < 2; ++s) {
          // Values run with Stokes fastest, then channel, then IF. For j = 1, k = 0, s = 0 the
          // output index is (1 * 8 + 0) * 2 = 16, and it must equal input index (2 * 16 + 9 - 1) *
          // 2 = 80, which is channel 9 of IF 3.
          const AUVXComplex& got = outRecs[n].v[(j * 8 + k) * 2 + s];
          const AUVXComplex& want = inRecs[n].v[(pick[j][0] * 16 + pick[j][1] - 1 + k) * 2 + s];
          EXPECT_TRUE(sameValue(got, want)) << n << " " << j << " " << k << " " << s;
        }
  }

  AUVXFile fin;
  ASSERT_TRUE(fin.Open(in.c_str(), 0));
  AUVXFqTbl before(fin), after(f);
  // Both setups must survive, because the loop below reads row 0 and row 1.
  ASSERT_EQ(after.GetFreqSels(), 2);
  EXPECT_EQ(after.GetIFs(), 2);
  for (int row = 0; row < 2; ++row)
    for (int j = 0; j < 2; ++j) {
      const int i = pick[j][0], b = pick[j][1];
      // The new IF starts at the frequency its first kept channel had in the input: start channel
      // 3 means channel index 2. The channel width stays as it was, since channels are picked and
      // not averaged.
      EXPECT_DOUBLE_EQ(after.GetStartIFFq(j, row), before.GetFreq(b - 1, i, row)) << row << j;
      EXPECT_DOUBLE_EQ(after.GetDeltaIFFq(j, row), before.GetDeltaIFFq(i, row));
    }

  auto fq = tableOf(out, "FQ");
  ASSERT_TRUE(fq);
  // Each column but the first holds one element per IF, so its format must now begin with a count
  // of 2. Column 0 has a single integer per row and keeps "1J".
  for (int c = 1; c < fq->columns(); ++c) EXPECT_EQ(fq->ColumnFormat(c)[0], '2') << fq->ColumnName(c).GetString();
  EXPECT_STREQ(fq->ColumnFormat(0).GetString(), "1J");
  const int bw = fq->FindColumn("BANDWIDTH"), sb = fq->FindColumn("SIDEBAND");
  for (int row = 0; row < 2; ++row) {
    // Element 1 is the second output IF, which came from input IF 3 (index 2). Its bandwidth is
    // recomputed as 8 channels times that IF's channel width.
    EXPECT_DOUBLE_EQ(fq->Number(row, bw, 1), 8 * before.GetDeltaIFFq(2, row));
    EXPECT_EQ(fq->Number(row, sb, 1), 1) << "IF 3's sideband";
  }
  EXPECT_STREQ(fq->KeyWordValue(fq->FindKeyWord("NO_IF")).GetString(), "2");
  auto an = tableOf(out, "AN");
  ASSERT_TRUE(an);
  EXPECT_STREQ(an->KeyWordValue(an->FindKeyWord("NO_CHAN")).GetString(), "8");
  EXPECT_STREQ(an->KeyWordValue(an->FindKeyWord("NO_BAND")).GetString(), "2");
  // Every table of the input is carried over, including those the cut has nothing to change in.
  EXPECT_EQ(tableCodes(out), tableCodes(in));
}

// The neutral case: with each window starting at channel 1 and no IF dropped, the frequency table
// keeps its row size, start frequencies and channel widths, although the band shrinks from 16
// channels to 4.
TEST(ChansliceRun, AllIFsAtChannelOneKeepFrequenciesAndRowSize) {
  TempDir dir;
  std::string in = writeInput(dir), out = dir.path("out.zid");
  CString msg;
  ASSERT_EQ(RunChanslice(in.c_str(), out.c_str(), itemsOf({{1, 1}, {1, 1}, {1, 1}}), 4, nullptr, msg), 1);
  auto a = tableOf(in, "FQ"), b = tableOf(out, "FQ");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(b->rowSize(), a->rowSize());
  const int f = a->FindColumn("IF FREQ"), w = a->FindColumn("CH WIDTH");
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(b->Number(r, f, i), a->Number(r, f, i));
      EXPECT_EQ(b->Number(r, w, i), a->Number(r, w, i));
    }
}

// Whatever the reason for a refusal, the input must stay byte for byte, an existing output must
// keep its content, and no scratch file may remain.
TEST(ChansliceRun, RefusalsKeepFiles) {
  TempDir dir;
  std::string in = writeInput(dir), out = dir.path("out.zid");
  writeAll(out, "old");
  const std::string inBytes = readAll(in);
  struct Case {
    // The second spelling of the input path, through "/./", shows that comparing the two path
    // strings is not enough to tell that input and output are one file.
    std::string input, output;
    int S;
    const char* want;
  } cases[] = {
      {in, in, 8, "Output file is the input file."},
      {in, dir.dir() + "/./in.zid", 8, "Output file is the input file."},
      {in, out, 16, "Invalid new band size"},
      {dir.path("none.zid"), out, 8, nullptr},
      {in, dir.path("no/such/dir.zid"), 8, nullptr},
  };
  for (auto& c : cases) {
    CString msg;
    EXPECT_EQ(RunChanslice(c.input.c_str(), c.output.c_str(), itemsOf({{1, 1}}), c.S, nullptr, msg), 0);
    // A null want marks the cases where the text is not fixed by this test; there any message will
    // do, but there must be one.
    if (c.want) { EXPECT_STREQ(msg.GetString(), c.want); }
    else EXPECT_FALSE(msg.IsEmpty());
  }
  EXPECT_EQ(readAll(in), inBytes);
  EXPECT_EQ(readAll(out), "old");
  EXPECT_EQ(filesIn(dir.dir()), (std::set<std::string>{"in.zid", "out.zid"}));
}

// The input cut short under the running cut at random points: the cut fails, its scratch file goes
// and the old output stays.
TEST(ChansliceRun, InputLostAtRandomPointsKeepsTheOutput) {
  TempDir dir;
  const std::string in = writeInput(dir), out = dir.path("out.zid"), copy = dir.path("copy.zid");
  // A fixed seed gives the same sequence in every test run, so a failing round can be repeated.
  std::mt19937 rng(105);
  for (int round = 0; round < 8; ++round) {
    // Each round starts from a whole copy, as the round before may have cut it short; the original
    // input is never touched.
    std::filesystem::copy_file(in, copy, std::filesystem::copy_options::overwrite_existing);
    writeAll(out, "old");
    const int at = (int)(rng() % 8);
    int seen = 0;
    spy::Bar bar;
    bar.onMessage = [&](const spy::Message& m) {
      // The truncation happens inside the run, at progress step number at + 1, and leaves 600,
      // 800, 1000 or 1200 bytes.
      if (m.msg == PBM_SETPOS && seen++ == at) std::filesystem::resize_file(copy, 600 + 200 * (rng() % 4));
    };
    CString msg;
    const int ok = RunChanslice(copy.c_str(), out.c_str(), itemsOf({{1, 3}, {1, 1}, {0, 1}}), 8, &bar, msg);
    // With seen > at the truncation took place and the run must fail. Otherwise the run had fewer
    // progress steps than that and must succeed, in which case the output is new and its old text
    // is not checked.
    EXPECT_EQ(ok, seen > at ? 0 : 1) << at;
    if (!ok) {
      EXPECT_EQ(readAll(out), "old") << at;
    }
    EXPECT_EQ(filesIn(dir.dir()), (std::set<std::string>{"copy.zid", "in.zid", "out.zid"}));
  }
}

// Stopped at random points (before a record or a table): no message, the old output and no scratch file.
TEST(ChansliceRun, StoppedAtRandomPointsKeepsTheOldOutput) {
  TempDir dir;
  const std::string in = writeInput(dir), out = dir.path("out.zid");
  std::mt19937 rng(1705);
  int stopped = 0;
  for (int round = 0; round < 10; ++round) {
    writeAll(out, "old");
    // From 0 to 8, so the stop can fall on the first progress step or on a later one.
    const int at = (int)(rng() % 9);
    int seen = 0, stop = 0;
    spy::Bar bar;
    bar.onMessage = [&](const spy::Message& m) {
      // The run is given the address of stop and has to notice the change itself; nothing else
      // interrupts it.
      if (m.msg == PBM_SETPOS && seen++ == at) stop = 1;
    };
    CString msg;
    const int ok = RunChanslice(in.c_str(), out.c_str(), itemsOf({{1, 3}, {1, 1}, {0, 1}}), 8, &bar, msg, &stop);
    EXPECT_EQ(ok, stop ? 0 : 1) << at;
    if (!ok) {
      ++stopped;
      // A stop is the user's wish and not an error, so unlike a failure it leaves the message
      // empty.
      EXPECT_TRUE(msg.IsEmpty()) << msg.GetString();
      EXPECT_EQ(readAll(out), "old") << at;
    }
    EXPECT_EQ(filesIn(dir.dir()), (std::set<std::string>{"in.zid", "out.zid"})) << at;
  }
  // Guards the test itself: if no round ever reached its stop point, the checks above would have
  // proved nothing.
  EXPECT_GT(stopped, 0);
}

// Runs killed 30 to 130 ms after they began leave the old output; the next whole run in the folder leaves no
// scratch file, the killed runs' included.
TEST(ChansliceRun, KilledRunsLeaveNothingAfterTheNextRun) {
  TempDir dir;
  const std::string in = writeInput(dir), out = dir.path("out.zid");
  writeAll(out, "old");
  // Six children, at 30, 50, 70, 90, 110 and 130 ms, so that the kills fall on different stages of
  // the run.
  for (int ms = 30; ms <= 130; ms += 20) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      spy::Bar slow;  // each percent takes a while: the run lasts far beyond the kill
      slow.onMessage = [](const spy::Message&) { std::this_thread::sleep_for(std::chrono::milliseconds(40)); };
      CString msg;
      // The child must leave through _exit: it runs no destructors or exit handlers of the copied
      // test process, and the child cannot go on into the remaining tests.
      _exit(RunChanslice(in.c_str(), out.c_str(), itemsOf({{1, 3}, {1, 1}, {0, 1}}), 8, &slow, msg) ? 0 : 1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that had already finished would still accept the signal but report a normal exit, so
    // the status shows whether the kill really hit a running cut.
    EXPECT_TRUE(WIFSIGNALED(status)) << ms << " ms: the run was over before the kill";
    EXPECT_EQ(readAll(out), "old") << ms;
  }
  // What the kills left (their scratch files, unless a kill came before the first was made).
  const size_t left = filesIn(dir.dir()).size() - 2;
  // The two files taken off are in.zid and out.zid. The count is recorded and not checked, because
  // a kill may come before a scratch file exists.
  RecordProperty("scratch_left_by_kills", (int)left);
  CString msg;
  // Without a progress bar nothing slows this run down, and it has to clear away what the killed
  // runs left as well as its own scratch file.
  ASSERT_EQ(RunChanslice(in.c_str(), out.c_str(), itemsOf({{1, 3}, {1, 1}, {0, 1}}), 8, nullptr, msg), 1);
  EXPECT_EQ(filesIn(dir.dir()), (std::set<std::string>{"in.zid", "out.zid"}));
  EXPECT_EQ(readRecords(out).size(), 6u);
}

// Each write fault: the run says so once with the output and the system's reason; the old output stays.
TEST(ChansliceRun, AFailedWriteIsToldWithTheFileAndTheReason) {
  TempDir dir;
  const std::string in = writeInput(dir), out = dir.path("out.zid");
  for (const writefaults::Fault& f : writefaults::kFaults) {
    SCOPED_TRACE(f.name);
    writeAll(out, "old");
    CString msg;
    {
      // The inner block limits the life of the armed fault to the run, so the checks after it read
      // the folder with the fault object gone.
      writefaults::Armed fault(f);
      EXPECT_EQ(RunChanslice(in.c_str(), out.c_str(), itemsOf({{1, 3}, {1, 1}, {0, 1}}), 8, nullptr, msg), 0);
    }
    // An exact comparison: the text may be neither doubled nor extended.
    EXPECT_EQ(msg.str(), writefaults::Message(out, f));
    EXPECT_EQ(readAll(out), "old");
    EXPECT_EQ(filesIn(dir.dir()), (std::set<std::string>{"in.zid", "out.zid"}));
    writefaults::Row("chanslice", f, msg.str());
  }
}

}  // namespace chanslice_cut_test
