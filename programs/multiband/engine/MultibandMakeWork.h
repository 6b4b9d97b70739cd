// Spectral beams and dirty maps of several ZID files: every visibility of frequency f enters term t with
// the weight e^t, e = f / f0 - 1. For N terms the run writes the 2N - 1 beams B_t (2 NY x 2 NX pixels) and
// the N dirty maps D_t (NY x NX), all divided by the centre of B_0, without grid correction. The grids hold
// the half plane u >= 0 in 2 NY rows of NX + 1 cells.
#pragma once
#include <complex>
#include <vector>

#include <platcore/CString.h>

#include "foundation/AArray.h"
#include "foundation/ABitArray.h"
#include "foundation/AMatrix.h"
#include "maps/AMapHeader.h"
#include "zid/AStokesMix.h"
#include "zid/AUVXFqTbl.h"
#include "zid/TMnMx.h"

#include "engine/MultibandMaps.h"

class AB3DFunc;
class ABMakeParameters;
class AUVXGroup;
class CProgressCtrl;
class CWnd;

class AMapSet;
class MultibandMakeWork {
public:
  typedef std::complex<double> cdouble;

  explicit MultibandMakeWork(int terms);
  MultibandMakeWork(const MultibandMakeWork&) = delete;
  MultibandMakeWork& operator=(const MultibandMakeWork&) = delete;
  virtual ~MultibandMakeWork();

  // Keeps the parameters (owned by the caller) and copies the per-file arrays, entry i of each belonging
  // to path i.
  void SetParameters(ABMakeParameters* params, const AObjArray<CString>& paths, const AObjArray<AUVXFqTbl>& tables,
                     const AObjArray<ABitArray>& selections, const AObjArray<AStokesMix>& mixes,
                     const AArray<int>& sources);

  // Grids, transforms and writes every named map; 1 when all are in place, 0 on cancel or failure (then
  // no map is written and Error() says why, empty after a cancel). Any pointer may be null.
  virtual int Run(int* cancel, CWnd* status, CProgressCtrl* records, CProgressCtrl* passes, CProgressCtrl* files);

  // Each writes its map under the name given when the name is not empty; 0 when it cannot be written.
  virtual int SaveBeamMap(AMapHeader& header, TMinMax& range, AMatrix<double>& map, const CString& name);
  virtual int SaveDirtyMap(AMapHeader& header, TMinMax& range, AMatrix<double>& map, const CString& name);
  // A record whose flag byte is not 0 is left out.
  virtual int IsDropUVG(const AUVXGroup& group);
  // The passes over every selected (setup, IF) of every file into the term grids; 0 on cancel.
  virtual int Gridding();
  // The real map of a half-plane grid (direction -1 for the maps; the two scales have no effect): rows of
  // 2 (NX + 1) values, the first 2 NX of each being pixels, the field centre at (NY, NX). The map takes over
  // the grid's storage. 0 on cancel.
  virtual int MapFFT(AMatrix<cdouble>& grid, AMatrix<double>& map, int direction, double, double);
  // The maps of this program carry no grid correction.
  virtual int UseGridCorrector() { return 1; }

  // Uniform weighting: the grid cut into boxes of round(1 / fovDEC) rows by round(1 / fovRA) columns from
  // its first cell (a fraction of 0 or below: the whole axis); in a box whose kernel sum S is above 0 every
  // cell of every grid becomes the box's sum of that grid divided by S.
  static void UniformWeighting(std::vector<AMatrix<double>>& beamGrids, std::vector<AMatrix<cdouble>>& visGrids,
                               const AMatrix<double>& kernelSums, double fovRA, double fovDEC);

  int Terms() const { return terms_; }
  int Beams() const { return 2 * terms_ - 1; }

  double refFreq = 0;                 // f0, Hz
  std::vector<CString> dirtyNames;    // one per term; empty names are not written
  std::vector<CString> beamNames;     // one per beam
  // The run's set: the maps go into it, to be moved in with the rest of the run's outputs by its owner.
  // Null: the maps replace their files when all of them are written.
  AMapSet* maps = nullptr;

  // What the last run failed on; empty after success or a cancel.
  const CString& Error() const { return error_; }
  // Visibilities (points without their mirrors) gridded by the last run.
  long long Gridded() const { return gridded_; }
  // The fitted beam of the last run (widths in arcseconds, angle in degrees, area in pixels).
  const ABeamPar& Beam() const { return beam_; }
  // The header and the dirty maps' ranges of the last run.
  const AMapHeader& Header() const { return header_; }

  // The grids of the last Gridding, kept until the transforms take them.
  std::vector<AMatrix<double>> beamGrids;
  std::vector<AMatrix<cdouble>> visGrids;
  AMatrix<double> kernelSums;

protected:
  int Stopped() const;
  void Status(const char* text);
  int CheckInputs();
  // One pass: setup j, IF k of file f, open as zid, into W, V and K.
  int GridPass(class AUVXFile& zid, int file, int setup, int IF, AB3DFunc& kernel, AB3DFunc& taper);
  void FillHeader();
  void EstimateBeam();
  int SaveMap(const CString& name, const char* what, AMapHeader& header, TMinMax& range, AMatrix<double>& map,
              int isBeam);

  ABMakeParameters* params_ = nullptr;
  std::vector<CString> paths_;
  std::vector<AUVXFqTbl> tables_;
  std::vector<ABitArray> selections_;
  std::vector<AStokesMix> mixes_;
  std::vector<int> sources_;

  int* cancel_ = nullptr;
  CWnd* status_ = nullptr;
  CProgressCtrl* records_ = nullptr;
  CProgressCtrl* passes_ = nullptr;
  CProgressCtrl* files_ = nullptr;

  int terms_;
  int NX_ = 0, NY_ = 0;
  double du_ = 0, dv_ = 0, U_ = 0, V_ = 0;
  long long gridded_ = 0;
  ABeamPar beam_;
  AMapHeader header_;
  CString error_;
  MultibandMapWriter writer_;

  // The sums of one pass.
  AMatrix<double> W_, K_;
  AMatrix<cdouble> Vg_;
};
