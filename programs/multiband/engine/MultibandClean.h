// The CLEAN of spectral terms: N residual maps R_t (the dirty maps to begin with), 2N - 1 beams B_t and N
// model maps S_t. Each iteration takes the pixel where a joint component of all terms removes the most
// residual power, adds it to the models and subtracts its response through the beams from every residual.
#pragma once
#include <functional>
#include <vector>

#include <platcore/CString.h>

#include "foundation/AMatrix.h"

struct MultibandCleanSettings {
  double gain = 0.1;      // loop gain g
  int iterations = 2000;  // I
  int nonNegative = 0;    // keep S_0 non-negative
  int variableGain = 0;   // let the loop gain rise with the iteration
};

// The loop gain of iteration it: g, or with a variable gain atan(it - 7000) (1 - g) / pi + (1 + g) / 2, at
// most 1.
double MultibandLoopGain(const MultibandCleanSettings& settings, int it);

class MultibandClean {
public:
  static constexpr int kMaxTerms = 20;  // spectral terms at most

public:
  // The term matrix A[i][j] = B_{i+j} at the beams' centre and M = A^-1 by Cholesky decomposition; 0 with
  // Error() when A is singular or not positive-definite, or the beams do not fit one another.
  int SetBeams(const std::vector<AMatrix<float>>& beams);

  // Up to settings.iterations iterations over the residuals and the models (made here with the size of
  // R_0 and zeroed). 1 after the last iteration, or earlier when no pixel reaches E >= 0; 0 when the stop
  // flag was found raised at the start of an iteration. progress gets every iteration and the total flux.
  int Run(std::vector<AMatrix<float>>& residuals, std::vector<AMatrix<float>>& models,
          const MultibandCleanSettings& settings, int* stop, const std::function<void(int, double)>& progress = {});

  int Terms() const { return terms_; }
  double M(int k, int l) const { return M_[(size_t)k * terms_ + l]; }
  double R(int k) const { return M(0, k) / M(0, 0); }
  double Q() const { return 1 / M(0, 0); }
  double TotalFlux() const { return flux_; }
  int Done() const { return done_; }
  // The pixel of the last step, and whether non-negativity clamped it.
  int PeakRow() const { return peakRow_; }
  int PeakColumn() const { return peakCol_; }
  int Clamped() const { return clamped_; }
  const CString& Error() const { return error_; }

private:
  template <int FixedN, bool NonNeg>
  int Iterate(std::vector<AMatrix<float>>& residuals, std::vector<AMatrix<float>>& models,
              const MultibandCleanSettings& settings, int* stop, const std::function<void(int, double)>& progress);
  void Subtract(std::vector<AMatrix<float>>& residuals, int py, int px, const double* delta);

  const std::vector<AMatrix<float>>* beams_ = nullptr;
  int terms_ = 0;
  std::vector<double> M_;
  double flux_ = 0;
  int done_ = 0;
  int peakRow_ = -1, peakCol_ = -1, clamped_ = 0;
  CString error_;
};

// The models convolved with the restoring beam (odd sizes, centred): every non-zero model pixel adds its
// value times the beam around itself, as far as the map reaches.
void MultibandRestore(const AMatrix<float>& model, const AMatrix<float>& beam, AMatrix<float>& restored);
