/*
 * Reads and writes the initial model as one raw memory image, so the order and size of the
 * struct's fields are the file format.
 */
#include "project/ZorFFInitModelPar.h"

#include <cstring>

#include <foundation/AFile.h>

void ZorFFInitModelPar::SetPath(const char* text) {
  std::memset(path, 0, sizeof(path));
  if (text) std::strncpy(path, text, sizeof(path) - 1);
}

int ZorFFInitModelPar::Load(ABFile& file) {
  ZorFFInitModelPar r;
  if (!file.ReadL(&r, sizeof(r))) return 0;
  r.path[sizeof(r.path) - 1] = 0;
  *this = r;
  return 1;
}

int ZorFFInitModelPar::Store(ABFile& file) const { return file.Write(this, sizeof(*this)); }
