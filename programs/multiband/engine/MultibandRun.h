// One multiband run over its work folder, every output named folder + prefix + suffix: the spectral beams and
// dirty maps made, the CLEAN of spectral terms with its restoration, the frequency range and the spectral-index
// map. Every output goes into the run's set of scratch files; Commit moves the whole set over the old results
// (and removes the old results this run does not make), so that a stop or a failed write leaves the old set as
// it was. The main dialog calls the steps in order; RunAll does the same without windows.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <platcore/CString.h>

#include "foundation/AArray.h"
#include "foundation/ABitArray.h"
#include "foundation/AMatrix.h"
#include "maps/AMapHeader.h"
#include "maps/AMapSet.h"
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

  // The results of a run: "^bm", "^dm", "^cln" and "^cln_res" 0 to 19, "^sindex.exm", "^residual0.exm" and
  // "^freqrange.txt".
  std::vector<CString> Results() const;
  // Names the make object's outputs "^dm" k and "^bm" k, gives it the reference frequency and the run's set.
  void NameOutputs(MultibandMakeWork& work) const;

  // The CLEAN's inputs from the make object's maps (in the run's set, or the files): beams, dirty maps (the
  // residuals), header and ranges of dirty map 0, and the restoring beam; 0 with Error().
  int LoadMaps(const MultibandMakeWork& work);
  // The term matrix and the iterations on the loaded maps: 1 done, 0 stopped (the components found so far
  // are kept), -1 when the terms cannot be separated (Error()).
  int Clean(int* stop, const std::function<void(int, double)>& progress = {});
  // "^residual0.exm", then "^cln" k and "^cln_res" k for every term, into the set; 0 with Error().
  int WriteRestored();
  // "^freqrange.txt" into the set: lowest and highest frequency in Hz and N; 0 with Error().
  int WriteFreqRange();
  // With N = 1 nothing (the commit removes an old "^sindex.exm"); else "^sindex.exm" from "^cln0.exm" and
  // "^cln1.exm" (the set's, or the files) into the set; 0 with Error().
  int MakeSpectralIndex();
  // The set moved over the old results, the old results it does not hold removed; 0 with Error() naming the
  // file that could not be written and why (then no old result is changed when a write had failed).
  int Commit();
  // The set dropped: the old results stay.
  void Discard() { maps->Discard(); }

  // Every step, with the make parameters set up from the first file by the caller, then the commit. 1 when
  // every output is in place; 0 (the old results as they were) when stopped, during the CLEAN too, or failed.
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
  // The run's outputs, written under scratch names until the commit.
  std::unique_ptr<AMapSet> maps = std::make_unique<AMapSet>();

private:
  // Where a result of this run is to be read: its scratch file while in the set, else the file.
  CString Readable(const CString& target) const;

  CString error_;
};
