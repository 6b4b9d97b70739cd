/*
 * Joins small visibility files and checks the result against numbers worked out by hand. Inputs
 * are mostly written from recipes into a temporary folder, passed through the join() helper, and
 * the output is reopened as a Merged to compare records, header and tables. The failure tests look
 * instead at the log, at the bytes of the old output and at the folder listing, which shows up any
 * file left behind. Tests share no files, since each makes its own TempDir.
 */
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include <platcore/files.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXPosition.h>
#include <zid/AUVXRead.h>
#include <zid/AUVXSources.h>

#include "MergeLog.h"
#include "MergeZIDFiles.h"
#include "joiner_test_util.h"
#include "write_faults.h"

namespace merge_test {

using namespace jtest;

namespace {

// Opens the run and then runs it, giving false when either step fails, so a caller learns which
// one only from the log. A non-null brk is the flag that can stop the run from another thread.
bool join(const std::vector<std::string>& ins, const std::string& out, MergeLog& log, bool conj = false,
          const volatile char* brk = nullptr) {
  std::vector<CString> paths;
  for (const auto& p : ins) paths.emplace_back(p.c_str());
  JoinRun run(paths, out.c_str(), conj);
  if (!run.Open(log)) return false;
  return run.Run(nullptr, brk, log);
}

// Sorted because a directory iterator gives names in no fixed order, while the tests compare with
// literal lists.
std::vector<std::string> folderFiles(const TempDir& d) {
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(d.dir())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Keeps the file open beside its records so that a test can still fetch tables from it. The
// constructor uses EXPECT, because ASSERT returns from the function and cannot be used in a
// constructor; a failed open is therefore reported and reading still goes on.
struct Merged {
  AUVXFile f;
  std::vector<Read> recs;
  AUVXHeader h;
  explicit Merged(const std::string& p) {
    EXPECT_TRUE(f.Open(p.c_str(), 0)) << p;
    recs = readAllRecords(f);
    h.load(f);
  }
};

}  // namespace

TEST(Merge, InterleavesByTimeOnTheEarliestDate) {
  TempDir d;
  Recipe a, b, c;
  a.recs = {{100, 1, 2, 1, 1, 1, 2, 3, 1000}, {200, 1, 2, 1, 1, 1, 2, 3, 1001}};
  b.recs = {{100, 1, 2, 1, 1, 1, 2, 3, 2000}, {150, 1, 2, 1, 1, 1, 2, 3, 2001}};
  c.jd = a.jd + 1;
  c.recs = {{50, 1, 2, 1, 1, 1, 2, 3, 3000}};
  ASSERT_TRUE(writeRecipe(d.path("a.zid"), a) && writeRecipe(d.path("b.zid"), b) && writeRecipe(d.path("c.zid"), c));
  MergeLog log;
  // The later date first in the list: the earliest date still rules.
  ASSERT_TRUE(join({d.path("c.zid"), d.path("a.zid"), d.path("b.zid")}, d.path("o.zid"), log)) << log.Summary();
  Merged m(d.path("o.zid"));
  EXPECT_DOUBLE_EQ(m.h.info.obsDate, a.jd);
  // Times count from a's date, so c's record at 50 s on the next day comes out at 86400 + 50 =
  // 86450. The tie at 100 s goes to a, which is listed before b.
  const double times[] = {100, 100, 150, 200, 86450};
  // The last field of a recipe record comes back as the real part of its first visibility, which
  // tells the two records at 100 s apart.
  const float bases[] = {1000, 2000, 2001, 1001, 3000};
  ASSERT_EQ(m.recs.size(), 5u);
  for (int n = 0; n < 5; ++n) {
    EXPECT_DOUBLE_EQ(m.recs[n].g.time, times[n]) << n;
    EXPECT_FLOAT_EQ(m.recs[n].vis->lpArray()[0].re, bases[n]) << n;
    EXPECT_EQ(m.recs[n].g.fqSel, 1);
  }
  EXPECT_DOUBLE_EQ(m.h.mnmx.time().min, 100);
  EXPECT_DOUBLE_EQ(m.h.mnmx.time().max, 86450);
  EXPECT_EQ(m.h.count, 5);
}

TEST(Merge, UnitesIFFrequenciesAndPlacesEachRecordBySetup) {
  TempDir d;
  Recipe a, b;
  a.setups = {{{1.0e9, 1e6}, {1.1e9, 1e6}}, {{1.3e9, 1e6}, {1.0e9, 1e6}}};
  // The fifth field picks the setup, so a's second record uses the setup that starts at 1.3 GHz.
  // With b's record at 15 s the output order is a, b, a.
  a.recs = {{10, 1, 2, 1, 1, 0, 0, 0, 0}, {20, 1, 2, 1, 2, 0, 0, 0, 0}};
  b.setups = {{{1.1e9, 1e6}, {1.2e9, 2e6}}};
  b.recs = {{15, 1, 2, 1, 1, 0, 0, 0, 0}};
  ASSERT_TRUE(writeRecipe(d.path("a.zid"), a) && writeRecipe(d.path("b.zid"), b));
  MergeLog log;
  ASSERT_TRUE(join({d.path("a.zid"), d.path("b.zid")}, d.path("o.zid"), log)) << log.Summary();
  Merged m(d.path("o.zid"));
  // Union in order of first appearance: 1.0, 1.1 (setup 1 of a), 1.3 (setup 2 of a), 1.2 (b).
  ASSERT_EQ(m.f.IFs(), 4);
  AUVXFqTbl fq(m.f);
  ASSERT_EQ(fq.GetFreqSels(), 1);
  // b's 1.1 GHz is already in the union with the same width, so b adds just 1.2 GHz, which keeps
  // its own width of 2 MHz.
  const double freqs[] = {1.0e9, 1.1e9, 1.3e9, 1.2e9}, widths[] = {1e6, 1e6, 1e6, 2e6};
  for (int k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(fq.GetStartIFFq(k, 0), freqs[k]) << k;
    EXPECT_DOUBLE_EQ(fq.GetDeltaIFFq(k, 0), widths[k]) << k;
  }
  std::unique_ptr<AUVXTable> t(m.f.GetTable("FQ"));
  ASSERT_TRUE(t);
  // The row grows with the united IF count: 4 + 20 * 4 = 84 bytes.
  EXPECT_EQ(t->rowSize(), 4 + 20 * 4);
  // Output IF of each input IF, per record (a's setup 1, b's setup 1, a's setup 2); -1: none.
  const int from[3][4] = {{0, 1, -1, -1}, {-1, 0, -1, 1}, {1, -1, 0, -1}};
  ASSERT_EQ(m.recs.size(), 3u);
  for (int n = 0; n < 3; ++n)
    for (int j = 0; j < 4; ++j)
      for (int c = 0; c < 2; ++c)
        for (int s = 0; s < 2; ++s) {
          const AUVXComplex& v = (*m.recs[n].vis)(c, j, s);
          if (from[n][j] < 0) {
            // An IF that the record's own setup lacks is still present in the output, zeroed and
            // with weight 0.
            EXPECT_EQ(v.weight, 0) << n << " " << j;
            EXPECT_EQ(v.re, 0);
          } else {
            EXPECT_FLOAT_EQ(v.re, value(Rec{}, from[n][j], c, s).re) << n << " " << j;
            EXPECT_EQ(v.weight, 1);
          }
        }
}

TEST(Merge, DifferentWidthOfOneFrequencyLeavesNoOutput) {
  TempDir d;
  Recipe a, b;
  a.recs = b.recs = {{10, 1, 2}};
  // The test leans on the default setup of a sharing a frequency with b at another width. A change
  // of the recipe defaults can take that clash away.
  b.setups = {{{1.1e9, 0.5e6}, {1.2e9, 1e6}}};
  ASSERT_TRUE(writeRecipe(d.path("a.zid"), a) && writeRecipe(d.path("b.zid"), b));
  MergeLog log;
  EXPECT_FALSE(join({d.path("a.zid"), d.path("b.zid")}, d.path("o.zid"), log));
  EXPECT_TRUE(log.Has("Error. The channel widths differ."));
  // The listing rules out a partial output as well as a scratch file under another name.
  EXPECT_EQ(folderFiles(d), (std::vector<std::string>{"a.zid", "b.zid"}));
}

TEST(Merge, RefusesBadRunsBeforeWriting) {
  TempDir d;
  Recipe a, b, c;
  a.recs = b.recs = {{10, 1, 2}};
  b.channels = 4;
  ASSERT_TRUE(writeRecipe(d.path("a.zid"), a) && writeRecipe(d.path("b.zid"), b));
  writeAll(d.path("bad.zid"), std::string(600, '\1'));
  // The link has another path but leads to a.zid, so comparing path strings would not find that
  // the output is an input.
  std::filesystem::create_symlink(d.path("a.zid"), d.path("link.zid"));
  // Two cases aim the output at a.zid, directly and through the link, so its bytes are kept for
  // the comparison after the loop.
  const std::string before = readAll(d.path("a.zid"));
  struct Case {
    std::vector<std::string> ins;
    std::string out, message;
  } cases[] = {
      {{}, "o.zid", "Enter input file(s)."},
      {{"a.zid"}, "", "Enter output file."},
      {{"a.zid", "b.zid"}, "o.zid", "Error> channels in file: " + d.path("b.zid") + " - different"},
      {{"a.zid", "bad.zid"}, "o.zid", "Can`t open file: " + d.path("bad.zid")},
      {{"a.zid"}, "link.zid", "Output file is one of the input files."},
      {{"b.zid", "a.zid"}, "a.zid", "Output file is one of the input files."},
  };
  for (const Case& k : cases) {
    std::vector<std::string> ins;
    for (const auto& p : k.ins) ins.push_back(d.path(p));
    MergeLog log;
    // An empty output name goes through as it is; joined to the folder it would no longer be empty
    // and the case would test something else.
    EXPECT_FALSE(join(ins, k.out.empty() ? "" : d.path(k.out), log)) << k.message;
    EXPECT_TRUE(log.Has(k.message.c_str())) << log.Summary();
    EXPECT_FALSE(std::filesystem::exists(d.path("o.zid")));
  }
  EXPECT_EQ(readAll(d.path("a.zid")), before);
  // The four are a.zid, b.zid, bad.zid and link.zid.
  EXPECT_EQ(folderFiles(d).size(), 4u);
}

TEST(Merge, UnitesAntennasAndSourcesByName) {
  TempDir d;
  Recipe a, b;
  a.antennas = {{"P", 3}, {"Q", 7}};
  a.sources = {{"A", 1}, {"B", 2}};
  a.recs = {{10, 3, 7, 2}};
  b.antennas = {{"Q", 7}, {"R", 9}};
  // " B " has to match a's "B" despite the spaces, under another number: 1 here and 2 in a.
  b.sources = {{" B ", 1}, {"C", 2}, {"a", 5}};
  b.recs = {{20, 7, 9, 1}, {30, 7, 9, 2}};
  ASSERT_TRUE(writeRecipe(d.path("a.zid"), a) && writeRecipe(d.path("b.zid"), b));
  AUVXFileList files;
  for (const char* p : {"a.zid", "b.zid"}) {
    files.Add(new AUVXFile());
    ASSERT_TRUE(files(files.count() - 1)->Open(d.path(p).c_str(), 0));
  }
  ASRCIDMaps maps;
  ASRCUnion u;
  // The maps are first checked directly, then through a whole join further down, so a failure
  // shows whether the numbering or its use in the records is wrong.
  ASSERT_TRUE(UniteAntennas(files, maps, u));
  ASSERT_EQ(u.count(), 3);
  const char* antNames[] = {"P", "Q", "R"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_STREQ(u(k).name, antNames[k]);
    EXPECT_EQ(u(k).number, k + 1);
  }
  // Each row is file, number in that file, united number. Number 4 is in no antenna table of b and
  // maps to itself.
  const int antMap[][3] = {{0, 3, 1}, {0, 7, 2}, {1, 7, 2}, {1, 9, 3}, {1, 4, 4}};
  for (auto& e : antMap) EXPECT_EQ(MapNumber(*maps(e[0]), e[1]), e[2]);
  // The same maps and union are used again; the counts and numbers below hold only if the antenna
  // entries are replaced, not added to.
  ASSERT_TRUE(UniteSources(files, maps, u));
  // "a" differs from "A" by case only: a new source that keeps its free number 5, so that "C",
  // whose number 2 is taken, gets the next number above 5.
  const char* srcNames[] = {"A", "B", "a", "C"};
  const int srcNumbers[] = {1, 2, 5, 6};
  ASSERT_EQ(u.count(), 4);
  for (int k = 0; k < 4; ++k) {
    EXPECT_STREQ(u(k).name, srcNames[k]);
    EXPECT_EQ(u(k).number, srcNumbers[k]);
  }
  const int srcMap[][3] = {{0, 1, 1}, {0, 2, 2}, {1, 1, 2}, {1, 2, 6}, {1, 5, 5}};
  for (auto& e : srcMap) EXPECT_EQ(MapNumber(*maps(e[0]), e[1]), e[2]);
  // The inputs are released here before the join opens them again by path.
  files.Free();

  MergeLog log;
  ASSERT_TRUE(join({d.path("a.zid"), d.path("b.zid")}, d.path("o.zid"), log)) << log.Summary();
  Merged m(d.path("o.zid"));
  ASSERT_EQ(m.recs.size(), 3u);
  // Each row is source, ant1, ant2. The last record of b, source 2 on 7-9, becomes source 6 on
  // 2-3.
  const int rec[][3] = {{2, 1, 2}, {2, 2, 3}, {6, 2, 3}};
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(m.recs[n].g.source, rec[n][0]);
    EXPECT_EQ(m.recs[n].g.ant1, rec[n][1]);
    EXPECT_EQ(m.recs[n].g.ant2, rec[n][2]);
  }
  std::unique_ptr<AUVXTable> su(m.f.GetTable("SU")), an(m.f.GetTable("AN"));
  ASSERT_TRUE(su && an);
  AUVXSources list(*su);
  ASSERT_EQ(list.count(), 4);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(list(k).ID, srcNumbers[k]);
  ASSERT_EQ(an->rows(), 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(an->Number(k, 2), k + 1);
    CString name = an->GetText(k, 0);
    EXPECT_STREQ(name.Trim(), antNames[k]);
  }
}

TEST(Merge, OrientsBaselinesAndConjugates) {
  for (bool conj : {false, true}) {
    TempDir d;
    Recipe a;
    a.antennas = {{"P", 2}, {"Q", 5}};
    // Antennas 2 and 5 become 1 and 2, so the first record turns into 2-1 and has to be swapped,
    // while the second is already in order.
    a.recs = {{10, 5, 2, 1, 1, 1.5f, -2.5f, 3.5f, 7}, {20, 2, 5, 1, 1, 1.5f, -2.5f, 3.5f, 8}};
    ASSERT_TRUE(writeRecipe(d.path("a.zid"), a));
    MergeLog log;
    ASSERT_TRUE(join({d.path("a.zid")}, d.path("o.zid"), log, conj)) << log.Summary();
    Merged m(d.path("o.zid"));
    ASSERT_EQ(m.recs.size(), 2u);
    for (int n = 0; n < 2; ++n) {
      const bool swapped = n == 0;
      const AUVXGroup& g = m.recs[n].g;
      EXPECT_EQ(g.ant1, 1);
      EXPECT_EQ(g.ant2, 2);
      const float sign = swapped ? -1 : 1;
      EXPECT_EQ(g.U, 1.5f * sign);
      EXPECT_EQ(g.V, -2.5f * sign);
      EXPECT_EQ(g.W, 3.5f * sign);
      // The swap and the conj option each flip the imaginary part, so together they cancel: record
      // 0 with conj keeps its sign. U, V and W follow the swap alone.
      const float imSign = swapped != conj ? -1 : 1;
      for (int k = 0; k < m.recs[n].vis->count(); ++k) {
        const AUVXComplex& v = m.recs[n].vis->lpArray()[k];
        // Stokes runs fastest, then channel, then IF, with two of each: k = 5 is IF 1, channel 0,
        // Stokes 1. The formula has to change with the recipe's default shape.
        const int IF = k / 4, c = (k / 2) % 2, s = k % 2;
        AUVXComplex want = value(a.recs[n], IF, c, s);
        EXPECT_EQ(v.re, want.re);
        EXPECT_EQ(v.im, want.im * imSign) << conj << " " << n << " " << k;
      }
    }
    // The imaginary range is that of the values as written.
    const double swappedExtreme = value(a.recs[0], 1, 1, 1).im, keptExtreme = value(a.recs[1], 1, 1, 1).im;
    // These lines take the last element of a record as its extreme, with a negative imaginary
    // part, so a flipped record supplies the maximum and an unflipped one the minimum.
    EXPECT_DOUBLE_EQ(m.h.mnmx.im().max, conj ? -keptExtreme : -swappedExtreme);
    EXPECT_DOUBLE_EQ(m.h.mnmx.im().min, conj ? swappedExtreme : keptExtreme);
  }
}

TEST(Merge, OutputReopensWithIndexSourcesAndTables) {
  TempDir d;
  Recipe a, b;
  a.sources = {{"A", 1}, {"B", 2}};
  a.ifluxValues = 8;
  a.recs = {{10, 1, 2, 1}, {20, 1, 2, 2}, {30, 2, 1, 1}};
  a.slMJD0 = 51544;
  a.scans = {{0.0001, 0.0002, 1, 1}, {0.0003, 0.0004, 2, 1}};
  a.im = {{0.25, 0.0001f, 2, 1}, {2.5, 0.0001f, 1, 1}};
  b.jd = a.jd + 1;
  b.sources = {{"B", 1}};
  b.recs = {{5, 1, 2, 1}, {25, 2, 1, 1}};
  b.slMJD0 = 51545;
  b.scans = {{0.00001, 0.0003, 1, 1}};
  // A row before the records, the same row as a's first after the date shift and renumbering, a new one.
  b.im = {{-1.5, 0.0001f, 1, 1}, {0.25 - 1, 0.0001f, 1, 1}, {0.00005, 0.0001f, 1, 2}};
  ASSERT_TRUE(writeRecipe(d.path("a.zid"), a) && writeRecipe(d.path("b.zid"), b));
  MergeLog log;
  ASSERT_TRUE(join({d.path("a.zid"), d.path("b.zid")}, d.path("o.zid"), log)) << log.Summary();
  // Rows left out of the IM table, whether out of range or repeated, are not reported: a good run
  // leaves the log empty.
  EXPECT_TRUE(log.Entries().empty()) << log.Summary();
  Merged m(d.path("o.zid"));
  ASSERT_EQ(m.recs.size(), 5u);

  int found = 0;
  // Source 1 has two records and source 2 has three, since b's source 1 is "B" and becomes 2. A
  // total of 5 shows that reading by source loses none and doubles none.
  for (int src : {1, 2}) {
    AUVXRead_FqS rd(&m.f, src, 1, nullptr);
    AUVXGroup g;
    AUVXVisibility v(m.f);
    int n;
    while (rd.GetUVGVis(g, v, n)) {
      EXPECT_EQ(g.source, src);
      ++found;
    }
  }
  EXPECT_EQ(found, 5);
  std::unique_ptr<AUVXTable> nx(m.f.GetTable("NX"));
  ASSERT_TRUE(nx);
  AUVXPosition index(*nx);
  ASSERT_GT(index.count(), 0);
  for (int k = 0; k < index.count(); ++k) EXPECT_EQ(index(k).freqSel, 1);

  std::unique_ptr<AUVXTable> su(m.f.GetTable("SU"));
  ASSERT_TRUE(su);
  const int flux = su->FindColumn("IFLUX");
  ASSERT_GE(flux, 0);
  // a's cell holds 8 values, but the output column is cut to 2.
  EXPECT_EQ(su->ColumnFormat(flux), "2E");
  EXPECT_EQ(su->Number(0, flux, 1), 11);

  std::unique_ptr<AUVXTable> im(m.f.GetTable("IM"));
  ASSERT_TRUE(im);
  // a's last row and b's first lie outside the records; b's second repeats a's first.
  ASSERT_EQ(im->rows(), 2);
  // Times are in days from a's date, and the records span 10 s to 86425 s, about 0.0001 to 1.0003
  // days. So 2.5 and -1.5 + 1 = -0.5 fall outside, 0.25 - 1 + 1 = 0.25 repeats a's row, and
  // 0.00005 + 1 = 1.00005 is kept.
  const double imTimes[] = {0.25, 1.00005};
  const int imAnt[] = {1, 2};
  for (int r = 0; r < 2; ++r) {
    EXPECT_NEAR(im->Number(r, 0), imTimes[r], 1e-12) << r;
    EXPECT_EQ(im->Number(r, 2), 2) << r;
    EXPECT_EQ(im->Number(r, 3), imAnt[r]) << r;
  }

  std::unique_ptr<AUVXTable> slt(m.f.GetTable("SL"));
  ASSERT_TRUE(slt);
  AUVXSkanList sl;
  ASSERT_TRUE(sl.Create(*slt));
  EXPECT_EQ(sl.GetStartMJD(), 51544);
  ASSERT_EQ(sl.count(), 3);
  // b's scan starts at 0.00001 of the next day, hence 1.00001, and its source 1 is renumbered to
  // 2. The list keeps a's start day.
  EXPECT_DOUBLE_EQ(sl(2).tStart, 1.00001);
  EXPECT_EQ(sl(2).source, 2);
  EXPECT_DOUBLE_EQ(sl.GetSolutionInterval(), m.h.minTimeStep);
  std::unique_ptr<AUVXTable> bl(m.f.GetTable("BL"));
  EXPECT_TRUE(bl);
}

TEST(Merge, BreakAtRandomPointsKeepsTheOldOutput) {
  TempDir d;
  Recipe a, b;
  for (int n = 0; n < 400; ++n) {
    // a holds the even seconds and b the odd ones, so the run alternates between the inputs
    // through all 800 records.
    a.recs.push_back({2.0 * n, 1, 2});
    b.recs.push_back({2.0 * n + 1, 2, 1});
  }
  ASSERT_TRUE(writeRecipe(d.path("a.zid"), a) && writeRecipe(d.path("b.zid"), b));
  writeAll(d.path("o.zid"), "old output");
  // The fixed seed repeats the delays, but where a break falls still depends on the speed of the
  // machine, so each round has to accept both outcomes.
  std::mt19937 rng(82);
  int broken = 0;
  for (int round = 0; round < 12; ++round) {
    volatile char brk = 0;
    const int delay = std::uniform_int_distribution<int>(0, 3000)(rng);
    std::thread stopper([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(delay));
      brk = 1;
    });
    MergeLog log;
    const bool ok = join({d.path("a.zid"), d.path("b.zid")}, d.path("o.zid"), log, false, &brk);
    // The thread writes to brk, a local of this round, so it has to end before the round does;
    // destroying a thread that is not joined would also end the program.
    stopper.join();
    if (!ok) {
      ++broken;
      EXPECT_EQ(readAll(d.path("o.zid")), "old output");
    } else {
      AUVXFile f;
      EXPECT_TRUE(f.Open(d.path("o.zid").c_str(), 0));
      EXPECT_EQ(f.count(), 800);
      f.Close();
      // A finished run has replaced the old output, so it is put back for the next round.
      writeAll(d.path("o.zid"), "old output");
    }
    EXPECT_EQ(folderFiles(d), (std::vector<std::string>{"a.zid", "b.zid", "o.zid"}));
  }
  // Guards against a test that never breaks a run. If joins become quicker than every delay, the
  // inputs need more records.
  EXPECT_GT(broken, 0);
  // Broken before the first record with no old output: nothing is left.
  std::filesystem::remove(d.path("o.zid"));
  volatile char set = 1;
  MergeLog log;
  EXPECT_FALSE(join({d.path("a.zid"), d.path("b.zid")}, d.path("o.zid"), log, false, &set));
  EXPECT_EQ(folderFiles(d), (std::vector<std::string>{"a.zid", "b.zid"}));
}

