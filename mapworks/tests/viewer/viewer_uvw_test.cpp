// The (u, v, w) recomputation of the viewer: against ERFA, records it cannot compute, progress, cancel and the
// dialog's single report.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include <plattest/GuiTest.h>

#include "../../../basecore/tests/test_util.h"
#include "../../../basecore/tests/zid/erfa_uvw_reference.h"
#include "viewer/AUVXCalcUVWDlg.h"
#include "viewer_test_util.h"
#include "zid/AUVXHeader.h"

namespace viewer_viewer_uvw_test {

using namespace viewertest;

namespace {

using Ref = ErfaUvwCase;

// The reference cases whose stations are absolute positions.
std::vector<Ref> absoluteCases() {
  // The comparison with zero is exact, so a case with any nonzero centre component is left out:
  // the test file is given bare station coordinates and no array centre to add to them.
  std::vector<Ref> out;
  for (const Ref& r : loadErfaUvwCases())
    if (r.centre[0] == 0 && r.centre[1] == 0 && r.centre[2] == 0) out.push_back(r);
  return out;
}

// Julian date from which the record times count. A case at 2447001.0 gets (2447001.0 - 2447000.5)
// * 86400 = 43200 s.
constexpr double kObsDate = 2447000.5;

struct UvwFile {
  // Must stay above path, whose initialiser calls it: members are initialised in the order of
  // their declaration.
  TempDir dir;
  std::string path = dir.path("uvw.zid");
  std::vector<Ref> refs;
  std::vector<AUVXGroup> records;
  AUVXAntenns antennas;
  AUVXSources sources;

