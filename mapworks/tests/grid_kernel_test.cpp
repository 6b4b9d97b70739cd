/*
 * Checks the gridding kernel AGridKernel against the function object it hands out through
 * Function(). paramsOf builds the settings, Init turns them into a kernel for a given cell size,
 * and the tests compare its values, transforms, supports and table with sums or numbers worked out
 * here. Value and the supports count in cells while the function takes wavelengths, so positions
 * are multiplied by CellU() and CellV() on the way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "imaging/AB3DFunc.h"
#include "imaging/ABMakeParameters.h"
#include "imaging/AGridKernel.h"

namespace grid_kernel_test {

namespace {

const double kPi = 3.14159265358979323846;
const double kArcsec = 206264.80624709636;

// Parameters of a 256 x 256 map with cells of 1000 x 2000 wavelengths.
ABMakeParameters paramsOf(int type, double width) {
  ABMakeParameters p;
  p.mapNX = p.mapNY = 256;
  p.uMax = p.vMax = 1;
  // Half the map is 128 cells, so 128000 / 128 gives 1000 and 256000 / 128 gives 2000. Unequal
  // cells and unequal widths make a mix-up of the axes change the results.
  p.ovrX = 128000;
  p.ovrY = 256000;
  p.kernel.type = type;
  p.kernel.widthU = width;
  p.kernel.widthV = 0.75 * width;
  return p;
}

struct KernelCase {
  int type;
  double width;
};

// gtest takes only letters, digits and underscores here, so the width goes in as tenths: type 2
// with width 0.5 gives GaussianWidth5. c.type indexes the array directly and must stay within 1 to
// 4.
std::string nameOf(const KernelCase& c) {
  static const char* names[] = {"", "PillBox", "Gaussian", "Lorentz", "Hat"};
  return std::string(names[c.type]) + "Width" + std::to_string((int)(c.width * 10));
}

class GridKernel : public ::testing::TestWithParam<KernelCase> {};

TEST_P(GridKernel, TablesAndFormulaGiveTheKernelObjectsValues) {
  const KernelCase c = GetParam();
  ABMakeParameters p = paramsOf(c.type, c.width);
  AGridKernel k;
  ASSERT_EQ(k.Init(p, p.CellU(), p.CellV()), 1);
  EXPECT_EQ(k.form(), c.type == 3 ? AGridKernel::kLorentz : AGridKernel::kProduct);
  EXPECT_EQ(k.Separable(), c.type != 3);
  AB3DFunc* f = k.Function();
  double worst = 0;
  // The scan runs half a cell past the support on each side, so values outside the kernel are
  // compared too.
  for (double x = -k.SupportU() - 0.5; x <= k.SupportU() + 0.5; x += 0.0173)
    for (double y = -k.SupportV() - 0.5; y <= k.SupportV() + 0.5; y += 0.0391)
      worst = std::max(worst, std::fabs(k.Value(x, y) - f->GetValue(x * k.CellU(), y * k.CellV())));
  EXPECT_LE(worst, 2e-7);  // interpolation and float samples
  // Tables that stay in the cache.
  if (k.form() == AGridKernel::kProduct) {
    for (int axis : {0, 1}) EXPECT_LE((k.Oversampling(axis) + 1) * k.Stride(axis) * sizeof(float), 1u << 20) << axis;
  }
  // A fourth argument of 0 gives the general form, whose Value has to equal the function exactly
  // and not just within 2e-7.
  AGridKernel plain;
  ASSERT_EQ(plain.Init(p, p.CellU(), p.CellV(), 0), 1);
  EXPECT_EQ(plain.form(), AGridKernel::kGeneral);
  EXPECT_EQ(plain.Separable(), k.Separable());
  EXPECT_EQ(plain.Value(0.3, -0.2), f->GetValue(0.3 * k.CellU(), -0.2 * k.CellV()));
}

// The axis transform and the full transform against midpoint sums of the kernel over its
// extent with a million samples an axis (a thousand for the full transform).
TEST_P(GridKernel, TransformsAreThoseOfTheKernelOverItsExtent) {
  const KernelCase c = GetParam();
  ABMakeParameters p = paramsOf(c.type, c.width);
  AGridKernel k;
  ASSERT_EQ(k.Init(p, p.CellU(), p.CellV()), 1);
  AB3DFunc* f = k.Function();
  // 206264.8 / 1000 is about 206 arcseconds, so the positions run from -103 to 103, half a cycle
  // per cell at either end.
  const double field = kArcsec / k.CellU();  // arcseconds
  AArray<double> X;
  const int n = 9;
  ASSERT_EQ(k.AxisTransform(0, n, -field / 2, field / 2, X), 1);
  const int samples = 1000000;
  // Only the half from 0 to E is summed: the kernel is even, and the factor of two cancels in s /
  // s0.
  const double E = k.ExtentU(), h = E / samples;
  double s0 = 0;
  for (int i = 0; i < samples; ++i) s0 += f->GetValue((i + 0.5) * h, 0);
  for (int j = 0; j < n; ++j) {
    const double x = (-field / 2 + j * field / (n - 1)) / kArcsec;
    double s = 0;
    for (int i = 0; i < samples; ++i) s += f->GetValue((i + 0.5) * h, 0) * std::cos(2 * kPi * (i + 0.5) * h * x);
    EXPECT_NEAR(X(j), s / s0, 2e-6) << "position " << j;
  }
  EXPECT_EQ(X(n / 2), 1.0);

  // The full transform on a small map: the product of the axis transforms for a product
  // kernel, the transform of the whole kernel otherwise.
  TMinMax range;
  range.x = TMnMx(-field / 2, field / 2);
  range.y = TMnMx(-kArcsec / k.CellV() / 2, kArcsec / k.CellV() / 2);
  AMatrix<float> T;
  ASSERT_EQ(k.Transform(5, 5, range, T), 1);
  AArray<double> XX, YY;
  ASSERT_EQ(k.AxisTransform(0, 5, range.x.min, range.x.max, XX), 1);
  ASSERT_EQ(k.AxisTransform(1, 5, range.y.min, range.y.max, YY), 1);
  const int m = 1000;
  const double hu = k.ExtentU() / m, hv = k.ExtentV() / m;
  double t0 = 0;
  for (int a = 0; a < m; ++a)
    for (int b = 0; b < m; ++b) t0 += f->GetValue((a + 0.5) * hu, (b + 0.5) * hv);
  // l is the row, along y, and kk the column, along x: (2, 2) is the centre, (2, 3) lies on an
  // axis, (0, 1) and (4, 4) lie off both.
  for (auto [l, kk] : {std::pair{2, 2}, std::pair{2, 3}, std::pair{0, 1}, std::pair{4, 4}}) {
    if (k.Separable()) {
      EXPECT_NEAR(T(l, kk), XX(kk) * YY(l), 1e-6) << l << "," << kk;
      continue;
    }
    const double x = (range.x.min + kk * (range.x.max - range.x.min) / 4) / kArcsec;
    const double y = (range.y.min + l * (range.y.max - range.y.min) / 4) / kArcsec;
    double t = 0;
    for (int a = 0; a < m; ++a)
      for (int b = 0; b < m; ++b)
        t += f->GetValue((a + 0.5) * hu, (b + 0.5) * hv) * std::cos(2 * kPi * (a + 0.5) * hu * x) *
             std::cos(2 * kPi * (b + 0.5) * hv * y);
    EXPECT_NEAR(T(l, kk), t / t0, 1e-5) << l << "," << kk;
    // Not the product of its axis cuts.
    if (l != 2 && kk != 2) {
      EXPECT_GT(std::fabs(T(l, kk) - XX(kk) * YY(l)), 1e-3 * std::fabs(T(l, kk)));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, GridKernel,
                         ::testing::Values(KernelCase{1, 1}, KernelCase{2, 0.5}, KernelCase{2, 2}, KernelCase{2, 4},
                                           KernelCase{3, 1}, KernelCase{3, 4}, KernelCase{4, 1}, KernelCase{4, 3},
                                           KernelCase{4, 4}),
                         [](const ::testing::TestParamInfo<KernelCase>& i) { return nameOf(i.param); });

TEST(GridKernel, SupportsEndWhereTheKernelDoes) {
  struct Case {
    int type;
    double width;
    int support;     // cells either side along u
    double extent;   // cells
  };
  // A Hat of width 3 ends at 0.78147 * 3 = 2.34 cells, inside the cell from 1.5 to 2.5, so its
  // support is 2. At width 1 it ends at 0.78, past 0.5 but short of 1.5, so the support is 1.
  const Case cases[] = {
      {1, 1, 0, 0.5},                                    // one cell
      {2, 2, 7, 7.5},                                    // trunc(7.5 sigma + 0.7) cells, half a cell more
      {3, 1, 6, 6.5},                                    // trunc(12 gamma + 0.7)
      {4, 3, 2, 0.78147 * 3},                            // the Hat ends inside the fifth cell: 5 x 5
      {4, 1, 1, 0.78147},
  };
  for (const Case& c : cases) {
    ABMakeParameters p = paramsOf(c.type, c.width);
    p.kernel.widthV = c.width;
    AGridKernel k;
    ASSERT_EQ(k.Init(p, p.CellU(), p.CellV()), 1);
    EXPECT_EQ(k.SupportU(), c.support) << c.type << " " << c.width;
    EXPECT_NEAR(k.ExtentU() / k.CellU(), c.extent, 1e-12) << c.type << " " << c.width;
  }
  // Init does not take type 5: it returns 0 and the form is kNone. The second refusal has a valid
  // type but a cell size of zero.
  ABMakeParameters p = paramsOf(5, 1);
  AGridKernel none;
  EXPECT_EQ(none.Init(p, p.CellU(), p.CellV()), 0);
  EXPECT_EQ(none.form(), AGridKernel::kNone);
  p = paramsOf(2, 1);
  EXPECT_EQ(none.Init(p, 0, p.CellV()), 0);
}

TEST(GridKernel, TableOfTheKernelAsGridded) {
  ABMakeParameters p = paramsOf(4, 3);
  AGridKernel k;
  ASSERT_EQ(k.Init(p, p.CellU(), p.CellV()), 1);
  AMatrix<float> t;
  ASSERT_EQ(k.Table2D(4, t), 1);
  const int m = (int)t.columns() / 2, n = (int)t.rows() / 2;
  // 0.78147 * 3 * 4 is 9.38, so the table reaches 10 samples either side of its centre. Column 0
  // is then 2.5 cells out, past the end at 2.34, which makes the corner zero.
  EXPECT_EQ(m, (int)std::ceil(0.78147 * 3 * 4));
  EXPECT_EQ(t((unsigned)n, (unsigned)m), 1.0f);
  EXPECT_EQ(t(0, 0), 0.0f);
  // Four samples a cell put column m + 2 half a cell from the centre.
  EXPECT_FLOAT_EQ(t((unsigned)n, (unsigned)(m + 2)), (float)k.Function()->GetValue(0.5 * k.CellU(), 0));
  EXPECT_EQ(k.Table2D(0, t), 0);
}

}  // namespace

}  // namespace grid_kernel_test
