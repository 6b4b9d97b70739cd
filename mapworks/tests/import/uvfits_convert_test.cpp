// The UV-FITS to ZID conversion on the astropy fixtures and on hand-made random-groups files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <tuple>

#include <sys/stat.h>

#include <platcore/UiScript.h>

#include "../../basecore/tests/progress_spy.h"
#include "imaging/AStopFlag.h"

#include "import/AFSrcSelect.h"
#include "import/AFTBLArray.h"
#include "import/AFTimeBaseline.h"
#include "import/ASelectFITSRead.h"
#include "import/ImportTexts.h"
#include "foundation/FilePath.h"
#include "import_test_util.h"
#include "zid/AUVXMinMax.h"
#include "zid/ZIDTransform.h"

namespace import_uvfits_convert_test {

using namespace importtest;

namespace {

constexpr double kJD0 = 2460047.5;  // 0 h UT of the fixtures' day

// Round(x / h) x h as the conversion rounds.
double roundTo(double t, double h) { return std::trunc(t / h + 0.5) * h; }

// A file of one baseline, groups dt seconds apart from 6 h UT, with or without INTTIM.
GroupsFile timedFile(int groups, int channels, bool inttim) {
  GroupsFile f;
  f.gcount = groups;
  f.channels = channels;
  f.stokes = 1;
  // The last parameter name goes away, so the file has six random parameters and case 6 of
  // writeTimed has nothing to fill.
  if (!inttim) f.ptypes.pop_back();
  // The whole day sits in the offset of parameter 4 and the groups carry just the fraction of the
  // day in parameter 5. A 32-bit float near 2460047.5 moves in steps of 0.25 day, so one float
  // could not hold both.
  f.pzero = {0, 0, 0, 0, kJD0, 0, 0};
  return f;
}

// Writes the groups of f under dir and returns the path. The index k of val runs over triples of
// real part, imaginary part and weight, so k % 3 == 2 is a weight and k / 3 the number of the
// value. Without val the weights are 1 and no value is 0 + 0i, so the conversion has nothing to
// flag.
std::string writeTimed(const TempDir& dir, const char* name, const GroupsFile& f, double dt,
                       std::function<double(int, int)> val = nullptr) {
  std::string bytes = f.build(
      [&](int g, int p) {
        switch (p) {
          // U grows by 1e-6 a group, so a record of the output can be traced back to its input
          // group: U = 3e-6 is group 2.
          case 0: return 1e-6 * (g + 1);
          case 1: return 2e-6;
          case 2: return 3e-7;
          // 258 = 256 x 1 + 2, the pair 1-2, in ascending order, so nothing is conjugated.
          case 3: return 258.0;
          // A fraction of a day: group 0 lies at 0.25, which is 6 h, and group g lies g x dt
          // seconds later.
          case 5: return (6 * 3600.0 + g * dt) / 86400.0;
          case 6: return 10.0;
          default: return 0.0;
        }
      },
      val ? val : [](int, int k) { return k % 3 == 2 ? 1.0 : 0.5 + k; });
  std::string path = dir.path(name);
  writeAll(path, bytes);
  return path;
}

}  // namespace

// Converts the two-source fixture with default settings and compares the output, record by record,
// with the values stored beside it in the .expect file. The comparison applies the changes the
// conversion makes on the way: pair order, time rounding and the flagging of empty values.
TEST(UVFitsConvert, TwoSourceFileEqualsAstropyData) {
  TempDir dir;
  Import imp(Fixture("uvimport_two.fits"), dir.path("two.zid"));
  ASSERT_EQ(imp.opened, 1);
  ASSERT_TRUE(imp.src.scanIndex) << "a file with SU and no NX is scanned";
  ASSERT_EQ(imp.src.sources->count(), 2);
  EXPECT_STREQ(imp.src.sources->lpArray()[1].name, "a/b");
  EXPECT_EQ(imp.src.sources->lpArray()[0].records, 6);
  ASSERT_EQ(imp.Run(), 1);
  EXPECT_TRUE(imp.asked.empty());
  EXPECT_EQ(FilesIn(dir.dir()), std::vector<std::string>{"two.zid"});

  Expected exp(Fixture("uvimport_two.expect"));
  Records r(dir.path("two.zid"));
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.groups.size(), exp.params.size());
  EXPECT_DOUBLE_EQ((double)r.header.info.obsDate, kJD0);
  EXPECT_DOUBLE_EQ((double)r.header.minTimeStep, 10.0);
  int swapped = 0;
  for (size_t g = 0; g < r.groups.size(); ++g) {
    const AUVXGroup& z = r.groups[g];
    int bl = (int)exp.Param(g, "BASELINE");
    // The baseline number is 256 x first + second: 770 gives 3 and 2. Such a descending pair is
    // written as 2-3.
    int a1 = bl / 256, a2 = bl % 256;
    // Turning a pair round reverses the baseline vector, so u, v and w change sign and the
    // visibility becomes its conjugate. The real part and the weight stay as they are.
    double sign = a1 > a2 ? -1 : 1;
    swapped += a1 > a2;
    SCOPED_TRACE("group " + std::to_string(g));
    EXPECT_EQ(z.ant1, std::min(a1, a2));
    EXPECT_EQ(z.ant2, std::max(a1, a2));
    EXPECT_EQ(z.source, (int)exp.Param(g, "SOURCE"));
    EXPECT_FLOAT_EQ(z.U, (float)(sign * exp.Param(g, "UU")));
    EXPECT_FLOAT_EQ(z.V, (float)(sign * exp.Param(g, "VV")));
    EXPECT_FLOAT_EQ(z.W, (float)(sign * exp.Param(g, "WW")));
    // The expected time is in seconds from 0 h of the observing day, rounded to a multiple of 5 s:
    // 21603 s would become 21605 s.
    EXPECT_DOUBLE_EQ(z.time, roundTo((exp.Param(g, "DATE") - kJD0) * 86400.0, 5.0));
    const std::vector<double>& d = exp.data[g];
    // The expected data are flat triples, three doubles for one complex value, hence the factor 3.
    ASSERT_EQ((size_t)r.values[g].count() * 3, d.size());
    for (int k = 0; k < r.values[g].count(); ++k) {
      const AUVXComplex& c = r.values[g].lpArray()[k];
      double w = d[3 * k + 2];
      // Mirrors the conversion's rule: an exact 0 + 0i with a positive weight counts as no
      // measurement, and the negated weight marks it flagged.
      if (d[3 * k] == 0 && d[3 * k + 1] == 0 && w > 0) w = -w;
      EXPECT_FLOAT_EQ(c.re, (float)d[3 * k]);
      EXPECT_FLOAT_EQ(c.im, (float)(sign * d[3 * k + 1]));
      EXPECT_FLOAT_EQ(c.weight, (float)w);
    }
  }
  // Proves that the fixture does hold descending pairs; without them the sign handling above would
  // pass untested.
  EXPECT_EQ(swapped, 4);
  // The value 0 + 0i of weight 2 (group 1, channel 2, first product) is flagged.
  EXPECT_FLOAT_EQ(r.values[1](2, 0, 0).weight, -2.0f);

