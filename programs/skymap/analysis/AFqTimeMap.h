// Frequency-time maps of one baseline: the parameters, the DFT plan, the builder with its delay and fringe-rate
// transforms, the scratch map file, and the header line and value range of the map's window.
#pragma once
#include <complex>
#include <cstdint>

#include <foundation/ABitArray.h>
#include <foundation/AMatrix.h>
#include <maps/AMapAccess.h>
#include <maps/AMapGraph.h>
#include <platcore/CString.h>
#include <zid/ABaseLine.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXStokes.h>
#include <zid/TMnMx.h>

class AUVXFile;
class CProgressCtrl;
namespace plat::sig {
template <class T>
class Dft1D;
}

// A forward, unnormalised complex DFT of one length, in place: X_k = sum_n x_n exp(-2 pi i k n / N).
class ADFTPlan {
public:
  ADFTPlan() = default;
  ~ADFTPlan() { Free(); }
  ADFTPlan(const ADFTPlan&) = delete;
  ADFTPlan& operator=(const ADFTPlan&) = delete;

  // Releases what it holds and plans the length; false (empty) when the length cannot be planned.
  bool Init(int length);
  void Free();
  // Forgets the plan without releasing it.
  void Clear() {
    dft_ = nullptr;
    buffer = nullptr;
    size = 0;
  }
  // 1 done, 0 without a plan.
  int Forward(std::complex<float>* data) const;
  int Forward(const std::complex<float>* in, std::complex<float>* out) const;
  int Length() const { return size; }
  // The work buffer: room for Length() values.
  std::complex<float>* Buffer() const { return buffer; }

private:
  plat::sig::Dft1D<float>* dft_ = nullptr;
  std::complex<float>* buffer = nullptr;
  int size = 0;
};

struct AIFqTimeParam {
  int32_t baselineIndex = 0;
  int32_t stokesIndex = 0;
  int32_t freqSetupIndex = 0;
  int32_t mapSizeX = 0;  // frequency points (columns); 0 = compute
  int32_t mapSizeY = 0;  // time points (rows); 0 = compute
  int32_t axisX = 1;     // 0 Frequency, 1 Delay
  int32_t axisY = 1;     // 0 Time, 1 Fringe Rate
  int32_t mapType = 0;   // 0 Color, 1 Gray scale, 2 Vector
  int32_t visibilityAs = 2;  // 0 Real, 1 Imaginary, 2 Amplitude, 3 Phase
  int32_t useWeight = 0;
  ABaseLine baselines;
  AUVXFqTbl fqTable;
  ABitArray ifMask;  // IF-major, one bit per channel of every IF
  int32_t source = -1;
  AUVXStokes stokes;

  // Prepares the record for the source of the open file; 1.
  int Init(AUVXFile& file, int src);
  // The file's Stokes combinations into the list; their number.
  int GetStokesList(AArray<AStokesMix>& list);
  AStokesMix GetStokes();
};

// The complex map of mapSizeY rows (time or fringe rate) by mapSizeX columns (frequency or delay); ranges x =
// (lowest, highest frequency), y = (first, last time), value (0, 1). 1 done; 0 and the error text when no index
// row of the source and setup is there or the map cannot be had.
int BuildFqTimeMap(AIFqTimeParam& par, AUVXFile& file, TMinMax& range, CProgressCtrl* progress,
                   AMatrix<std::complex<float>>& map, CString* error = nullptr);

// The fringe-rate transform down the columns (axisY) and then the delay transform along the rows (axisX), each
// scaled by 1 / length with the zero bin moved to the middle (index length div 2).
void TransformFqTimeMap(AMatrix<std::complex<float>>& map, int axisX, int axisY, ADFTPlan& rowPlan,
                        ADFTPlan& columnPlan);

// The command's product: the map written as a scratch EXM file named prefix + a fresh name, the axis ranges, the
// window title. 1 done, 0 with the error text.
struct AFqTimeResult {
  CString path;
  CString title;
  TMinMax axes;  // the ranges the window's axis shows
  CString unit;
};
int MakeFqTimeMap(AIFqTimeParam& par, AUVXFile& file, int fqId, const CString& prefix, CProgressCtrl* progress,
                  AFqTimeResult& out, CString& error);

// The header line of a frequency-time map window.
class AFqTimeAccess : public AMapAccess {
public:
  AFqTimeAccess() = default;
  explicit AFqTimeAccess(const char* file) : AMapAccess(file) {}
  AMatrixAccess* Duplicate() override { return new AFqTimeAccess(*this); }
  CString GetHeaderStr(AGraph* graph) override;
};

// The map graph of a frequency-time window; with the flag set, the value range starts at 0.
class AFqTimeGraph : public AMapGraph {
public:
  AFqTimeGraph(ABAxis* axis, int flag) : AMapGraph(axis, flag) {}
  void getMinMax(TMinMax& range) override;
  int fqTimeGraph = 0;
};
