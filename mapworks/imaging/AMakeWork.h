// The map-making pipeline: grids the weighted visibilities of one source of a ZID file, makes
// the dirty beam and map by FFT, corrects them for the kernel, estimates the beam and writes
// up to four EXM maps (beam grid, visibility grid, beam map, dirty map).
//
// Maps are written under scratch names beside their targets and moved in only when Run
// completes, so a stop or a failure leaves the old maps as they were.
#pragma once
#include <complex>
#include <cstdint>
#include <functional>
#include <vector>

#include <platcore/CString.h>

#include "foundation/AArray.h"
#include "foundation/AMatrix.h"
#include "maps/AMapHeader.h"
#include "numerics/AUVBeamMoments.h"
#include "zid/AStokesMix.h"
#include "zid/AUVXFqTbl.h"
#include "zid/TMnMx.h"

class AB3DFunc;
class ABMakeParameters;
class ABaseLine;
class ABitArray;
class ABitMatrix;
class ARegPar;
class AUVXGroup;
class AUVXVisibility;
class CProgressCtrl;
class CWnd;
class AFile;

class AMakeWork {
public:
  typedef std::complex<float> cfloat;

  AMakeWork();
  AMakeWork(const AMakeWork&) = default;
  AMakeWork& operator=(const AMakeWork&) = default;
  virtual ~AMakeWork();

  // Stores the inputs; nothing is copied. ifChanMask: rows IFs, columns channels, a set bit
  // selects (null = all); baselines: entries with flag 0 are imaged (null = all); freqSelMask:
  // setups by index in the source's frequency table (null = only setup freqSelID).
  void SetParameters(ABMakeParameters* params, int freqSelID, AStokesMix mix, ABitMatrix* ifChanMask,
                     ABaseLine* baselines, ABitArray* freqSelMask);

  // The whole pipeline; 1 done (every named map in place), 0 stopped or failed (old maps kept).
  virtual int Run(int* cancel, CWnd* status, CProgressCtrl* progress);

  // Each writes one EXM file when its name is not empty (under a scratch name until Run
  // completes); 0 when the file cannot be created or written.
  virtual int SaveGridBeam(AMapHeader& header, TMinMax& range, AMatrix<cfloat>& grid);
  virtual int SaveGridMap(AMapHeader& header, TMinMax& range, AMatrix<cfloat>& grid);
  virtual int SaveBeamMap(AMapHeader& header, TMinMax& range, AMatrix<float>& map);
  virtual int SaveDirtyMap(AMapHeader& header, TMinMax& range, AMatrix<float>& map);

  // Non-zero: leave the record out (flagged, another source, a baseline or setup not selected).
  virtual int IsDropUVG(AUVXGroup& group);

  // The weight file "weight.$$$" in workFolder, one float per selected record: type 1 removes
  // it, type 3 is WeightingGrid, other types count the neighbours of each point within a box.
  // Written under a scratch name and moved in only when complete. Not called by Run.
  virtual int Weighting(ABMakeParameters* params);
  // The same with the number of records in each cell of a grid.
  virtual int WeightingGrid(ABMakeParameters* params);

  // Grids the selected visibilities into ny x (nx/2 + 1) grids, with "Uniform gridded" block
  // averaging for weighting type 2; fills the moments per visibility and its mirror.
  virtual int Gridding(AMatrix<cfloat>& beamGrid, AMatrix<cfloat>& visGrid, ABMakeParameters* params,
                       AUVBeamMoments& moments);
  // The map of a half-plane grid (the two doubles have no effect); null when stopped.
  virtual AMatrix<float>* MapFFT(AMatrix<cfloat>& grid, int sign, double, double);
  // The kernel's transform along RA (nx values) and DEC (ny values) at the map's positions.
  virtual int XGridCorrectorFT(AArray<double>& X, AB3DFunc* kernel, TMinMax& range);
  virtual int YGridCorrectorFT(AArray<double>& Y, AB3DFunc* kernel, TMinMax& range);
  // Divides the map by the kernel's transform when useGridCorrector is set.
  virtual int UseGridCorrector(AMatrix<float>& map, TMinMax& range, ARegPar& reg, int isBeam);