  // The reference baselines, then an autocorrelation, a record of an unknown antenna and one of an unknown source.
  UvwFile() {
    refs = absoluteCases();
    // Eight cases take antenna numbers up to 16 and source numbers up to 8, clear of the 99 and 77
    // that have to stay unknown below.
    if (refs.size() > 8) refs.resize(8);
    for (size_t k = 0; k < refs.size(); ++k) {
      // Each case gets a pair of antennas of its own: k = 0 takes 1 and 2, k = 3 takes 7 and 8.
      int a = (int)(2 * k + 1);
      antennas.Add(station(a, refs[k].s1));
      antennas.Add(station(a + 1, refs[k].s2));
      sources.Add(source((int)k + 1, refs[k].ra, refs[k].dec));
      records.push_back(record(a, a + 1, (int)k + 1, (refs[k].jd - kObsDate) * 86400.0));
    }
    records.push_back(record(1, 1, 1, 100.0));
    records.push_back(record(1, 99, 1, 200.0));
    records.push_back(record(1, 2, 77, 300.0));
  }
};

}  // namespace

TEST(ViewerUVW, RecomputedCoordinatesAgreeWithErfa) {
  UvwFile fx;
  // Guards the loops below, which would pass without comparing anything if the reference list came
  // back empty.
  ASSERT_GE(fx.refs.size(), 5u);
  ASSERT_EQ(writeRecords(fx.path, kObsDate, fx.records, fx.antennas, fx.sources), 1);
  AUVXFile f;
  ASSERT_EQ(f.Open(fx.path.c_str(), 0), 1);
  std::atomic<uint8_t> cancel{0};
  CString status;
  AUVXCalcUVWResult r = AUVXCalculateUVW(f, cancel, [&](const CString& s) { status = s; }, nullptr);
  // Built after the calculation, so its ranges are the recomputed ones that the loop compares with
  // the new coordinates.
  AUVXHeader h(f);
  f.Close();
  EXPECT_EQ(r.done, 1);
  EXPECT_TRUE(r.error.IsEmpty()) << r.error.GetString();
  EXPECT_EQ(r.records, (int)fx.records.size()) << "every record is rewritten";
  EXPECT_EQ(r.kept, 2) << "the unknown antenna and the unknown source";
  EXPECT_EQ(status.str(), "Calculate U,V,W.  Please wait...");

  std::vector<AUVXGroup> out = readRecords(fx.path);
  ASSERT_EQ(out.size(), fx.records.size());
  for (size_t k = 0; k < fx.refs.size(); ++k) {
    SCOPED_TRACE(k);
    const Ref& ref = fx.refs[k];
    // Baseline length in light seconds, the unit of u, v and w. A baseline of 2998 km gives about
    // 0.01 s and so a tolerance of 1e-8 s.
    double len = std::sqrt(std::pow(ref.s1[0] - ref.s2[0], 2) + std::pow(ref.s1[1] - ref.s2[1], 2) +
                           std::pow(ref.s1[2] - ref.s2[2], 2)) / 299792458.0;
    EXPECT_NEAR(out[k].u(), ref.uvw[0], 1e-6 * len);
    EXPECT_NEAR(out[k].v(), ref.uvw[1], 1e-6 * len);
    EXPECT_NEAR(out[k].w(), ref.uvw[2], 1e-6 * len);
    const double time = fx.records[k].time;
    EXPECT_EQ(out[k].uvTime(), time) << "the record time is restored";
    const double umin = h.mnmx.u().min, umax = h.mnmx.u().max, wmax = h.mnmx.w().max;
    EXPECT_LE(umin, out[k].u());
    EXPECT_GE(umax, out[k].u());
    EXPECT_GE(wmax, out[k].w());
  }
  // The three added records still hold the 11, 22 and 33 that record() put there. The
  // autocorrelation is one of them, although r.kept counts only the two with an unknown antenna or
  // source.
  for (size_t k = fx.refs.size(); k < out.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(out[k].u(), 11.0);
    EXPECT_EQ(out[k].v(), 22.0);
    EXPECT_EQ(out[k].w(), 33.0);
  }
}

// The three parts share one path. The file is written afresh before the second and third, because
// a calculation changes the records in place.
TEST(ViewerUVW, ProgressCancelAndMissingTables) {
  TempDir dir;
  const double at[3] = {1e6, 2e6, 3e6}, bt[3] = {1.1e6, 2e6, 3e6};
  AUVXAntenns ants;
  ants.Add(station(1, at));
  ants.Add(station(2, bt));
  AUVXSources srcs;
  srcs.Add(source(1, 30, 40));
  std::vector<AUVXGroup> recs = {record(1, 2, 1, 0), record(1, 2, 1, 3600), record(1, 2, 1, 7200)};
  std::string path = dir.path("three.zid");
  ASSERT_EQ(writeRecords(path, 2455000.5, recs, ants, srcs), 1);
  {
    AUVXFile f;
    ASSERT_EQ(f.Open(path.c_str(), 0), 1);
    std::atomic<uint8_t> cancel{0};
    std::vector<int> sent;
    AUVXCalculateUVW(f, cancel, nullptr, [&](int p) { sent.push_back(p); });
    // One report per record, as a rounded percentage of the records done: 1/3 gives 33, 2/3 gives
    // 67 and 3/3 gives 100.
    EXPECT_EQ(sent, (std::vector<int>{33, 67, 100}));
  }
  // A cancel during the first record's report: only that record is new, and the header holds its ranges.
  ASSERT_EQ(writeRecords(path, 2455000.5, recs, ants, srcs), 1);
  {
    AUVXFile f;
    ASSERT_EQ(f.Open(path.c_str(), 0), 1);
    std::atomic<uint8_t> cancel{0};
    AUVXCalcUVWResult r = AUVXCalculateUVW(f, cancel, nullptr, [&](int) { cancel = 1; });
    // A cancelled run still counts as done; the number of records tells how far it came.
    EXPECT_EQ(r.done, 1);
    EXPECT_EQ(r.records, 1);
    // Closed before the path is opened again, so that the checks read what reached the file.
    f.Close();
    std::vector<AUVXGroup> out = readRecords(path);
    EXPECT_NE(out[0].u(), 11.0);
    EXPECT_EQ(out[1].u(), 11.0);
    AUVXFile g;
    ASSERT_EQ(g.Open(path.c_str(), 0), 1);
    AUVXHeader h(g);
    const double wmin = h.mnmx.w().min, wmax = h.mnmx.w().max;
    EXPECT_LE(wmin, out[0].w());
    EXPECT_GE(wmax, out[0].w());
  }
  // Without an antenna table nothing is written.
  AUVXAntenns none;
  ASSERT_EQ(writeRecords(path, 2455000.5, recs, none, srcs), 1);
  // The bytes of the whole file are compared, so a rewritten header would show as well as a
  // changed record.
  std::string before = readAll(path);
  AUVXFile f;
  ASSERT_EQ(f.Open(path.c_str(), 0), 1);
  std::atomic<uint8_t> cancel{0};
  AUVXCalcUVWResult r = AUVXCalculateUVW(f, cancel, nullptr, nullptr);
  f.Close();
  EXPECT_EQ(r.done, 0);
  EXPECT_EQ(r.error.str(), "Can`t read AN-table.");
  EXPECT_EQ(readAll(path), before);
}

// The match is on the start of the text and respects case: "VLA-A" and "ATCA 6km" pass by their
// beginning, while "EVLA" and "vla" do not.
TEST(ViewerUVW, ArrayFrameByTheTelescopeText) {
  struct {
    const char* text;
    int frame;
  } cases[] = {{"VLA", 1}, {"VLA-A", 1}, {"GMRT", 1}, {"ATCA 6km", 1}, {"EVLA", 0}, {"vla", 0}, {"", 0}, {"SIM", 0}};
  for (auto& c : cases) EXPECT_EQ(AUVXArrayFrame(c.text), c.frame) << c.text;
}

class ViewerUVWDialog : public plat::test::GuiTest {};

// The dialog runs the work on its own and reports the records it left alone once.
TEST_F(ViewerUVWDialog, RunsByItselfAndReportsOnce) {
  UvwFile fx;
  ASSERT_EQ(writeRecords(fx.path, kObsDate, fx.records, fx.antennas, fx.sources), 1);
  AUVXFile f;
  ASSERT_EQ(f.Open(fx.path.c_str(), 0), 1);
  // Has to be in place before DoModal, since the box comes up while that call is still running.
  // The 2 are the records of antenna 99 and source 77.
  ExpectBox(IDOK, "2 record(s) kept their (u, v, w)");
  AUVXCalcUVWDlg dlg;
  dlg.file = &f;
  // The dialog ends with IDCANCEL even after a complete run, so the outcome is read from
  // dlg.result.
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.result.records, (int)fx.records.size());
  EXPECT_EQ(Boxes().size(), 1u);
  f.Close();
  // Record 0 is a reference baseline, so its u must have moved away from the initial 11.
  EXPECT_NE(readRecords(fx.path)[0].u(), 11.0);
}

}  // namespace viewer_viewer_uvw_test
