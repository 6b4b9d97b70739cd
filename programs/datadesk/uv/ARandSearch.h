// Derivative-free fitting by random search over a small parameter matrix, and its use for the sum of two
// Gaussians centred at 0 that the UV-radius editor fits to binned amplitudes.
#pragma once
#include <cmath>
#include <vector>

#include "foundation/AMatrix.h"
#include "foundation/ARandom15.h"

// Rows are parameter kinds, columns model components. Each column in turn is perturbed at random within its
// step box; the best of a batch of trials is kept when it lowers the summed residual, and the step box shrinks
// when a whole pass stops improving. The search draws from a generator of its own, seeded with a fixed value
// by SetParameters, so that a search over the same data gives the same parameters.
template <class T>
class ARandSearch {
public:
  static constexpr unsigned int kSeed = 1;

  ARandSearch(int rows = 2, int columns = 2, int groups = 1)
      : Tm(rows, columns), P(rows, columns), S(rows, columns), B(rows, columns), bestGroup(columns, 0), rows(rows),
        columns(columns), groups(groups) {}
  virtual ~ARandSearch() = default;
  ARandSearch(const ARandSearch&) = delete;
  ARandSearch& operator=(const ARandSearch&) = delete;

  virtual T GetX(int& i) = 0;
  virtual T GetX2(int&) { return T(0); }
  virtual T GetY(int&) { return T(0); }
  virtual T Model(T& x, T& x2, int& column, int& group) = 0;
  virtual T Residual(T& y, T& f) = 0;
  virtual void Report(int, int, T, T, int) {}

  // P0 and S0 are rows x columns; relImprove: a pass that improves the mean residual by at most this fraction
  // shrinks the steps by shrink; the search ends when the steps have shrunk to minStep or the mean residual
  // fell below relError of the first.
  void SetParameters(const AMatrix<T>& P0, const AMatrix<T>& S0, T relImprove, T relError, T shrinkFactor,
                     T minStep) {
    relImprovement = relImprove;
    relErrorTarget = relError;
    shrink = shrinkFactor;
    minStepFactor = minStep;
    generator.Seed(kSeed);
    for (int k = 0; k < 10000; ++k) generator.Next();
    P = P0;
    S = S0;
  }

  // The result is P.
  void Search(int& points, int& repeats, int& trials, T& initialError) {
    T best = points * initialError;
    T mean = T(1e38), previous = T(1e38), first = T(1e37), scale = T(1);
    Tm.Zero();
    if (relErrorTarget > 10) return;
    for (int pass = 1;; ++pass) {
      for (int c = 0; c < columns; ++c) {
        for (int rep = 0; rep < repeats; ++rep) {
          T winner = T(1e38);
          int winnerGroup = 0;
          std::vector<T> groupBest((size_t)groups, T(1e38));
          for (int g = 0; g < groups; ++g) {
            for (int k = 0; k < trials; ++k) {
              if (stopFlag && *stopFlag) return;
              for (int r = 0; r < rows; ++r) Tm(r, c) = T(2) * (T(generator.Unit()) - T(0.5)) * S(r, c);
              T error = 0;
              for (int i = 0; i < points; ++i) {
                T x = GetX(i), x2 = GetX2(i), y = GetY(i);
                T f = Model(x, x2, c, g);
                error += Residual(y, f);
              }
              if (error < groupBest[(size_t)g]) {
                groupBest[(size_t)g] = error;
                for (int r = 0; r < rows; ++r) B(r, c) = Tm(r, c);
              }
            }
            if (groupBest[(size_t)g] < winner) {
              winner = groupBest[(size_t)g];
              winnerGroup = g;
            }
          }
          if (winner < best) {
            for (int r = 0; r < rows; ++r) P(r, c) += B(r, c);
            best = winner;
            bestGroup[(size_t)c] = winnerGroup;
          }
          mean = best / points;
        }
        for (int r = 0; r < rows; ++r) Tm(r, c) = 0;
        if (pass == 1 && c == 0) first = mean;
        Report(pass, c, mean / first, mean, bestGroup[(size_t)c]);
      }
      if (1 - mean / previous <= relImprovement) {
        for (int r = 0; r < rows; ++r)
          for (int c = 0; c < columns; ++c) S(r, c) *= shrink;
        scale *= shrink;
      }
      previous = mean;
      if (scale <= minStepFactor || mean / first < relErrorTarget) return;
    }
  }

  void SetStopFlag(int* flag) { stopFlag = flag; }

  AMatrix<T> Tm, P, S, B;  // trial offsets, parameters, step scales, best trial
  std::vector<int> bestGroup;
  int rows, columns, groups;
  T relImprovement = 0, relErrorTarget = 0, shrink = 0.5, minStepFactor = 0;
  int* stopFlag = nullptr;

protected:
  ARandom15 generator;
};

// The fit of a sum of two Gaussians centred at 0 to n points (x, y): row 0 of P holds the amplitudes, row 1
// the widths; either is used through its magnitude.
class ARSearch : public ARandSearch<double> {
public:
  // x and y stay the caller's.
  ARSearch(double* x, double* y, int n);

  double GetX(int& i) override { return x[i]; }
  double GetX2(int&) override { return 0.0; }
  double GetY(int& i) override { return y[i]; }
  double Model(double& x, double& x2, int& column, int& group) override;
  double Residual(double& y, double& f) override { return std::fabs(y - f); }

  double* x;
  double* y;
  int n;
};

// The fitted model and its slope at x, on the final parameters.
double GaussModel(ARSearch* fit, double x);
double GaussModelSlope(ARSearch* fit, double x);
// The search over the fit's points: 5 repeats of 10 trials from an error of 1e38 per point.
void RunGaussFit(ARSearch* fit);
