#include "EntromapMapWork.h"

#include "maps/ACMapFile.h"
#include "maps/AMapHeader.h"

int EntromapMapWork::SaveGridBeam(AMapHeader& h, TMinMax& r, AMatrix<cfloat>& g) {
  return SaveWhole(gridBeamName, "Save grid Beam...", h, r, g);
}

int EntromapMapWork::SaveGridMap(AMapHeader& h, TMinMax& r, AMatrix<cfloat>& g) {
  return SaveWhole(gridMapName, "Save grid map...", h, r, g);
}

int EntromapMapWork::SaveWhole(const CString& name, const char* status, AMapHeader& header, TMinMax& range,
                               AMatrix<cfloat>& grid) {
  if (name.IsEmpty()) return 1;
  Status(status);
  ACMapFile f;
  if (!OpenOutput(name, f)) return 0;
  const int ok = header.Store(f) && f.PutMinMax(range) && f.PutMatrix(grid);
  return f.Close() && ok;
}