  for (const char* code : {"SU", "AN", "FQ", "NX", "BL"}) EXPECT_TRUE(Table(dir.path("two.zid"), code)) << code;
  EXPECT_EQ(Table(dir.path("two.zid"), "SU")->rows(), 2);
  EXPECT_EQ(Table(dir.path("two.zid"), "AN")->rows(), 3);
}

// Runs the same file in the three weight modes. Mode 0 keeps the weight, mode 1 takes its
// reciprocal and mode 2 puts 1 in its place. The flag, which is the sign, survives in each mode.
TEST(UVFitsConvert, WeightInterpretations) {
  // {mode, the weight of 0 + 0i of weight 2, the flagged weight -0.5, a plain weight w}
  struct Case {
    int mode;
    // Traced for mode 1: the empty value of weight 2 becomes 1 / 2 with the flag sign, -0.5, and
    // the flagged weight -0.5 becomes 1 / -0.5 = -2.
    float empty, flagged;
  } cases[] = {{0, -2.0f, -0.5f}, {1, -0.5f, -2.0f}, {2, -1.0f, -1.0f}};
  Expected exp(Fixture("uvimport_two.expect"));
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    TempDir dir;
    Import imp(Fixture("uvimport_two.fits"), dir.path("w.zid"));
    imp.s.weightMode = c.mode;
    ASSERT_EQ(imp.Run(), 1);
    Records r(dir.path("w.zid"));
    ASSERT_TRUE(r.ok);
    EXPECT_FLOAT_EQ(r.values[1](2, 0, 0).weight, c.empty);
    EXPECT_FLOAT_EQ(r.values[4](1, 0, 1).weight, c.flagged);
    double w = exp.data[0][2];
    // The sign needs no care here, because this value is expected to stay unflagged; the flagged
    // ones have their own column in the cases.
    float plain = c.mode == 0 ? (float)w : (c.mode == 1 ? (float)(1 / w) : 1.0f);
    EXPECT_FLOAT_EQ(r.values[0](0, 0, 0).weight, plain);
  }
}

// 0 + 0i with a positive weight is flagged wherever it sits in the group (7 values: four at a time
// and three after); other values keep their weights, and "skip flagged" drops the group left
// without a positive weight.
TEST(UVFitsConvert, ZeroValuesAreFlaggedAtEveryPlace) {
  const double nan = std::nan("");
  // The first and the last entry are to be flagged. -0.0 compares equal to 0, so it counts as
  // empty, while a NaN weight fails the test w > 0 and is left alone. One part that is not zero is
  // enough to keep a value.
  const double cases[][3] = {{0, 0, 2}, {0, 0, -1}, {0, 0, 0}, {0, 1, 2}, {1, 0, 2}, {0, 0, nan}, {-0.0, 0, 3}};
  const int n = 7;
  // Value c of group g takes case (g + c) % 7, so over groups 0 to 6 each case visits each of the
  // seven places: case 0 sits at place 0 in group 0 and at place 6 in group 1. Group 7 repeats
  // case 0 throughout and ends with no positive weight.
  auto value = [&](int g, int k) { return g == 7 ? cases[0][k % 3] : cases[(g + k / 3) % n][k % 3]; };
  for (int skip = 0; skip < 2; ++skip) {
    SCOPED_TRACE(skip ? "skip flagged" : "all groups");
    TempDir dir;
    GroupsFile f = timedFile(8, n, true);
    Import imp(writeTimed(dir, "z.uvf", f, 10.0, value), dir.path("z.zid"));
    ASSERT_EQ(imp.opened, 1);
    imp.s.skipFlagged = skip;
    ASSERT_EQ(imp.Run(), 1);
    Records r(dir.path("z.zid"));
    ASSERT_TRUE(r.ok);
    // The dropped group is the last one, so the remaining records keep their numbers and g can
    // still be passed to value().
    ASSERT_EQ(r.groups.size(), skip ? 7u : 8u);
    for (size_t g = 0; g < r.groups.size(); ++g)
      for (int c = 0; c < n; ++c) {
        const AUVXComplex& v = r.values[g].lpArray()[c];
        double re = value((int)g, 3 * c), im = value((int)g, 3 * c + 1), w = value((int)g, 3 * c + 2);
        if (re == 0 && im == 0 && w > 0) w = -w;
        SCOPED_TRACE("group " + std::to_string(g) + " value " + std::to_string(c));
        // NaN is not equal to itself, so it needs its own check.
        if (std::isnan(w)) { EXPECT_TRUE(std::isnan(v.weight)); }
        else EXPECT_EQ(v.weight, (float)w);
      }
  }
}

// With split on, the given path supplies just the folder. The files take their names from the
// sources, made fit for a file name, so "a/b" ends up in a_b.zid and no given.zid appears.
TEST(UVFitsConvert, SplitSourcesWritesOneSafeFilePerSource) {
  TempDir dir;
  std::filesystem::create_directory(dir.path("out"));
  Import imp(Fixture("uvimport_two.fits"), dir.path("out/given.zid"));
  imp.s.split = 1;
  ASSERT_EQ(imp.Run(), 1);
  EXPECT_EQ(FilesIn(dir.path("out")), (std::vector<std::string>{"CRAB.zid", "a_b.zid"}));
  ASSERT_EQ(imp.s.written.size(), 2u);
  EXPECT_EQ(imp.s.written[0].str(), dir.path("out/CRAB.zid"));
  for (const char* name : {"CRAB.zid", "a_b.zid"}) {
    Records r(dir.path(std::string("out/") + name));
    ASSERT_TRUE(r.ok) << name;
    EXPECT_EQ(r.groups.size(), 6u) << name;
    // The records keep the source numbers of the input file; they are not renumbered from 1 in
    // each output.
    for (const AUVXGroup& g : r.groups) EXPECT_EQ(g.source, name[0] == 'C' ? 1 : 2);
    EXPECT_EQ(Table(dir.path(std::string("out/") + name), "SU")->rows(), 1);
  }
  // The split outputs keep the pairs as they are stored.
  Records r(dir.path("out/CRAB.zid"));
  // Unlike the single output, which would turn this pair into 2-3, the split file still holds 3-2.
  EXPECT_EQ(r.groups[2].ant1, 3);
  EXPECT_EQ(r.groups[2].ant2, 2);
}

