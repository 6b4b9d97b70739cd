// One multiband run over its work folder, every output named folder + prefix + suffix: the old results
// removed, the spectral beams and dirty maps made, the CLEAN of spectral terms with its restoration, the
// frequency range and the spectral-index map. The main dialog calls the steps in order; RunAll does the
// same without windows.
#pragma once
#include <functional>
#include <vector>

#include <platcore/CString.h>

#include "foundation/AArray.h"
#include "foundation/ABitArray.h"
#include "foundation/AMatrix.h"
#include "maps/AMapHeader.h"
#include "zid/AStokesMix.h"
#include "zid/AUVXFqTbl.h"
#include "zid/TMnMx.h"

#include "engine/MultibandClean.h"

class ABMakeParameters;
class MultibandMakeWork;

class MultibandRun {
public:
  CString folder;          // with its trailing separator
  CString prefix = "MFS";
  int order = 2;           // N
  double threshold = 0.01; // POROG: part of the restored term-0 peak below which no index is given
  double minIndex = -3.0;  // MINRANGE
  double maxIndex = 3.0;   // MAXRANGE
  double refFreqMHz = 0;   // FQCENTER
  double lowestFreq = 0;   // of the selected (setup, IF) pairs, Hz
  double highestFreq = 0;
  MultibandCleanSettings clean;

  CString Name(const char* suffix, int k = -1) const;

  // Removes "^bm", "^dm", "^cln" and "^cln_res" 0 to 19, "^sindex.exm" and "^residual0.exm".
  void DeleteResults() const;
  // Names the make object's outputs "^dm" k and "^bm" k and gives it the reference frequency.
  void NameOutputs(MultibandMakeWork& work) const;

  // The CLEAN's inputs from the make object's files: beams, dirty maps (the residuals), header and ranges of
  // dirty map 0, and the restoring beam; 0 with Error().
  int LoadMaps(const MultibandMakeWork& work);
  // The term matrix and the iterations on the loaded maps: 1 done, 0 stopped (the components found so far
  // are kept), -1 when the terms cannot be separated (Error()).
  int Clean(int* stop, const std::function<void(int, double)>& progress = {});
  // "^residual0.exm", then "^cln" k and "^cln_res" k for every term; 0 with Error().
  int WriteRestored();
  // "^freqrange.txt": lowest and highest frequency in Hz and N; 0 when it cannot be written.
  int WriteFreqRange() const;
  // With N = 1 removes "^sindex.exm"; else "^sindex.exm" from "^cln0.exm" and "^cln1.exm"; 0 with Error().
  int MakeSpectralIndex();

  // Every step from the deletion of the old results on, with the make parameters set up from the first file
  // by the caller. 1 when every output is in place.
  int RunAll(ABMakeParameters& params, const AObjArray<CString>& paths, const AObjArray<AUVXFqTbl>& tables,
             const AObjArray<ABitArray>& selections, const AObjArray<AStokesMix>& mixes, const AArray<int>& sources,
             int* stop);

  const CString& Error() const { return error_; }

  // The loaded and cleaned maps (kept from LoadMaps to the end of the run).
  std::vector<AMatrix<float>> beams, residuals, models;
  AMatrix<float> restoringBeam;
  AMapHeader header;
  TMinMax range;
  MultibandClean cleaner;

private:
  CString error_;
};
