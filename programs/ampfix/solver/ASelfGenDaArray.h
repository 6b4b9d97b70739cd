// The cells of one solution interval: rows x columns of them (the tasks index IF by polarisation combination);
// cell (i, j) is element columns x i + j.
#pragma once
#include <foundation/AArray.h>

#include "solver/ASelfGenData.h"

class ASelfGenDaArray : public AObjArray<ASelfGenData> {
public:
  ASelfGenDaArray(int rows, int columns);

  ASelfGenData& Item(int i, int j) { return (*this)(columns * i + j); }

  int rows;
  int columns;
};
