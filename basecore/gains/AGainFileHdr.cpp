/*
 * Fills a gain file's header from Stokes mixes and a gain array, and stores and loads it. Stokes
 * block, date and source list follow in the same order both ways.
 */
#include "gains/AGainFileHdr.h"

#include "foundation/AFile.h"
#include "gains/AGainArray.h"
#include "zid/ZIDLayout.h"

AGainFileHdr::AGainFileHdr() : date(0), srcs(0, 0, 256) {}

void AGainFileHdr::SetStokes(AArray<AStokesMix>& mixes) {
  stokes = AUVXStokes();
  int n = mixes.count() < zid::kMaxStokes ? mixes.count() : zid::kMaxStokes;
  stokes.nStokes = (int16_t)n;
  for (int k = 0; k < n; ++k) stokes.codes[k] = (int16_t)mixes(k).GetStokesID();
}

void AGainFileHdr::SetSrcs(AGainArray& gains) {
  AArray<int> map;
  gains.GetSourceMap(map);
  srcs.Free();
  for (int k = 0; k < map.count(); ++k) srcs.Add((short)map(k));
}

int AGainFileHdr::GetSrcs(AArray<int>& sources) const {
  sources.Free();
  for (int k = 0; k < srcs.count(); ++k) sources.Add(srcs(k));
  return sources.count();
}

int AGainFileHdr::Store(ABFile& file) const {
  return file.WriteL(&stokes, sizeof(stokes)) && file.WriteL(&date, sizeof(date)) && srcs.Store(file);
}

int AGainFileHdr::Load(ABFile& file) {
  AUVXStokes s;
  double d = 0;
  if (!file.ReadL(&s, sizeof(s)) || s.nStokes < 0 || s.nStokes > zid::kMaxStokes) return 0;
  if (!file.ReadL(&d, sizeof(d))) return 0;
  // Taken over only after both reads succeed, so a bad count or short read up to here leaves the
  // header unchanged; a failure in the source list comes too late for that.
  stokes = s;
  date = d;
  return srcs.Load(file);
}