// Both names reduce to "x__": the slash becomes an underscore and ".." becomes one as well. The
// first source keeps that name and the second gets "_2" from its source number, which gives
// "x___2". Without the suffix the second file would overwrite the first.
TEST(UVFitsConvert, SplitNamesThatClashGetTheSourceNumber) {
  TempDir dir;
  Import imp(Fixture("uvimport_two.fits"), dir.path("given.zid"));
  // The names are changed in the list after opening, so the conversion must build the file names
  // from the list and not from the file's table.
  std::strcpy(imp.src.sources->lpArray()[0].name, "x/..");
  std::strcpy(imp.src.sources->lpArray()[1].name, "x_..");
  imp.s.split = 1;
  ASSERT_EQ(imp.Run(), 1);
  EXPECT_EQ(FilesIn(dir.dir()), (std::vector<std::string>{"x__.zid", "x___2.zid"}));
}

TEST(UVFitsConvert, SafeFileNames) {
  struct {
    const char* in;
    // Separators and control characters become an underscore, and ".." becomes a single one:
    // "../etc" gives "_" for the dots and "_" for the slash. An empty name must still give a
    // usable file name, so it becomes "_". Spaces and plus signs stay.
    const char* out;
  } cases[] = {{"a/b", "a_b"}, {"..", "_"}, {"../etc", "__etc"}, {"a\\b", "a_b"}, {"tab\there", "tab_here"},
               {"3C 84", "3C 84"}, {"J0521+166", "J0521+166"}, {"", "_"}};
  for (auto& c : cases) EXPECT_EQ(AFSafeFileName(c.in).str(), c.out) << c.in;
}

TEST(UVFitsConvert, NXFileIsNotScannedAndSelectiveReaderSeeksRuns) {
  TempDir dir;
  Import imp(Fixture("uvimport_nx.fits"), dir.path("nx.zid"));
  ASSERT_EQ(imp.opened, 1);
  EXPECT_FALSE(imp.src.scanIndex);
  EXPECT_EQ(imp.src.sources->lpArray()[1].records, 6);

  AFSrcSelect& list = *imp.src.sources;
  // With the first source deselected, the reader has to skip its runs with the help of the index
  // alone.
  list.lpArray()[0].selected = 0;
  AUVXTable nx(*imp.src.fits.HasExtTable("NX"));
  ASelectFITSRead reader(&imp.src.fits, &list, new AUVXPosition(nx), nullptr, 1);
  EXPECT_EQ(reader.ToRead(), 6);
  AUVXGroup g;
  AUVXVisibility v;
  int n = 0;
  std::vector<int> numbers;
  while (reader.GetUVGVis(g, v, n)) {
    numbers.push_back(n);
    EXPECT_EQ(g.source, 2);
  }
  // The number returned is the zero-based position in the input file, not a count of the groups
  // delivered, so it jumps from 5 to 9 between the two runs.
  EXPECT_EQ(numbers, (std::vector<int>{3, 4, 5, 9, 10, 11}));
}

// The selective reader reads each run of the selected source in blocks of about a mebibyte, and gives the
// groups the reader of every group gives.
TEST(UVFitsConvert, SelectiveReaderReadsRunsInBlocks) {
  // Counts the calls of ReadL and passes them on, which makes the size of the reads visible to the
  // test.
  struct CountingFile : AFile {
    int reads = 0;
    int ReadL(void* buf, int64_t count) override {
      ++reads;
      return AFile::ReadL(buf, count);
    }
  };
  TempDir dir;
  // One group is 7 parameters and 16 x 3 data values of 4 bytes, 220 bytes in all. Both runs of
  // source 1, of 3000 and 1500 groups, stay below the 4766 groups of a block.
  std::string path = writeTimed(dir, "runs.uvf", timedFile(6000, 16, true), 1.0,
                                [](int g, int k) { return g * 100.0 + k; });
  CountingFile* file = new CountingFile;
  ASSERT_TRUE(file->Open(path.c_str(), 0x8000));
  AFITS fits(file);
  ASSERT_TRUE(fits.ReadHeaders());
  // The reference reader has its own file object, so its reads do not enter the count.
  AFITS all;
  ASSERT_TRUE(all.Open(path.c_str()) && all.ReadHeaders());
  AFSrcSelect list;
  for (int n : {1, 2}) {
    AFSourceItem it{};
    it.number = n;
    it.selected = n == 1;
    list.Add(it);
  }
  // Source 1: groups 0-2999 and 4500-5999 (220-byte groups: 4766 to the mebibyte).
  AUVXPosition* index = new AUVXPosition;
  // first and last count from 1 and include both ends, while the reader numbers groups from 0: the
  // run 3001-4500 is groups 3000 to 4499.
  for (auto [source, first, last] : {std::tuple{1, 1, 3000}, {2, 3001, 4500}, {1, 4501, 6000}}) {
    AUVXPositionItem e{};
    e.source = source;
    e.first = first;
    e.last = last;
    e.freqSel = 1;
    index->Add(e);
  }
  ASelectFITSRead reader(&fits, &list, index, nullptr, 1);
  // The reader of every group, with the source of the runs left aside.
  AFITSRead plain(&all, nullptr);
  // Reading the headers went through the same file object, so the count starts again here.
  file->reads = 0;
  AUVXGroup g, p;
  AUVXVisibility v, pv;
  int n = 0, pn = 0, got = 0;
  while (reader.GetUVGVis(g, v, n)) {
    // Steps the reference reader past the run of source 2, so that both readers stand on the same
    // group before the comparison.
    do ASSERT_TRUE(plain.GetUVGVis(p, pv, pn));
    while (pn >= 3000 && pn < 4500);
    ASSERT_EQ(n, pn);
    ASSERT_EQ(std::memcmp(&g, &p, sizeof g), 0) << n;
    ASSERT_EQ(std::memcmp(v.lpArray(), pv.lpArray(), sizeof(AUVXComplex) * (size_t)v.count()), 0) << n;
    ++got;
  }
  EXPECT_EQ(got, 4500);
  EXPECT_EQ(file->reads, 2);  // one read a run
}

