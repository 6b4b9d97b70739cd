// The observation file: what a stored observation reads back as, and what a damaged file gives.
#include <cstring>

#include <foundation/FilePath.h>

#include "skysim_test_util.h"

namespace model_obs_file_test {

using namespace skysimtest;

namespace {

// Floating-point fields are compared exactly, since the file keeps their bytes. The ASSERT lines
// guard the indexing after them, but they leave only this function; the calling test goes on.
void ExpectSameObservation(const AMObsPar& a, const AMObsPar& b) {
  EXPECT_EQ(a.source.name, b.source.name);
  EXPECT_EQ(a.source.ra, b.source.ra);
  EXPECT_EQ(a.source.dec, b.source.dec);
  EXPECT_EQ(a.day, b.day);
  EXPECT_EQ(a.month, b.month);
  EXPECT_EQ(a.year, b.year);
  EXPECT_TRUE(a.freq == b.freq);
  EXPECT_EQ(a.freq.refFreq, b.freq.refFreq);
  ASSERT_EQ(a.freq.ids.count(), b.freq.ids.count());
  for (int i = 0; i < a.freq.ids.count(); ++i) EXPECT_EQ(a.freq.ids(i), b.freq.ids(i));
  EXPECT_TRUE(a.times == b.times);
  ASSERT_EQ(a.products.count(), b.products.count());
  for (int i = 0; i < a.products.count(); ++i) EXPECT_EQ(a.products(i), b.products(i));
  ASSERT_EQ(a.tlscs.count(), b.tlscs.count());
  for (int k = 0; k < a.tlscs.count(); ++k) {
    const AMTlscItem &s = a.tlscs(k), &t = b.tlscs(k);
    EXPECT_EQ(s.name, t.name);
    EXPECT_EQ(s.idName, t.idName);
    // Comparing bytes is stricter than ==: it would also tell 0 from -0.
    EXPECT_EQ(0, std::memcmp(s.par, t.par, sizeof s.par));
    EXPECT_EQ(s.ground, t.ground);
    EXPECT_EQ(s.useOrbFile, t.useOrbFile);
    EXPECT_EQ(s.orbFile, t.orbFile);
  }
  EXPECT_EQ(a.zidPath, b.zidPath);
}

// Stores the observation to bytes and loads those into a new object. The result of Load is passed
// out only if the caller gives a pointer, so a caller that leaves it out sees just the contents.
AMObsPar Reloaded(const AMObsPar& o, int* result = nullptr) {
  AMemFile f(Stored(o));
  AMObsPar back;
  int r = back.Load(f);
  if (result) *result = r;
  return back;
}

// Two telescopes, two setups of two IFs, intervals and four products.
AMObsPar Full() {
  AMTlscItem orb = Orbiter();
  orb.useOrbFile = 1;
  orb.orbFile = "/data/orbits/ro.org";
  AMObsPar o = Observation("/tmp/", {Effelsberg(), orb}, {{0, 600, 1, 0}, {300, 900, 2, 0}}, 10);
  o.freq.SetIFCount(2);
  o.freq.InsertFreqID(1);
  // A new observation already holds product -1, so these three make four.
  for (short c : {-2, -3, -4}) o.products.Add(c);
  return o;
}

}  // namespace

TEST(ObsFile, DefaultObservationStoresAndReloadsEqual) {
  AMObsPar o;
  EXPECT_EQ(o.source.name, "Model");
  EXPECT_EQ(o.freq.Frequency(0, 0, 0), 1.665e9);
  EXPECT_EQ(o.times.count(), 0);
  EXPECT_EQ(o.times.step, 20.0);
  ASSERT_EQ(o.products.count(), 1);
  EXPECT_EQ(o.products(0), -1);
  EXPECT_EQ(o.zidPath, getExePath() + "Model_mdl.zid");
  EXPECT_GT(o.year, 2000);
  int r = 0;
  AMObsPar back = Reloaded(o, &r);
  EXPECT_EQ(r, 1);
  ExpectSameObservation(o, back);
}

TEST(ObsFile, FullObservationReloadsEqualWithZeroReservedBytes) {
  AMObsPar o = Full();
  // A recognisable non-zero pattern, so that the zero found in the file can't be chance.
  o.times(0).reserved = 0x5a5a5a5a;  // whatever memory holds, the file gets zeros
  std::string bytes = Stored(o);
  int r = 0;
  AMObsPar back = Reloaded(o, &r);
  EXPECT_EQ(r, 1);
  ExpectSameObservation(o, back);
  // Intervals follow: name line, RA, Dec, date, the setup (2 x 2 items, 2 ids, IFs, channels, reference), step.
  size_t at = 8 + 8 + 8 + 12 + 8 + 2 * 2 * 16 + 4 + 2 * 4 + 4 + 4 + 8 + 8;
  int32_t n;
  // With a source name of seven characters, its line takes 8 bytes and the sum comes to 144. A
  // source name of another length in Full() would shift this offset.
  std::memcpy(&n, bytes.data() + at, 4);
  ASSERT_EQ(n, 2);
  int32_t reserved;
  // Past the 4-byte count, the first interval has start and stop of 8 bytes each and the setup
  // number of 4, so its reserved field lies at byte 20.
  std::memcpy(&reserved, bytes.data() + at + 4 + 20, 4);
  EXPECT_EQ(reserved, 0);
}

TEST(ObsFile, TextsAtTheirLimitsSurviveAndLongerOnesAreCut) {
  AMObsPar o = Full();
  o.source.name = CString('S', 31);
  o.tlscs(0).name = CString('N', 127);
  o.tlscs(0).idName = CString('I', 127);
  o.tlscs(1).orbFile = CString('p', 127);
  o.zidPath = CString('z', 127);
  ExpectSameObservation(o, Reloaded(o));

  AMObsPar longer = o;
  longer.source.name = CString('S', 40);
  longer.tlscs(0).name = CString('N', 200) ;
  // Texts are stored as lines, so a line feed inside one ends it early and only "a" comes back.
  // The path is the last item in the file, so the rest is not taken for another field.
  longer.zidPath = CString("a\nb");
  int r = 0;
  AMObsPar back = Reloaded(longer, &r);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(back.source.name, CString('S', 31));
  EXPECT_EQ(back.tlscs(0).name, CString('N', 127));
  EXPECT_EQ(back.tlscs(1).orbFile, CString('p', 127));
  EXPECT_EQ(back.zidPath, "a");
}

TEST(ObsFile, FileCutAtEveryByteLoadsAsFailure) {
  std::string bytes = Stored(Full());
  // The last cut removes just the line feed that ends the path, and even that must fail.
  for (size_t n = 0; n < bytes.size(); ++n) {
    AMemFile f(bytes.substr(0, n));
    AMObsPar back;
    EXPECT_EQ(back.Load(f), 0) << "cut at " << n;
  }
}

TEST(ObsFile, DamagedCountsAndLinesAreRefused) {
  AMObsPar o = Full();
  std::string good = Stored(o);
  size_t name = o.source.name.GetLength() + 1;
  // After the name line come two 8-byte coordinates and a 12-byte date, then the setup's row
  // count.
  size_t setupRows = name + 16 + 12;
  // The telescope count is found by walking back from the end: first the path line, then each
  // telescope with 64 bytes of parameters, three text lines and two 4-byte flags, and last the 4
  // bytes of the count itself.
  size_t tlscCount = good.size() - (o.zidPath.GetLength() + 1);
  for (int k = o.tlscs.count() - 1; k >= 0; --k) {
    const AMTlscItem& t = o.tlscs(k);
    tlscCount -= 64 + t.name.GetLength() + 1 + t.idName.GetLength() + 1 + 8 + t.orbFile.GetLength() + 1;
  }
  tlscCount -= 4;
  // The large row count is chosen for its size: 2^28 rows of 2 items of 16 bytes are 2^33 bytes, a
  // product that wraps to 0 in 32 bits.
  struct Case {
    const char* what;
    size_t at;
    int32_t value;
  } cases[] = {
      {"negative setup rows", setupRows, -1},
      {"setup rows past the end", setupRows, 1 << 28},
      {"negative telescope count", tlscCount, -2},
      {"telescope count past the end", tlscCount, 1000},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    // Only four bytes change and the length stays the same, so the refusal is due to the count.
    std::memcpy(&bad[c.at], &c.value, 4);
    AMemFile f(bad);
    AMObsPar back;
    EXPECT_EQ(back.Load(f), 0) << c.what;
  }
  // A source line without its line feed within 32 bytes.
  std::string noFeed = good;
  // The 40 characters push the first line feed out of the 32 bytes allowed for the source line.
  noFeed.insert(0, std::string(40, 'x'));
  AMemFile f(noFeed);
  AMObsPar back;
  EXPECT_EQ(back.Load(f), 0);
}

TEST(ObsRecords, IntervalsSortByStartThenSetup) {
  AMTimeArray a;
  a.Add({10, 20, 2, 0});
  a.Add({10, 15, 1, 0});
  a.Add({5, 8, 1, 0});
  // Two intervals start at 10, so their setup numbers decide: setup 1 goes ahead of setup 2,
  // although it was added later.
  a.Sort();
  ASSERT_EQ(a.count(), 3);
  double want[3][3] = {{5, 8, 1}, {10, 15, 1}, {10, 20, 2}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(a(i).start, want[i][0]);
    EXPECT_EQ(a(i).stop, want[i][1]);
    EXPECT_EQ(a(i).freqSetup, want[i][2]);
  }
  AMTimeArray b = a;
  EXPECT_TRUE(a == b);
  // Equality covers the step as well as the intervals, so either difference alone must break it.
  b.step = 10;
  EXPECT_FALSE(a == b);
  b = a;
  b(2).stop = 21;
  EXPECT_FALSE(a == b);
}

TEST(ObsRecords, TelescopesAreAddedInNameOrderOnce) {
  AMTlscArray list;
  AMTlscItem t;
  for (const char* n : {"A", "C"}) {
    t.name = n;
    list.Add(t);
  }
  t.name = "B";
  EXPECT_EQ(list.Add(t), 1);
  t.name = "c";
  // A duplicate, compared without case, is not added. Add returns the complement of the index of
  // the one already there, ~2 = -3, which is negative even for index 0.
  EXPECT_LT(list.Add(t), 0);
  EXPECT_EQ(list.Add(t), ~2);
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list(2).name, "C");
}

