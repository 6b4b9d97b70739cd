// Maximum-entropy imaging of a project: the SEFD table, the data reduction to one channel-averaged point per
// record and IF with its noise, the Gaussian default image, the minimiser of chi-square plus relative entropy held
// to the default's flux and to chi-square at its expected value, and the two result maps.
#pragma once
#include <complex>
#include <cstdint>
#include <istream>
#include <memory>
#include <vector>

#include <foundation/AArray.h>
#include <foundation/AMatrix.h>
#include <platcore/CString.h>
#include <zid/TMnMx.h>

class AUVXFile;
class AUVXGroup;
struct AIMMPar;

#pragma pack(push, 1)
struct ASEFDItem {
  char name[8];    // at most 7 characters and the terminator
  int32_t number;  // antenna number, -1 until matched
  float sefd;      // Jy
};
#pragma pack(pop)
static_assert(sizeof(ASEFDItem) == 16, "SEFD item size");

class ASEFDTable {
public:
  ASEFDTable() : items(0, 256) {}

  // "KEY = VALUE" lines, upper-cased: "_DT" the integration time, "_BW" the bandwidth, any other key an antenna
  // with its SEFD. Lines without "=" are skipped. The number of antenna items; -1 at the first line whose value is
  // not a finite number (an SEFD also within float range), with error naming that line.
  int Load(std::istream& in);
  // Numbers the items after the file's "AN" table (first item of each name); a missing or zero integration time
  // comes from the header's minimum time step when that holds a real step. The number of antennas matched.
  int MatchAntennas(AUVXFile& file);
  // The SEFDs of the record's two antennas; 0 unless both are matched.
  int GetPair(const AUVXGroup& g, double& sefd1, double& sefd2) const;

  double dt = 0;  // integration time, s
  double bw = 0;  // bandwidth (read, not used)
  AArray<ASEFDItem> items;
  CString error;  // why Load failed
};

// What the computation tells its dialog; every call comes from the worker thread.
class AMMEReport {
public:
  virtual ~AMMEReport() = default;
  virtual void ProgressText(const CString&) {}
  virtual void Progress(int) {}
  virtual void IterationText(const CString&) {}
  virtual void PointsText(const CString&) {}
  virtual void Message(const CString&) {}
  virtual bool StopRequested() { return false; }
};

// One point per record and IF: visibility, u and v in wavelengths, noise; the record's time, baseline and IF, and
// whether the noise came from the SEFD table, for the noise taken from the data.
struct AMMEPoints {
  std::vector<std::complex<float>> V;
  std::vector<float> u, v, sigma;
  std::vector<double> time;
  std::vector<int32_t> baseline, IF;
  std::vector<uint8_t> fromSEFD;
  double freqSum = 0;  // of the points' mean channel frequencies
  int count() const { return (int)V.size(); }
  double meanFreq() const { return V.empty() ? 0 : freqSum / (double)V.size(); }
};

// The points of the parameters' source and marked baselines in setup fqId, u and v scaled by that setup's
// frequencies. With a SEFD table, sigma = sqrt(SEFD1 SEFD2 / (B tau)) / 0.88 on baselines of matched antennas,
// tau from the table or, when it has none, the records' smallest time step; else 1. 0 when stopped.
int ReadMMEPoints(AUVXFile& file, const AIMMPar& par, int fqId, ASEFDTable* sefd, AMMEReport& report,
                  AMMEPoints& out);

// The noise of one part (real or imaginary) of every point, for chi-square's aim. A SEFD figure is the noise of
// the complex value and becomes sqrt(1/2) of it; every other point gets its baseline's noise from the data: the
// second difference of three points of one IF at equal time steps (within a tenth) holds no sky that changes
// linearly over them, its squared magnitude is 12 sigma^2 times an exponential deviate, and the median over the
// baseline gives sigma^2. A baseline with fewer than five differences gets the mean of the others (by points).
// The number of baselines that gave a figure; 0 when a point needs one and none did (no sigma changed then).
int SetMMENoise(AMMEPoints& points);

// The default image: a Gaussian over the field, FWHM half the other axis's extent, scaled to the flux when it is
// positive. Rows and columns of the map, ranges in arc seconds.
AMatrix<float> MakeGaussPrior(const TMinMax& range, int rows, int columns, double flux);

// An EXM map of the values (row order) with the ranges (value range from the pixels) and the result header, the
// frequency given. Written through a scratch file beside it; 0 and the message when it cannot be made.
int WriteResultMap(const CString& name, const float* values, int count, const TMinMax& range, int columns,
                   double freq, AMMEReport* report);

