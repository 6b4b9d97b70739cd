// A self-calibration parameter file from memory: its directory, project header, counter, every record of the
// fixed sections, the times list, the names built from the header, and the header written back.
#include <foundation/AMemFile.h>
#include <interaction/dialogs/AUVXTIntervalPM.h>
#include <project/ZorFFCleanPar.h>
#include <project/ZorFFInitModelPar.h>
#include <project/ZorFFMakeParameters.h>
#include <project/ZorFFParFile.h>
#include <project/ZorFFProject.h>
#include <project/ZorFFSelfCalPar.h>
#include <project/ZorFFUVXTimes.h>

#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemFile<ZorFFParFile> f(data, size);
  if (!f.ReadDirectory()) return 0;
  ZorFFIterCounter counter;
  Sink(f.ReadCounter(counter));
  ZorFFProject project;
  if (f.ReadHeader(project)) {
    Sink(project.CountWorkItems() + project.CountSourceFqPairs() + project.FindSource(1));
    for (int s = 0; s < project.params.count() && s < 4; ++s)
      for (int k = 0; k < project.params.mixes.count() && k < 4; ++k) Sink(project.MapName(s, k, 0, 0, 4));
    AMemFile out;
    Sink(project.Store(out));
  }
  // At most a few records of each section: their count comes from the file.
  for (int k = 0; k < 4; ++k) {
    ZorFFMakeParameters make;
    if (f.SeekRecord(sfp::kMake, k) && make.Load(f)) Sink(make.StoredSize());
    ZorFFCleanPar clean;
    if (f.SeekRecord(sfp::kClean, k) && clean.Load(f)) Sink(clean.boxes.count());
    ZorFFInitModelPar model;
    if (f.SeekRecord(sfp::kInitModel, k) && model.Load(f)) Sink(model.path[0]);
    AUVXTIntervalPM interval;
    if (f.SeekRecord(sfp::kInterval, k) && interval.Load(f)) Sink(interval.TD);
  }
  ZorFFSelfCalPar switches;
  if (f.SeekSection(sfp::kSelfCal) && switches.Load(f)) Sink(switches.SolvesGains());
  ZorFFUVXTimes times;
  if (f.ReadTimes(times)) Sink(times.count());
  return 0;
}
