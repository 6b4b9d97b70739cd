// Sets the bits of a bit matrix that a polygon covers (even-odd rule, scan lines; at most 30 crossings a line).
#pragma once
#include <foundation/ABitArray.h>

#include "interaction/dialogs/APolyPoints.h"
#include "interaction/trackers/AAreaBitFill.h"

class AFillBitAreas : protected AAreaBitFill {
public:
  void FillBitMatrix(ABitMatrix* matrix, APolyPoints* polygon);
};