// The fixture has an FG table without rows. Yes writes it, No leaves it out, and in both cases the
// question comes once and the 12 records are unaffected.
TEST(UVFitsConvert, EmptyTableQuestionIsAskedOnce) {
  for (int answer : {IDYES, IDNO}) {
    TempDir dir;
    Import imp(Fixture("uvimport_nx.fits"), dir.path("nx.zid"));
    imp.answer = answer;
    ASSERT_EQ(imp.Run(), 1);
    ASSERT_EQ(imp.asked.size(), 1u);
    EXPECT_EQ(imp.asked[0], importtext::kSaveEmpty);
    EXPECT_EQ(Table(dir.path("nx.zid"), "FG") != nullptr, answer == IDYES);
    EXPECT_EQ(Records(dir.path("nx.zid")).groups.size(), 12u);
  }
}

// Ten channels in groups of four make three output channels: inputs 0-3, 4-7 and the incomplete
// 8-9. The frequency table has to follow the new channel width.
TEST(UVFitsConvert, ChannelGroupsAveragedAndFrequencyTableScaled) {
  TempDir dir;
  GroupsFile f = timedFile(6, 10, true);
  // Channel c holds (c + 1, -c - 1); channel 1 is flagged.
  std::string path = writeTimed(dir, "ten.uvf", f, 10.0, [](int, int k) {
    int c = k / 3;
    return k % 3 == 0 ? (double)c + 1 : (k % 3 == 1 ? (double)-c - 1 : (c == 1 ? -1.0 : 1.0));
  });
  Import imp(path, dir.path("ten.zid"));
  ASSERT_EQ(imp.opened, 1);
  imp.s.averaging = 1;
  imp.s.chPerGroup = 4;
  ASSERT_EQ(imp.Run(), 1);
  Records r(dir.path("ten.zid"));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ((int)r.header.channels, 3);
  // Input channel 1, which holds 2, has a negative weight, so it enters neither the sum nor the
  // divisor.
  EXPECT_FLOAT_EQ(r.values[0](0, 0, 0).re, (1 + 3 + 4) / 3.0f);
  EXPECT_FLOAT_EQ(r.values[0](1, 0, 0).re, (5 + 6 + 7 + 8) / 4.0f);
  EXPECT_FLOAT_EQ(r.values[0](2, 0, 0).re, 9.5f) << "the last channel averages inputs 8 and 9";
  EXPECT_FLOAT_EQ(r.values[0](2, 0, 0).im, -9.5f);
  // Two inputs of weight 1 give weight 1, not 2: the weight is averaged, not summed.
  EXPECT_FLOAT_EQ(r.values[0](2, 0, 0).weight, 1.0f);

  auto fq = Table(dir.path("ten.zid"), "FQ");
  ASSERT_TRUE(fq);
  double width = fq->Number(0, fq->FindColumn("CH WIDTH"));
  EXPECT_DOUBLE_EQ(width, 4 * f.chanStep);
  // The bandwidth is counted from whole output channels, 3 x 4 = 12 input steps, although the
  // input had 10 channels.
  EXPECT_DOUBLE_EQ(fq->Number(0, fq->FindColumn("TOTAL BANDWIDTH")), 3 * width);
  // The centre of input channels 0 to 3 lies at (0 + 3) / 2 = 1.5 channel steps, so the reference
  // frequency moves by that amount.
  EXPECT_DOUBLE_EQ(fq->Number(0, fq->FindColumn("IF FREQ")), 1.5 * f.chanStep);
}

// With no positive weight there is nothing to divide by, so the first channel of the group is
// copied with its negative weight and the result stays flagged. Three channels in twos give the
// groups {0, 1} and {2}, whose first values are 1 and 3.
TEST(UVFitsConvert, AveragingAGroupWithoutValidValuesCopiesItsFirstChannel) {
  AUVXVisibility in(1, 3, 1), out;
  for (int c = 0; c < 3; ++c) in(c, 0, 0) = AUVXComplex(c + 1, c, -1);
  AFAverageChannels(in, out, 2);
  ASSERT_EQ(out.channels(), 2);
  EXPECT_FLOAT_EQ(out(0, 0, 0).re, 1.0f);
  EXPECT_FLOAT_EQ(out(0, 0, 0).weight, -1.0f);
  EXPECT_FLOAT_EQ(out(1, 0, 0).re, 3.0f);
}

// Five records are the least that make an output. With four the run returns 0, gives the message
// kSmallUV and removes what it had written.
TEST(UVFitsConvert, FewerThanFiveRecordsDeleteTheOutput) {
  for (int groups : {4, 5}) {
    SCOPED_TRACE(groups);
    TempDir dir;
    std::string path = writeTimed(dir, "few.uvf", timedFile(groups, 2, true), 10.0);
    Import imp(path, dir.path("few.zid"));
    ASSERT_EQ(imp.opened, 1);
    EXPECT_EQ(imp.Run(), groups >= 5);
    EXPECT_EQ(IsFileExists(dir.path("few.zid").c_str()), groups >= 5);
    EXPECT_EQ(imp.asked, groups >= 5 ? std::vector<std::string>{}
                                     : std::vector<std::string>{importtext::kSmallUV});
    // The input lies in the same folder, so it is counted too: two files after success, one after
    // failure.
    EXPECT_EQ(FilesIn(dir.dir()).size(), groups >= 5 ? 2u : 1u) << "no scratch file stays";
  }
}

// The keys in time order with the baselines of each, as a look-up of every record's pair gives them:
// times mostly ascending and repeated, some out of order, flags set and cleared on the way.
TEST(UVFitsConvert, TimeBaselinesAreThoseOfEveryLookUp) {
  uint32_t seed = 9;
  // A fixed seed makes each run of the test see the same records. The unsigned arithmetic wraps by
  // definition, and the shift discards the low bits, which repeat soonest in a generator of this
  // kind.
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  AFTimeBaseline tb;
  std::map<std::tuple<double, int, int>, ABaseLine> want;
  for (int r = 0; r < 20000; ++r) {
    // The integer division gives 40 records in a row the same time. About one record in 50 is then
    // set back by 2 to 10 s, which forces an insertion before the end of the table.
    double t = (r / 40) * 2.0;
    if (next() % 50 == 0) t -= 2.0 * (1 + next() % 5);
    int source = 1 + (r / 400) % 2, setup = 1 + (int)(next() % 8 == 0);
    ABaseLineItem b((int)(1 + next() % 7), (int)(1 + next() % 7), next() % 4 == 0);
    tb.Add(source, setup, t, b);
    // The map sorts its tuples by time, then source, then setup, which is the order the table must
    // keep. The record's pair goes into the list of its key, as it does in tb.
    want[{t, source, setup}].checkBase(b);
  }
  ASSERT_EQ(tb.count(), (int)want.size());
  int k = 0;
  for (auto& [key, baselines] : want) {
    const AFTimeBaselineItem& it = tb(k++);
    ASSERT_EQ(it.time, std::get<0>(key));
    ASSERT_EQ(it.source, std::get<1>(key));
    ASSERT_EQ(it.setup, std::get<2>(key));
    ASSERT_EQ(it.baselines.count(), baselines.count()) << k;
    // The lists must agree byte for byte, so the order of the pairs and their flags count, not
    // just which pairs are present.
    ASSERT_EQ(std::memcmp(it.baselines.lpArray(), baselines.lpArray(), sizeof(ABaseLineItem) * (size_t)baselines.count()), 0) << k;
  }
}

