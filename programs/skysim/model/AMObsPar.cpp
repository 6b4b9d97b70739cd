/*
 * Sets the defaults of a new observation and reads and writes it as one sequence of fields. Load
 * and Store must keep the same field order, since each part starts where the one before it ended.
 */
#include "model/AMObsPar.h"

#include <ctime>

#include <foundation/AFile.h>
#include <foundation/FilePath.h>

#include "model/ObsText.h"

int AMObsSource::Load(ABFile& f) {
  return skysim::ReadObsLine(f, name, skysim::kSourceNameChars) && f.ReadL(&ra, 8) && f.ReadL(&dec, 8);
}

int AMObsSource::Store(ABFile& f) const {
  return skysim::WriteObsLine(f, name, skysim::kSourceNameChars) && f.Write(&ra, 8) && f.Write(&dec, 8);
}

AMObsPar::AMObsPar() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  // tm_mon counts from 0 and tm_year from 1900. When the conversion fails, the date stays 0.
  if (localtime_r(&now, &tm)) {
    day = tm.tm_mday;
    month = tm.tm_mon + 1;
    year = tm.tm_year + 1900;
  }
  products.Add(-1);
  // The path is built once from the default name; a later change of source.name does not alter it.
  zidPath = getExePath() + source.name + "_mdl.zid";
}

int AMObsPar::Load(ABFile& f) {
  if (!source.Load(f)) return 0;
  if (!f.ReadL(&day, 4) || !f.ReadL(&month, 4) || !f.ReadL(&year, 4)) return 0;
  if (!freq.Load(f) || !times.Load(f) || !products.Load(f) || !tlscs.Load(f)) return 0;
  return skysim::ReadObsLine(f, zidPath, skysim::kPathChars);
}

int AMObsPar::Store(ABFile& f) const {
  if (!source.Store(f)) return 0;
  if (!f.Write(&day, 4) || !f.Write(&month, 4) || !f.Write(&year, 4)) return 0;
  if (!freq.Store(f) || !times.Store(f) || !products.Store(f) || !tlscs.Store(f)) return 0;
  return skysim::WriteObsLine(f, zidPath, skysim::kPathChars);
}
