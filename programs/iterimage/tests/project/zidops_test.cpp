// The ZID operations of a run: the initial work file against a computation of its own, the copies with and
// without a change of Stokes products, filling, adding and subtracting, stops at random points, the messages
// of files that do not open, and the removal of the work files.
#include <map>
#include <random>
#include <tuple>

#include <platcore/files.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXBaseLines.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXRead.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXTable.h>

#include "iterimage_test_util.h"
#include "progress_spy.h"
#include "project/ZIDOperations.h"
#include "project/ZorFFUVXTimes.h"

namespace project_zidops_test {

using namespace itertest;

namespace {

// The project of the input with source 2 unselected and source 1's baseline 1-3 unmarked.
struct Initial {
  TempDir dir;
  std::string zid, out;
  ZorFFProject project;
  int ok = 0;
  explicit Initial(const zidsim::Observation& o = threeSources()) {
    zid = dir.path("in.zid");
    out = dir.path("P_I.zid");
    if (!zidsim::writeZID(zid, o) || !buildProject(project, zid, dir.dir(), "P")) return;
    // FindSource gives -1 for a number that is not in the project, as with an observation that has
    // no source 2. Source 1 is used below without this test, so any observation passed in must
    // contain it.
    if (project.FindSource(2) >= 0) project.params(project.FindSource(2)).selected = 0;
    ABaseLine& bl = project.params(project.FindSource(1)).baselines;
    int at = 0;
    if (!bl.hasBase(ABaseLineItem(1, 3, false), at)) return;
    // A flag of 1 takes the baseline out of the selection. hasBase has put its position into at,
    // and ok is set only once the baseline has been found.
    bl(at).flag = 1;
    ok = 1;
  }
};

// What the initial file must hold, computed from the input's records alone.
struct Expected {
  std::vector<Record> records;
  std::vector<ZorFFUVXTimesItem> times;
};

// The parts are averaged in double, and since the results are compared bit for bit, the precision
// here matters. The weight is the mean of the absolute weights, negative unless both are above 0:
// weights 4 and -2 give -3.
AUVXComplex intensity(const AUVXComplex& rr, const AUVXComplex& ll) {
  const double w = (std::fabs(rr.weight) + std::fabs(ll.weight)) / 2;
  return AUVXComplex(((double)rr.re + ll.re) / 2, ((double)rr.im + ll.im) / 2,
                     (float)(rr.weight > 0 && ll.weight > 0 ? w : -w));
}

// Products LL (position 1) and I from RR and LL; sources 1 and 3 without 1-3 of source 1.
Expected expect(const std::string& zid) {
  Expected e;
  // The key orders the items by time, then source, then FQ selector, and the list made from the
  // map at the end takes over that order, whatever the order of the records.
  std::map<std::tuple<double, int, int>, ZorFFUVXTimesItem> times;
  const std::vector<Record> in = recordsOf(zid);
  for (const Record& r : in) {
    const int s = r.g.source, a = r.g.ant1, b = r.g.ant2;
    // Records with any flag set are dropped as well as those outside the selection.
    if (r.g.flags != 0 || s == 2 || (s == 1 && a == 1 && b == 3)) continue;
    Record o;
    o.g = r.g;
    // The input has four products per channel with RR and LL in front. Each group of four becomes
    // two values, LL and then I.
    for (size_t p = 0; p < r.v.size(); p += 4) {
      o.v.push_back(r.v[p + 1]);
      o.v.push_back(intensity(r.v[p], r.v[p + 1]));
    }
    // Record numbers in the times list count the output's records, so dropped records leave no
    // gaps: the first kept record is 0 wherever it stood in the input.
    const int n = (int)e.records.size();
    auto key = std::make_tuple(r.g.time, s, (int)r.g.fqSel);
    auto it = times.find(key);
    if (it == times.end()) it = times.emplace(key, ZorFFUVXTimesItem{(int16_t)s, r.g.fqSel, n, n, 0, r.g.time, 0}).first;
    it->second.last = n;
    // The shift is done in 64 bits, because antenna 63 needs bit 62.
    it->second.mask |= (1ull << (a - 1)) | (1ull << (b - 1));
    e.records.push_back(o);
  }
  for (auto& [k, v] : times) e.times.push_back(v);
  return e;
}

// Replaces the project's products by LL and I. Position 5 is beyond the input's four products, so
// the right values come out only if LL is looked up by its code, -2.
void useLLAndI(ZorFFProject& p) {
  p.params.products.Free();
  p.params.products.Add(AStokesMix(0, AStokesItem(5, -2), AStokesItem(-1, 0)));  // a stale position
  p.params.products.Add(AStokesMix(1, AStokesItem(0, -1), AStokesItem(1, -2)));
}

TEST(InitialZID, HoldsTheKeptRecordsInTheProjectsProducts) {
  Initial f;
  ASSERT_EQ(f.ok, 1);
  useLLAndI(f.project);
  ZorFFUVXTimes times;
  spy::Bar bar;
  ASSERT_EQ(CreateInitialZID(f.project, f.out.c_str(), times, &bar, nullptr), 1);
  EXPECT_FALSE(bar.positions().empty());

  const Expected e = expect(f.zid);
  const std::vector<Record> got = recordsOf(f.out);
  ASSERT_EQ(got.size(), e.records.size());
  // Makes sure that the selection really dropped records; otherwise a plain copy could pass.
  ASSERT_LT(got.size(), recordsOf(f.zid).size());
  for (size_t n = 0; n < got.size(); ++n) {
    ASSERT_EQ(std::memcmp(&got[n].g, &e.records[n].g, sizeof(AUVXGroup)), 0) << n;
    ASSERT_EQ(got[n].v.size(), e.records[n].v.size());
    for (size_t k = 0; k < got[n].v.size(); ++k) ASSERT_TRUE(sameBits(got[n].v[k], e.records[n].v[k])) << n << " " << k;
  }
  ASSERT_EQ(times.count(), (int)e.times.size());
  // Whole items are compared in sequence, so the order of the list and its unused fields count
  // too.
  for (int k = 0; k < times.count(); ++k)
    EXPECT_EQ(std::memcmp(&times(k), &e.times[(size_t)k], sizeof(ZorFFUVXTimesItem)), 0) << k;

  AUVXFile out;
  ASSERT_TRUE(out.Open(f.out.c_str(), 0));
  AUVXHeader h(out);
  EXPECT_EQ(h.count, (int)got.size());
  ASSERT_EQ(h.stokes.nStokes, 2);
  EXPECT_EQ(h.stokes.codes[0], -2);
  EXPECT_EQ(h.stokes.codes[1], 1);
  // The ranges are computed again from the records read back. The header must match them exactly,
  // so ranges carried over from the input, with its dropped records and other products, would not
  // do.
  AUVXMinMax ranges;
  ranges.init();
  for (const Record& r : got) {
    r.g.check(ranges);
    // Has room for 2 * 3 * 2 = 12 values. The memcpy below does not check this, so the dimensions
    // have to follow the observation and the number of products.
    AUVXVisibility v(2, 3, 2);
    std::memcpy((void*)v.lpArray(), r.v.data(), r.v.size() * sizeof(AUVXComplex));
    v.check(ranges);
  }
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(h.mnmx[i].min, ranges[i].min) << i;
    EXPECT_EQ(h.mnmx[i].max, ranges[i].max) << i;
  }

