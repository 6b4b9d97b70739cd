// Whole-file rewrites: time order, IF deletion, frequency averaging, and what a failed or
// cancelled rewrite leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include <sys/stat.h>

#include <platcore/files.h>

#include "foundation/ABitArray.h"
#include "progress_spy.h"
#include "test_util.h"
#include "zid/ASaveAndSQWork.h"
#include "zid/AUVXFreqs.h"
#include "zid/ZIDRewrite.h"
#include "zid/ZIDTransform.h"
#include "zid_work_util.h"

namespace zid_zid_rewrite_test {

using namespace zidtest;

namespace {

std::vector<double> column(const AUVXTable& t, int c, int row = 0) {
  std::vector<double> v;
  // The repeat count of the format gives the number of elements, so a "4E" column yields four
  // values and the vector's length checks the format as well.
  for (int k = 0; k < t.ParseFormat(c).repeat; ++k) v.push_back(t.Number(row, c, k));
  return v;
}

std::string keyword(const AUVXTable& t, const char* name) {
  int k = t.FindKeyWord(name);
  // The dash marks a missing keyword, which an empty string could not tell from an empty value.
  return k < 0 ? std::string("-") : std::string((const char*)t.KeyWordValue(k));
}

double obsDateOf(const std::string& path) {
  // Opens the file anew on each call, so it reports the date that is on disk at that moment. A
  // file that cannot be opened gives 0.
  AUVXFile f;
  if (!f.Open(path.c_str(), 0)) return 0;
  AUVXHeader h(f);
  return h.info.obsDate;
}

}  // namespace

TEST(ResortZIDFile, OrdersByTimeThenAntennas) {
  TempDir dir;
  std::string in = dir.path("in.zid"), out = dir.path("out.zid");
  const Shape shape{1, 0, 2, 0};
  // Records 1 and 2 share time 3 and are given with baseline 2-3 ahead of 1-3, so the antennas
  // have to settle their order. The result is 3, 2, 1, 0.
  std::vector<AUVXGroup> recs{rec(5, 1, 1, 2), rec(3, 1, 2, 3), rec(3, 1, 1, 3), rec(1, 1, 1, 2)};
  auto nx = indexOf(recs, 0.5);
  // The table is made from one record although the file has three baselines. The single row found
  // in the output therefore shows a copy, not a rebuilt table.
  auto bl = baselinesOf({recs[0]});
  ASSERT_EQ(writeRecords(in, shape, recs, markedValues, {nx.get(), bl.get()}), 1);
  spy::Bar bar;
  spy::Text status;
  ASSERT_EQ(ResortZIDFile(in.c_str(), out.c_str(), &status, &bar, nullptr), 1);

  auto got = readRecords(out);
  ASSERT_EQ(got.size(), 4u);
  const int order[] = {3, 2, 1, 0};
  for (int k = 0; k < 4; ++k) {
    AUVXGroup want = recs[(size_t)order[k]];
    EXPECT_EQ(std::memcmp(&got[(size_t)k].g, &want, 26), 0) << k;
    // The first value of a record is 1000 times its old number, which shows that the values moved
    // along with their header.
    EXPECT_EQ(got[(size_t)k].v[0].re, 1000.0f * order[k]);
  }
  EXPECT_EQ(status.texts(),
            (std::vector<std::string>{"Reading file informatiom...", "Sorting data...", "Writing data into output file..."}));
  // There are two passes over the 4 records. Reading goes up to 100, then writing starts again
  // from 0 and sends 75 last.
  EXPECT_EQ(bar.positions(), (std::vector<int>{25, 50, 75, 100, 0, 25, 50, 75}));
  EXPECT_EQ(readAll(in).substr(16, 465), readAll(out).substr(16, 465)) << "same header";
  std::vector<AUVXGroup> sorted{recs[3], recs[2], recs[1], recs[0]};
  auto index = tableOf(out, "NX");
  // The index cannot be copied, because record numbers and start times change with the order. The
  // sorted records form one run, so comparing a single row covers the table.
  EXPECT_EQ(std::memcmp(index->data(), indexOf(sorted, obsDateOf(in))->data(), (size_t)index->rowSize()), 0);
  auto keptBL = tableOf(out, "BL");
  EXPECT_EQ(keptBL->rows(), 1) << "other tables are copied as they are";

  // In place, and with a time before the observation date.
  std::vector<AUVXGroup> early{rec(5, 1, 1, 2), rec(-10, 1, 1, 2), rec(0, 1, 1, 3)};
  auto nx2 = indexOf(early, 0.5);
  ASSERT_EQ(writeRecords(in, shape, early, markedValues, {nx2.get()}), 1);
  const double date = obsDateOf(in);
  // Input and output are the same path here, which works because the result is finished before it
  // takes the place of the input.
  ASSERT_EQ(ResortZIDFile(in.c_str(), in.c_str(), nullptr, nullptr, nullptr), 1);
  got = readRecords(in);
  ASSERT_EQ(got.size(), 3u);
  // Times are moved up by 10 s so that the earliest, -10, becomes 0; the others go from 0 to 10
  // and from 5 to 15.
  EXPECT_EQ(got[0].g.uvTime(), 0.0);
  EXPECT_EQ(got[1].g.uvTime(), 10.0);
  EXPECT_EQ(got[2].g.uvTime(), 15.0);
  // The date goes back by the same 10 s, written as a fraction of a day, so date plus time stays
  // what it was.
  EXPECT_NEAR(obsDateOf(in), date - 10 / 86400.0, 1e-9) << "the same absolute times";
  AUVXFile f;
  ASSERT_EQ(f.Open(in.c_str(), 0), 1);
  AUVXMinMax mm(f);
  // The ranges in the header have to follow the shifted times, or they would still say -10 to 5.
  const double t0 = mm.time().min, t1 = mm.time().max;
  EXPECT_EQ(t0, 0.0);
  EXPECT_EQ(t1, 15.0);
  // The listing also shows that no scratch file is left in the directory.
  EXPECT_EQ(filesIn(dir.dir()), (std::set<std::string>{"in.zid", "out.zid"}));
}

// Rewritten in place, a file keeps its mode whatever the umask; through a symbolic link the linked file is
// rewritten and the link stays.
TEST(ResortZIDFile, InPlaceKeepsTheModeAndTheLink) {
  for (bool link : {false, true}) {
    SCOPED_TRACE(link ? "through a link" : "the file");
    TempDir dir;
    std::filesystem::create_directory(dir.path("data"));
    std::string file = dir.path("data/in.zid"), path = link ? dir.path("in.zid") : file;
    std::vector<AUVXGroup> recs{rec(5, 1, 1, 2), rec(1, 1, 1, 2), rec(3, 1, 1, 2)};
    ASSERT_EQ(writeRecords(file, Shape{1, 0, 2, 0}, recs, markedValues, {}), 1);
    // Under the umask 077 a newly created file gets 0600 at most, so finding 0664 afterwards means
    // that the mode was carried over on purpose.
    ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
    // The link target is relative and is resolved from the directory of the link, not from the
    // working directory.
    if (link) std::filesystem::create_symlink("data/in.zid", path);
    // The umask belongs to the whole process. It is put back before the first assertion that could
    // leave the test early.
    const mode_t old = ::umask(077);
    const int result = ResortZIDFile(path.c_str(), path.c_str(), nullptr, nullptr, nullptr);
    ::umask(old);
    ASSERT_EQ(result, 1);
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    auto got = readRecords(file);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_LT(got[0].g.uvTime(), got[2].g.uvTime()) << "sorted";
    EXPECT_EQ(std::filesystem::is_symlink(path), link);
    // The scratch file would appear next to the real file, so the directory of the link's target
    // is the one to look at.
    EXPECT_EQ(filesIn(dir.path("data")), (std::set<std::string>{"in.zid"}));
  }
}

namespace {

// Two Stokes, four IFs and ten channels: 80 values and 986 bytes per record.
const Shape kFour{2, 4, 10, 0};

struct FourIFs : ::testing::Test {
  TempDir dir;
  std::string in = dir.path("in.zid"), out = dir.path("out.zid");
  // The sixth argument of the second record marks it as flagged. The rewrites below drop it, so
  // their output has three records, from input records 0, 2 and 3.
  std::vector<AUVXGroup> recs{rec(0, 1, 1, 2), rec(1, 1, 1, 2, 1, 1), rec(2, 1, 1, 3), rec(3, 2, 2, 3)};
  void SetUp() override {
    auto nx = indexOf(recs, 0.5);
    auto fq = freqTable(4, 10);
    ASSERT_EQ(writeRecords(in, kFour, recs, markedValues, {nx.get(), fq.get()}), 1);
  }
};

}  // namespace

TEST_F(FourIFs, DeleteIFsKeepsTheChosenIFs) {
  ABitArray keep(4);
  // Clears the array before the bits of IFs 0 and 2 are set.
  keep = 0;
  keep(0, 1);
  keep(2, 1);
  ASSERT_EQ(DeleteIFs(in.c_str(), out.c_str(), keep, nullptr, nullptr), 1);
  AUVXFile f;
  ASSERT_EQ(f.Open(out.c_str(), 0), 1);
  EXPECT_EQ(f.IFs(), 2);
  auto got = readRecords(out);
  ASSERT_EQ(got.size(), 3u) << "the flagged record is dropped";
  AUVXVisibility v(2, 10, 2);
  for (size_t n = 0; n < got.size(); ++n) {
    // Maps an output record to its input record: 0 stays 0, while 1 and 2 come from 2 and 3
    // because record 1 was dropped.
    int src = n == 0 ? 0 : (int)n + 1;
    std::copy(got[n].v.begin(), got[n].v.end(), v.lpArray());
    EXPECT_EQ(v(7, 0, 1).re, (float)(1000.0 * src + 7 + 0.1));
    // IF 1 of the output is IF 2 of the input, hence the 200 in the marked value.
    EXPECT_EQ(v(7, 1, 1).re, (float)(1000.0 * src + 200 + 7 + 0.1));
    EXPECT_EQ(v(3, 1, 0).im, (float)(-src - 1.0));
  }
  auto fq = tableOf(out, "FQ");
  ASSERT_TRUE(fq);
  // Columns with one element per IF shrink from four elements to two, and the rows with them; the
  // values left are those of IFs 0 and 2.
  EXPECT_EQ(std::string((const char*)fq->ColumnFormat(1)), "2D");
  EXPECT_EQ(std::string((const char*)fq->ColumnFormat(2)), "2E");
  EXPECT_EQ(std::string((const char*)fq->ColumnFormat(4)), "2J");
  EXPECT_EQ(column(*fq, 1), (std::vector<double>{0, 2e6}));
  EXPECT_EQ(column(*fq, 2), (std::vector<double>{1e5, 3e5}));
  EXPECT_EQ(column(*fq, 4), (std::vector<double>{1, 1}));
  EXPECT_EQ(keyword(*fq, "NO_IF"), "2");
  AUVXFreqs freqs(f, 1);
  // Read back through the frequency list, channel 1 of the new IF 1 has the offset and the channel
  // width of the old IF 2.
  EXPECT_DOUBLE_EQ(freqs(1, 1), 1.4e9 + 2e6 + 3e5);

  keep = 0;
  EXPECT_EQ(DeleteIFs(in.c_str(), dir.path("none.zid").c_str(), keep, nullptr, nullptr), 0) << "no IF kept";
  ABitArray empty;
  EXPECT_EQ(DeleteIFs(in.c_str(), dir.path("none.zid").c_str(), empty, nullptr, nullptr), 0);
  std::string one = dir.path("one.zid");
  ASSERT_EQ(writeRecords(one, Shape{2, 1, 10, 0}, recs, markedValues, {}), 1);
  // The bit for the only IF is set, so the refusal comes from the file having a single IF and not
  // from an empty selection.
  keep(0, 1);
  EXPECT_EQ(DeleteIFs(one.c_str(), dir.path("none.zid").c_str(), keep, nullptr, nullptr), 0) << "one IF";
  // A refused call does not create its output: none.zid is missing from the list.
  EXPECT_EQ(filesIn(dir.dir()), (std::set<std::string>{"in.zid", "out.zid", "one.zid"}));
}

TEST_F(FourIFs, AverageFrequencyGroupsChannels) {
  // Groups of 4 channels with IFs left alone. Ten channels give three groups, the last with just 2
  // channels.
  ASSERT_EQ(AverageFrequency(in.c_str(), out.c_str(), 4, 0, 0, 1, nullptr, nullptr), 1);
  AUVXFile f;
  ASSERT_EQ(f.Open(out.c_str(), 0), 1);
  EXPECT_EQ(f.channels(), 3);
  EXPECT_EQ(f.IFs(), 4);
  AUVXFile fin;
  ASSERT_EQ(fin.Open(in.c_str(), 0), 1);
  AUVXFreqs before(fin, 1), after(f, 1);
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(after(c, i), before(4 * c, i)) << "first channel of group " << c;
  auto fq = tableOf(out, "FQ");
  EXPECT_EQ(column(*fq, 2), (std::vector<double>{4e5, 8e5, 12e5, 16e5}));
  // The total width is the new channel count times the new channel width, 3 * 4e5 = 12e5 for IF 0.
  // The short last group counts in full, so this exceeds the 10e5 of the input.
  EXPECT_EQ(column(*fq, 3), (std::vector<double>{12e5, 24e5, 36e5, 48e5}));
  EXPECT_EQ(keyword(*fq, "NO_IF"), "4");

  auto got = readRecords(out);
  ASSERT_EQ(got.size(), 3u);
  AUVXVisibility v(4, 3, 2);
  std::copy(got[1].v.begin(), got[1].v.end(), v.lpArray());
  // Output record 1 is input record 2. The mean of channels 0 to 3 is 1.5, and the short group of
  // channels 8 and 9 is divided by its own size, giving 8.5.
  EXPECT_FLOAT_EQ(v(0, 1, 0).re, (float)(2000 + 100 + 1.5));  // channels 0-3
  EXPECT_FLOAT_EQ(v(2, 1, 0).re, (float)(2000 + 100 + 8.5));  // channels 8-9
  EXPECT_FLOAT_EQ(v(2, 3, 1).weight, 2.0f);

  // Centre justification: offsets up by 1.5 input widths.
  ASSERT_EQ(AverageFrequency(in.c_str(), out.c_str(), 4, 0, 1, 1, nullptr, nullptr), 1);
  fq = tableOf(out, "FQ");
  // The centre of channels 0 to 3 lies at (0 + 1 + 2 + 3) / 4 = 1.5 channels. The widths are 1e5
  // to 4e5, so each IF moves by a different amount, for instance 1.5 * 2e5 = 3e5 for IF 1.
  EXPECT_EQ(column(*fq, 1), (std::vector<double>{1.5e5, 1e6 + 3e5, 2e6 + 4.5e5, 3e6 + 6e5}));
  EXPECT_EQ(column(*fq, 2), (std::vector<double>{4e5, 8e5, 12e5, 16e5}));
}

TEST_F(FourIFs, AverageFrequencyGroupsIFs) {
  // Channels stay as they are, and IFs are joined in threes: 0, 1 and 2 form the first output IF,
  // and 3 is left as a group of one.
  ASSERT_EQ(AverageFrequency(in.c_str(), out.c_str(), 0, 3, 1, 1, nullptr, nullptr), 1);
  AUVXFile f;
  ASSERT_EQ(f.Open(out.c_str(), 0), 1);
  EXPECT_EQ(f.IFs(), 2);
  EXPECT_EQ(f.channels(), 10);
  auto fq = tableOf(out, "FQ");
  EXPECT_EQ(std::string((const char*)fq->ColumnFormat(1)), "2D");
  EXPECT_EQ(column(*fq, 1), (std::vector<double>{1e6, 3e6})) << "centre: mean offset of IFs 0-2, then IF 3";
  // The channel width is averaged, not summed: (1e5 + 2e5 + 3e5) / 3 = 2e5. The total width
  // follows as 10 channels times that.
  EXPECT_EQ(column(*fq, 2), (std::vector<double>{2e5, 4e5}));
  EXPECT_EQ(column(*fq, 3), (std::vector<double>{2e6, 4e6}));
  EXPECT_EQ(column(*fq, 4), (std::vector<double>{1, -1})) << "sideband of each group's first IF";
  EXPECT_EQ(keyword(*fq, "NO_IF"), "2");
  auto got = readRecords(out);
  AUVXVisibility v(2, 10, 2);
  std::copy(got[0].v.begin(), got[0].v.end(), v.lpArray());
  // The mean of the IF parts 0, 100 and 200 is 100, and the channel part 4 is common to the three.
  // IF 3 stands alone and keeps its 300.
  EXPECT_FLOAT_EQ(v(4, 0, 0).re, 100 + 4.0f);
  EXPECT_FLOAT_EQ(v(4, 1, 0).re, 300 + 4.0f);
}

TEST(AverageFrequency, AmplitudeAndPhaseAcrossTheWrap) {
  TempDir dir;
  std::string in = dir.path("in.zid"), out = dir.path("out.zid");
  std::vector<AUVXGroup> recs{rec(0, 1, 1, 2)};
  auto values = [](int, AUVXVisibility& v) {
    // Phases 3.1 and -3.1 lie close together on either side of pi. Averaged as plain numbers they
    // would give 0, the opposite direction.
    v(0, 0, 0) = AUVXComplex(std::cos(3.1), std::sin(3.1), 1);
    v(1, 0, 0) = AUVXComplex(std::cos(-3.1), std::sin(-3.1), 1);
    v(2, 0, 0) = AUVXComplex(5, 5, -1);  // flagged values count for nothing
    v(3, 0, 0) = AUVXComplex(5, 5, 0);
  };
  ASSERT_EQ(writeRecords(in, Shape{1, 0, 4, 0}, recs, values, {}), 1);
  // The last number chooses the kind of mean. With 0, amplitude and phase are averaged separately,
  // so the amplitude is exactly 1; the mean of the complex values would have amplitude |cos 3.1| =
  // 0.99914 and miss the tolerance.
  ASSERT_EQ(AverageFrequency(in.c_str(), out.c_str(), 2, 0, 0, 0, nullptr, nullptr), 1);
  auto got = readRecords(out);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].v.size(), 2u);
  const AUVXComplex a = got[0].v[0];
  EXPECT_NEAR(a.ampl(), 1.0, 1e-6);
  // The mean phase may come out as pi or as -pi, which are the same angle, so the sign is dropped.
  EXPECT_NEAR(std::fabs(a.phase()), 3.14159, 1e-3);
  // Weights of -1 and 0 both count as flagged. A group without a valid value becomes zero with
  // weight 0, which marks it as flagged in turn.
  EXPECT_TRUE(sameValue(got[0].v[1], AUVXComplex(0, 0, 0)));
}

