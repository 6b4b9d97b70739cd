/*
 * Keeps the display parameters in step with the open file and saves or restores them in a binary
 * stream. Update replaces just what no longer fits, so choices survive a reopening of the same
 * data. Store and Load must go through the fields in the same order and with the same sizes.
 */
#include "workspace/AIVisParam.h"

#include <cmath>
#include <memory>

#include <foundation/AFile.h>
#include <zid/AUVXBaseLines.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFreqs.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXStokes.h>
#include <zid/AUVXTable.h>

namespace {

int readTime(AUVXFile& file, int record, double& t) {
  AUVXGroup g;
  if (!file.SeekUVGroup(record) || !g.load(file)) return 0;
  t = g.uvTime();
  return 1;
}

}  // namespace

int AIVisParam::Update(AUVXFile& file, int source, int setup) {
  {
    ABaseLine now;
    if (std::unique_ptr<AUVXTable> bl(file.GetTable("BL")); bl) now.Init(AUVXBaseLines(*bl), source);
    now.deleteUnMarkItem();
    // Only the lengths are compared, so the user's marks are kept when the count agrees.
    if (now.count() != baselines.count()) baselines = now;
  }
  {
    AUVXFreqs freqs(file, setup);
    if (freqs.count() != freqMask.count()) {
      freqMask.reSize(freqs.count());
      freqMask = 1;
    }
  }
  if (mix.code < -10) {
    AUVXStokes stokes(file);
    std::unique_ptr<AArray<AStokesMix>> list(toListMix(stokes));
    if (list && list->count() > 0) mix = (*list)(0);
  }
  double first = 0, last = 0;
  // The range is taken from the first and last records, which presumes time order. On failure the
  // baselines, mask and combination above have already been updated.
  if (file.count() < 1 || !readTime(file, 0, first) || !readTime(file, file.count() - 1, last)) return 0;
  // The end is rounded up to a whole second: 7200.3 gives 7201, while 7200 stays 7200.
  const double t0 = std::trunc(first), t1 = std::trunc(last + 0.9999);
  if (!(fileEnd >= 0 && fileStart == t0 && fileEnd == t1)) {
    fileStart = timeStart = t0;
    fileEnd = timeStop = t1;
  }
  return 1;
}

int AIVisParam::Store(ABFile& f) const {
  if (!mix.store(f) || !f.Write(&snrWeight, 4) || !baselines.Store(f) || !freqMask.Store(f) || !f.Write(&showStep, 4))
    return 0;
  const double times[4] = {fileStart, fileEnd, timeStart, timeStop};
  for (double t : times)
    if (!f.Write(&t, 8)) return 0;
  return f.Write(&uvUnit, 4) ? 1 : 0;
}

int AIVisParam::Load(ABFile& f) {
  // A failure leaves the items read so far overwritten, so the object is then a mixture of old and
  // new values.
  if (!mix.load(f) || !f.ReadL(&snrWeight, 4) || !baselines.Load(f) || !freqMask.Load(f)) return 0;
  if (!f.ReadL(&showStep, 4)) return 0;
  if (showStep < 0 || showStep > 8) showStep = 0;
  for (double* t : {&fileStart, &fileEnd, &timeStart, &timeStop})
    if (!f.ReadL(t, 8)) return 0;
  int32_t unit = 0;
  if (!f.ReadL(&unit, 4)) return 0;
  uvUnit = unit != 0 ? 1 : 0;
  return 1;
}