  // The index reads back exactly the records of each source and FQ ID.
  int indexed = 0;
  // Pairs without records, such as those of the unselected source 2, must simply end at the first
  // read.
  for (int s : {1, 2, 3})
    for (int q : {1, 2}) {
      AUVXRead_FqS read(&out, s, q, nullptr);
      AUVXGroup g;
      AUVXVisibility vis(out);
      int n = -1, last = -1;
      while (read.GetUVGVis(g, vis, n)) {
        EXPECT_EQ(g.source, s);
        EXPECT_EQ(g.fqSel, q);
        // Within one source and FQ ID the records must come in rising order and none twice.
        EXPECT_GT(n, last);
        last = n;
        ++indexed;
      }
    }
  // Together with the checks in the loop, the total shows that no record is out of the index's
  // reach.
  EXPECT_EQ(indexed, (int)got.size());
  // BL holds the pairs written, AN their antennas only.
  std::set<std::tuple<int, int, int>> pairs;
  std::set<int> antennas;
  for (const Record& r : got) {
    pairs.insert({r.g.source, r.g.ant1, r.g.ant2});
    antennas.insert(r.g.ant1);
    antennas.insert(r.g.ant2);
  }
  // The caller owns the tables that GetTable returns.
  std::unique_ptr<AUVXTable> bl(out.GetTable("BL")), an(out.GetTable("AN"));
  ASSERT_TRUE(bl && an);
  AUVXBaseLines lines(*bl);
  std::set<std::tuple<int, int, int>> listed;
  for (int k = 0; k < lines.count(); ++k) listed.insert({lines(k).source, lines(k).ant1, lines(k).ant2});
  EXPECT_EQ(listed, pairs);
  AUVXAntenns ants(*an);
  std::set<int> names;
  for (int k = 0; k < ants.count(); ++k) names.insert(ants(k).number);
  EXPECT_EQ(names, antennas);
}

// The initial file does not depend on the order of the "SU" table.
TEST(InitialZID, AnUnsortedSourceTableGivesTheSameRecords) {
  Initial sorted;
  ASSERT_EQ(sorted.ok, 1);
  const std::string reversed = sorted.dir.path("rev.zid");
  // Both projects read copies of the same file, so the order of the source table is the only
  // difference that can reach the output.
  ASSERT_EQ(std::system(("cp '" + sorted.zid + "' '" + reversed + "'").c_str()), 0);
  {
    AUVXFile f;
    ASSERT_TRUE(f.Open(reversed.c_str(), 0));
    std::unique_ptr<AUVXTable> su(f.GetTable("SU"));
    AUVXSources list(*su), back;
    for (int k = list.count() - 1; k >= 0; --k) back.Add(list(k));
    std::unique_ptr<AUVXTable> t(back.ToZIDTable());
    t->store(f);
    // The file is closed here, before buildProject opens it, and the result is checked so that a
    // table not fully written stops the test.
    ASSERT_TRUE(f.Close());
  }
  ZorFFProject p;
  ASSERT_TRUE(buildProject(p, reversed, sorted.dir.dir(), "Q"));
  ASSERT_EQ(p.params(0).Number(), 3) << "items keep the table's order";
  // Positions in params differ between the two projects, so sources have to be found by number:
  // source 3 is item 0 here.
  for (int s : {1, 2, 3}) EXPECT_EQ(p.params(p.FindSource(s)).Number(), s);
  EXPECT_EQ(p.FindSource(4), -1);
  p.params(p.FindSource(2)).selected = 0;
  // Repeats the choices made by Initial, again by source number, so that both projects keep the
  // same data.
  p.params(p.FindSource(1)).baselines = sorted.project.params(sorted.project.FindSource(1)).baselines;

  ZorFFUVXTimes a, b;
  ASSERT_EQ(CreateInitialZID(sorted.project, sorted.out.c_str(), a, nullptr, nullptr), 1);
  const std::string other = sorted.dir.path("Q_I.zid");
  ASSERT_EQ(CreateInitialZID(p, other.c_str(), b, nullptr, nullptr), 1);
  const std::vector<Record> ra = recordsOf(sorted.out), rb = recordsOf(other);
  ASSERT_EQ(ra.size(), rb.size());
  // Two empty files would be equal as well and prove nothing.
  ASSERT_FALSE(ra.empty());
  for (size_t n = 0; n < ra.size(); ++n) {
    EXPECT_EQ(std::memcmp(&ra[n].g, &rb[n].g, sizeof(AUVXGroup)), 0);
    EXPECT_EQ(std::memcmp(ra[n].v.data(), rb[n].v.data(), ra[n].v.size() * sizeof(AUVXComplex)), 0);
  }
  ASSERT_EQ(a.count(), b.count());
  EXPECT_EQ(std::memcmp(a.lpArray(), b.lpArray(), (size_t)a.count() * sizeof(ZorFFUVXTimesItem)), 0);
}

// For each refusal the older output, the folder's contents and the times list must all be as
// before, and one message must name the reason.
TEST(InitialZID, RefusesWhatItCannotHold) {
  struct Case {
    const char* what;
    // Changes the observation before the file is written, while the function below changes the
    // project after it is built. A null one means no change.
    std::function<void(zidsim::Observation&)> input;
    std::function<void(ZorFFProject&)> project;
    const char* box;
  } cases[] = {
      {"an antenna above 63",
       [](zidsim::Observation& o) {
         // Only one record is at fault, and not the first, so the refusal must not depend on the
         // start of the file alone.
         o.tweak = [](int n, AUVXGroup& g, AUVXVisibility&) {
           if (n == 17) g.ant2 = 64;
         };
       },
       nullptr, "CreateInitialZID antenna > 63"},
      {"a product the input lacks", nullptr,
       [](ZorFFProject& p) { p.params.products(0) = AStokesMix(0, AStokesItem(0, -5), AStokesItem(-1, 0)); },
       "CreateInitialZID no Stokes XX-POL"},
      {"no products", nullptr, [](ZorFFProject& p) { p.params.products.Free(); }, "CreateInitialZID no Stokes products"},
  };
  for (const Case& c : cases) {
    zidsim::Observation o = oneSource();
    if (c.input) c.input(o);
    Initial f(o);
    ASSERT_EQ(f.ok, 1) << c.what;
    ZorFFProject& p = f.project;
    if (c.project) c.project(p);
    // An older output is put in place, so that a refused run which truncated or replaced it would
    // be noticed.
    writeAll(f.out, "older");
    plat::UiScript ui;
    ZorFFUVXTimes times;
    EXPECT_EQ(CreateInitialZID(p, f.out.c_str(), times, nullptr, nullptr), 0) << c.what;
    EXPECT_EQ(times.count(), 0) << c.what;
    EXPECT_EQ(bytesOf(f.out), "older") << c.what;
    EXPECT_EQ(filesIn(f.dir.dir()), (std::set<std::string>{"in.zid", "P_I.zid"})) << c.what;
    ASSERT_EQ(ui.boxCount(), 1) << c.what;
    EXPECT_EQ(ui.boxes()[0].text.str(), c.box) << c.what;
  }
}

// The combination's own Stokes code is searched among the block's first nStokes codes. Positions
// inside the combination are ignored: code -2 with position 0 is still found at 1. A combination
// of both products, whose code is not in the block, gives -1 although its parts are there.
TEST(StokesPosition, FindsTheCodeOrGivesMinusOne) {
  AUVXStokes rrll;
  rrll.nStokes = 2;
  rrll.codes[0] = -1;
  rrll.codes[1] = -2;
  AUVXStokes empty;
  empty.nStokes = 0;
  struct Case {
    AStokesMix mix;
    const AUVXStokes* block;
    int want;
  } cases[] = {
      {AStokesMix(0, AStokesItem(0, -1), AStokesItem(-1, 0)), &rrll, 0},
      {AStokesMix(0, AStokesItem(0, -2), AStokesItem(-1, 0)), &rrll, 1},
      {AStokesMix(0, AStokesItem(-1, 0), AStokesItem(1, -2)), &rrll, 1},
      {AStokesMix(-2, AStokesItem(0, 4), AStokesItem(1, 1)), &rrll, 1},
      {AStokesMix(1, AStokesItem(0, -1), AStokesItem(1, -2)), &rrll, -1},
      {AStokesMix(0, AStokesItem(0, -3), AStokesItem(-1, 0)), &rrll, -1},
      {AStokesMix(0, AStokesItem(0, -1), AStokesItem(-1, 0)), &empty, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(StokesPosition(c.mix, *c.block), c.want) << c.mix.asString().str();
}

// With change Stokes 1 the output carries the combinations toListMixRL gives: converted, or the constant with
// the combination's weight.
TEST(CopyAndFill, ChangeOfStokesProducts) {
  const std::vector<std::vector<int>> blocks = {{-1, -2}, {-1, -2, -3, -4}, {1, 4}};
  for (const auto& codes : blocks) {
    TempDir dir;
    zidsim::Observation o = threeSources();
    o.stokes = codes;
    const std::string in = dir.path("in.zid"), copy = dir.path("c.zid"), fill = dir.path("m.zid");
    ASSERT_TRUE(zidsim::writeZID(in, o));
    ASSERT_EQ(CopyZIDFile(in.c_str(), copy.c_str(), nullptr, nullptr, 1), 1);
    ASSERT_EQ(FillZID(in.c_str(), fill.c_str(), {0.0f, 0.0f}, nullptr, nullptr, 1), 1);
    AUVXFile f;
    ASSERT_TRUE(f.Open(in.c_str(), 0));
    AUVXStokes st(f);
    AArray<AStokesMix> mixes;
    // An empty list of combinations would leave the loops below with nothing to compare.
    ASSERT_GT(toListMixRL(st, mixes), 0);
    const std::vector<Record> src = recordsOf(in), conv = recordsOf(copy), zero = recordsOf(fill);
    ASSERT_EQ(conv.size(), src.size());
    ASSERT_EQ(zero.size(), src.size());
    for (const std::string& path : {copy, fill}) {
      AUVXFile g;
      ASSERT_TRUE(g.Open(path.c_str(), 0));
      AUVXHeader h(g);
      ASSERT_EQ(h.stokes.nStokes, mixes.count());
      for (int k = 0; k < mixes.count(); ++k) EXPECT_EQ(h.stokes.codes[k], mixes(k).GetStokesID());
    }
    // Each channel takes S values in the input and M in the output. With S = 4 and M = 2, for
    // example, channel 3 starts at value 12 in the source and its second combination is value 7 of
    // the copy.
    const size_t S = codes.size(), M = (size_t)mixes.count();
    for (size_t n = 0; n < src.size(); ++n)
      for (size_t p = 0; p < src[n].v.size() / S; ++p)
        for (size_t k = 0; k < M; ++k) {
          const AUVXComplex want = mixes((int)k).GetVisible(&src[n].v[p * S], 0);
          ASSERT_TRUE(sameBits(conv[n].v[p * M + k], want)) << n << " " << p << " " << k;
          const AUVXComplex z = zero[n].v[p * M + k];
          ASSERT_EQ(z.re, 0.0f);
          ASSERT_EQ(z.im, 0.0f);
          // Filling takes over the weight of the converted value, not that of a source product, so
          // a combination marked bad stays bad under the constant.
          ASSERT_EQ(z.weight, want.weight);
        }
  }
}

TEST(CopyAndFill, PlainCopyAndFillKeepRecordsAndWeights) {
  TempDir dir;
  const std::string in = dir.path("in.zid"), copy = dir.path("c.zid"), fill = dir.path("f.zid");
  ASSERT_TRUE(zidsim::writeZID(in, threeSources()));
  ASSERT_EQ(CopyZIDFile(in.c_str(), copy.c_str(), nullptr, nullptr, 0), 1);
  // Real and imaginary part differ in size and sign, so exchanging them would show.
  ASSERT_EQ(FillZID(in.c_str(), fill.c_str(), {1.5f, -2.0f}, nullptr, nullptr, 0), 1);
  const std::vector<Record> a = recordsOf(in), b = recordsOf(copy), c = recordsOf(fill);
  ASSERT_EQ(b.size(), a.size());
  ASSERT_EQ(c.size(), a.size());
  for (size_t n = 0; n < a.size(); ++n) {
    EXPECT_EQ(std::memcmp(&a[n].g, &c[n].g, sizeof(AUVXGroup)), 0);
    EXPECT_EQ(std::memcmp(a[n].v.data(), b[n].v.data(), a[n].v.size() * sizeof(AUVXComplex)), 0);
    for (size_t k = 0; k < a[n].v.size(); ++k) {
      EXPECT_EQ(c[n].v[k].re, 1.5f);
      EXPECT_EQ(c[n].v[k].im, -2.0f);
      EXPECT_EQ(c[n].v[k].weight, a[n].v[k].weight);
    }
  }
}

// Add then subtract gives the values back bit for bit where both weights are above 0; the rest is untouched.
TEST(ZIDAddZID, AddThenSubtractRestoresTheValues) {
  TempDir dir;
  const std::string target = dir.path("t.zid"), other = dir.path("o.zid");
  zidsim::Observation o = threeSources();
  ASSERT_TRUE(zidsim::writeZID(target, o));
  // Another seed gives the second file values of its own, so the sum is not simply twice the
  // target.
  o.seed = 11;
  auto tweak = o.tweak;
  // The earlier tweak is copied before it is replaced and called first, so its changes apply to
  // both files. Reaching it through o.tweak inside the lambda would call the lambda itself without
  // end.
  o.tweak = [tweak](int n, AUVXGroup& g, AUVXVisibility& vis) {
    tweak(n, g, vis);
    // A weight of 0 in the added file alone makes sure that values are met which the target holds
    // as good and the operation must still leave as they are.
    if (n % 4 == 2) vis.lpArray()[3].weight = 0;
  };
  ASSERT_TRUE(zidsim::writeZID(other, o));
  const std::vector<Record> t0 = recordsOf(target), ot = recordsOf(other);

  ASSERT_EQ(ZIDAddZID(target.c_str(), other.c_str(), 1, nullptr, nullptr), 1);
  const std::vector<Record> t1 = recordsOf(target);
  ASSERT_EQ(t1.size(), t0.size());
  int both = 0, kept = 0;
  for (size_t n = 0; n < t0.size(); ++n)
    for (size_t k = 0; k < t0[n].v.size(); ++k) {
      const AUVXComplex a = t0[n].v[k], b = ot[n].v[k], s = t1[n].v[k];
      if (a.weight > 0 && b.weight > 0) {
        ++both;
        EXPECT_EQ(s.re, a.re + b.re);
        EXPECT_EQ(s.im, a.im + b.im);
        // Adding does not combine the weights: the target keeps its own.
        EXPECT_EQ(s.weight, a.weight);
      } else {
        ++kept;
        EXPECT_TRUE(sameBits(s, a)) << n << " " << k;
      }
    }
  // Both branches must have been taken, or one of the two rules would pass without a test.
  EXPECT_GT(both, 0);
  EXPECT_GT(kept, 0);
  AUVXFile f;
  ASSERT_TRUE(f.Open(target.c_str(), 0));
  AUVXHeader h(f);
  double lo = 1e300;
  // All values count for the range, whatever their weight.
  for (const Record& r : t1)
    for (const AUVXComplex& v : r.v) lo = std::min(lo, (double)v.re);
  EXPECT_EQ(h.mnmx.re().min, lo) << "the ranges follow the new values";
  // The target is closed before it is changed in place again.
  f.Close();

  ASSERT_EQ(ZIDAddZID(target.c_str(), other.c_str(), 0, nullptr, nullptr), 1);
  const std::vector<Record> t2 = recordsOf(target);
  // For floats, (a + b) - b is certain to give a back only when a + b needed no rounding, so this
  // exact comparison depends on the simulated values. Other values may need a tolerance.
  for (size_t n = 0; n < t0.size(); ++n)
    ASSERT_EQ(std::memcmp(t2[n].v.data(), t0[n].v.data(), t0[n].v.size() * sizeof(AUVXComplex)), 0) << n;
}

TEST(ZIDOperations, FilesThatDoNotOpenAreNamedInTheMessage) {
  TempDir dir;
  // The folder "no" does not exist, so creating the output in it fails while the input is still
  // good.
  const std::string in = dir.path("in.zid"), missing = dir.path("none.zid"), noFolder = dir.path("no/out.zid");
  ASSERT_TRUE(zidsim::writeZID(in, oneSource()));
  ZorFFProject p, gone;
  ASSERT_TRUE(buildProject(p, in, dir.dir(), "P"));
  gone = p;
  // The project is built from the real file and redirected afterwards, so the failure comes from
  // opening the input and not from an incomplete project.
  gone.zidPath = missing.c_str();
  ZorFFUVXTimes times;
  struct Case {
    // The calls are wrapped so that each one runs inside the loop, with a message script of its
    // own already in place.
    std::function<int()> op;
    const char* box;
  } cases[] = {
      {[&] { return CopyZIDFile(missing.c_str(), dir.path("c.zid").c_str(), nullptr, nullptr, 0); }, "CopyZIDFile iuvx"},
      {[&] { return CopyZIDFile(in.c_str(), noFolder.c_str(), nullptr, nullptr, 1); }, "CopyZIDFile ouvx"},
      {[&] { return FillZID(missing.c_str(), dir.path("f.zid").c_str(), {}, nullptr, nullptr, 0); }, "FillZID iuvx"},
      {[&] { return FillZID(in.c_str(), noFolder.c_str(), {}, nullptr, nullptr, 1); }, "FillZID ouvx"},
      {[&] { return CreateInitialZID(gone, dir.path("i.zid").c_str(), times, nullptr, nullptr); }, "CreateInitialZID uin"},
      {[&] { return CreateInitialZID(p, noFolder.c_str(), times, nullptr, nullptr); }, "CreateInitialZID uout"},
      {[&] { return ZIDAddZID(in.c_str(), missing.c_str(), 1, nullptr, nullptr); }, "ZIDAddZID ivx1"},
      {[&] { return ZIDAddZID(missing.c_str(), in.c_str(), 1, nullptr, nullptr); }, "ZIDAddZID ivx1"},
  };
  for (const Case& c : cases) {
    plat::UiScript ui;
    EXPECT_EQ(c.op(), 0) << c.box;
    ASSERT_EQ(ui.boxCount(), 1) << c.box;
    EXPECT_EQ(ui.boxes()[0].text.str(), c.box);
  }
  // Neither a partial output nor a scratch file may remain after a failure at either end.
  EXPECT_EQ(filesIn(dir.dir()), (std::set<std::string>{"in.zid"}));
}

// Each operation stopped when its bar reaches a point drawn at random returns 0. The operations through a
// scratch file leave the older output byte for byte and no scratch file; the one in place leaves the target's
// header unwritten.
TEST(ZIDOperations, StoppedAtRandomPoints) {
  TempDir dir;
  const std::string in = dir.path("in.zid"), out = dir.path("out.zid"), model = dir.path("m.zid");
  ASSERT_TRUE(zidsim::writeZID(in, threeSources()));
  // The model has the same records as the input, which lets ZIDAddZID work through it up to the
  // stop.
  ASSERT_EQ(CopyZIDFile(in.c_str(), model.c_str(), nullptr, nullptr, 0), 1);
  ZorFFProject p;
  ASSERT_TRUE(buildProject(p, in, dir.dir(), "P"));
  ZorFFUVXTimes times;
  struct Case {
    const char* what;
    std::function<int(CProgressCtrl*, int*)> op;
    bool inPlace;
  } cases[] = {
      {"CopyZIDFile", [&](CProgressCtrl* b, int* s) { return CopyZIDFile(in.c_str(), out.c_str(), b, s, 0); }, false},
      {"CopyZIDFile with Stokes", [&](CProgressCtrl* b, int* s) { return CopyZIDFile(in.c_str(), out.c_str(), b, s, 1); },
       false},
      {"FillZID", [&](CProgressCtrl* b, int* s) { return FillZID(in.c_str(), out.c_str(), {}, b, s, 1); }, false},
      {"CreateInitialZID",
       [&](CProgressCtrl* b, int* s) { return CreateInitialZID(p, out.c_str(), times, b, s); }, false},
      {"ZIDAddZID", [&](CProgressCtrl* b, int* s) { return ZIDAddZID(model.c_str(), in.c_str(), 1, b, s); }, true},
  };
  // A fixed seed draws the same points on each run, so a failure can be repeated.
  std::mt19937 gen(5);
  for (const Case& c : cases) {
    for (int run = 0; run < 6; ++run) {
      writeAll(out, "older output");
      // Read anew for each run, since an earlier stopped run may already have changed values in
      // the model.
      const std::string before = bytesOf(model);
      // Both ends are included. With 100 the stop can come at the bar's last position, and the
      // operation must still return 0, so it has to look at the flag after that update as well.
      const int point = std::uniform_int_distribution<int>(0, 100)(gen);
      int stop = 0;
      spy::Bar bar;
      bar.onMessage = [&](const spy::Message& m) {
        // The bar may jump over the point drawn, so any position at or beyond it counts: with
        // positions 35 and 40, a point of 37 stops at 40.
        if (m.msg == PBM_SETPOS && (int)m.wp >= point) stop = 1;
      };
      EXPECT_EQ(c.op(&bar, &stop), 0) << c.what << " at " << point;
      EXPECT_EQ(stop, 1) << c.what << " at " << point;
      EXPECT_EQ(bytesOf(out), "older output") << c.what;
      EXPECT_EQ(filesIn(dir.dir()), (std::set<std::string>{"in.zid", "out.zid", "m.zid"})) << c.what;
      // Only the first 16 + 465 = 481 bytes are compared, because the values behind them may have
      // been changed before the stop.
      if (c.inPlace) { EXPECT_EQ(bytesOf(model).substr(0, 16 + 465), before.substr(0, 16 + 465)) << c.what; }
    }
  }
  // The list is shared by all runs of CreateInitialZID, and a stopped one must leave it empty.
  EXPECT_EQ(times.count(), 0);
}

// Maps are matched by pattern: "P^x.exm" goes although it lacks the usual parts, while "Px^y.exm"
// stays because the caret has to follow the prefix directly. The other files go by their exact
// suffix, so "P_other.txt" stays, and so does "P_sub_g0.gdt".
TEST(RemoveWorkFiles, DeletesTheProjectsFilesOnly) {
  TempDir dir;
  ZorFFProject p;
  p.workFolder = dir.dir().c_str();
  p.prefix = "P";
  p.params.mixes.Add(AStokesMix());
  const std::vector<std::string> work = {"P^3C84^RR^FID1^FGRP0^DM.exm", "P^x.exm", "P_C.zid", "P_M.zid", "P_R.zid",
                                         "P_log.log", "P_sglog.log", "P_ynt.dat", "P_gain.gnd"};
  const std::set<std::string> others = {"Q^x.exm", "P_other.txt", "Px^y.exm", "P.sfp", "P_sub_g0.gdt"};
  for (int keep : {0, 1}) {
    for (const std::string& n : work) writeAll(dir.path(n), "x");
    for (const std::string& n : others) writeAll(dir.path(n), "x");
    // The initial file is kept out of both lists because its fate depends on keep: it stays with 1
    // and is removed with 0. All files are written again on each pass, since the first one deletes
    // them.
    writeAll(dir.path("P_I.zid"), "x");
    RemoveWorkFiles(p, keep);
    std::set<std::string> want = others;
    if (keep) want.insert("P_I.zid");
    EXPECT_EQ(filesIn(dir.dir()), want) << keep;
  }
}

}  // namespace

}  // namespace project_zidops_test