  CString gridBeamName;
  CString gridMapName;
  CString beamMapName;
  CString dirtyMapName;
  CString workFolder;  // with its trailing separator; the scratch folder of "weight.$$$"
  // Gridding evaluates the Gaussian, Hat and averaging kernels from tables of their axis
  // factors sampled once per run, and the Lorentz kernel from per-axis squares; 0 evaluates the
  // kernel object at every cell (the reference the tables are checked against).
  int kernelTables = 1;
  // Threads of gridding, transforms and corrector: 0 one per processor, 1 everything on the
  // calling thread. The maps do not depend on it.
  int threads = 0;

  // Results of the last Run.
  double GetBeamPeak() const { return beamPeak; }
  double GetSumWV2() const { return sumWV2; }
  int GetGridded() const { return nGridded; }
  const ABeamPar& GetBeam() const { return beam; }
  // Blocks of "Uniform gridded" whose averages were not finite (left empty).
  int GetBadBlocks() const { return badBlocks; }

  // The kernel and taper of the parameters (null for types outside 1..4), for cells du, dv;
  // the caller deletes them.
  static AB3DFunc* NewKernel(const ABMakeParameters& p, double du, double dv);
  static AB3DFunc* NewTaper(const ABMakeParameters& p);

protected:
  static void SwapMatr(AMatrix<cfloat>& grid);
  static int HFFT3D(AMatrix<cfloat>& grid, int sign, double, double);
  static void SwapFMatr(AMatrix<float>& map, int rows, int columns);

  int Stopped() const;
  void Status(const char* text);
  void Progress(int percent);
  // Shows the percentage of done + 1 in total when it is not last; 0 when stopped.
  int Step(int done, int total, int& last);
  // The map file under a scratch name beside target, remembered for the move; 0 when none.
  int OpenOutput(const CString& target, AFile& file);

  ABMakeParameters* params = nullptr;
  AStokesMix mix;
  int32_t freqSelID = 1;
  int* cancel = nullptr;
  CWnd* statusWnd = nullptr;
  CProgressCtrl* progress = nullptr;
  ABaseLine* baselines = nullptr;
  ABitMatrix* ifChanMask = nullptr;
  ABitArray* freqSelMask = nullptr;
  double beamPeak = 0;  // the beam map at the phase centre before normalisation
  double sumWV2 = 0;
  ABeamPar beam;  // a packed record: kept behind the doubles, at an aligned offset
  int32_t nGridded = 0;
  int32_t badBlocks = 0;

  // The frequency table of the source, built for each pass over the records.
  AUVXFqTbl fq;

private:
  struct PointMaker;
  typedef std::function<int(AUVXGroup&, AUVXVisibility&, int)> RecordVisit;
  // One pass over the records the selection keeps; visit gets each with its record number
  // and returns 0 to stop. 0 when stopped, when the reader fails or visit stops.
  int ForEachRecord(const RecordVisit& visit);
  // Index of the record's setup in the frequency table (0 when absent).
  int SetupIndex(const AUVXGroup& group) const;
  int IsChannelSelected(int IF, int channel) const;
  int IsSetupSelected(int index) const;
  // Lowest and highest frequency of the selected channels; 0 when there are none.
  int FrequencySpan(double& lowest, double& highest) const;
  int CheckFile() const;
  // The kernel's transform along RA (axis 0) or DEC (axis 1), with its status and progress.
  int GridCorrectorFT(AArray<double>& out, AB3DFunc* kernel, TMinMax& range, int axis);
  int CheckInputs() const;
  void AverageBlocks(AMatrix<cfloat>& beamGrid, AMatrix<cfloat>& visGrid, AMatrix<float>& ksum);
  void FillHeader(AMapHeader& header);
  void EstimateBeam(AMatrix<cfloat>& beamGrid);
  int SaveGrid(const CString& name, AMapHeader& header, TMinMax& range, AMatrix<cfloat>& grid);
  int SaveMap(const CString& name, const char* status, AMapHeader& header, TMinMax& range, AMatrix<float>& map);
  // Moves every scratch map to its name; 0 when a move failed (the rest are removed).
  int CommitMaps();
  void DiscardMaps();
  int WriteWeights(const std::vector<float>& weights);

  struct Pending {
    CString scratch;
    CString target;
  };
  std::vector<Pending> pending_;
};
