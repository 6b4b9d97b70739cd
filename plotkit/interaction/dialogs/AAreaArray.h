// A list of polygons, and the mask of a map made from them. The list does not own its polygons: whoever fills
// it deletes them.
#pragma once
#include <foundation/ABitArray.h>
#include <foundation/AArray.h>

#include "interaction/dialogs/APolyPoints.h"

class AAreaArray : public AArray<APolyPoints*> {
public:
  AAreaArray(int capacity, int step) : AArray<APolyPoints*>(0, capacity, step) {}
  AAreaArray() : AArray<APolyPoints*>(0, 0, 256) {}
  AAreaArray(const AAreaArray& o) = default;
  explicit AAreaArray(ABFile& f);
  AAreaArray& operator=(const AAreaArray& o) = default;
  ~AAreaArray() override = default;

  // The polygons read are new ones for the caller to delete; the list held before is let go of (not deleted).
  // A failed load keeps the list as it was and deletes what it read.
  int Load(ABFile& f);
  int Store(ABFile& f);
  // Every bit without polygons (the whole map); otherwise the polygons' cells.
  void FillBits(ABitMatrix& mask);
};
