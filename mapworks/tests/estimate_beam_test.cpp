// The beam estimate of the make-map parameters: its moments against the moments fed directly from the same
// points, and the dialog or the message it shows.

#include <cmath>
#include <memory>
#include <string>

#include <interaction/dialogs/ABeamInfoDlg.h>
#include <platgui/modal.h>
#include <plattest/GuiTest.h>

#include "../../plotkit/tests/clean_shots.h"
#include "zid_sim.h"

#include "foundation/ABitArray.h"
#include "imaging/AB3DFunc.h"
#include "imaging/ABMakeParameters.h"
#include "imaging/AEstimateBeam.h"
#include "imaging/AMakeWork.h"
#include "zid/AUVXFreqs.h"
#include "zid/AUVXRead.h"

namespace estimate_beam_test {

namespace {

AStokesMix stokesI() { return AStokesMix(0, AStokesItem(0, 1), AStokesItem(-1, 0)); }

// Set obs before Prepare, because the file is written from it there; later changes to obs don't
// reach the file. Changes to p belong after Prepare, where Setup can no longer replace them. As
// members are destroyed in reverse order, file goes before p and before the folder it lies in.
struct Fixture {
  zidsim::TempDir dir;
  zidsim::Observation obs;
  ABMakeParameters p;
  AUVXFile file;

  bool Prepare() {
    std::string zid = dir.path("sim.zid");
    if (!zidsim::writeZID(zid, obs) || !file.Open(zid.c_str(), 0)) return false;
    if (!p.Setup(file, 1)) return false;
    p.SetZIDFile(&file);
    return true;
  }

