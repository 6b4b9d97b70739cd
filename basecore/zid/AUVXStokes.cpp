/*
 * Moves the Stokes block between memory and a file as its raw 18 bytes, either at its fixed place
 * in the ZID header or at the current position, and looks up product codes.
 */
#include "zid/AUVXStokes.h"

#include <cstring>

#include "foundation/AFile.h"
#include "zid/AUVXFile.h"
#include "zid/ZIDLayout.h"

AUVXStokes::AUVXStokes() { std::memset((void*)this, 0, sizeof(*this)); }

AUVXStokes::AUVXStokes(AUVXFile& file) : AUVXStokes() { Load(file); }

AUVXStokes::AUVXStokes(ABFile& file) : AUVXStokes() { Load(file); }

AUVXFile& AUVXStokes::Load(AUVXFile& file) {
  // A failed read may leave part of the block filled, so it is cleared; a failed seek leaves the
  // object as it was.
  if (file.Seek(zid::kOfsStokes) && !file.Read(this, sizeof(*this))) std::memset((void*)this, 0, sizeof(*this));
  return file;
}

AUVXFile& AUVXStokes::Store(AUVXFile& file) {
  if (file.Seek(zid::kOfsStokes)) file.Write(this, sizeof(*this));
  return file;
}

int AUVXStokes::Load(ABFile& file) { return file.ReadL(this, sizeof(*this)); }

int AUVXStokes::Store(ABFile& file) { return file.Write(this, sizeof(*this)); }

int AUVXStokes::FindStokes(int code, int& position) const {
  // The count may come straight from a file, so it is limited to the size of the code array before
  // the loop.
  int n = nStokes < 0 ? 0 : (nStokes > zid::kMaxStokes ? zid::kMaxStokes : nStokes);
  for (int i = 0; i < n; ++i)
    if (codes[i] == code) {
      position = i;
      return 1;
    }
  return 0;
}
