// The two-term multi-frequency CLEAN dialog on a sky of two points with their own spectral indices, made with the
// linear spectral model the CLEAN solves for.
#include <cmath>
#include <cstring>
#include <vector>

#include <plattest/GuiTest.h>

#include "clean/ANewCleanDlg.h"

namespace new_clean_dialog_test {

namespace {

// A point at map cell (r, c) whose brightness along x is flux * (1 + alpha * x): flux 1.0 with
// alpha -0.7 gives 1.21 at x = -0.3 and 0.79 at x = 0.3.
struct Source {
  int r, c;
  double flux, alpha;
};

// Four channels at x = log(nu / nu0) = -0.3 ... 0.3 with beams narrowing as the frequency grows; the spectrally
// weighted beams are sums of x^k times the channel beams.
struct MfsSky {
  static constexpr int n = 32, bn = 64, cr = bn / 2;
  AMatrix<float> beams[3], residual[2], comp[2];
  std::vector<Source> sources{{10, 12, 1.0, -0.7}, {22, 20, 0.6, 0.5}};
  explicit MfsSky(int beamSize = bn) {
    const double xs[] = {-0.3, -0.1, 0.1, 0.3};
    for (auto& b : beams) {
      b.reSize(beamSize, beamSize);
      b.Zero();
    }
    const int c0 = beamSize / 2;
    for (double x : xs) {
      const double s = 2.0 / (1 + x);
      for (int r = 0; r < beamSize; ++r)
        for (int c = 0; c < beamSize; ++c) {
          const double q = ((r - c0) * (r - c0) + (c - c0) * (c - c0)) / (2 * s * s);
          // Each of the four channels carries a quarter, so beams[0] peaks at 1. At the centre
          // beams[1] cancels to about 0 and beams[2] is (0.09 + 0.01 + 0.01 + 0.09) / 4 = 0.05,
          // which keeps b0 * b2 - b1 * b1 away from zero.
          const double v = std::exp(-q) / 4;
          for (int k = 0; k < 3; ++k) beams[k](r, c) = (float)(beams[k](r, c) + std::pow(x, k) * v);
        }
    }
    for (int k = 0; k < 2; ++k) {
      residual[k].reSize(n, n);
      residual[k].Zero();
      comp[k].reSize(n, n);
      for (uint64_t i = 0; i < comp[k].size(); ++i) comp[k].lpMatrix()[i] = 7.0f;  // zeroed by the run
    }
    // Two map cells lie up to 31 apart either way, so a beam covers every shift only from 63 cells
    // a side. Smaller ones leave the residuals zero.
    if (beamSize < 2 * n - 1) return;
    for (const Source& p : sources)
      for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
          const int br = r - p.r + c0, bc = c - p.c + c0;
          // Weighting i0 + i1 * x by x^k and summing over the channels gives i0 * beams[k] + i1 *
          // beams[k + 1], hence three beams for two residuals.
          const double i0 = p.flux, i1 = p.alpha * p.flux;
          residual[0](r, c) = (float)(residual[0](r, c) + i0 * beams[0](br, bc) + i1 * beams[1](br, bc));
          residual[1](r, c) = (float)(residual[1](r, c) + i0 * beams[1](br, bc) + i1 * beams[2](br, bc));
        }
  }
  // The dialog gets pointers, so the sky must outlive it, and the tests read the results from
  // these same matrices.
  void give(ANewCleanDlg& d) {
    d.residual0 = &residual[0];
    d.residual1 = &residual[1];
    d.beam0 = &beams[0];
    d.beam1 = &beams[1];
    d.beam2 = &beams[2];
    d.comp0 = &comp[0];
    d.comp1 = &comp[1];
    d.gain = 0.1;
  }
  // Sums a 5 x 5 box, so flux placed in a neighbouring cell still counts. The sources are 12 rows
  // apart and their boxes do not overlap.
  double near(int k, const Source& p) const {
    double s = 0;
    for (int r = p.r - 2; r <= p.r + 2; ++r)
      for (int c = p.c - 2; c <= p.c + 2; ++c) s += comp[k](r, c);
    return s;
  }
};

bool sameBits(const AMatrix<float>& a, const AMatrix<float>& b) {
  return std::memcmp(a.lpMatrix(), b.lpMatrix(), a.size() * sizeof(float)) == 0;
}

class NewCleanTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 120000;
  }
};

TEST_F(NewCleanTest, RecoversIntensitiesAndSpectralIndices) {
  MfsSky sky;
  ANewCleanDlg dlg;
  sky.give(dlg);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  for (const Source& p : sky.sources) {
    const double i0 = sky.near(0, p), i1 = sky.near(1, p);
    EXPECT_NEAR(i0, p.flux, 0.01 * p.flux) << p.r;
    // The second term holds alpha * flux, so dividing by the first gives back the index, as 0.3 /
    // 0.6 = 0.5.
    EXPECT_NEAR(i1 / i0, p.alpha, 0.05 * std::fabs(p.alpha)) << p.r;
  }
  EXPECT_EQ(sky.comp[0](0, 0), 0.0f);  // the component maps start from zero
}

TEST_F(NewCleanTest, AFirstPeakAtTheThresholdEndsAtOnce) {
  MfsSky sky;
  const AMatrix<float> before = sky.residual[0];
  float peak = 0;
  for (uint64_t i = 0; i < before.size(); ++i) peak = std::max(peak, before.lpMatrix()[i]);
  ASSERT_LT(peak, 1.5f);
  ANewCleanDlg dlg;
  sky.give(dlg);
  dlg.threshold = 1.5;  // above the first peak
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(sameBits(sky.residual[0], before));
  for (int r = 0; r < MfsSky::n; ++r)
    for (int c = 0; c < MfsSky::n; ++c) ASSERT_EQ(sky.comp[0](r, c), 0.0f);
}

TEST_F(NewCleanTest, SmallBeamsAndAZeroDeterminantAreRefusedAndTouchNothing) {
  struct Case {
    int beamSize;
    bool sameBeams;
    const char* message;
  };
  for (Case k : {Case{MfsSky::bn, true, "determinant"}, Case{2 * MfsSky::n - 2, false, "at least 63 x 63"}}) {
    MfsSky sky(k.beamSize);
    // With three equal beams b0 * b2 - b1 * b1 is 1 * 1 - 1 * 1 = 0 at the centre.
    if (k.sameBeams) sky.beams[1] = sky.beams[2] = sky.beams[0];
    const AMatrix<float> r0 = sky.residual[0], c0 = sky.comp[0];
    ANewCleanDlg dlg;
    sky.give(dlg);
    ExpectBox(IDOK, k.message);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(sameBits(sky.residual[0], r0));
    EXPECT_TRUE(sameBits(sky.comp[0], c0));
    // The boxes add up over both cases: 1 after the first, 2 after the second, so each refusal
    // shows just one.
    EXPECT_EQ(Boxes().size(), k.sameBeams ? 1u : 2u);
  }
}

}  // namespace

}  // namespace new_clean_dialog_test
