// Telescope triangles, closure triangles of an interval, closure-phase series and the loop search.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/AFile.h"
#include "test_util.h"
#include "zid/A3Tlscs.h"
#include "zid/ABaseClosedSearch.h"
#include "zid/ABaseLine.h"
#include "zid/AClosePhaseArray.h"
#include "zid/AUVXTimeMeanArray.h"

namespace zid_zid_closure_test {

namespace {

// Follows closure phases from baselines to time series. A3Tlscs lists the triangles through a
// reference antenna, AUVXTimeMeanArray finds closed triples among one interval's baselines, and
// AClosePhaseArray turns the triples its triangle list selects into a phase series per triangle.
// ABaseClosedSearch looks for loops of more than three baselines as well. Triples and loops name
// baselines by position with a minus sign for the reverse direction, so the order of the baselines
// in a test's list decides the expected numbers.
constexpr double kPi = 3.14159265358979323846;

// The default lets {1, 2} mean an unflagged baseline, while {1, 3, 1} is a flagged one.
struct Pair {
  int a1, a2, flag = 0;
};

ABaseLine baselines(const std::vector<Pair>& pairs) {
  ABaseLine b(0, 64);
  for (auto& p : pairs) b.Add(ABaseLineItem(p.a1, p.a2, p.flag != 0));
  return b;
}

std::vector<std::string> texts(const A3Tlscs& t) {
  std::vector<std::string> out;
  for (int i = 0; i < t.count(); ++i) out.push_back(t(i).asString().GetString());
  return out;
}

// All pairs of four antennas. Several expectations below count positions in this order, so it must
// not be rearranged.
const std::vector<Pair> kSix = {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};

}  // namespace

TEST(A3Tlscs, TrianglesThroughTheReference) {
  struct Case {
    const char* name;
    std::vector<Pair> pairs;
    int ref;
    std::vector<std::string> want;
  };
  // A triangle needs all three baselines present and unflagged, and must contain the reference.
  // Its antennas are given in ascending order wherever the reference stands: reference 2 still
  // gives 1-2-3.
  const Case cases[] = {
      {"three antennas, reference 1", {{1, 2}, {1, 3}, {2, 3}}, 1, {"1-2-3"}},
      {"three antennas, reference 2", {{1, 2}, {1, 3}, {2, 3}}, 2, {"1-2-3"}},
      {"three antennas, reference 3", {{1, 2}, {1, 3}, {2, 3}}, 3, {"1-2-3"}},
      {"reference not in the array", {{1, 2}, {1, 3}, {2, 3}}, 4, {}},
      {"four antennas, reference 1", kSix, 1, {"1-2-3", "1-2-4", "1-3-4"}},
      {"four antennas, reference 2", kSix, 2, {"1-2-3", "1-2-4", "2-3-4"}},
      {"four antennas, reference 4", kSix, 4, {"1-2-4", "1-3-4", "2-3-4"}},
      {"flagged baseline 1-3", {{1, 2}, {1, 3, 1}, {2, 3}}, 1, {}},
      {"flagged baseline 1-3 of four", {{1, 2}, {1, 3, 1}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}, 2, {"1-2-4", "2-3-4"}},
      {"autocorrelations give nothing", {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}}, 1, {"1-2-3"}},
      {"two baselines", {{1, 2}, {1, 3}}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ABaseLine b = baselines(c.pairs);
    A3Tlscs t(b, c.ref);
    EXPECT_EQ(texts(t), c.want);
    for (int i = 0; i < t.count(); ++i) EXPECT_EQ(t(i).flag, 0);
    // The default constructor followed by Create has to give the same list as the constructor,
    // with the count as its result.
    A3Tlscs again;
    EXPECT_EQ(again.Create(&b, c.ref), (int)c.want.size());
    EXPECT_EQ(texts(again), c.want);
  }
  A3Tlscs none;
  EXPECT_EQ(none.Create(nullptr, 1), 0);
}

TEST(A3Tlscs, SearchSelectionMapAndStoredForm) {
  ABaseLine b = baselines(kSix);
  A3Tlscs t(b, 1);  // 1-2-3, 1-2-4, 1-3-4
  int at = 7;
  EXPECT_EQ(t.HasItem(A3TlscsItem(1, 2, 4, 9), at), 1);
  EXPECT_EQ(at, 1) << "the flag is no part of the key";
  // 1-2-5 is absent and would stand between 1-2-4 and 1-3-4, so the index is 2.
  EXPECT_EQ(t.HasItem(A3TlscsItem(1, 2, 5, 0), at), 0);
  EXPECT_EQ(at, 2);
  EXPECT_EQ(t.HasItem(A3TlscsItem(0, 9, 9, 0), at), 0);
  EXPECT_EQ(at, 0);
  A3Tlscs empty;
  EXPECT_EQ(empty.HasItem(A3TlscsItem(1, 2, 3, 0), at), 0);
  // An empty list answers -1, not the insertion index 0.
  EXPECT_EQ(at, -1);

  t(1).flag = 1;
  char ants[8] = {0}, flags[8] = {0};
  EXPECT_EQ(t.GetTlscMap(ants, flags), 4);
  EXPECT_EQ(std::string(ants, 4), std::string("\1\2\3\4", 4));
  EXPECT_EQ(std::string(flags, 4), std::string("\0\0\0\0", 4)) << "4 is in the selected 1-3-4";
  // Both triangles with antenna 4 are now left out, with flags 1 and 2. The other antennas still
  // have 1-2-3 with flag 0.
  t(2).flag = 2;
  // Either output may be null; the count is the same.
  EXPECT_EQ(t.GetTlscMap(ants, nullptr), 4);
  EXPECT_EQ(t.GetTlscMap(nullptr, flags), 4);
  EXPECT_EQ(flags[3], 1) << "antenna 4: only left-out triangles, the first one's flag";

  TempDir dir;
  const std::string path = dir.path("t.bin");
  {
    AFile f;
    ASSERT_EQ(f.Open(path.c_str(), 0x8101), 1);
    ASSERT_EQ(t.Store(f), 1);
  }
  std::string bytes = readAll(path);
  ASSERT_EQ(bytes.size(), 4u + 3 * 4);
  // The count 3 comes first as a little-endian int32, then each triangle as three antenna bytes
  // and its flag byte.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\3\0\0\0\1\2\3\0", 8));
  {
    AFile f;
    ASSERT_EQ(f.Open(path.c_str(), 0x8000), 1);
    A3Tlscs back(f);
    EXPECT_EQ(texts(back), texts(t));
    EXPECT_EQ(back(2).flag, 2);
  }
  // Ten bytes hold the count, one whole triangle and half of the next. The count still promises
  // three, and the complete first one must not be returned alone.
  writeAll(path, bytes.substr(0, 10));
  {
    AFile f;
    ASSERT_EQ(f.Open(path.c_str(), 0x8000), 1);
    A3Tlscs cut(f);
    EXPECT_EQ(cut.count(), 0) << "a short file gives nothing";
  }

  A3Tlscs copy(t);
  // The triangles with a nonzero flag are dropped and their number is returned: two go, 1-2-3
  // stays.
  EXPECT_EQ(copy.DeleteUnflagItem(), 2);
  EXPECT_EQ(texts(copy), (std::vector<std::string>{"1-2-3"}));
  // The copy has its own items, so deleting from it leaves the source list whole.
  EXPECT_EQ(t.count(), 3);
  copy = t;
  EXPECT_EQ(copy.count(), 3);
  EXPECT_EQ(A3TlscsItem(1, 3, 5, 0).asString(), "1-3-5");
  EXPECT_EQ(A3TlscsItem(-1, 3, 12, 0).asString(), "-1-3-12");
}

namespace {

// An interval whose baseline k has the given phase in its single value.
struct Interval {
  AUVXTimeMeanArray means{1};
  Interval(const std::vector<std::pair<Pair, double>>& items, double start, double end) {
    int n = 0;
    for (auto& [p, phase] : items) {
      AUVXVisibility v(1, 1, 1);
      // Cosine and sine give a value of amplitude 1, whose phase() returns the angle put in, as
      // long as it lies between -pi and pi.
      v(0, 0, 0) = AUVXComplex(std::cos(phase), std::sin(phase), 1);
      ABaseLineItem bl(p.a1, p.a2, false);
      means.Add(&v, bl, n++, start, end);
    }
  }
};

// Takes over the list and deletes it, so a call's result can be passed straight in. The numbers
// are baseline indexes from 0, negative when the baseline is run backwards.
std::vector<std::vector<int>> triples(AArray<AClosePhItem>* list) {
  std::vector<std::vector<int>> out;
  for (int i = 0; i < list->count(); ++i) out.push_back({(*list)(i).i1, (*list)(i).i2, (*list)(i).i3});
  delete list;
  return out;
}

// Phases from the single value of each baseline.
class PhaseArray : public AClosePhaseArray {
public:
  using AClosePhaseArray::AClosePhaseArray;
  // The phases are returned as stored, without regard to direction; the signs are applied by the
  // caller in the base class. The result 1 says that phases were supplied.
  int GetPhasesForIndex(AUVXTimeMeanArray& m, int i1, int i2, int i3, double& p1, double& p2, double& p3) override {
    p1 = m.item(i1).m_Vis(0, 0, 0).phase();
    p2 = m.item(i2).m_Vis(0, 0, 0).phase();
    p3 = m.item(i3).m_Vis(0, 0, 0).phase();
    return 1;
  }
};

}  // namespace

TEST(AUVXTimeMeanArray, ClosureTrianglesOfAnInterval) {
  using T = std::vector<std::vector<int>>;
  Interval three({{{1, 2}, 0}, {{1, 3}, 0}, {{2, 3}, 0}}, 0, 10);
  // Baseline 0 (1-2), then 2 (2-3), then 1 (1-3) backwards closes the triangle 1-2-3.
  EXPECT_EQ(triples(three.means.GetClosePhase()), (T{{0, 2, -1}}));
  // The argument keeps only triangles that contain that antenna. Antenna 4 is not in this
  // interval, so the next call finds none.
  EXPECT_EQ(triples(three.means.GetClosePhase(3)), (T{{0, 2, -1}}));
  EXPECT_EQ(triples(three.means.GetClosePhase(4)), T{});

  Interval six({{{1, 2}, 0}, {{1, 3}, 0}, {{1, 4}, 0}, {{2, 3}, 0}, {{2, 4}, 0}, {{3, 4}, 0}}, 0, 10);
  // Positions 0 to 5 are 1-2, 1-3, 1-4, 2-3, 2-4, 3-4. The triple 1, 5, -2 therefore reads 1-3,
  // 3-4 and back over 1-4.
  EXPECT_EQ(triples(six.means.GetClosePhase()), (T{{0, 3, -1}, {0, 4, -2}, {1, 5, -2}, {3, 5, -4}}));
  EXPECT_EQ(triples(six.means.GetClosePhase(1)), (T{{0, 3, -1}, {0, 4, -2}, {1, 5, -2}}));
  EXPECT_EQ(triples(six.means.GetClosePhase(3)), (T{{0, 3, -1}, {1, 5, -2}, {3, 5, -4}}));

  // Baseline 3-2 enters reversed.
  Interval reversed({{{1, 2}, 0}, {{1, 3}, 0}, {{3, 2}, 0}}, 0, 10);
  // Position 2 holds 3-2, so going from 2 to 3 runs it backwards and it gets a minus sign too.
  EXPECT_EQ(triples(reversed.means.GetClosePhase()), (T{{0, -2, -1}}));

  Interval two({{{1, 2}, 0}, {{1, 3}, 0}}, 0, 10);
  EXPECT_EQ(triples(two.means.GetClosePhase()), T{});
  Interval autos({{{1, 1}, 0}, {{1, 2}, 0}, {{2, 2}, 0}}, 0, 10);
  EXPECT_EQ(triples(autos.means.GetClosePhase()), T{});
}

TEST(AClosePhaseArray, WrapsIntoMinusPiToPi) {
  const std::pair<double, double> cases[] = {
      {6.0, 6.0 - 2 * kPi}, {kPi, kPi}, {-7.0, -7.0 + 2 * kPi}, {-kPi, -kPi}, {0.5, 0.5}, {13.0, 13.0 - 4 * kPi},
  };
  // 13 needs two turns: 13 - 2 pi is about 6.72, still above pi, and the second gives about 0.43.
  // Both ends of the range stay as they are.
  for (auto [in, want] : cases) EXPECT_NEAR(AClosePhaseArray::Wrap(in), want, 1e-12) << in;
  EXPECT_EQ(AClosePhaseArray::Wrap(kPi), kPi) << "exactly pi stays pi";
}

// Phases 3.0 on 1-2, 2.0 on 2-3 and -1.0 on 1-3: 3 + 2 - (-1) = 6 rad, wrapped to 6 - 2 pi.
TEST(AClosePhaseArray, ClosurePhasesOfSelectedTriangles) {
  ABaseLine b = baselines(kSix);
  A3Tlscs tri(b, 1);  // 1-2-3, 1-2-4, 1-3-4
  tri(1).flag = 1;    // 1-2-4 left out
  // The array hands back this very pointer, not a copy, so the triangle list must stay alive as
  // long as the array is in use.
  PhaseArray cp(1, &tri);
  EXPECT_EQ(cp.GetTlscID(), 1);
  EXPECT_EQ(cp.Get3Tlscs(), &tri);
  Interval iv({{{1, 2}, 3.0}, {{1, 3}, -1.0}, {{1, 4}, 0.25}, {{2, 3}, 2.0}, {{2, 4}, 0.5}, {{3, 4}, 1.0}}, 10, 20);
  // Add returns the number of triangles that got a value: two of the listed three, since 1-2-4 is
  // flagged.
  EXPECT_EQ(cp.Add(iv.means, 1), 2);
  ASSERT_EQ(cp.count(), 2);
  EXPECT_EQ(std::string(cp(0)->GetKey().asString()), "1-2-3");
  EXPECT_EQ(std::string(cp(1)->GetKey().asString()), "1-3-4");
  double p = 0;
  ASSERT_EQ(cp(0)->count(), 1);
  // A value is filed under the middle of its interval, (10 + 20) / 2 = 15.
  EXPECT_EQ(cp(0)->Time(0), 15);
  ASSERT_EQ(cp(0)->GetValue(0, 1, p), 1);
  EXPECT_NEAR(p, 6.0 - 2 * kPi, 1e-6);
  // The second argument chooses the series: 1 is data, 0 is the model. The result 0 means that
  // this time has no value of that kind.
  EXPECT_EQ(cp(0)->GetValue(0, 0, p), 0) << "no model yet";
  ASSERT_EQ(cp(1)->GetValue(0, 1, p), 1);
  // 1-3 plus 3-4 minus 1-4 gives -0.25, which needs no wrapping.
  EXPECT_NEAR(p, -1.0 + 1.0 - 0.25, 1e-6);
  EXPECT_EQ(cp.ForKey(A3TlscsItem(1, 2, 4, 0)), nullptr) << "left out";

  // The reversed baseline 3-2 gives the same triangle 1-2-3: 3 - (-2) - (-1) = 6.
  A3Tlscs one;
  one.Add(A3TlscsItem(1, 2, 3, 0));
  PhaseArray rev(1, &one);
  Interval r({{{1, 2}, 3.0}, {{1, 3}, -1.0}, {{3, 2}, -2.0}}, 0, 10);
  EXPECT_EQ(rev.Add(r.means, 1), 1);
  ASSERT_NE(rev.ForKey(A3TlscsItem(1, 2, 3, 0)), nullptr);
  ASSERT_EQ(rev.ForKey(A3TlscsItem(1, 2, 3, 0))->GetValue(0, 1, p), 1);
  EXPECT_NEAR(p, 6.0 - 2 * kPi, 1e-6);

  AClosePhaseArray noPhases(1, &tri);
  EXPECT_EQ(noPhases.Add(iv.means, 1), 0) << "the base supplies no phases";
  EXPECT_EQ(noPhases.count(), 0);
  // Without a triangle list nothing is selected, even though this class does supply phases.
  PhaseArray noList;
  EXPECT_EQ(noList.Add(iv.means, 1), 0);
  EXPECT_EQ(noList.Get3Tlscs(), nullptr);
}

// Data at 5, 15 and 35, model at 15, 25 and 35: each value stays with its own time.
TEST(AClosePhaseArray, SeriesWithGapsPairByTime) {
  A3Tlscs tri;
  tri.Add(A3TlscsItem(1, 2, 3, 0));
  PhaseArray cp(1, &tri);
  // Only 1-2 has a phase, so the closure equals the value passed in, and its time is start + 5.
  auto add = [&](double start, double closure, int which) {
    Interval iv({{{1, 2}, closure}, {{1, 3}, 0}, {{2, 3}, 0}}, start, start + 10);
    EXPECT_EQ(cp.Add(iv.means, which), 1);
  };
  add(30, 0.3, 0);  // the model first, out of time order
  add(0, 0.1, 1);
  add(10, 0.2, 1);
  add(30, 0.4, 1);
  add(10, 0.5, 0);
  add(20, 0.6, 0);
  ASSERT_EQ(cp.count(), 1);
  AClosePhaseItem& it = *cp(0);
  ASSERT_EQ(it.count(), 4);
  struct Row {
    double time;
    int hasData;
    double data;
    int hasModel;
    double model;
  };
  // Each time has one row for both kinds. At 5 the model is missing and at 25 the data, and
  // neither gap may borrow a neighbour's value.
  const Row want[] = {{5, 1, 0.1, 0, 0}, {15, 1, 0.2, 1, 0.5}, {25, 0, 0, 1, 0.6}, {35, 1, 0.4, 1, 0.3}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(it.Time(i), want[i].time);
    double p = 0;
    ASSERT_EQ(it.GetValue(i, 1, p), want[i].hasData);
    if (want[i].hasData) {
      EXPECT_NEAR(p, want[i].data, 1e-6);
    }
    ASSERT_EQ(it.GetValue(i, 0, p), want[i].hasModel);
    if (want[i].hasModel) {
      EXPECT_NEAR(p, want[i].model, 1e-6);
    }
  }
  EXPECT_EQ(it.Values(1), 3);
  EXPECT_EQ(it.Values(0), 3);
  AArray<double> times, phases;
  // Times without a model value are left out, so 5 does not appear.
  EXPECT_EQ(it.GetSeries(0, times, phases), 3);
  EXPECT_EQ(std::vector<double>(times.lpArray(), times.lpArray() + 3), (std::vector<double>{15, 25, 35}));

  // The same time again replaces its value; a copy is deep.
  AClosePhaseItem copy = it;
  // The arguments are phase, time and kind. Time 15 exists already, so the count stays 4.
  it.AddValue(-1.0, 15, 1);
  double p = 0;
  ASSERT_EQ(it.GetValue(1, 1, p), 1);
  EXPECT_EQ(p, -1.0);
  ASSERT_EQ(copy.GetValue(1, 1, p), 1);
  EXPECT_NEAR(p, 0.2, 1e-6);
  EXPECT_EQ(it.count(), 4);
  int at = -1;
  EXPECT_EQ(it.HasTime(25, at), 1);
  EXPECT_EQ(at, 2);
  // 30 lies between 25 at index 2 and 35 at index 3, so the insertion index is 3.
  EXPECT_EQ(it.HasTime(30, at), 0);
  EXPECT_EQ(at, 3);
  AClosePhaseItem fresh;
  EXPECT_EQ(fresh.HasTime(1, at), 0);
  EXPECT_EQ(at, 0);
}

namespace {

// Feeds the search from a plain list: the base class asks for the number of baselines and for each
// one through these two overrides.
class ListSearch : public ABaseClosedSearch {
public:
  explicit ListSearch(std::vector<Pair> p) : pairs(std::move(p)) {}
  int GetBaseLines() override { return (int)pairs.size(); }
  ABL GetBase(int i) override { return ABL(pairs[i].a1, pairs[i].a2); }
  std::vector<Pair> pairs;