TEST(ObsRecords, CatalogueSortsAndFindsWithoutCase) {
  AMTlscInfoArray cat;
  const char* entries[][2] = {{"beta", "B2"}, {"Alpha", "ab"}, {"alpha", "AA"}, {"Gamma", "G"}};
  for (auto& e : entries) {
    AMTlscInfoItem t;
    t.name = e[0];
    t.idName = e[1];
    t.mark = 1;
    cat.Add(t);
  }
  cat.Sort();
  // The two Alphas are equal without case, so their ID names decide, also without case: AA comes
  // before ab.
  EXPECT_EQ(cat(0).idName, "AA");
  EXPECT_EQ(cat(1).idName, "ab");
  EXPECT_EQ(cat(2).name, "beta");
  int at = -1;
  EXPECT_EQ(cat.Find("ALPHA", "AB", at), 1);
  EXPECT_EQ(at, 1);
  // When nothing matches, the position is where the entry would have to be inserted: "a" before
  // everything at 0, "delta" between beta and Gamma at 3.
  EXPECT_EQ(cat.Find("a", "", at), 0);
  EXPECT_EQ(at, 0);
  EXPECT_EQ(cat.Find("delta", "", at), 0);
  EXPECT_EQ(at, 3);
  cat.ClearMarks();
  for (int i = 0; i < cat.count(); ++i) EXPECT_EQ(cat(i).mark, 0);
}

}  // namespace model_obs_file_test
