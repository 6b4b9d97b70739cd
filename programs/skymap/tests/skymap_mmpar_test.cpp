// The imager's make-map parameters: preparing a run from a ZID file, the stored form and the project file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <foundation/AFile.h>
#include <foundation/AMemFile.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXStokes.h>

#include "make/AIMMPar.h"
#include "make_test_util.h"
#include "zid_sim.h"

namespace skymap_mmpar_test {

namespace {

using skymaptest::ExpectSamePar;

// Checks how the make-map parameters are filled from an observation, which user choices survive a
// change of file, and how they are written and read back. Small simulated files are written into a
// temporary folder and fed to AIMMPar::Update, so the expected counts follow from the IFs,
// channels and antennas of each file. The stored form is checked byte by byte, then through a
// round trip and through truncated input. The project file puts the ZID path and a line feed in
// front of that same stored form.
struct FileCase {
  int IFs, channels;
  std::vector<int> stokes;
};

// Five antennas give 5 * 4 / 2 = 10 baselines, the count the tests below rely on. A failed write
// is reported with EXPECT because ASSERT cannot be used in a function that returns a value.
std::string WriteObs(zidsim::TempDir& dir, const std::string& name, const FileCase& c, double freq0 = 5e9) {
  zidsim::Observation obs;
  obs.IFs = c.IFs;
  obs.channels = c.channels;
  obs.stokes = c.stokes;
  obs.freq0 = freq0;
  obs.antennas = 5;
  obs.runs = {{1, 1, 200}};
  const std::string path = dir.path(name);
  EXPECT_EQ(zidsim::writeZID(path, obs), 1);
  return path;
}

// Returns -1 when the file does not open, so a caller that expects 1 fails for that reason as well
// as for a refused update.
int UpdateFrom(AIMMPar& par, const std::string& path) {
  AUVXFile f;
  if (!f.Open(path.c_str(), 0)) return -1;
  return par.Update(f, 1, 1);
}

TEST(AIMMPar, DefaultAndClearing) {
  AIMMPar p;
  EXPECT_EQ(p.mix.code, -100);
  EXPECT_EQ(p.mix.A.pos, -1);
  EXPECT_EQ(p.mix.B.pos, -1);
  EXPECT_EQ(p.freqMask.count(), 0);
  EXPECT_EQ(p.baselines.count(), 0);

  zidsim::TempDir dir;
  ASSERT_EQ(UpdateFrom(p, WriteObs(dir, "a.zid", {2, 4, {-1, -2}})), 1);
  EXPECT_EQ(p.srcID, 1);
  EXPECT_GT(p.uMax, 0);
  // 2 IFs x 4 channels make 8 mask bits, and a fresh mask has all of them set.
  EXPECT_EQ(p.freqMask.count(), 8);
  EXPECT_EQ(p.freqMask.GetMarks(), 8);
  EXPECT_EQ(p.baselines.count(), 10);
  EXPECT_EQ(p.mix.code, 0);  // the first combination: the single product RR
  EXPECT_EQ(p.mix.A.code, -1);

  AIMMPar copy(p);
  AIMMPar assigned;
  assigned = p;
  ExpectSamePar(p, copy);
  ExpectSamePar(p, assigned);

  AIMMPar s(p);
  s.taper.type = 2;
  // Drops the baseline list and puts the taper type back to 1, but leaves the channel mask and
  // uMax alone.
  s.ClearForSrc();
  EXPECT_EQ(s.baselines.count(), 0);
  EXPECT_EQ(s.taper.type, 1);
  EXPECT_EQ(s.freqMask.count(), 8);
  EXPECT_EQ(s.uMax, p.uMax);

  AIMMPar a(p);
  // The counterpart of ClearForSrc: mask, combination and uMax go, the baselines stay. Emptying
  // both groups takes both calls.
  a.ClearAll();
  EXPECT_EQ(a.freqMask.count(), 0);
  EXPECT_EQ(a.mix.code, -100);
  EXPECT_EQ(a.uMax, 0);
  EXPECT_EQ(a.baselines.count(), 10);  // the source's list goes with the source
}

TEST(AIMMPar, UpdateKeepsTheUsersChoicesWhileTheyFit) {
  zidsim::TempDir dir;
  const std::string first = WriteObs(dir, "first.zid", {2, 4, {-1, -2}});
  const std::string sameCount = WriteObs(dir, "same.zid", {2, 4, {-1, -2}}, 6e9);
  const std::string otherCount = WriteObs(dir, "other.zid", {1, 8, {-1, -2}});
  const std::string rrOnly = WriteObs(dir, "rr.zid", {2, 4, {-1}});

  AIMMPar p;
  ASSERT_EQ(UpdateFrom(p, first), 1);
  // Bit 3 is the last channel of the first IF and bit 6 the third channel of the second, which
  // leaves 6 of 8 marks.
  p.freqMask(3, 0);
  p.freqMask(6, 0);
  p.baselines(2).flag = 1;
  // The I of LL and RR: offered by the two-hand files only.
  AStokesMix stokesI = p.mix;
  {
    AUVXFile f;
    ASSERT_TRUE(f.Open(first.c_str(), 0));
    AUVXStokes st(f);
    std::unique_ptr<AArray<AStokesMix>> list(toListMix(st));
    for (int i = 0; i < list->count(); ++i)
      if ((*list)(i).code == 1) stokesI = (*list)(i);
  }
  // Without this check a list lacking code 1 would leave stokesI at the file's first combination,
  // and the later comparison would prove nothing.
  ASSERT_EQ(stokesI.code, 1);
  p.mix = stokesI;

  // The same channel count at other frequencies keeps the marks, the flags and the combination.
  ASSERT_EQ(UpdateFrom(p, sameCount), 1);
  EXPECT_EQ(p.freqMask.count(), 8);
  EXPECT_EQ(p.freqMask.GetMarks(), 6);
  EXPECT_EQ(p.freqMask(3), 0);
  EXPECT_EQ(p.freqMask(6), 0);
  EXPECT_EQ(p.baselines(2).flag, 1);
  EXPECT_TRUE(p.mix == stokesI);

  // A file without LL: the combination falls back to the file's first.
  ASSERT_EQ(UpdateFrom(p, rrOnly), 1);
  EXPECT_EQ(p.mix.code, 0);
  EXPECT_EQ(p.mix.A.code, -1);
  EXPECT_EQ(p.freqMask.GetMarks(), 6);

  // Another channel count: every channel again.
  ASSERT_EQ(UpdateFrom(p, otherCount), 1);
  EXPECT_EQ(p.freqMask.count(), 8);  // 1 IF x 8 channels, the same count
  // The mask is kept by its total length and not by its layout: 1 x 8 equals 2 x 4, so the two
  // cleared bits survive.
  EXPECT_EQ(p.freqMask.GetMarks(), 6);
  // Zero IFs count as one, so the length drops from 8 to 4. Only now is the mask built anew with
  // every channel marked.
  const std::string four = WriteObs(dir, "four.zid", {0, 4, {-1, -2}});
  ASSERT_EQ(UpdateFrom(p, four), 1);
  EXPECT_EQ(p.freqMask.count(), 4);
  EXPECT_EQ(p.freqMask.GetMarks(), 4);
}

TEST(AIMMPar, MaskMatrixHasARowPerIFAndOneWithoutIFs) {
  struct Case {
    int IFs, channels, rows;
  } cases[] = {{0, 5, 1}, {1, 5, 1}, {3, 4, 3}};
  for (const Case& c : cases) {
    ABitArray mask(std::max(c.IFs, 1) * c.channels);
    mask = 1;
    // Shows that the mask runs channel by channel within an IF: with 3 IFs of 4 channels, bit 3
    // must land in row 0, column 3, and row 1 starts at bit 4.
    mask(c.channels - 1, 0);  // last channel of the first IF
    ABitMatrix m;
    FillIFChanMask(mask, c.IFs, c.channels, m);
    ASSERT_EQ(m.Rows(), c.rows) << c.IFs;
    ASSERT_EQ(m.Columns(), c.channels);
    for (int i = 0; i < c.rows; ++i)
      for (int k = 0; k < c.channels; ++k) EXPECT_EQ(m(i, k), i == 0 && k == c.channels - 1 ? 0 : 1) << i << k;
  }
  // Three bits for 2 x 4 = 8 cells: the cells past the end of the mask must come out as 0, not as
  // marked.
  ABitArray shortMask(3);
  shortMask = 1;
  ABitMatrix m;
  FillIFChanMask(shortMask, 2, 4, m);
  EXPECT_EQ(m(0, 2), 1);
  EXPECT_EQ(m(0, 3), 0);  // beyond the mask
  EXPECT_EQ(m(1, 0), 0);
}

TEST(AIMMPar, StoredFormFollowsTheRecordTables) {
  zidsim::TempDir dir;
  AIMMPar p;
  ASSERT_EQ(UpdateFrom(p, WriteObs(dir, "a.zid", {2, 5, {-1, -2}})), 1);
  p.baselines(1).flag = 1;
  p.freqMask(9, 0);
  p.mapNX = 256;
  p.shiftX = 0.125;

  const std::string path = dir.path("p.bin");
  {
    AFile f;
    ASSERT_TRUE(f.Open(path.c_str(), 0x8101));
    ASSERT_EQ(p.Store(f), 1);
  }
  const std::string bytes = readAll(path);
  const int n = p.baselines.count(), b = p.freqMask.count();
  ASSERT_EQ(n, 10);
  ASSERT_EQ(b, 10);
  // With 10 baselines and 10 channels this is 348 + 6 + 34 + 6 = 394 bytes; the 10 mask bits round
  // up to 2 bytes.
  ASSERT_EQ(bytes.size(), 348u + 6 + (4 + 3 * n) + (4 + (b + 7) / 8));
  // Copies the bytes instead of casting the pointer, because offsets such as 354 are not multiples
  // of 4.
  auto i32 = [&](size_t at) {
    int32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  double shift;
  std::memcpy(&shift, bytes.data() + 32, 8);
  EXPECT_EQ(shift, 0.125);
  EXPECT_EQ(i32(48), 256);
  EXPECT_EQ(i32(56), 1);
  int16_t code;
  std::memcpy(&code, bytes.data() + 348, 2);
  EXPECT_EQ(code, p.mix.code);
  EXPECT_EQ((int8_t)bytes[350], p.mix.A.pos);
  EXPECT_EQ((int8_t)bytes[351], p.mix.A.code);
  EXPECT_EQ(i32(354), n);
  // The records start at 358, after the 4-byte count, and take 3 bytes each. Baseline 1 therefore
  // begins at 361, with its flag in the third byte, 363.
  EXPECT_EQ((int8_t)bytes[358 + 3], p.baselines(1).ant1);
  EXPECT_EQ((uint8_t)bytes[358 + 5], 1);
  const size_t maskAt = 358 + 3 * n;
  EXPECT_EQ(i32(maskAt), b);
  EXPECT_EQ((uint8_t)bytes[maskAt + 4], 0xff);
  // The lowest bit of a byte is the first channel, so channels 8 and 9 are the two low bits here.
  // The other six bits belong to no channel and are left out of the comparison.
  EXPECT_EQ((uint8_t)bytes[maskAt + 5] & 0x03, 0x01);  // bit 9 clear, bit 8 set

  AIMMPar back;
  {
    AFile f;
    ASSERT_TRUE(f.Open(path.c_str(), 0x8000));
    ASSERT_EQ(back.Load(f), 1);
  }
  ExpectSamePar(p, back);

  // Each cut stops the load with 0.
  for (size_t cut : {size_t(100), size_t(350), size_t(360), maskAt + 5}) {
    // The cuts fall in the fixed 348 bytes, in the combination, in the baseline records, and one
    // byte before the end of the mask.
    AMemFile m(bytes.data(), cut);
    AIMMPar q;
    EXPECT_EQ(q.Load(m), 0) << cut;
  }
}

TEST(AIMMPar, ProjectFileTakesAnyPathLengthAndNeedsItsLineFeed) {
  zidsim::TempDir dir;
  AIMMPar p;
  ASSERT_EQ(UpdateFrom(p, WriteObs(dir, "a.zid", {1, 3, {-1, -2}})), 1);
  const std::string project = dir.path("01_make.mpr");
  for (size_t len : {size_t(10), size_t(127), size_t(128), size_t(5000)}) {
    // The blank in the path shows that only the line feed ends it, and the lengths up to 5000 that
    // no short fixed limit applies.
    const std::string zid = "/data/" + std::string(len, 'x') + " obs.zid";
    ASSERT_EQ(WriteProjectParFile(project.c_str(), zid.c_str(), p), 1) << len;
    EXPECT_EQ(readAll(project).size(), zid.size() + 1 + 348 + 6 + (4 + 3 * 10) + (4 + 1));
    EXPECT_EQ(readAll(project).substr(0, zid.size() + 1), zid + "\n");
    CString back;
    AIMMPar q;
    ASSERT_EQ(ReadProjectParFile(project.c_str(), back, q), 1) << len;
    EXPECT_EQ(back.str(), zid);
    ExpectSamePar(p, q);
  }
  std::error_code ec;
  int files = 0;
  // Counts scratch files left in the folder; after the successful writes none may remain.
  for (auto& e : std::filesystem::directory_iterator(dir.dir(), ec)) files += e.path().extension() == ".$$$";
  EXPECT_EQ(files, 0);

  // No line feed, or parameters cut short: refused, the outputs untouched.
  const std::string whole = readAll(project);
  const std::string bad = dir.path("bad.mpr");
  // The shortened body still has a complete path line, so it shows that the path is handed out
  // only once the parameters have loaded too.
  for (const std::string& body : {std::string(300, 'a'), whole.substr(0, whole.size() - 3), std::string()}) {
    writeAll(bad, body);
    CString zid("keep");
    AIMMPar q;
    q.mapNX = 64;
    EXPECT_EQ(ReadProjectParFile(bad.c_str(), zid, q), 0);
    EXPECT_EQ(zid.str(), "keep");
    EXPECT_EQ(q.mapNX, 64);
  }
  CString zid;
  EXPECT_EQ(ReadProjectParFile(dir.path("none.mpr").c_str(), zid, p), 0);

  // A folder that cannot take the scratch file: 0, the old project stays.
  EXPECT_EQ(WriteProjectParFile(dir.path("no/such/01_make.mpr").c_str(), "x.zid", p), 0);
}

}  // namespace

}  // namespace skymap_mmpar_test
