// The FFT fringe search of one solution interval: per baseline a delay-rate map for every cross-hand
// combination and IF, its peak, the signal-to-noise ratio and the delay as a phase slope.
#pragma once
#include <atomic>
#include <complex>

#include <foundation/AArray.h>
#include <foundation/AMatrix.h>
#include <platcore/CString.h>
#include <platsig/dft.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFqTbl.h>

#include "DelayfitCorrectArray.h"
#include "DelayfitPosArray.h"

class DelayfitVisFile;

using DelayfitCell = std::complex<float>;
using DelayfitMap = AMatrix<DelayfitCell>;

// B x A maps of R rows (time) by F columns (frequency); lives for one interval's search.
class DelayfitMatrixSet {
public:
  DelayfitMatrixSet() = default;
  DelayfitMatrixSet(const DelayfitMatrixSet&) = delete;
  DelayfitMatrixSet& operator=(const DelayfitMatrixSet&) = delete;
  ~DelayfitMatrixSet() { Free(); }

  // 0 (and nothing held) when any map cannot be had or the set would not fit in memory.
  int Allocate(int B, int A, int R, int F);
  void Free();
  bool IsEmpty() const { return m_Set.size() == 0; }
  DelayfitMap& operator()(int mix, int IF) { return *m_Set(mix, IF); }
  void Zero();

private:
  AMatrix<DelayfitMap*> m_Set;
};

struct DelayfitSearchSetup {
  int timeSize = 128;
  int timeOversampling = 4;
  int freqOversampling = 4;
  bool baselineOnly = false;
  bool ifAxis = false;  // one channel and several IFs: the IFs are the frequency axis
  const std::atomic<int>* stop = nullptr;
};

// What a search met that the caller reports once: the first message and how often it came.
struct DelayfitSearchLog {
  CString error;            // the failure of the search
  int skippedBaselines = 0; // baselines whose other antenna is not in "AN"
  int outsideColumns = 0;   // IF values outside the frequency range
  CString firstOutside;
};

// The smallest power of two not below n (n >= 1).
int DelayfitPow2(int n);
// F for N channels (or IFs on the IF axis).
int DelayfitFreqSize(int N, int freqOversampling);

// 0 when the maps cannot be allocated ("Not enought memory...") or a record cannot be read; else 1.
int SearchInterval(const DelayfitSearchSetup& setup, DelayfitSearchLog& log, DelayfitMatrixSet& maps,
                   DelayfitVisFile& file, DelayfitPosArray& positions, int source, int setupNumber, int setupRow,
                   int reference, DelayfitCorrectArray& store, const AUVXAntenns& antennas,
                   const AArray<AStokesMix>& mixes, const AUVXFqTbl& freqs);

// 1 done, 0 stopped, -1 a record of the file could not be read.
int SearchBaseline(const DelayfitSearchSetup& setup, DelayfitSearchLog& log, DelayfitMatrixSet& maps,
                   DelayfitVisFile& file, const DelayfitPosItem& item, const AUVXFqTbl& freqs, int setupRow,
                   double start, double end, double f0, double fEnd, DelayfitCorrectItemArray& target, int t,
                   const AArray<AStokesMix>& mixes);

// One map: transforms (rows with +, columns with - exponent, unscaled), quadrant swap, peak and noise;
// column holds 2 R cells.
// delay is c = (o - F/2) / (F step), 0 without samples or a finite 1 / (F step); ratio 1e38 without samples.
void TransformCell(DelayfitMap& map, int count, int timeOversampling, int freqOversampling, double step,
                   const plat::sig::Dft1D<float>& rows, const plat::sig::Dft1D<float>& columns,
                   DelayfitCell* column, double& delay, double& ratio);
