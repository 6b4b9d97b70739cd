/*
 * Reads and writes the block of value ranges, either at its fixed place in the file header or at
 * the current position.
 */
#include "zid/AUVXMinMax.h"

#include "foundation/AFile.h"
#include "zid/AUVXFile.h"
#include "zid/ZIDLayout.h"

AUVXMinMax::AUVXMinMax(AUVXFile& file) {
  if (file.Seek(zid::kOfsMinMax) && !file.Read(this, sizeof(*this))) init();
}

AUVXMinMax::AUVXMinMax(ABFile& file) { load(file); }

void AUVXMinMax::init() {
  for (TMnMx& p : r_) p.init();
}

AUVXFile& AUVXMinMax::store(AUVXFile& file) {
  if (file.Seek(zid::kOfsMinMax)) file.Write(this, sizeof(*this));
  return file;
}

int AUVXMinMax::store(ABFile& file) { return file.Write(this, sizeof(*this)); }

int AUVXMinMax::load(ABFile& file) {
  if (file.ReadL(this, sizeof(*this))) return 1;
  // A failed read may have overwritten part of the ranges, so all are reset.
  init();
  return 0;
}
