// The mean profile of a projection as (abscissa, mean) rows; the lists stay the caller's.
#pragma once
#include <foundation/AArray.h>

#include "maps/Framekit_XYTbl.h"

class Framekit_ProjectMeanTbl : public Framekit_XYTbl {
public:
  Framekit_ProjectMeanTbl(AArray<double>* xs, AArray<double>* means);

  double xAt(int row) override { return (*xs)(row - 1); }
  double yAt(int row) override { return (*means)(row - 1); }

protected:
  AArray<double>* xs;
  AArray<double>* means;
};