// The input of a rewrite is only read: it is opened for reading alone, by a descriptor and through a stream
// buffer alike (a write through it fails), so a file the user may not write is rewritten elsewhere all the same.
TEST_F(FourIFs, TheInputIsOpenedForReadingAlone) {
  ASSERT_EQ(chmod(in.c_str(), 0444), 0);
  const std::string inBytes = readAll(in);
  // A size of 0 opens by a descriptor, and 65536 goes through a stream buffer.
  for (int buffer : {0, 1 << 16}) {
    AUVXFile f;
    ASSERT_EQ(zid::OpenForReading(f, in.c_str(), buffer), 1) << buffer;
    EXPECT_EQ(f.count(), (int)recs.size());
    const char c = 0;
    ASSERT_TRUE(f.GetFile());
    // The write is tried on the open file itself, because a privileged user could get past the
    // mode bits set above.
    EXPECT_EQ(f.GetFile()->Write(&c, 1), 0) << buffer;
  }
  int opened = 0;
  // The callback does no rewriting; it notes whether its input refuses a write and returns 0,
  // which the whole call passes on as its result.
  EXPECT_EQ(zid::RewriteThrough(in.c_str(), out.c_str(), 1 << 16, 0, nullptr,
                                [&](AUVXFile& i, AUVXFile&) {
                                  const char c = 0;
                                  opened = i.GetFile() && i.GetFile()->Write(&c, 1) == 0;
                                  return 0;
                                }),
            0);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(ResortZIDFile(in.c_str(), out.c_str(), nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(SaveAndSQ(in.c_str(), out.c_str(), nullptr, false), 1);
  EXPECT_EQ(readAll(in), inBytes);
  // Gives the owner write permission again once the bytes have been compared.
  chmod(in.c_str(), 0644);
}

// Every rewrite, with a write failing part way and with cancel, keeps the old output byte for byte
// and leaves no scratch file.
TEST_F(FourIFs, FailedOrCancelledRewritesKeepTheOldOutput) {
  ABitArray keep(4);
  keep = 0;
  keep(1, 1);
  using Rewrite = std::function<int(const std::string&, const std::string&, CProgressCtrl*, int*)>;
  struct Case {
    const char* name;
    Rewrite run;
    // False for the rewrite that has no cancel argument; its lambda ignores the pointer, so the
    // cancel part is skipped for it.
    bool cancels;
  };
  const Case cases[] = {
      {"resort", [](auto& i, auto& o, auto* b, auto* c) { return ResortZIDFile(i.c_str(), o.c_str(), nullptr, b, c); }, true},
      {"delete", [&](auto& i, auto& o, auto* b, auto* c) { return DeleteIFs(i.c_str(), o.c_str(), keep, b, c); }, true},
      {"average", [](auto& i, auto& o, auto* b, auto* c) { return AverageFrequency(i.c_str(), o.c_str(), 4, 2, 0, 0, b, c); }, true},
      {"sqif", [](auto& i, auto& o, auto* b, auto* c) { return SQFromIF(i.c_str(), o.c_str(), b, c); }, true},
      {"sqchannel", [](auto& i, auto& o, auto* b, auto* c) { return SQFromChannel(i.c_str(), o.c_str(), b, c); }, true},
      {"save", [](auto& i, auto& o, auto* b, auto*) { return SaveAndSQ(i.c_str(), o.c_str(), b, false); }, false},
  };
  const std::string inBytes = readAll(in);
  for (const Case& c : cases) {
    for (bool inPlace : {false, true}) {
      const std::string target = inPlace ? in : out;
      // The old output is plain text, not a data file, so even a partial rewrite would change it.
      // It is written anew for each round, since the last step of the case before replaced it.
      writeAll(out, "the old output");
      const std::string before = readAll(target);
      // The three budgets let the writing stop at different depths, from the first bytes to well
      // into the records.
      for (int64_t budget : {100, 2000, 6000}) {
        plat::setWriteBudget(budget);
        int r = c.run(in, target, nullptr, nullptr);
        // Lifts the limit again before anything is compared, as it would also hit later writes of
        // the test itself.
        plat::setWriteBudget(-1);
        EXPECT_EQ(r, 0) << c.name << " budget " << budget;
        EXPECT_EQ(readAll(target), before) << c.name << " budget " << budget;
        EXPECT_EQ(filesIn(dir.dir()), (std::set<std::string>{"in.zid", "out.zid"})) << c.name;
      }
      if (!c.cancels) continue;
      int cancel = 0;
      spy::Bar bar;
      bar.onMessage = [&](const spy::Message& m) {
        // Asks for the cancel from inside the rewrite, when the bar reaches 50, so that part of
        // the work is already done.
        if (m.msg == PBM_SETPOS && m.wp == 50) cancel = 1;
      };
      EXPECT_EQ(c.run(in, target, &bar, &cancel), 0) << c.name << " cancelled";
      // Shows that position 50 was really sent. Without it the 0 above could have some other
      // cause.
      EXPECT_EQ(cancel, 1);
      EXPECT_EQ(readAll(target), before) << c.name;
      EXPECT_EQ(filesIn(dir.dir()), (std::set<std::string>{"in.zid", "out.zid"})) << c.name;
    }
    EXPECT_EQ(readAll(in), inBytes);
    // The same call without a limit or a cancel succeeds, so the zeros above came from the
    // failures and not from unusable arguments.
    ASSERT_EQ(c.run(in, out, nullptr, nullptr), 1) << c.name << " runs without a failure";
  }
}

}  // namespace zid_zid_rewrite_test
