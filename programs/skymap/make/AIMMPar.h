// The imager's make-map parameters: the make-map record with the Stokes combination, the channel mask and the
// baseline list of a run. Its stored form is the body of a project's "_make.mpr" file and of the settings' side
// file.
#pragma once
#include <foundation/ABitArray.h>
#include <imaging/ABMakeParameters.h>
#include <platcore/CString.h>
#include <zid/ABaseLine.h>
#include <zid/AStokesMix.h>

class ABFile;
class AUVXFile;

struct AIMMPar : public ABMakeParameters {
  static constexpr int kNoMix = -100;  // mix.code while no combination is chosen

  AIMMPar();
  AIMMPar(const AIMMPar& o) = default;
  AIMMPar& operator=(const AIMMPar& o) = default;
  ~AIMMPar() override;

  // Prepares a run on source src and frequency selector freqSel of the open file: the record's setup, the mask
  // (all channels when their number changed), the source's marked baselines (when their number changed) and a
  // Stokes combination the file has. 1 when the file gave its UV extent.
  int Update(AUVXFile& file, int src, int freqSel);

  // Record, combination, baselines, mask in this order; 0 at the first part that fails.
  int Store(ABFile& file) const;
  int Load(ABFile& file);

  void ClearAll();
  void ClearForSrc();

  // The combination is one of the list (field by field); else it becomes the first one. The index taken.
  int ChooseMix(const AArray<AStokesMix>& list);

  AStokesMix mix;
  ABitArray freqMask;  // bit IF x channels + channel
  ABaseLine baselines;
};

// "_make.mpr": the ZID path, a line feed, then the parameters. Written through a scratch file in its folder that
// replaces the file only when everything was written; 0 when that failed (the old file stays).
int WriteProjectParFile(const CString& path, const CString& zidPath, const AIMMPar& par);
// The same up to the scratch file, checked by reading it back and left for the caller to move; 0 when it could
// not be written (nothing is left then).
int WriteProjectParScratch(const CString& path, const CString& zidPath, const AIMMPar& par, CString& scratch);
// The path is read up to its line feed, whatever its length; a file without one, or whose parameters do not
// load, gives 0 and leaves the outputs as they were.
int ReadProjectParFile(const CString& path, CString& zidPath, AIMMPar& par);
// The same from an open file, from where it stands.
int ReadProjectPar(ABFile& in, CString& zidPath, AIMMPar& par);

// The channel mask as a matrix of max(1, IFs) rows and channels columns: element (IF, channel) from bit
// IF x channels + channel; bits beyond the mask are clear.
void FillIFChanMask(const ABitArray& mask, int IFs, int channels, ABitMatrix& out);