// A step is usable when rounding to it keeps the records of one baseline at separate times. For
// times 0, 0.3, 0.6 ... 2.1 a step of 0.25 gives 0, 0.25, 0.5, 1.0, 1.25, 1.5, 1.75 and 2.0, eight
// different values.
TEST(UVFitsConvert, TimeLevelingFindsTheStepOfRecordsPointThreeSecondsApart) {
  AFTimeBaseline tb;
  for (int k = 0; k < 8; ++k) tb.Add(1, 1, k * 0.3, ABaseLineItem(1, 2, false));
  ASSERT_EQ(tb.FindStep(), 1);
  EXPECT_DOUBLE_EQ(tb.step, 0.25);
  // At 0.5 both 0.3 and 0.6 round to 0.5, so two records of the pair 1-2 would share one time.
  EXPECT_EQ(tb.TestStep(0.5), 0);
  EXPECT_DOUBLE_EQ(AFTimeBaseline::NearestStep(7.5), 0.5);
  EXPECT_DOUBLE_EQ(AFTimeBaseline::NearestStep(45), 15.0) << "50 and 40 miss by 5, 15 fits";

  TempDir dir;
  // Without INTTIM the records carry no integration time, so the step has to come from the spacing
  // of their times.
  std::string path = writeTimed(dir, "fast.uvf", timedFile(8, 2, false), 0.3);
  Import imp(path, dir.path("fast.zid"));
  imp.s.timeLeveling = 1;
  ASSERT_EQ(imp.Run(), 1);
  Records r(dir.path("fast.zid"));
  ASSERT_EQ(r.groups.size(), 8u);
  for (size_t k = 0; k < r.groups.size(); ++k)
    EXPECT_NEAR(r.groups[k].time, roundTo(6 * 3600.0 + k * 0.3, 0.25), 1e-6) << k;
  EXPECT_DOUBLE_EQ((double)r.header.minTimeStep, 0.25);
}

TEST(UVFitsConvert, ATimeTableWithoutStepLeavesTimesUnrounded) {
  TempDir dir;
  // Pairs of groups of one baseline 2 ms apart: no step can separate them.
  GroupsFile f = timedFile(8, 2, false);
  // A 32-bit day fraction just above 0.25 moves in steps of about 2.6 ms and could not show times
  // 2 ms apart, so the file uses doubles.
  f.bitpix = -64;
  std::string bytes = f.build(
      [](int g, int p) {
        return p == 3 ? 258.0 : (p == 5 ? (6 * 3600.0 + (g / 2) * 0.37 + (g % 2) * 0.002) / 86400.0 : 0.0);
      },
      [](int, int k) { return k % 3 == 2 ? 1.0 : 0.5; });
  writeAll(dir.path("same.uvf"), bytes);
  Import imp(dir.path("same.uvf"), dir.path("same.zid"));
  AFTBLArray table;
  ASSERT_EQ(AFBuildTimeTable(imp.src.fits, table, nullptr, nullptr), 1);
  // A step of 0 stands for "none found"; the conversion then has to leave the times as they are
  // and not divide by it.
  EXPECT_EQ(table.step, 0.0);
  ASSERT_EQ(table.count(), 8);
  // The table's times count from the start of the data, not from 0 h: the second group, at 6 h + 2
  // ms, reads as 0.002.
  EXPECT_NEAR(table(1).time, 0.002, 1e-4) << "unrounded";
  imp.s.timeTable = &table;
  ASSERT_EQ(imp.Run(), 1);
  Records r(dir.path("same.zid"));
  ASSERT_EQ(r.groups.size(), 8u);
  EXPECT_NEAR(r.groups[1].time - r.groups[0].time, 0.002, 1e-4);
  EXPECT_NEAR(r.groups[2].time - r.groups[0].time, 0.37, 1e-4);
}

TEST(UVFitsConvert, TimeTableMergesOneBinPerSourceAndSamplesByUseMarks) {
  // Building the table just reads the input, so a path that cannot be written does no harm until
  // the run; the real one is set before that.
  Import imp(Fixture("uvimport_two.fits"), "/nonexistent/x.zid");
  AFTBLArray table;
  ASSERT_EQ(AFBuildTimeTable(imp.src.fits, table, nullptr, nullptr), 1);
  // Four times 20 s apart, three baselines each: every time its own entry.
  ASSERT_EQ(table.count(), 4);
  EXPECT_DOUBLE_EQ(table.step, 20.0);
  EXPECT_EQ(table.CountForSource(1), 2);
  EXPECT_EQ(table(0).baselines.count(), 3);

  TempDir dir;
  imp.s.outPath = dir.path("sampled.zid").c_str();
  imp.s.timeTable = &table;
  // The use marks of the table take effect for a source when its timeSampling is set. Source 2
  // leaves it alone and keeps all its records.
  imp.src.sources->lpArray()[0].timeSampling = 1;
  table(0).use = 0;  // the first time of source 1
  ASSERT_EQ(imp.Run(), 1);
  Records r(dir.path("sampled.zid"));
  // The unused entry stands for three baselines at one time: 12 - 3 = 9.
  EXPECT_EQ(r.groups.size(), 9u);
}

