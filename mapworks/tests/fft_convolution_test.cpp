/*
 * Checks the FFT-based convolution of images placed on a periodic canvas, and the windowed peak
 * search on such canvases. Random matrices from fixed seeds go through the library, and the
 * convolutions are held against plain double sums: place lays an image on a dense canvas, circular
 * convolves two canvases, rendered lays out the library's result and expectNear compares. Working
 * on whole canvases leaves the library free to return a smaller image with an offset. Where two
 * library paths must agree, as the pool with a single convolver, equality is exact.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <thread>
#include <vector>

#include "clean/ABitMatrixWrapper.h"
#include "clean/ArgmaxMatrixTemplate.h"
#include "clean/FftConvolver.h"
#include "clean/MatrixView.h"
#include "clean/RealFft2D.h"

namespace fft_convolution_test {

namespace {

typedef std::vector<double> Canvas;  // row-major, rows x cols

AMatrix<float> randomMatrix(unsigned rows, unsigned cols, unsigned seed) {
  AMatrix<float> m(rows, cols);
  std::mt19937 g(seed);
  std::uniform_real_distribution<float> u(-1, 1);
  for (uint64_t i = 0; i < m.size(); ++i) m.lpMatrix()[i] = u(g);
  return m;
}

// In C++ -1 % 4 is -1, hence the second step: wrap(-1, 4) is (-1 + 4) % 4 = 3, and wrap(6, 4) is
// (2 + 4) % 4 = 2. n must be positive.
int64_t wrap(int64_t v, int64_t n) { return ((v % n) + n) % n; }

// The view's scaled values placed on a dense canvas, written independently of the library.
Canvas place(const AMatrix<float>& m, int R, int C, int offR, int offC, double scale) {
  // Values are added, not assigned, because an image larger than the canvas folds: with 8 rows at
  // offset -4 on a canvas of 6, rows 0 and 6 both land on row 2.
  Canvas c((size_t)R * C, 0.0);
  for (unsigned i = 0; i < m.rows(); ++i)
    for (unsigned j = 0; j < m.columns(); ++j)
      c[(size_t)(wrap(offR + (int)i, R) * C + wrap(offC + (int)j, C))] += scale * m(i, j);
  return c;
}

// Sums each product at the added positions, wrapped: columns 3 and 4 on a canvas 5 wide meet in
// column 2. The cost can grow with the square of the canvas size, so the cases have to stay small.
Canvas circular(const Canvas& a, const Canvas& b, int R, int C) {
  Canvas out((size_t)R * C, 0.0);
  for (int pr = 0; pr < R; ++pr)
    for (int pc = 0; pc < C; ++pc) {
      double av = a[(size_t)(pr * C + pc)];
      if (av == 0) continue;
      for (int qr = 0; qr < R; ++qr)
        for (int qc = 0; qc < C; ++qc)
          out[(size_t)(((pr + qr) % R) * C + (pc + qc) % C)] += av * b[(size_t)(qr * C + qc)];
    }
  return out;
}

Canvas rendered(const MatrixView& v, int R, int C) {
  AMatrix<float> t((unsigned)R, (unsigned)C);
  // AddTo adds to what is there, so the target has to start at zero.
  t.Zero();
  EXPECT_EQ(v.AddTo(t), 1);
  Canvas c((size_t)R * C);
  for (uint64_t i = 0; i < t.size(); ++i) c[i] = t.lpMatrix()[i];
  return c;
}

void expectNear(const Canvas& got, const Canvas& want, double tol) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want[i], tol) << "element " << i;
}

TEST(RealFft2D, MatchesADirectTransformAndRoundTrips) {
  for (auto [R, C] : {std::pair{6, 8}, {5, 7}, {1, 9}, {4, 1}}) {
    AMatrix<float> x = randomMatrix((unsigned)R, (unsigned)C, 11);
    RealFft2D fft;
    ASSERT_TRUE(fft.Init((uint64_t)R, (uint64_t)C));
    // The spectrum of real input is conjugate-symmetric, so only C/2 + 1 columns are stored: 5 for
    // C = 8, 4 for C = 7, 1 for C = 1.
    const int H = C / 2 + 1;
    std::vector<std::complex<float>> spectrum((size_t)R * H);
    ASSERT_TRUE(fft.Forward(x.lpMatrix(), spectrum.data()));
    for (int u = 0; u < R; ++u)
      for (int v = 0; v < H; ++v) {
        std::complex<double> s = 0;
        for (int r = 0; r < R; ++r)
          for (int c = 0; c < C; ++c)
            s += (double)x((unsigned)r, (unsigned)c) * std::polar(1.0, -2 * M_PI * ((double)u * r / R + (double)v * c / C));
        ASSERT_NEAR(spectrum[(size_t)(u * H + v)].real(), s.real(), 1e-4) << R << "x" << C;
        ASSERT_NEAR(spectrum[(size_t)(u * H + v)].imag(), s.imag(), 1e-4) << R << "x" << C;
      }
    AMatrix<float> back((unsigned)R, (unsigned)C);
    ASSERT_TRUE(fft.Backward(spectrum.data(), back.lpMatrix()));
    // Neither direction divides by the size, so the round trip multiplies by R*C: by 48 for 6 x 8.
    for (uint64_t i = 0; i < x.size(); ++i) ASSERT_NEAR(back.lpMatrix()[i], x.lpMatrix()[i] * R * C, 1e-4);
  }
  RealFft2D idle;
  float v = 0;
  std::complex<float> s;
  EXPECT_FALSE(idle.Forward(&v, &s));
  EXPECT_FALSE(idle.Backward(&s, &v));
  EXPECT_FALSE(idle.Init(0, 4));
}

// One convolution on an R x C canvas. Image a has ar x ac elements and b has br x bc; the offsets
// say where element (0,0) of each lies and may be negative. The shift moves a further, and aScale
// multiplies a alone.
struct ConvCase {
  const char* name;
  int R, C;
  unsigned ar, ac, br, bc;
  int aOffR, aOffC, bOffR, bOffC;
  int aShiftR, aShiftC;
  float aScale;
};

class Convolution : public ::testing::TestWithParam<ConvCase> {};

TEST_P(Convolution, EqualsTheDirectCircularConvolution) {
  const ConvCase& k = GetParam();
  AMatrix<float> am = randomMatrix(k.ar, k.ac, 1), bm = randomMatrix(k.br, k.bc, 2);
  MatrixView a(am, (uint64_t)k.R, (uint64_t)k.C, k.aOffR, k.aOffC), b(bm, (uint64_t)k.R, (uint64_t)k.C, k.bOffR, k.bOffC);
  a = a.Shifted(k.aShiftR, k.aShiftC).Scaled(k.aScale);
  FftConvolver conv((uint64_t)k.R, (uint64_t)k.C);
  ASSERT_TRUE(conv.IsValid());
  MatrixView out = conv.Convolve(a, b);
  ASSERT_TRUE(out.IsValid());
  // The result has the size of the full linear convolution, cut to the canvas. SmallImagesFit
  // gives 3 + 5 - 1 = 7 rows of 12; in SizesAddUpPastTheCanvasAndWrap 9 + 6 - 1 = 14 is cut to 10.
  EXPECT_EQ(out.image->rows, std::min<uint64_t>((uint64_t)k.R, k.ar + k.br - 1));
  EXPECT_EQ(out.image->cols, std::min<uint64_t>((uint64_t)k.C, k.ac + k.bc - 1));
  // Offsets simply add and are not brought back into the canvas: ScaledAndShifted gives column -1
  // - 7 - 1 = -9 on a width of 11.
  EXPECT_EQ(out.RowOffset(), k.aOffR + k.aShiftR + k.bOffR);
  EXPECT_EQ(out.ColOffset(), k.aOffC + k.aShiftC + k.bOffC);
  Canvas want = circular(place(am, k.R, k.C, k.aOffR + k.aShiftR, k.aOffC + k.aShiftC, k.aScale),
                         place(bm, k.R, k.C, k.bOffR, k.bOffC, 1), k.R, k.C);
  expectNear(rendered(out, k.R, k.C), want, 1e-4);

  // The map form: the whole canvas smoothed by the kernel, aligned with the map.
  AMatrix<float> mm = randomMatrix((unsigned)k.R, (unsigned)k.C, 3);
  ArgmaxMatrixTemplate<float> map(mm, (uint64_t)k.R, (uint64_t)k.C, 0, 0);
  ArgmaxMatrixTemplate<float> smooth = conv.ConvolveWithMap(a, map);
  ASSERT_TRUE(smooth.IsValid());
  Canvas got((size_t)k.R * k.C);
  for (size_t i = 0; i < got.size(); ++i) got[i] = smooth.data()[i];
  Canvas wantMap = circular(place(am, k.R, k.C, k.aOffR + k.aShiftR, k.aOffC + k.aShiftC, k.aScale),
                            place(mm, k.R, k.C, 0, 0, 1), k.R, k.C);
  expectNear(got, wantMap, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Convolution,
    ::testing::Values(ConvCase{"SmallImagesFit", 12, 10, 3, 4, 5, 2, -1, -2, 2, 3, 0, 0, 1.0f},
                      ConvCase{"ScaledAndShifted", 9, 11, 4, 3, 3, 3, -2, -1, -1, -1, 5, -7, 0.25f},
                      ConvCase{"SizesAddUpPastTheCanvasAndWrap", 10, 8, 9, 7, 6, 6, 0, 0, -3, -3, 2, 1, 1.0f},
                      ConvCase{"CanvasSizedImages", 7, 6, 7, 6, 7, 6, -3, -3, 0, 0, 0, 0, 2.0f},
                      ConvCase{"OddCanvas", 5, 5, 2, 3, 4, 1, 1, 2, -2, 0, 0, 0, -1.5f},
                      ConvCase{"ImageLargerThanTheCanvasFolds", 6, 5, 8, 7, 2, 2, -4, -3, 0, 0, 0, 0, 1.0f}),
    [](const ::testing::TestParamInfo<ConvCase>& i) { return std::string(i.param.name); });

// A single 1 at the origin is the identity: the result has 6 + 1 - 1 = 6 rows, row offset 0 - 3 =
// -3, and the values of b.
TEST(Convolution, APointKernelGivesTheOtherImageBack) {
  AMatrix<float> one(1, 1), bm = randomMatrix(6, 5, 4);
  one(0, 0) = 1;
  MatrixView point(one, 16, 16, 0, 0), b(bm, 16, 16, -3, -2);
  FftConvolver conv(16, 16);
  MatrixView out = conv.Convolve(point, b);
  ASSERT_TRUE(out.IsValid());
  ASSERT_EQ(out.image->rows, 6u);
  ASSERT_EQ(out.image->cols, 5u);
  EXPECT_EQ(out.RowOffset(), -3);
  EXPECT_EQ(out.ColOffset(), -2);
  for (unsigned i = 0; i < 6; ++i)
    for (unsigned j = 0; j < 5; ++j) EXPECT_NEAR((*out.image)(i, j), bm(i, j), 1e-6);
}

// A mismatch is reported through an invalid result, so callers have to test IsValid before they
// use the image.
TEST(Convolution, ImagesOfAnotherCanvasAreRefused) {
  AMatrix<float> m = randomMatrix(3, 3, 5);
  MatrixView a(m, 8, 8, 0, 0), other(m, 8, 9, 0, 0);
  FftConvolver conv(8, 8);
  EXPECT_FALSE(conv.Convolve(a, other).IsValid());
  EXPECT_FALSE(conv.Convolve(other, a).IsValid());
  EXPECT_FALSE(conv.Convolve(a, MatrixView()).IsValid());
  ArgmaxMatrixTemplate<float> map(9, 8);
  EXPECT_FALSE(conv.ConvolveWithMap(a, map).IsValid());
  EXPECT_STREQ(kCantConvolve, "cant convolve");
}

// Twelve threads share three convolvers, so they have to take turns, and the differing kernel
// sizes would show data left over from an earlier call.
TEST(FftConvolverPool, ThreadsSharingThePoolGetTheSingleConvolverResults) {
  const int R = 32, C = 24;
  std::vector<AMatrix<float>> kernels;
  for (unsigned s = 0; s < 12; ++s) kernels.push_back(randomMatrix(3 + s % 4, 2 + s % 5, 20 + s));
  AMatrix<float> bm = randomMatrix(R, C, 7);
  MatrixView beam(bm, R, C, -R / 2, -C / 2);
  FftConvolver single(R, C);
  FftConvolverPool pool(R, C, 3);
  ASSERT_EQ(pool.Size(), 3);
  // Sized before the threads start: each writes only its own element, so no lock is needed here.
  // The results may be read only after the joins.
  std::vector<MatrixView> got(kernels.size());
  std::vector<std::thread> threads;
  for (size_t s = 0; s < kernels.size(); ++s)
    threads.emplace_back([&, s] { got[s] = pool.Convolve(beam, MatrixView(kernels[s], R, C, -1, -1)); });
  for (auto& t : threads) t.join();
  for (size_t s = 0; s < kernels.size(); ++s) {
    MatrixView want = single.Convolve(beam, MatrixView(kernels[s], R, C, -1, -1));
    ASSERT_TRUE(got[s].IsValid());
    ASSERT_EQ(got[s].image->rows * got[s].image->cols, want.image->rows * want.image->cols);
    for (uint64_t i = 0; i < want.image->rows * want.image->cols; ++i)
      ASSERT_EQ(got[s].image->data[i], want.image->data[i]);
  }
}

TEST(MatrixView, UpdatesWrapAroundTheCanvasAndUseTheScale) {
  AMatrix<float> m(2, 3);
  for (unsigned i = 0; i < 2; ++i)
    for (unsigned j = 0; j < 3; ++j) m(i, j) = (float)(1 + i * 3 + j);
  MatrixView v = MatrixView(m, 4, 5, -1, -1).Scaled(2).Shifted(0, 4);  // element (0,0) at (-1, 3)
  AMatrix<float> t(4, 5);
  t.Zero();
  ASSERT_EQ(v.AddTo(t), 1);
  EXPECT_EQ(t(3, 3), 2.0f);   // (0,0) -> row -1 = 3, col 3
  EXPECT_EQ(t(3, 4), 4.0f);   // (0,1)
  EXPECT_EQ(t(3, 0), 6.0f);   // (0,2) wraps to column 0
  EXPECT_EQ(t(0, 0), 12.0f);  // (1,2)
  // The factor and the view's scale multiply: 0.5 * 2 = 1, so the plain values come off, 2 - 1 = 1
  // at (3,3) and 12 - 6 = 6 at (0,0).
  ASSERT_EQ(v.SubtractFrom(t, 0.5), 1);
  EXPECT_EQ(t(3, 3), 1.0f);
  EXPECT_EQ(t(0, 0), 6.0f);
  double total = 0;
  for (uint64_t i = 0; i < t.size(); ++i) total += t.lpMatrix()[i];
  EXPECT_DOUBLE_EQ(total, 21.0);
  EXPECT_FLOAT_EQ(v.Sum(), 42.0f);  // with the scale
  EXPECT_FLOAT_EQ(v.Max(), 6.0f);   // without it
  AMatrix<float> wrong(4, 4);
  EXPECT_EQ(v.AddTo(wrong), 0);
  EXPECT_EQ(MatrixView().AddTo(t), 0);
  EXPECT_STREQ(MatrixView(m, 4, 5, 0, 0).ToText().GetString(), "2 3\n1 2 3 \n4 5 6 \n");
  // An image larger than its canvas folds onto it and writes nothing outside.
  AMatrix<float> big(3, 3);
  for (unsigned i = 0; i < 9; ++i) big.lpMatrix()[i] = (float)(i + 1);
  AMatrix<float> small(2, 2);
  small.Zero();
  ASSERT_EQ(MatrixView(big, 2, 2, 0, 0).AddTo(small), 1);
  // On a 2 x 2 canvas rows 0 and 2 meet, as do columns 0 and 2, so the four corners 1, 3, 7 and 9
  // add up to 20 in (0,0).
  EXPECT_EQ(small(0, 0), 1.0f + 3 + 7 + 9);
  EXPECT_EQ(small(1, 1), 5.0f);
  EXPECT_EQ(small(0, 1), 2.0f + 8);
}

// A window whose column count is not a multiple of 8, with bits set past its last column.
ABitMatrix oddWindow(int R, int C) {
  // Starts full, then clears the cells where (7r + 3c) % 5 is 0, such as (0,0), (0,5) and (1,1).
  ABitMatrix w(R, C);
  w = 1;
  for (int r = 0; r < R; ++r)
    for (int c = 0; c < C; ++c)
      if ((r * 7 + c * 3) % 5 == 0) w(r, c, 0);
  return w;
}

TEST(ArgmaxMatrix, SearchesStayInsideTheWindow) {
  const int R = 5, C = 13;
  ABitMatrix bits = oddWindow(R, C);
  ABitMatrixWrapper w(bits);
  for (int r = 0; r < R; ++r)
    for (int c = 0; c < C; ++c) ASSERT_EQ(w(r, c), bits(r, c));
  // With 13 columns the second byte holds columns 8 to 12 in its low five bits; the upper three
  // are padding and must not count as cells.
  EXPECT_EQ(w.Row(0)[1] >> 5, 0);  // padding cleared
  AMatrix<float> m(R, C);
  m.Zero();
  m(0, 0) = 9;    // outside: (0*7+0*3)%5 == 0
  m(1, 2) = -5;   // inside
  m(1, 12) = 4.5f;  // inside, last column
  m(3, 4) = 4.5f;   // a later equal value
  ArgmaxMatrixTemplate<float> a(m, R, C, 0, 0);
  // Ranked by magnitude but returned with its sign. The 9 at (0,0) is larger and must be passed
  // over, being outside the window.
  CanvasPeak p = a.ArgmaxAbsIn(w);
  EXPECT_TRUE(p.found);
  EXPECT_EQ(p.row, 1u);
  EXPECT_EQ(p.col, 2u);
  EXPECT_EQ(p.value, -5.0f);
  // The signed search meets 4.5 twice, at (1,12) and (3,4); the first in row order wins.
  p = a.ArgmaxIn(w);
  EXPECT_EQ(p.row, 1u);
  EXPECT_EQ(p.col, 12u);
  p = a.Search(w, 0);
  EXPECT_EQ(p.col, 2u);
  p = a.Search(w, 1);
  EXPECT_EQ(p.col, 12u);
  uint64_t r, c;
  a.Argmax(r, c);
  EXPECT_EQ(r, 0u);
  EXPECT_EQ(c, 0u);
  // Nothing may be found in a map of zeros, under an empty window or under one of another width.
  ArgmaxMatrixTemplate<float> zero(R, C);
  EXPECT_FALSE(zero.ArgmaxAbsIn(w).found);
  ABitMatrix none(R, C);
  EXPECT_FALSE(a.ArgmaxAbsIn(ABitMatrixWrapper(none)).found);
  EXPECT_FALSE(a.ArgmaxAbsIn(ABitMatrixWrapper(ABitMatrix(R, C + 1))).found);
}

TEST(ArgmaxMatrix, PlacesAMatrixWithAWrappingOffset) {
  AMatrix<float> m(2, 2);
  m(0, 0) = 1;
  m(0, 1) = 2;
  m(1, 0) = 3;
  m(1, 1) = 4;
  ArgmaxMatrixTemplate<float> a(m, 3, 3, -1, 2);
  // Element (0,0) goes to row -1, which is 2, and column 2; element (0,1) to column 3, which is 0.
  // Cells the matrix does not reach hold 0.
  EXPECT_EQ(a(2, 2), 1.0f);
  EXPECT_EQ(a(2, 0), 2.0f);
  EXPECT_EQ(a(0, 2), 3.0f);
  EXPECT_EQ(a(0, 0), 4.0f);
  EXPECT_EQ(a(1, 1), 0.0f);
}

// The one-pass subtraction and search against the two plain steps, over images that cover the
// canvas partly or wholly, offsets that wrap, and both search rules.
TEST(ArgmaxMatrix, OnePassSubtractionAndSearchEqualsThePlainSteps) {
  const int R = 17, C = 21;
  ABitMatrix bits = oddWindow(R, C);
  ABitMatrixWrapper w(bits);
  std::mt19937 g(42);
  for (int trial = 0; trial < 60; ++trial) {
    unsigned ir = 1 + g() % R, ic = 1 + g() % C;
    AMatrix<float> img = randomMatrix(ir, ic, 100 + trial);
    // Shifts of -25 to 24 exceed the 17 x 21 canvas, so images can wrap in both directions.
    MatrixView v = MatrixView(img, R, C, -(int)(ir / 2), -(int)(ic / 2)).Shifted((int)(g() % 50) - 25, (int)(g() % 50) - 25);
    double f = 0.3 + 0.01 * trial;
    int pos = trial % 2;
    AMatrix<float> base = randomMatrix(R, C, 200 + trial);
    ArgmaxMatrixTemplate<float> fast(base, R, C, 0, 0), plain(base, R, C, 0, 0);
    CanvasPeak pf = fast.SubtractAndSearch(v, f, w, pos);
    ASSERT_EQ(plain.Subtract(v, f), 1);
    // Equality is exact because a rounding difference on one element could move the peak.
    for (int i = 0; i < R * C; ++i) ASSERT_EQ(fast.data()[i], plain.data()[i]) << trial;
    CanvasPeak pp = pos ? plain.ArgmaxIn(w) : plain.ArgmaxAbsIn(w);
    ASSERT_TRUE(pf.found);
    EXPECT_EQ(pf.row, pp.row) << trial;
    EXPECT_EQ(pf.col, pp.col) << trial;
    EXPECT_EQ(pf.value, pp.value) << trial;
    CanvasPeak ps = plain.Search(w, pos);
    EXPECT_EQ(ps.row, pp.row);
    EXPECT_EQ(ps.col, pp.col);
  }
}

}  // namespace

}  // namespace fft_convolution_test