  // The moments of every record's channels, fed straight from a plain reader.
  AUVBeamMoments Direct() {
    // An independent path to the same moments: it shares the taper and the frequencies with the
    // estimate, but does its own reading, scaling and weighting.
    AUVBeamMoments m;
    std::unique_ptr<AB3DFunc> taper(AMakeWork::NewTaper(p));
    AUVXRead reader(&file, 1, nullptr);
    AUVXGroup g;
    AUVXVisibility vis(file);
    int record = 0;
    while (reader.GetUVGVis(g, vis, record)) {
      // The frequencies depend on the group's freqSel, so they are built again for each record.
      // Multiplying by fq(k) gives each channel its own point in the plane.
      AUVXFreqs fq(file, g.freqSel());
      for (int k = 0; k < vis.freqs(); ++k) {
        double u = g.u() * fq(k), v = g.v() * fq(k);
        double w = taper->GetValue(u, v);
        if (p.snrWeight) w *= vis(k, 0).weight;
        // The round trip through float is deliberate. Its relative rounding, about 6e-8, is
        // coarser than the 1e-9 tolerance of the comparison, so leaving the weight in double could
        // make the two results differ.
        w = (double)(float)w;
        // Each point goes in with its mirror at (-u, -v) and the same weight, so the coverage is
        // symmetric about the origin.
        double mu = -u, mv = -v;
        m.Add(&u, &v, &w);
        m.Add(&mu, &mv, &w);
      }
    }
    m.Calc();
    return m;
  }
};

TEST(EstimateBeam, RingCoverageGivesARoundBeam) {
  Fixture f;
  f.obs.runs = {{1, 1, 720}};
  f.obs.tweak = [](int n, AUVXGroup& g, AUVXVisibility&) {
    // Steps of half a degree, with the radius cycling through 2e-3, 4e-3 and 6e-3. Each radius
    // gets 240 points 1.5 degrees apart, a full even ring, so no direction is favoured and the
    // axes must come out equal.
    double a = 2 * zidsim::kPi * n / 720;
    g.U = (float)(2e-3 * std::cos(a) * (1 + n % 3));
    g.V = (float)(2e-3 * std::sin(a) * (1 + n % 3));
  };
  ASSERT_TRUE(f.Prepare());
  AUVBeamMoments m;
  ASSERT_EQ(EstimateBeamMoments(f.p, 1, stokesI(), nullptr, nullptr, nullptr, m), 720);
  ASSERT_TRUE(m.Calc());
  EXPECT_GT(m.major, 0);
  EXPECT_NEAR(m.minor / m.major, 1.0, 1e-6);
}

TEST(EstimateBeam, ElongatedCoverageMatchesTheDirectMoments) {
  for (int snr : {0, 1})
    for (int taper : {1, 2}) {
      Fixture f;
      f.obs.channels = 4;
      f.obs.tweak = [](int n, AUVXGroup& g, AUVXVisibility& vis) {
        // V is squeezed to 0.4 of its size, then the points are turned by the angle with cosine
        // 0.8 and sine 0.6, so (1, 0) lands on (0.8, 0.6). The tilt brings the angle into the test
        // as well as the widths.
        g.U *= 1.0f;
        g.V *= 0.4f;
        // Both lines of the rotation need the old U, which the first one overwrites.
        float t = g.U;
        g.U = 0.8f * t - 0.6f * g.V;
        g.V = 0.6f * t + 0.8f * g.V;
        // Weights run from 0.5 to 4.5 and change with record and channel: n + k = 7 gives 2.5. A
        // weight taken from the wrong channel would shift the moments.
        for (int k = 0; k < vis.freqs(); ++k) vis(k, 0).weight = 0.5f + (float)((n + k) % 5);
      };
      ASSERT_TRUE(f.Prepare());
      f.p.snrWeight = snr;
      f.p.taper.type = taper;
      AUVBeamMoments m;
      ASSERT_GT(EstimateBeamMoments(f.p, 1, stokesI(), nullptr, nullptr, nullptr, m), 0);
      ASSERT_TRUE(m.Calc());
      AUVBeamMoments d = f.Direct();
      SCOPED_TRACE(testing::Message() << "snr " << snr << " taper " << taper);
      EXPECT_NEAR(m.major, d.major, 1e-9 * d.major);
      EXPECT_NEAR(m.minor, d.minor, 1e-9 * d.minor);
      // The absolute term keeps the tolerance above zero when the angle itself is close to zero.
      EXPECT_NEAR(m.angle, d.angle, 1e-9 * std::fabs(d.angle) + 1e-12);
      EXPECT_GT(m.major / m.minor, taper == 1 ? 2.0 : 1.2);  // the taper rounds the beam
    }
}

TEST(EstimateBeam, SelectionLeavesOutFlaggedRecordsAndMaskedChannels) {
  Fixture f;
  f.obs.channels = 4;
  f.obs.runs = {{1, 1, 400}};
  f.obs.tweak = [](int n, AUVXGroup& g, AUVXVisibility& vis) {
    if (n % 4 == 0) g.flags = 1;
    if (n % 4 == 1) vis(2, 0).weight = 0;
  };
  ASSERT_TRUE(f.Prepare());
  AUVBeamMoments m;
  // Of 400 records 100 are flagged, which leaves 300 * 4 = 1200 points; another 100 have no weight
  // in channel 2, hence 1100.
  EXPECT_EQ(EstimateBeamMoments(f.p, 1, stokesI(), nullptr, nullptr, nullptr, m), 300 * 4 - 100);
  ABitArray mask(4);
  mask = 0;
  mask(1, 1);
  mask(2, 1);
  AUVBeamMoments masked;
  // Channels 1 and 2 are selected. Channel 2 is the one with the zero weights, so the same 100 are
  // missing: 600 - 100 = 500.
  EXPECT_EQ(EstimateBeamMoments(f.p, 1, stokesI(), nullptr, &mask, nullptr, masked), 300 * 2 - 100);
  AUVBeamMoments other;
  EXPECT_EQ(EstimateBeamMoments(f.p, 2, stokesI(), nullptr, nullptr, nullptr, other), 0);
}

class EstimateBeamDialog : public plat::test::GuiTest {
protected:
  static CString text(HWND h) {
    char buf[256] = {};
    ::GetWindowText(h, buf, sizeof buf);
    return buf;
  }
};

TEST_F(EstimateBeamDialog, ShowsTheEstimatedBeam) {
  Fixture f;
  f.obs.tweak = [](int, AUVXGroup& g, AUVXVisibility&) { g.V *= 0.5f; };
  ASSERT_TRUE(f.Prepare());
  AUVBeamMoments m;
  EstimateBeamMoments(f.p, 1, stokesI(), nullptr, nullptr, nullptr, m);
  ASSERT_TRUE(m.Calc());
  bool shown = false;
  // Registered before the call, since ShowEstimateBeam runs the dialog modally and returns only
  // after the handler ends the loop.
  OnNextDialog(ABeamInfoDlg::IDD, [&](HWND h) {
    shown = true;
    EXPECT_EQ(text(FindById(h, ABeamInfoDlg::IDC_LARGE)), ABeamInfoDlg::WidthText(m.major));
    EXPECT_EQ(text(FindById(h, ABeamInfoDlg::IDC_SMALL)), ABeamInfoDlg::WidthText(m.minor));
    EXPECT_EQ(text(FindById(h, ABeamInfoDlg::IDC_ANGLE)), ABeamInfoDlg::AngleText(m.angle));
    KeepCleanShot(*this, h, "estimate-beam");
    plat::EndModalLoop(h, IDOK);
  });
  ShowEstimateBeam(nullptr, &f.p, 1, stokesI(), nullptr, nullptr, nullptr);
  // Without this check a dialog that didn't open would pass, as the expectations in the handler
  // would not run.
  EXPECT_TRUE(shown);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(EstimateBeamDialog, ASelectionWithoutWeightShowsOneMessage) {
  struct Case {
    const char* what;
    bool flagAll;
    bool emptyMask;
    int setup;
  };
  for (Case c : {Case{"all flagged", true, false, 1}, Case{"empty channel mask", false, true, 1},
                 Case{"no records of the setup", false, false, 2}}) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.obs.runs = {{1, 1, 50}};
    if (c.flagAll) f.obs.tweak = [](int, AUVXGroup& g, AUVXVisibility&) { g.flags = 1; };
    ASSERT_TRUE(f.Prepare());
    ABitArray mask(1);
    mask = 0;
    // Boxes accumulate over the cases of the loop, so the count is taken relative to this one.
    size_t before = Boxes().size();
    ExpectBox(IDOK, "carries weight");
    ShowEstimateBeam(nullptr, &f.p, c.setup, stokesI(), nullptr, c.emptyMask ? &mask : nullptr, nullptr);
    EXPECT_EQ(Boxes().size(), before + 1);
  }
}

}  // namespace

}  // namespace estimate_beam_test