TEST(UVFitsConvert, SamplingKeepsFirstStepLast) {
  TempDir dir;
  std::string path = writeTimed(dir, "s.uvf", timedFile(12, 2, true), 10.0);
  Import imp(path, dir.path("s.zid"));
  AFSourceItem& s = imp.src.sources->lpArray()[0];
  // Samples count from 1 with both ends included. From 1 to 10 in steps of 3 gives records 1, 4, 7
  // and 10, one short of the minimum of five; from 1 to 12 in steps of 2 gives six.
  s.firstSample = 1;
  s.lastSample = 10;
  s.step = 3;
  ASSERT_EQ(imp.Run(), 0) << "4 records are too few";
  s.lastSample = 12;
  s.step = 2;
  imp.asked.clear();
  ASSERT_EQ(imp.Run(), 1);
  Records r(dir.path("s.zid"));
  ASSERT_EQ(r.groups.size(), 6u);
  // Record 3 is group 2, whose U is 1e-6 x 3.
  EXPECT_FLOAT_EQ(r.groups[1].U, 3e-6f) << "records 1, 3, 5 ...";
}

// Mode 2 computes (u, v, w) anew, which needs antenna positions. This file has no table of them,
// so the records keep their stored values and one message covers all six.
TEST(UVFitsConvert, CalculateWithoutAntennaTableKeepsUVWAndTellsOnce) {
  TempDir dir;
  std::string path = writeTimed(dir, "c.uvf", timedFile(6, 2, true), 10.0);
  Import imp(path, dir.path("c.zid"));
  imp.s.uvwMode = 2;
  ASSERT_EQ(imp.Run(), 1);
  ASSERT_EQ(imp.asked.size(), 1u);
  EXPECT_EQ(imp.asked[0].rfind("6 record(s) kept their (u, v, w)", 0), 0u) << imp.asked[0];
  Records r(dir.path("c.zid"));
  EXPECT_FLOAT_EQ(r.groups[0].U, 1e-6f);
}

TEST(UVFitsConvert, DoubleRandomParametersAreDecoded) {
  TempDir dir;
  GroupsFile f = timedFile(6, 2, true);
  f.bitpix = -64;
  // No offsets this time: parameter 4 holds the full date and parameter 5 is 0.
  f.pzero = {};
  // A whole Julian date in one double parameter: a float would lose the seconds.
  std::string bytes = f.build(
      [](int g, int p) {
        if (p == 3) return 258.0;
        if (p == 4) return kJD0 + (6 * 3600.0 + g * 1.25) / 86400.0;
        return p < 3 ? 1e-6 : 0.0;
      },
      [](int, int k) { return k % 3 == 2 ? 1.0 : 0.25 * k; });
  writeAll(dir.path("d.uvf"), bytes);
  Import imp(dir.path("d.uvf"), dir.path("d.zid"));
  ASSERT_EQ(imp.opened, 1);
  ASSERT_EQ(imp.Run(), 1);
  Records r(dir.path("d.zid"));
  ASSERT_EQ(r.groups.size(), 6u);
  // A double near 2460047.5 resolves about 4e-5 s, which is why the tolerance is 1e-4 s and not
  // tighter.
  EXPECT_NEAR(r.groups[5].time, 6 * 3600.0 + 5 * 1.25, 1e-4);
  EXPECT_FLOAT_EQ(r.values[0].lpArray()[1].re, 0.75f);
}

