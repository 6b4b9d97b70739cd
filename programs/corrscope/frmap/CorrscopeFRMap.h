// The delay and fringe-rate search of one baseline: grids the visibilities over (frequency, time)
// cells, transforms either axis or both, finds the peak and its SNR and writes the EXM maps.
#pragma once
#include <atomic>
#include <complex>
#include <cstdio>
#include <vector>

#include <foundation/ABitArray.h>
#include <foundation/AFile.h>
#include <foundation/AMatrix.h>
#include <zid/TMnMx.h>
#include <platcore/CString.h>

class AUVXFile;
class AUVXFqTbl;
class AMapHeader;

namespace corrscope {

enum { kXFrequency = 0, kXDelay = 1 };
enum { kYTime = 0, kYFringeRate = 1 };
enum { kVisRe = 0, kVisIm = 1, kVisAmpl = 2, kVisPhase = 3, kVisLogAmpl = 4 };
enum { kGridIntegral = 0, kGridMean = 1 };
enum { kGridVector = 0, kGridScalar = 1 };

struct FRMapParams {
  int nx = 0, ny = 0;
  int xType = kXFrequency, yType = kYTime;
  int visAs = kVisAmpl, gridAs = kGridMean, mapType = 0, gridType = kGridVector;
  double start = -1, stop = -1, step = -1;
  int stepMode = 0;        // 1: the stop is start + ny x step
  int xOver = 2, yOver = 2;
  int autoCorr = 0;        // both boxes on: autocorrelation sums of the two antennas
};

struct FRMapInput {
  AUVXFile* file = nullptr;
  int source = 1, fqId = 1, stokesIndex = 0, stokesCode = 0;
  const AUVXFqTbl* fq = nullptr;
  const ABitArray* IFs = nullptr;
  int ant1 = 0, ant2 = 0;
  CString sourceName;
  CString unit;            // the file's BUNIT
};

struct FRMapResult {
  CString error;           // the message of a refused or failed run
  int nx2 = 0, ny2 = 0;    // grid sizes after oversampling
  double lowest = 0, highest = 0, width = 0;
  int channels = 0;
  int gridded = 0;         // values added into the grid
  TMinMax range;           // axes and the finite values of the real map
  int peakRow = -1, peakCol = -1;
  double peak = 0, mean = 0, sd = 0, snr = 0;
  double peakX = 0, peakY = 0;
  double acSum[2] = {0, 0};
  int acCount[2] = {0, 0};
  double start = 0, stop = 0;
};

// Moves element k to (k + n/2) mod n along a strided line.
void centre(std::complex<float>* line, int n, int stride);

class FRMapWork {
public:
  FRMapParams p;
  FRMapInput in;
  std::atomic<bool>* cancel = nullptr;
  // Called before each record with its number (may be empty).
  void (*progress)(void* ctx, int record) = nullptr;
  void* progressCtx = nullptr;

  // 0 success, 1 refused or failed (error set), 2 stopped.
  int Grid(FRMapResult& r);
  // The map header of the run.
  void FillHeader(AMapHeader& h, const FRMapResult& r) const;
  // Writes the real map to `mapPath` and the complex grid to `complexPath`, each through a
  // scratch file that replaces the target only when complete.
  int Write(const CString& mapPath, const CString& complexPath, FRMapResult& r);

  AMatrix<std::complex<float>> grid;
  AMatrix<float> count;
  AMatrix<float> map;
};

// The head of the text table and one of its lines.
CString FRTableHead(const CString& observer, const CString& path, const CString& source, const CString& ant1,
                    const CString& ant2, const CString& baseline, int channels, double integration, double jd,
                    const CString& freqs, const CString& stokes, int xType, int yType);
CString FRTableLine(const FRMapResult& r);

// A fresh map path in the user's temporary folder, created exclusively (empty on failure).
CString NewScratchMapPath();
// The folder of the scratch maps, ending in "/".
CString ScratchFolder();

}  // namespace corrscope

class AUVXSkanList;

namespace corrscope {

struct ScanSpan {
  double start, stop;  // seconds of the file's time axis
  CString text;        // "start - stop"
};

// The scans of an "SL" list in seconds of the file's time axis: t = (MJD0 + day - MJD_obs) x 86400 with
// MJD_obs = jd - 2400000.5. A list of exactly one scan is dropped; the whole interval comes first.
std::vector<ScanSpan> ScanSpans(const AUVXSkanList& list, double jd, double intervalStart, double intervalStop);

}  // namespace corrscope

namespace corrscope {

// The text table of the runs: written to a scratch file beside the chosen path, which becomes the
// table when the table is closed. A failed write is reported once and turns every later write down.
class FRTextTable {
public:
  FRTextTable() = default;
  FRTextTable(const FRTextTable&) = delete;
  FRTextTable& operator=(const FRTextTable&) = delete;
  ~FRTextTable() { Close(); }

  // 0 with `error` set when the scratch file cannot be made or the head not written.
  int Open(const CString& path, const CString& head);
  int Append(const CString& line);
  // Puts the table in place; 0 when it could not be.
  int Close();
  int IsOpen() const { return open_; }
  CString error;

private:
  int Fail();
  AFile file_;
  CString path_, scratch_;
  int open_ = 0, failed_ = 0;
};

}  // namespace corrscope