TEST(Merge, FailedWriteFailsTheRun) {
  TempDir d;
  Recipe a;
  for (int n = 0; n < 50; ++n) a.recs.push_back({1.0 * n, 1, 2});
  ASSERT_TRUE(writeRecipe(d.path("a.zid"), a));
  MergeLog log;
  std::vector<CString> ins{d.path("a.zid").c_str()};
  // JoinRun is used directly because join() leaves no place between Open and Run to set the
  // budget.
  JoinRun run(ins, d.path("o.zid").c_str(), false);
  ASSERT_TRUE(run.Open(log));
  plat::setWriteBudget(2000);
  const bool ok = run.Run(nullptr, nullptr, log);
  // The budget is lifted before the checks, so that a failing check cannot leave it set for later
  // tests.
  plat::setWriteBudget(-1);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(std::filesystem::exists(d.path("o.zid")));
  EXPECT_EQ(folderFiles(d).size(), 1u);
}

// Each write fault: the run fails and its log holds one message, the output and the system's reason; the old
// output stays byte for byte and no scratch file is left.
TEST(Merge, AFailedWriteIsToldOnceWithTheFileAndTheReason) {
  TempDir d;
  Recipe a;
  for (int n = 0; n < 50; ++n) a.recs.push_back({1.0 * n, 1, 2});
  ASSERT_TRUE(writeRecipe(d.path("a.zid"), a));
  const std::string out = d.path("o.zid");
  for (const writefaults::Fault& f : writefaults::kFaults) {
    SCOPED_TRACE(f.name);
    writeAll(out, "old output");
    MergeLog log;
    {
      // The fault lives only in this inner scope, around the join, and not while the test reads
      // the files back.
      writefaults::Armed fault(f);
      EXPECT_FALSE(join({d.path("a.zid")}, out, log));
    }
    const std::vector<MergeLog::Entry> told = log.Entries();
    // ASSERT, because the lines below index told[0].
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text.str(), writefaults::Message(out, f));
    EXPECT_EQ(told[0].count, 1);
    EXPECT_EQ(readAll(out), "old output");
    EXPECT_EQ(folderFiles(d), (std::vector<std::string>{"a.zid", "o.zid"}));
    writefaults::Row("joiner", f, told[0].text.str());
  }
}