// A file of several blocks prepared by the reader's threads: the header's ranges are those of the
// records written, taken one after the other, to the bit (zeros of either sign, NaN, reversed pairs),
// whether every record of a block is written or some are dropped.
TEST(UVFitsConvert, RangesOfBlocksAreThoseOfTheRecordsInOrder) {
  TempDir dir;
  GroupsFile f = timedFile(60000, 4, true);
  f.stokes = 2;  // 124-byte groups: four blocks, NaNs in the second only
  auto value = [](int g, int k) {
    const int c = k / 3, part = k % 3;
    if (g > 20000 && g < 30000 && g % 997 == 5 && c == 1 && part == 0) return std::nan("");
    if (g == 3 && k == 0) return -500.0;  // the lowest, which the NaNs after it make the ranges forget
    // One group in 50 is flagged throughout, 1200 of 60000, which is the number missing from the
    // output when flagged records are dropped. Its values of 100 lie outside the -20 to 20 of the
    // plain ones, so a range that took them in by mistake would show.
    if (g % 50 == 7) return part == 2 ? -7.0 : 100.0;  // every value flagged, and out of the others' ranges
    // The parity picks the sign of the zero, so zeros of both signs reach the ranges.
    if ((g + c) % 5 == 0 && part < 2) return (g + c) % 2 ? 0.0 : -0.0;
    return part == 2 ? 1.0 : ((g * 7 + k * 13) % 41) - 20.0;
  };
  std::string bytes = f.build(
      [](int g, int p) {
        switch (p) {
          case 0: return 1e-6 * (g % 300 - 150);
          case 3: return g % 3 == 0 ? 513.0 : (g % 3 == 1 ? 258.0 : 257.0);  // 2-1, 1-2, 1-1
          case 5: return (6 * 3600.0 + (g / 3) * 2.0) / 86400.0;
          case 6: return 2.0;
          default: return 0.0;
        }
      },
      value);
  writeAll(dir.path("many.uvf"), bytes);
  for (int skip : {0, 1}) {
    SCOPED_TRACE(skip ? "flagged records dropped" : "every record written");
    Import imp(dir.path("many.uvf"), dir.path("many.zid"));
    ASSERT_EQ(imp.opened, 1);
    imp.s.skipFlagged = skip;
    ASSERT_EQ(imp.Run(), 1);
    Records r(dir.path("many.zid"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.groups.size(), skip ? 60000u - 1200u : 60000u);
    // The reference is built from the output itself, one record after another. The result depends
    // on that order because of the NaNs, so ranges of blocks merged in another way could differ.
    AUVXMinMax want;
    want.init();
    for (size_t k = 0; k < r.groups.size(); ++k) {
      r.groups[k].check(want);
      zid::CheckValues(r.values[k], want);
    }
    for (int c = 0; c < 7; ++c) {
      // The bytes are compared because == takes 0.0 and -0.0 for equal and never matches a NaN.
      EXPECT_EQ(std::memcmp(&r.header.mnmx[c].min, &want[c].min, sizeof(double)), 0) << c;
      EXPECT_EQ(std::memcmp(&r.header.mnmx[c].max, &want[c].max, sizeof(double)), 0) << c;
    }
    // The pairs came in ascending order, their values conjugated.
    EXPECT_EQ(r.groups[0].ant1, 1);
    EXPECT_EQ(r.groups[0].ant2, 2);
    // Group 0 came as 2-1 with U = -150e-6; turned round to 1-2 it has U = +150e-6.
    EXPECT_EQ(r.groups[0].U, -(float)(1e-6 * -150));
  }
}

TEST(UVFitsConvert, StopLeavesNoOutputAndKeepsTheOldFile) {
  TempDir dir;
  writeAll(dir.path("old.zid"), "old contents");
  Import imp(Fixture("uvimport_two.fits"), dir.path("old.zid"));
  // The stop is raised before the run starts, so the older output must survive a conversion that
  // never gets going.
  int32_t stop = 1;
  imp.link.stop = &stop;
  EXPECT_EQ(imp.Run(), 0);
  EXPECT_EQ(readAll(dir.path("old.zid")), "old contents");
  EXPECT_EQ(FilesIn(dir.dir()), std::vector<std::string>{"old.zid"});
}

// Stopped when the bar passes half of the groups: the run ends before the last group, and leaves
// neither the scratch file nor a partial output. The file of many blocks stops with a block being read
// ahead and one being written.
TEST(UVFitsConvert, StopHalfwayLeavesNoOutput) {
  for (int blocks : {0, 1}) {
    SCOPED_TRACE(blocks ? "blocks read ahead" : "one block");
    TempDir dir;
    writeAll(dir.path("old.zid"), "old contents");
    std::string in = blocks ? writeTimed(dir, "many.uvf", timedFile(60000, 16, true), 1.0) : Fixture("uvfits_aips.fits");
    Import imp(in, dir.path("old.zid"));
    ASSERT_EQ(imp.opened, 1);
    int32_t stop = 0;
    spy::Bar bar;
    bar.onMessage = [&](const spy::Message& m) {
      // Raising the stop from inside the progress message ties it to a position of the run and not
      // to the clock, so the test does not depend on the speed of the machine.
      if (m.msg == PBM_SETPOS && m.wp >= 50) RaiseStop(&stop);
    };
    imp.link.stop = &stop;
    imp.link.progress = &bar;
    EXPECT_EQ(imp.Run(), 0);
    std::vector<int> at = bar.positions();
    ASSERT_FALSE(at.empty());
    EXPECT_GE(at.back(), 50);
    // Reaching 100 would mean that the run had gone on to the end in spite of the stop.
    EXPECT_LT(at.back(), 100);
    EXPECT_EQ(readAll(dir.path("old.zid")), "old contents");
    std::vector<std::string> left = FilesIn(dir.dir());
    // The input of the many-block case lies in the same folder and is not a leftover of the run.
    left.erase(std::remove(left.begin(), left.end(), "many.uvf"), left.end());
    EXPECT_EQ(left, std::vector<std::string>{"old.zid"});
  }
}

// Stopped at random points of a file read ahead by the reader's threads: the run fails and leaves the
// folder as it was, the older output byte for byte. Under the sanitizers a thread still writing into what
// the run freed shows as a report.
class UVFitsStop : public testing::Test {
protected:
  // 64 MiB of groups, made once.
  static void SetUpTestSuite() {
    input_ = new TempDir;
    // A group is 7 + 128 x 3 = 391 floats, 1564 bytes; 42910 of them make 67,111,240 bytes, just
    // above the 67,108,864 of 64 MiB. Fewer channels or groups would fail the size check of the
    // test.
    path_ = writeTimed(*input_, "big.uvf", timedFile(42910, 128, true), 1.0);
  }
  static void TearDownTestSuite() {
    delete input_;
    input_ = nullptr;
  }
  static TempDir* input_;
  static std::string path_;
};

TempDir* UVFitsStop::input_ = nullptr;
std::string UVFitsStop::path_;

TEST_F(UVFitsStop, FiftyRandomStopsLeaveTheFolderAsItWas) {
  ASSERT_GE(std::filesystem::file_size(path_), 64u << 20);
  std::mt19937 random(48);
  // The upper end is 99, so the stop is due before the bar is full and the run has to fail each
  // time.
  std::uniform_int_distribution<int> percent(0, 99);
  for (int run = 0; run < 50; ++run) {
    const int at = percent(random);
    SCOPED_TRACE(testing::Message() << "stop at " << at << "%");
    TempDir dir;
    writeAll(dir.path("old.zid"), "old contents");
    Import imp(path_, dir.path("old.zid"));
    ASSERT_EQ(imp.opened, 1);
    int32_t stop = 0;
    spy::Bar bar;
    bar.onMessage = [&](const spy::Message& m) {
      // The position is unsigned, so the percentage is cast to the same type. For 0 the first
      // position message already raises the stop.
      if (m.msg == PBM_SETPOS && m.wp >= (WPARAM)at) RaiseStop(&stop);
    };
    imp.link.stop = &stop;
    imp.link.progress = &bar;
    EXPECT_EQ(imp.Run(), 0);
    // The shared input lies in a folder of its own, so the older output must be the one file here.
    EXPECT_EQ(FilesIn(dir.dir()), std::vector<std::string>{"old.zid"});
    EXPECT_EQ(readAll(dir.path("old.zid")), "old contents");
  }
}

// A new output takes what the umask leaves of 0666; one that replaces a file takes that file's mode; one
// saved through a link replaces the linked file and keeps the link.
TEST(UVFitsConvert, OutputModesFollowTheUmaskOrTheReplacedFile) {
  struct {
    mode_t umask;
    mode_t older;  // 0: no file before
    bool link;
    // 0666 without the bits of 022 is 0644, and without those of 077 is 0600. In the third case
    // the older file's 0664 wins over a umask that would give 0600.
    mode_t want;
  } cases[] = {{022, 0, false, 0644}, {077, 0, false, 0600}, {077, 0664, false, 0664}, {022, 0660, true, 0660}};
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << "umask " << c.umask << " older " << c.older << (c.link ? " link" : ""));
    TempDir dir;
    std::filesystem::create_directory(dir.path("shared"));
    std::string file = c.link ? dir.path("shared/real.zid") : dir.path("out.zid");
    if (c.older) {
      writeAll(file, "older");
      // Set explicitly, since the mode writeAll leaves depends on the umask in force at that
      // moment.
      ASSERT_EQ(::chmod(file.c_str(), c.older), 0);
    }
    // A relative target is resolved from the folder of the link, so it leads to shared/real.zid
    // under dir.
    if (c.link) std::filesystem::create_symlink("shared/real.zid", dir.path("out.zid"));
    // The umask belongs to the whole process. It is put back right after the run and before the
    // first ASSERT, which could leave the function and pass the changed mask on to later tests.
    const mode_t old = ::umask(c.umask);
    Import imp(Fixture("uvimport_two.fits"), dir.path("out.zid"));
    const int result = imp.Run();
    ::umask(old);
    ASSERT_EQ(result, 1);
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.want);
    EXPECT_EQ(Records(file).groups.size(), 12u);
    // is_symlink looks at the name itself and does not follow it, so a link replaced by a plain
    // file would show here.
    EXPECT_EQ(std::filesystem::is_symlink(dir.path("out.zid")), c.link);
  }
}

