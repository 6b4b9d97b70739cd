// The sources of a project in "SU"-table order, with the input file's antennas and Stokes products and the
// Stokes combinations to image.
#pragma once
#include <foundation/AArray.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXStokes.h>

#include "project/ZorFFParItem.h"

class ABFile;
class AUVXFile;

class ZorFFParArray : public AObjArray<ZorFFParItem> {
public:
  ZorFFParArray();
  ZorFFParArray(const ZorFFParArray& o);
  ZorFFParArray& operator=(const ZorFFParArray& o);

  // One item per "SU" entry in table order, the "AN" antennas, the file's Stokes block, one single-product
  // combination per product and the combinations of them to image. 0 when the file has no readable "SU".
  int Build(AUVXFile& file);
  // Drops every item first.
  int Rebuild(AUVXFile& file);
  int Store(ABFile& file) const;
  // A failed read or a stored form out of its limits leaves the array as it was.
  int Load(ABFile& file);

  // The index of the item of a source number, -1 when none; the first in table order when two share a number.
  // The "SU" table need not be sorted: the search runs over an index of its own.
  int FindSource(int number) const;

  AUVXAntenns antennas;
  AUVXStokes stokes;
  AArray<AStokesMix> products;
  AArray<AStokesMix> mixes;

private:
  void Reindex() const;
  mutable AArray<int> order_;  // item indexes by ascending source number
};
