// Maximum-entropy imaging of a project: the SEFD table, the data reduction to one channel-averaged point per
// record and IF, the Gaussian default image, the minimiser of chi-square plus relative entropy and the two
// result maps.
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

// One point per record and IF: visibility, u and v in wavelengths, noise.
struct AMMEPoints {
  std::vector<std::complex<float>> V;
  std::vector<float> u, v, sigma;
  double freqSum = 0;  // of the points' mean channel frequencies
  int count() const { return (int)V.size(); }
  double meanFreq() const { return V.empty() ? 0 : freqSum / (double)V.size(); }
};

// The points of the parameters' source and marked baselines in setup fqId, u and v scaled by that setup's
// frequencies. With a SEFD table, sigma = sqrt(SEFD1 SEFD2 / (B tau)) / 0.88 on baselines of matched antennas,
// tau from the table or, when it has none, the records' smallest time step; else 1. 0 when stopped.
int ReadMMEPoints(AUVXFile& file, const AIMMPar& par, int fqId, ASEFDTable* sefd, AMMEReport& report,
                  AMMEPoints& out);

// The default image: a Gaussian over the field, FWHM half the other axis's extent, scaled to the flux when it is
// positive. Rows and columns of the map, ranges in arc seconds.
AMatrix<float> MakeGaussPrior(const TMinMax& range, int rows, int columns, double flux);

// An EXM map of the values (row order) with the ranges (value range from the pixels) and the result header, the
// frequency given. Written through a scratch file beside it; 0 and the message when it cannot be made.
int WriteResultMap(const CString& name, const float* values, int count, const TMinMax& range, int columns,
                   double freq, AMMEReport* report);

class Entromap_NU {
public:
  Entromap_NU() = default;
  virtual ~Entromap_NU();
  Entromap_NU(const Entromap_NU&) = delete;
  Entromap_NU& operator=(const Entromap_NU&) = delete;

  // Takes the default image and the points (kept by the caller) and allocates; 0 when the storage is not there.
  int SetData(const AMatrix<float>& prior, const TMinMax& range, const std::complex<float>* V, const float* u,
              const float* v, const float* sigma, int M);
  // The response matrix A.
  void Init();
  // Minimises and writes "MME_NU_I.exm" (the default image) and "MME_NU_RES.exm" (the result) into the work
  // folder. 1 done; 0 failed or stopped (no result file then).
  int Run();
  // f and its gradient at x = ln I, in one pass over A.
  double Evaluate(const double* x, double* grad);
  // The minimiser ends at its next evaluation; called from any thread.
  void RequestStop() { stop_ = 1; }

  double alpha1 = 50;
  double alpha2 = 1;
  CString workFolder;
  AMMEReport* report = nullptr;
  double freq = 0;  // header frequency of the result maps

  int M() const { return M_; }
  int N() const { return rows_ * cols_; }
  const AMatrix<float>& Image() const { return I_; }
  const AMatrix<float>& Prior() const { return m_; }
  const std::complex<float>* Response() const { return A_.get(); }
  int Evaluations() const { return evals_; }
  int Stopped() const { return stop_ != 0; }

private:
  const std::complex<float>* V_ = nullptr;
  const float *u_ = nullptr, *v_ = nullptr, *sigma_ = nullptr;
  int M_ = 0;
  int rows_ = 0, cols_ = 0;
  TMinMax range_;
  double delta_ = 0;
  AMatrix<float> m_, I_, scratch_;
  std::unique_ptr<std::complex<float>[]> A_;
  std::vector<std::complex<double>> residuals_;
  std::vector<float> gradSum_;  // one share of the gradient's sum per block of points
  int evals_ = 0;
  volatile int stop_ = 0;
  void* state_ = nullptr;  // the minimiser while it runs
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
