// The visibility display parameters of the current ZID file, source and frequency setup: the Stokes combination,
// the baselines and channels shown, the record sampling, the time window and the unit of (u, v, w).
#pragma once
#include <cstdint>

#include <foundation/ABitArray.h>
#include <zid/ABaseLine.h>
#include <zid/AStokesMix.h>

class ABFile;
class AUVXFile;

struct AIVisParam {
  AStokesMix mix{-100, AStokesItem(-1, 0), AStokesItem(-1, 0)};  // a code below -10: not chosen yet
  int32_t snrWeight = 1;
  ABaseLine baselines{0, 64};  // mark byte 0 = shown
  ABitArray freqMask;          // one bit per channel of every IF; set = shown
  int32_t showStep = 0;        // index into kShowSteps
  double fileStart = -1;       // whole seconds
  double fileEnd = -1;
  double timeStart = -1;
  double timeStop = -1;
  int32_t uvUnit = 1;          // 0 Earth diameters, 1 wavelengths

  static constexpr int kShowSteps[9] = {1, 2, 3, 5, 10, 50, 100, 200, 1000};

  AIVisParam() = default;
  AIVisParam(const AIVisParam&) = default;
  AIVisParam& operator=(const AIVisParam&) = default;
  virtual ~AIVisParam() = default;

  // In line with the file, the source and the setup: a baseline list of another length and a mask of another
  // channel count are replaced (all shown), an unchosen combination becomes the file's first, and the times are
  // reset unless the file's whole-second range is the one stored. 0 when the file gives no records.
  int Update(AUVXFile& file, int source, int setup);

  // The packed little-endian form; 1, or 0 at the first item that fails (later items untouched).
  int Store(ABFile& f) const;
  int Load(ABFile& f);
};
