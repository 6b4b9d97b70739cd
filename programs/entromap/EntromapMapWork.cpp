/*
 * Saves the grids and maps of a mapping run. With a map set, every output goes through it, and one
 * with an empty name is skipped and counts as success. Without a set, the grids are written to
 * files of their own and the beam and dirty maps are left to the base class.
 */
#include "EntromapMapWork.h"

#include "maps/ACMapFile.h"
#include "maps/AMapHeader.h"
#include "imaging/ABMakeParameters.h"
#include "maps/AMapSet.h"

#include <algorithm>

int EntromapMapWork::SaveGridBeam(AMapHeader& h, TMinMax& r, AMatrix<cfloat>& g) {
  return SaveWhole(gridBeamName, "Save grid Beam...", h, r, g);
}

int EntromapMapWork::SaveGridMap(AMapHeader& h, TMinMax& r, AMatrix<cfloat>& g) {
  return SaveWhole(gridMapName, "Save grid map...", h, r, g);
}

int EntromapMapWork::SaveBeamMap(AMapHeader& h, TMinMax& r, AMatrix<float>& m) {
  if (!maps) return AMakeWork::SaveBeamMap(h, r, m);
  if (beamMapName.IsEmpty()) return 1;
  Status("Save beam map...");
  return maps->Write(beamMapName, h, r, m, Used(m));
}

int EntromapMapWork::SaveDirtyMap(AMapHeader& h, TMinMax& r, AMatrix<float>& m) {
  if (!maps) return AMakeWork::SaveDirtyMap(h, r, m);
  if (dirtyMapName.IsEmpty()) return 1;
  Status("Save dirty map...");
  return maps->Write(dirtyMapName, h, r, m, Used(m));
}

int EntromapMapWork::SaveWhole(const CString& name, const char* status, AMapHeader& header, TMinMax& range,
                               AMatrix<cfloat>& grid) {
  if (name.IsEmpty()) return 1;
  Status(status);
  if (maps) return maps->Write(name, header, range, grid);
  ACMapFile f;
  if (!OpenOutput(name, f)) return 0;
  const int ok = header.Store(f) && f.PutMinMax(range) && f.PutMatrix(grid);
  // Close comes first so that the file is closed even when a write failed; either failure gives 0.
  return f.Close() && ok;
}

// The part of the matrix that belongs to the map, with inclusive corners: 1024 rows with mapNY 512
// give rows 0 to 511.
AMatrixRect EntromapMapWork::Used(const AMatrix<float>& m) const {
  const int rows = std::min((int)m.rows(), params->mapNY), cols = std::min((int)m.columns(), params->mapNX);
  return AMatrixRect(0, 0, rows - 1, cols - 1);
}