// Groups that name sources the file's tables do not hold (an SU table lost): the source list counts the
// groups of the header's source, the output holds them, and the others are told of in one message.
TEST(UVFitsConvert, GroupsOfSourcesMissingFromTheTableAreCountedOnce) {
  struct {
    const char* name;
    std::function<double(int)> source;
    // Of groups 0 to 33, twelve are divisible by 3 and name source 1; the other 22 name sources 2
    // and 3 and are dropped.
    int records;
    std::vector<std::string> asked;
  } cases[] = {{"one source", [](int) { return 1.0; }, 34, {}},
               {"three sources", [](int g) { return g % 3 == 0 ? 1.0 : (g % 3 == 1 ? 2.0 : 3.0); }, 12,
                {"22 record(s) dropped: their source is not in the source table"}}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    GroupsFile f = timedFile(34, 2, true);
    // SOURCE becomes parameter 7, behind INTTIM, and is filled by case 7 below.
    f.ptypes.push_back("SOURCE");
    std::string bytes = f.build(
        [&](int g, int p) {
          switch (p) {
            case 0: return 1e-6 * (g + 1);
            case 3: return 258.0;
            case 5: return (6 * 3600.0 + g * 10.0) / 86400.0;
            case 6: return 10.0;
            case 7: return c.source(g);
            default: return 0.0;
          }
        },
        [](int, int k) { return k % 3 == 2 ? 1.0 : 0.5 + k; });
    writeAll(dir.path("m.uvf"), bytes);
    Import imp(dir.path("m.uvf"), dir.path("m.zid"));
    ASSERT_EQ(imp.opened, 1);
    // The list has one entry, for the header's source; the unknown numbers in the groups do not
    // add entries of their own.
    ASSERT_EQ(imp.src.sources->count(), 1);
    EXPECT_EQ(imp.src.sources->lpArray()[0].records, c.records);
    ASSERT_EQ(imp.Run(), 1);
    Records r(dir.path("m.zid"));
    EXPECT_EQ(r.groups.size(), (size_t)c.records);
    EXPECT_EQ(r.header.count, c.records);
    EXPECT_EQ(imp.asked, c.asked);
  }
}

// ---------------------------------------------------------------- opening

TEST(UVFitsOpen, RefusesWhatIsNotRandomGroups) {
  TempDir dir;
  writeAll(dir.path("x.zid"), std::string("QEL ZID FILE") + std::string(3000, '\0'));
  // Collects the message boxes of the three refusals, so it has to exist before the first file is
  // opened.
  plat::UiScript ui;
  AFImportSource src;
  EXPECT_EQ(AFOpenImport(dir.path("x.zid").c_str(), src, nullptr), -1);
  AFImportSource none;
  EXPECT_EQ(AFOpenImport(dir.path("missing.uvf").c_str(), none, nullptr), -5);
  // Random parameters without a data array (NAXIS = 0).
  using C = FitsBuilder;
  FitsBuilder empty;
  empty.header({C::card("SIMPLE", "T"), C::card("BITPIX", "-32"), C::card("NAXIS", "0"), C::card("GROUPS", "T"),
                C::card("PCOUNT", "2"), C::card("GCOUNT", "5"), C::card("PTYPE1", C::str("UU---SIN")),
                C::card("PTYPE2", C::str("DATE"))});
  // Five groups of two 4-byte parameters, 40 bytes as the header promises, so the length is right
  // and the refusal comes from the missing data axes.
  empty.data(std::string(5 * 8, '\0'));
  writeAll(dir.path("empty.uvf"), empty.bytes);
  AFImportSource noAxes;
  EXPECT_EQ(AFOpenImport(dir.path("empty.uvf").c_str(), noAxes, nullptr), -3);
  auto boxes = ui.boxes();
  // One box for each refused file, in the order of the calls, next to the different return codes
  // -1, -5 and -3.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text.str(), dir.path("x.zid") + " is not FITS file");
  EXPECT_EQ(boxes[1].text.str(), "Can`t open file: " + dir.path("missing.uvf"));
  EXPECT_EQ(boxes[2].text.str(), dir.path("empty.uvf") + " is not UVF/FITS file");
}

TEST(UVFitsOpen, ACutFileKeepsEveryCompleteGroup) {
  TempDir dir;
  GroupsFile f = timedFile(10, 2, true);
  std::string bytes = f.build([](int g, int p) { return p == 3 ? 258.0 : (p == 5 ? 0.25 + g * 1e-4 : 0.0); },
                              [](int, int k) { return k % 3 == 2 ? 1.0 : 0.5; });
  // The groups begin right after the header, so a cut is placed by counting group lengths from
  // here.
  size_t start = f.header().size();
  struct {
    size_t length;
    // In the first case half of the eighth group is left, and it must not be counted. In the
    // second the cut falls exactly between two groups, and the question still comes, because the
    // header promises ten. Answering No makes the opening return -4.
    int answer, result, groups;
  } cases[] = {{start + 7 * f.groupBytes() + f.groupBytes() / 2, IDYES, 1, 7},
               {start + 7 * (size_t)f.groupBytes(), IDYES, 1, 7},
               {start + 7 * (size_t)f.groupBytes(), IDNO, -4, 0}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.length);
    writeAll(dir.path("cut.uvf"), bytes.substr(0, c.length));
    plat::UiScript ui;
    // The answer has to be in place before Import is constructed, since the file is opened there
    // and the question comes with it.
    ui.answerBoxes({c.answer});
    Import imp(dir.path("cut.uvf"), dir.path("cut.zid"));
    ASSERT_EQ(imp.opened, c.result);
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].text.str(), "File length is not correct\n Do you want continue?");
    if (c.result != 1) continue;
    // The record count follows what the file really holds, 7, and not the 10 of the header;
    // otherwise the run would read past the end.
    EXPECT_EQ(imp.src.fits.GetRecords(), c.groups);
    ASSERT_EQ(imp.Run(), 1);
    EXPECT_EQ(Records(dir.path("cut.zid")).groups.size(), (size_t)c.groups);
  }
}

}  // namespace import_uvfits_convert_test