TEST(Merge, ForeignFilesMergeOrAreRefusedWhole) {
  // Files converted from UV-FITS, a malformed one, one without tables or records: each alone and twice.
  TempDir d;
  for (const char* name : {"aips_tables.zid", "multi_tables.zid", "no_tables.zid", "no_records.zid",
                           "fault_wide_no_stokes.zid"}) {
    const std::string src = std::string(SUITE_TESTDATA) + "/fuzz/zid_file/" + name;
    // Works on a copy, so that the stored sample is never in a folder where output is written.
    writeAll(d.path("in.zid"), readAll(src));
    for (int twice = 0; twice < 2; ++twice) {
      std::vector<std::string> ins{d.path("in.zid")};
      // The same path twice gives two inputs with equal times and tables throughout.
      if (twice) ins.push_back(d.path("in.zid"));
      MergeLog log;
      const bool ok = join(ins, d.path("o.zid"), log);
      // Either result is accepted. A success must reopen, a failure must say why, and removing a
      // good output lets one listing check serve both.
      if (ok) {
        AUVXFile f;
        EXPECT_TRUE(f.Open(d.path("o.zid").c_str(), 0)) << name;
        std::filesystem::remove(d.path("o.zid"));
      } else {
        EXPECT_FALSE(log.Entries().empty()) << name << " failed without a message";
      }
      EXPECT_EQ(folderFiles(d), (std::vector<std::string>{"in.zid"})) << name;
    }
  }
}

}  // namespace merge_test
