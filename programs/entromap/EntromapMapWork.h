// entromap's map making: the imaging engine's pipeline, with both complex grids kept whole.
#pragma once
#include "imaging/AMakeWork.h"
#include "maps/AMatrixRect.h"

class AMapSet;

class EntromapMapWork : public AMakeWork {
public:
  // Every row and column of the grid as a complex map, when its name is set.
  int SaveGridBeam(AMapHeader& header, TMinMax& range, AMatrix<cfloat>& grid) override;
  int SaveGridMap(AMapHeader& header, TMinMax& range, AMatrix<cfloat>& grid) override;
  // The whole beam and dirty map.
  int SaveBeamMap(AMapHeader& header, TMinMax& range, AMatrix<float>& map) override;
  int SaveDirtyMap(AMapHeader& header, TMinMax& range, AMatrix<float>& map) override;

  // The run's set of maps: the four maps go into it (to be moved in with the rest of the run's maps) instead of
  // the pipeline's own scratch files. Null: the pipeline's way.
  AMapSet* maps = nullptr;

private:
  // The map's own rows and columns of a transform's matrix (which has two more columns).
  AMatrixRect Used(const AMatrix<float>& m) const;
  int SaveWhole(const CString& name, const char* status, AMapHeader& header, TMinMax& range, AMatrix<cfloat>& grid);
};