// The fit. chi^2 = sum |V_i - sum_j I_j A_ij|^2 / sigma_i^2 over the points, A_ij = exp(2 pi i (u_i x_j + v_i y_j))
// (each pixel a point at its centre), is a quadratic form of the image: chi^2 = X - 2 sum D I + sum I (B * I), D
// the exact dirty map and B the exact dirty beam over twice the field, both direct sums over the points made once,
// and B * I a convolution by FFT. So the response matrix is never stored (memory in the pixels only) and each
// evaluation costs two FFTs of twice the field. The image is I = F exp(x) / sum exp(x): positive and of the
// default's flux F whatever x. For the multiplier alpha1, L-BFGS minimises f = alpha1 (chi^2 / (2M) - 1) +
// alpha2 S, S = sum I ln(I / m) - I + m; alpha1 is then moved (a secant in log alpha1, log chi^2 / 2M, its rises
// bounded) until chi^2 / 2M is within max(1 %, sqrt(1 / M)) of 1, or no longer falls (an aim out of reach),
// starting from the dialog's value. A minimisation that does not lower f is not taken.
class Entromap_NU {
public:
  Entromap_NU();
  virtual ~Entromap_NU();
  Entromap_NU(const Entromap_NU&) = delete;
  Entromap_NU& operator=(const Entromap_NU&) = delete;

  // Takes the default image and the points (kept by the caller) and allocates: 1; 0 when the inputs do not fit
  // or the storage is not there; -1 when the map needs more memory than the machine has free (Error() says).
  int SetData(const AMatrix<float>& prior, const TMinMax& range, const std::complex<float>* V, const float* u,
              const float* v, const float* sigma, int M);
  // D, B and X from the points; 0 when stopped.
  int Init();
  // Minimises and writes "MME_NU_I.exm" (the default image) and "MME_NU_RES.exm" (the result) into the work
  // folder. 1 done; 0 failed or stopped (no result file then).
  int Run();
  // f and its gradient at x.
  double Evaluate(const double* x, double* grad);
  // The minimiser ends at its next evaluation; called from any thread.
  void RequestStop() { stop_ = 1; }

  double alpha1 = 50;  // the multiplier; after Run, the one of the result
  double alpha2 = 1;
  CString workFolder;
  AMMEReport* report = nullptr;
  double freq = 0;  // header frequency of the result maps

  int M() const { return M_; }
  int N() const { return rows_ * cols_; }
  const AMatrix<float>& Image() const { return I_; }
  const AMatrix<float>& Prior() const { return m_; }
  int Evaluations() const { return evals_; }
  int Stopped() const { return stop_ != 0; }
  // Of the last evaluation: chi^2 / 2M; of the run: the multipliers tried and whether chi^2 came to its aim.
  double Chi2N() const { return M_ > 0 ? chi2_ / (2.0 * M_) : 0; }
  int Multipliers() const { return multipliers_; }
  int Reached() const { return reached_; }
  const CString& Error() const { return error_; }
  // The bytes a map of rows x columns needs.
  static double MemoryNeeded(int rows, int columns);

private:
  struct Convolver;
  const std::complex<float>* V_ = nullptr;
  const float *u_ = nullptr, *v_ = nullptr, *sigma_ = nullptr;
  int M_ = 0;
  int rows_ = 0, cols_ = 0;
  TMinMax range_;
  double dx_ = 0, dy_ = 0;  // pixel sizes, radians
  double X_ = 0, B0_ = 0, F_ = 0, lnF_ = 0, chi2_ = 0;
  AMatrix<float> m_, I_;
  std::vector<double> D_, lnm_, lnI_, Id_, BI_;
  std::unique_ptr<Convolver> conv_;
  int evals_ = 0, multipliers_ = 0, reached_ = 0;
  CString error_;
  volatile int stop_ = 0;
  void* state_ = nullptr;  // the minimiser while it runs
  // The minimiser's preconditioner for the image of x.
  void Precondition(const double* x);
};

// Everything a run needs, set by the command and the dialog.
struct AMMEJob {
  CString zidPath;
  CString workFolder;  // with the trailing separator
  const AIMMPar* par = nullptr;
  int fqId = 1;
  double flux = 0, alpha1 = 50, alpha2 = 1;
  int useSEFD = 0;
  CString sefdPath;
  TMinMax range;  // of the dirty map
  int rows = 0, columns = 0;
};

// The worker: 0 done, 1 failed or stopped (the message told).
int RunMME(const AMMEJob& job, AMMEReport& report);
