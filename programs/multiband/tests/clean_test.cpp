// The CLEAN of spectral terms on small synthetic maps: the loop gain, the term matrix, non-negativity, the
// end of the loop and a stop at any moment.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

#include "engine/MultibandClean.h"
#include "imaging/AStopFlag.h"

namespace clean_test {

namespace {

// 2N - 1 beams of 2 rows x 2 columns of the map: Gaussians of width w whose centres carry c_t, and N
// residual maps of random noise plus a few points seen through them.
struct Scene {
  std::vector<AMatrix<float>> beams, residuals;

  Scene(int N, int size, unsigned seed, double w = 1.5) {
    const int B = 2 * size;
    for (int t = 0; t < 2 * N - 1; ++t) {
      // The mean of e^t over four frequencies: a Hankel matrix of moments is positive-definite.
      double c = 0;
      for (double e : {-0.3, -0.1, 0.05, 0.3}) c += std::pow(e, t) / 4;
      AMatrix<float> b((unsigned)B, (unsigned)B);
      for (int y = 0; y < B; ++y)
        for (int x = 0; x < B; ++x) {
          const double r2 = (double)(y - size) * (y - size) + (double)(x - size) * (x - size);
          b((unsigned)y, (unsigned)x) = (float)(c * std::exp(-r2 / (2 * w * w)));
        }
      beams.push_back(b);
    }
    std::mt19937 g(seed);
    std::normal_distribution<double> noise(0, 0.05);
    for (int t = 0; t < N; ++t) {
      AMatrix<float> r((unsigned)size, (unsigned)size);
      for (unsigned y = 0; y < r.rows(); ++y)
        for (unsigned x = 0; x < r.columns(); ++x) r(y, x) = (float)noise(g);
      residuals.push_back(r);
    }
  }
};

TEST(MultibandLoopGain, RisesFromTheGainToOneThroughTheMiddleAt7000) {
  MultibandCleanSettings s;
  s.gain = 0.1;
  EXPECT_EQ(MultibandLoopGain(s, 1), 0.1);
  s.variableGain = 1;
  EXPECT_NEAR(MultibandLoopGain(s, 1), 0.1, 1e-4);
  EXPECT_DOUBLE_EQ(MultibandLoopGain(s, 7000), 0.55);
  EXPECT_LE(MultibandLoopGain(s, 1000000), 1.0);
  s.gain = 1.8;
  EXPECT_EQ(MultibandLoopGain(s, 9000), 1.0) << "never above 1";
}

TEST(MultibandClean, TermMatrixIsTheInverseOfTheBeamCentres) {
  Scene scene(3, 8, 1);
  MultibandClean clean;
  ASSERT_EQ(clean.SetBeams(scene.beams), 1);
  double A[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) A[i][j] = scene.beams[(size_t)(i + j)](8 * 2 / 2, 8 * 2 / 2);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += A[i][k] * clean.M(k, j);
      EXPECT_NEAR(s, i == j, 1e-9) << i << " " << j;
    }
  EXPECT_EQ(clean.R(0), 1.0);
  EXPECT_DOUBLE_EQ(clean.Q(), 1 / clean.M(0, 0));

