// The gap-filling engine: one irregularly sampled complex series is put on a regular grid of N cells and its
// empty cells are estimated from the series' own correlation. Each outer pass smooths the series with a box,
// takes the autocorrelation of the residual, turns it into a power spectrum and fills the empty cells by an
// iterative spectral prediction of the residual; the next box width follows from the dominant frequency.
#pragma once
#include <complex>
#include <ostream>
#include <utility>

#include <foundation/AArray.h>

class AMLDarn4 {
public:
  using complex = std::complex<double>;

  AMLDarn4();
  virtual ~AMLDarn4() = default;

  // Fills the grid of N cells over GetRange(): 1 when done (a series without samples leaves the estimate
  // zero), 0 for a series the engine cannot fill (N below 2, or a pass in which no cell reached its
  // threshold); Q is accepted and not used.
  int Run(int N, int Iters, int Q, double eps);

  // D := G(P x F(D)) for mode != 0, D := G(|F(D)|^2) for mode 0 (F forward, G backward, both unscaled).
  virtual void Convolve(const double* P, complex* D, int n, int mode);
  // V[k] := (P * V)[k] / (P * w)[k] for the first cells of V where the weights reach threshold; cells below
  // it are interpolated, trailing ones held (mode != 0) or decayed in their imaginary part (mode 0). 0 when
  // no cell reached the threshold (V is then untouched).
  virtual int NormalizedSmooth(const double* P, const double* w, complex* V, int n, int cells, int* mode,
                               double threshold);
  // The real spectrum of n values from the first lags of L (Hermitian-extended); mirror makes it symmetric.
  virtual void SpectrumFromLags(const complex* L, double* out, int n, int lags, int mirror);

  // The series: sample i's two parts, its time in seconds, the sample count and the grid's (start, end).
  virtual const float* GetValue(int i);
  virtual double GetTime(int i);
  virtual int GetCount();
  virtual std::pair<double, double> GetRange();

  AArray<complex> estimate;  // N cells after Run
  AArray<complex> smoothed;  // the smoothed series of the last pass
  double Amin = 2.0;
  double L0 = 2.0;               // outer passes
  std::ostream* log = nullptr;   // may be null

  // Figures of the last Run.
  int M = 0;       // transform length
  int NN = 0;      // samples on the grid
  int N1 = 0;      // occupied cells
  int kStar = 0;   // the dominant-frequency index of the last pass
  int F = 0;       // the box half-width the last pass left
  int passes = 0;       // outer passes run
  int predictions = 0;  // prediction steps over all passes (two transforms of M each)
};

// The smallest power of two not below n (1 for n below 2).
int DarnLength(int n);
