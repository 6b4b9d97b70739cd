// Antenna-based self-calibration on the Newton solver: for every antenna of a solution interval a complex gain
// that is a polynomial of low order in the normalised time t and frequency f (terms 1, t, f, t^2, t f, f^2),
// such that the products g_k conj(g_l) reproduce the data ratios X_kl, weighted by W_kl:
// F = sum over time points n, frequency points m and antenna pairs k < l of W_kl |g_k conj(g_l) - X_kl|^2.
// A subclass supplies the ratios and models of the interval's cells.
#pragma once
#include <complex>
#include <vector>

#include <foundation/AArray.h>
#include <platcore/CString.h>

#include "selfcal/ANewton.h"

class GenSelfCal : public ANewton {
public:
  GenSelfCal();

  double tStart = 0, tEnd = 0;  // the span the times are normalised to
  double fStart = 0, fEnd = 0;  // the span the frequencies are normalised to
  int nAnt = 0, nTimes = 0, nFreqs = 0;
  AArray<double> params;       // 2 P unknowns: the P real parts, then the P imaginary parts
  AArray<int> termOn;          // six flags
  int P = 0;                   // nAnt x the enabled terms
  AArray<int> termOffset;      // of each term's block in the real half
  int quadratic = 0;           // non-zero allows the second-order terms
  AArray<double> times;        // nTimes, normalised by Init
  AArray<double> freqs;        // nFreqs, normalised by Init
  int nTerms = 6;

  // Normalises times and frequencies, switches off the terms the data cannot carry, lays out the unknowns and
  // starts every gain at 1 + 0i.
  void Init() override;
  double Func() override { return CalcFunc(); }
  AMatrix<double>* Gradient() override;
  AMatrix<double>* Hessian() override;
  // The minimiser of the misfit along the step: a quartic in the step's length.
  double StepLength(AMatrix<double>& step, AMatrix<double>* gradient, AMatrix<double>* hessian) override;
  void AddStep(AMatrix<double>& step) override;
  // A phase common to all gains does not change the misfit: the unknowns turned by it.
  AMatrix<double>* GaugeDirection() override;
  // Turns every coefficient so that the gain of antenna 0 at the first time and frequency point is real and not
  // negative.
  void Finish() override;

  // The data of the cell of antennas k < l at time point n and frequency point m.
  virtual std::complex<double> GetRatio(int /*k*/, int /*l*/, int /*n*/, int /*m*/) { return {1.0, 0.0}; }
  virtual double GetWeight(int k, int l, int n, int m) {
    return GetWeightFactor(k, l, n, m) * std::norm(GetModel(k, l, n, m));
  }
  virtual std::complex<double> GetModel(int /*k*/, int /*l*/, int /*n*/, int /*m*/) { return {1.0, 0.0}; }
  virtual double GetWeightFactor(int /*k*/, int /*l*/, int /*n*/, int /*m*/) { return 1.0; }
  // The misfit at the current unknowns, summed over the time points in parallel.
  virtual double CalcFunc();

  // The mean gain of every antenna over all time and frequency points; without points each is NaN and
  // "GetMeanG n = 0, " with the counts goes to NoteNoPoints. nAnt.
  int GetMeanG(AArray<std::complex<float>>& out);
  // Shows the text once per solver; a caller that runs many solvers shows it once per run instead.
  virtual void NoteNoPoints(const CString& text);
  // The coefficient of one term for every antenna, in normalised units: nAnt, or 0 and an empty array when the
  // term is not enabled.
  int GetG0(AArray<std::complex<float>>& out) { return GetTerm(0, out); }
  int GetGt(AArray<std::complex<float>>& out) { return GetTerm(1, out); }
  int GetGf(AArray<std::complex<float>>& out) { return GetTerm(2, out); }
  int GetGtt(AArray<std::complex<float>>& out) { return GetTerm(3, out); }
  int GetGtf(AArray<std::complex<float>>& out) { return GetTerm(4, out); }
  int GetGff(AArray<std::complex<float>>& out) { return GetTerm(5, out); }

  // The gain of antenna k at time point n and frequency point m from the current unknowns.
  std::complex<double> Gain(int k, int n, int m) const;
  // The basis functions of the enabled terms at a point, in term order.
  void Basis(int n, int m, double* b) const;
  // Whether term j is enabled.
  bool TermOn(int j) const { return j >= 0 && j < nTerms && termOn(j) != 0; }

protected:
  int GetTerm(int j, AArray<std::complex<float>>& out);
  // The weights and ratios of every cell, taken once from the virtual slots by Init.
  void TakeData();
  int Pair(int k, int l) const { return k * nAnt - k * (k + 1) / 2 + (l - k - 1); }  // k < l
  size_t Cell(int n, int m) const { return ((size_t)n * (size_t)nFreqs + (size_t)m) * (size_t)pairs_; }
  // Gains of every antenna at every point from the unknowns.
  void Gains(std::vector<std::complex<double>>& g) const;

  int pairs_ = 0;
  int enabled_ = 0;             // enabled terms
  std::vector<int> enabledTerm_;  // their numbers, in order
  std::vector<double> w_;       // per cell and pair
  std::vector<std::complex<double>> x_;
  bool meanShown_ = false;
};
