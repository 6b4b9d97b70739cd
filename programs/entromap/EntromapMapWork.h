// entromap's map making: the imaging engine's pipeline, with both complex grids kept whole.
#pragma once
#include "imaging/AMakeWork.h"

class EntromapMapWork : public AMakeWork {
public:
  // Every row and column of the grid as a complex map, when its name is set.
  int SaveGridBeam(AMapHeader& header, TMinMax& range, AMatrix<cfloat>& grid) override;
  int SaveGridMap(AMapHeader& header, TMinMax& range, AMatrix<cfloat>& grid) override;

private:
  int SaveWhole(const CString& name, const char* status, AMapHeader& header, TMinMax& range, AMatrix<cfloat>& grid);
};