  // Beams whose centres make the matrix singular or indefinite cannot separate the terms.
  for (float c2 : {0.0f, -0.01f}) {
    Scene bad(2, 8, 1);
    bad.beams[2](8, 8) = c2;
    bad.beams[1](8, 8) = 0;
    EXPECT_EQ(clean.SetBeams(bad.beams), 0);
    EXPECT_EQ(clean.Error(), "Spectral terms cannot be separated: lower the order.");
  }
}

// N = 1: a point seen through the beam is found at its place with its flux.
TEST(MultibandClean, OneTermFindsAPointThroughTheBeam) {
  Scene scene(1, 16, 2);
  AMatrix<float>& R = scene.residuals[0];
  R.Zero();
  const AMatrix<float>& B = scene.beams[0];
  for (unsigned y = 0; y < 16; ++y)
    for (unsigned x = 0; x < 16; ++x) R(y, x) = 0.8f * B(y - 5 + 16, x - 9 + 16);
  MultibandClean clean;
  ASSERT_EQ(clean.SetBeams(scene.beams), 1);
  std::vector<AMatrix<float>> models;
  MultibandCleanSettings s;
  s.iterations = 100;
  ASSERT_EQ(clean.Run(scene.residuals, models, s, nullptr), 1);
  EXPECT_NEAR(models[0](5, 9), 0.8, 1e-4);
  EXPECT_NEAR(clean.TotalFlux(), 0.8, 1e-4);
  EXPECT_LT(std::fabs(R(5, 9)), 1e-4);
}

// With non-negativity S_0 never goes below 0, and a step that would take it there leaves it exactly 0.
TEST(MultibandClean, NonNegativityClampsTheZeroOrderModelAtZero) {
  Scene scene(2, 16, 3);
  MultibandClean clean;
  ASSERT_EQ(clean.SetBeams(scene.beams), 1);
  std::vector<AMatrix<float>> models;
  MultibandCleanSettings s;
  s.iterations = 400;
  s.nonNegative = 1;
  int clamped = 0, negative = 0;
  ASSERT_EQ(clean.Run(scene.residuals, models, s, nullptr,
                      [&](int, double) {
                        const AMatrix<float>& S0 = models[0];
                        for (unsigned y = 0; y < S0.rows(); ++y)
                          for (unsigned x = 0; x < S0.columns(); ++x) negative += S0(y, x) < 0;
                        if (clean.Clamped()) {
                          ++clamped;
                          EXPECT_EQ(S0((unsigned)clean.PeakRow(), (unsigned)clean.PeakColumn()), 0.0f);
                        }
                      }),
            1);
  EXPECT_EQ(negative, 0);
  EXPECT_GT(clamped, 0);

  // Without it the same data make negative components.
  Scene again(2, 16, 3);
  s.nonNegative = 0;
  ASSERT_EQ(clean.Run(again.residuals, models, s, nullptr), 1);
  int below = 0;
  for (unsigned y = 0; y < 16; ++y)
    for (unsigned x = 0; x < 16; ++x) below += models[0](y, x) < 0;
  EXPECT_GT(below, 0);
}

TEST(MultibandClean, EndsWhenNoPixelReachesAnyReduction) {
  Scene scene(2, 8, 4);
  for (auto& r : scene.residuals)
    for (unsigned y = 0; y < 8; ++y)
      for (unsigned x = 0; x < 8; ++x) r(y, x) = std::nanf("");
  MultibandClean clean;
  ASSERT_EQ(clean.SetBeams(scene.beams), 1);
  std::vector<AMatrix<float>> models;
  MultibandCleanSettings s;
  s.iterations = 50;
  EXPECT_EQ(clean.Run(scene.residuals, models, s, nullptr), 1);
  EXPECT_EQ(clean.Done(), 0);
  EXPECT_EQ(clean.TotalFlux(), 0.0);
}

// A stop raised at any moment ends the run at the start of an iteration; the model holds exactly the flux
// of the iterations done.
TEST(MultibandClean, StopsAtAnyMomentWithAConsistentModel) {
  std::mt19937 gen(16103);
  int stopped = 0;
  for (int trial = 0; trial < 10; ++trial) {
    Scene scene(2, 32, 5 + trial);
    MultibandClean clean;
    ASSERT_EQ(clean.SetBeams(scene.beams), 1);
    std::vector<AMatrix<float>> models;
    MultibandCleanSettings s;
    s.iterations = 3000;
    int stop = 0;
    const int delay = std::uniform_int_distribution<int>(0, 40000)(gen);
    std::thread raiser([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(delay));
      RaiseStop(&stop);
    });
    const int done = clean.Run(scene.residuals, models, s, &stop);
    raiser.join();
    stopped += done == 0;
    EXPECT_EQ(done == 0, clean.Done() < s.iterations);
    double sum = 0;
    for (unsigned y = 0; y < 32; ++y)
      for (unsigned x = 0; x < 32; ++x) sum += models[0](y, x);
    EXPECT_NEAR(sum, clean.TotalFlux(), 1e-4 * (1 + std::fabs(sum)));
  }
  EXPECT_GT(stopped, 0);
}

}  // namespace

}  // namespace clean_test
