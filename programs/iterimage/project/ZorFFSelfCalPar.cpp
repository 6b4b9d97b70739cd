/*
 * Transfers the switches as one raw 32-byte block, clearing the reserved field in what it writes.
 */
#include "project/ZorFFSelfCalPar.h"

#include <foundation/AFile.h>

int ZorFFSelfCalPar::Load(ABFile& file) {
  ZorFFSelfCalPar r;
  if (!file.ReadL(&r, sizeof(r))) return 0;
  *this = r;
  return 1;
}

int ZorFFSelfCalPar::Store(ABFile& file) const {
  ZorFFSelfCalPar r = *this;
  r.reserved = 0;
  return file.Write(&r, sizeof(r));
}