  // Copies the numbers out, so a result can still be compared after the next SearchBL has replaced
  // the loops.
  std::vector<std::vector<int>> loops() {
    std::vector<std::vector<int>> out;
    for (int i = 0; i < GetClosed().count(); ++i) {
      AArray<int>& l = *GetClosed()(i);
      out.emplace_back(l.lpArray(), l.lpArray() + l.count());
    }
    return out;
  }
  // Follows a loop's signed numbers from one antenna; the antenna reached, or -1 on a break.
  int walk(const std::vector<int>& loop, int from) {
    for (int s : loop) {
      // Loop numbers start at 1, because 0 could not carry a sign for the direction.
      const Pair& p = pairs[std::abs(s) - 1];
      int a = s > 0 ? p.a1 : p.a2, b = s > 0 ? p.a2 : p.a1;
      if (a != from) return -1;
      from = b;
    }
    return from;
  }
};

}  // namespace

TEST(ABaseClosedSearch, LoopsThroughABaseline) {
  using L = std::vector<std::vector<int>>;
  ListSearch s(kSix);  // numbers 1..6: 1-2, 1-3, 1-4, 2-3, 2-4, 3-4
  // The indexes are built from the baselines before the first search.
  ASSERT_EQ(s.CaculateIndexes(), 1);
  EXPECT_EQ(std::vector<int>(s.GetScopeMap().lpArray(), s.GetScopeMap().lpArray() + 4), (std::vector<int>{1, 2, 3, 4}));
  ABL b12(1, 2);
  ASSERT_EQ(s.SearchBL(b12), 1);
  // The first entry is the baseline itself, and the others are the remaining paths from 1 to 2.
  // For example 2, 6, -5 runs 1-3, 3-4 and then 2-4 backwards.
  const L want{{1}, {2, -4}, {2, 6, -5}, {3, -5}, {3, -6, -4}};
  EXPECT_EQ(s.loops(), want);
  for (size_t k = 1; k < want.size(); ++k) EXPECT_EQ(s.walk(want[k], 1), 2) << k;

  ABL b21(2, 1);
  ASSERT_EQ(s.SearchBL(b21), 1);
  L back = s.loops();
  ASSERT_EQ(back.size(), 5u);
  EXPECT_EQ(back[0], (std::vector<int>{-1})) << "the direction asked";
  for (size_t k = 1; k < back.size(); ++k) EXPECT_EQ(s.walk(back[k], 2), 1) << k;

  // The limit counts the baselines of a path, so both paths of three are dropped and those over
  // antenna 3 or 4 alone remain.
  s.SetMaxLink(2);
  ASSERT_EQ(s.SearchBL(b12), 1);
  EXPECT_EQ(s.loops(), (L{{1}, {2, -4}, {3, -5}}));
  // A path that meets no antenna twice has at most three baselines among four antennas, so a limit
  // of 4 adds nothing.
  s.SetMaxLink(4);
  ASSERT_EQ(s.SearchBL(b12), 1);
  EXPECT_EQ(s.loops().size(), 5u) << "four antennas hold no longer loop";

  // Antennas 1 and 2 form one group and 3, 4, 5 another, with no baseline between them. The
  // autocorrelation 2-2 keeps its number 3, so 3-5 is number 4.
  ListSearch split({{1, 2}, {3, 4}, {2, 2}, {3, 5}, {4, 5}});
  ASSERT_EQ(split.CaculateIndexes(), 1);
  EXPECT_EQ(split.GetScopeMap().count(), 5);
  ABL b13(1, 3), b19(1, 9), b34(3, 4), b22(2, 2);
  EXPECT_EQ(split.SearchBL(b13), 0) << "not joined";
  // A failed search leaves an empty result, not the loops of an earlier one.
  EXPECT_EQ(split.GetClosed().count(), 0);
  EXPECT_EQ(split.SearchBL(b19), 0) << "unknown antenna";
  EXPECT_EQ(split.SearchBL(b22), 0) << "an autocorrelation is no baseline";
  ASSERT_EQ(split.SearchBL(b34), 1);
  // 3-4 is number 2; the other way is 3-5 and then 4-5 backwards.
  EXPECT_EQ(split.loops(), (L{{2}, {4, -5}}));
  ABL b12s(1, 2);
  ASSERT_EQ(split.SearchBL(b12s), 1);
  // A baseline without a detour still succeeds, with only itself as the result.
  EXPECT_EQ(split.loops(), (L{{1}})) << "no other path";

  // The base class on its own has no baselines: building the indexes succeeds with an empty map,
  // and searching finds nothing.
  ABaseClosedSearch plain;
  EXPECT_EQ(plain.CaculateIndexes(), 1);
  EXPECT_EQ(plain.GetScopeMap().count(), 0);
  EXPECT_EQ(plain.SearchBL(b12), 0);
}

}  // namespace zid_zid_closure_test
