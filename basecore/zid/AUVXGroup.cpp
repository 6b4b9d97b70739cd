/*
 * Moves record headers between memory and files as raw bytes, and feeds their coordinates and time
 * into the value ranges.
 */
#include "zid/AUVXGroup.h"

#include <cstddef>
#include <cstring>

#include "foundation/AFile.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXMinMax.h"

// The object itself is what gets read and written, so a moved member would change the file format;
// these checks stop the build instead.
static_assert(offsetof(AUVXGroup, fqSel) == 1);
static_assert(offsetof(AUVXGroup, source) == 2);
static_assert(offsetof(AUVXGroup, U) == 4);
static_assert(offsetof(AUVXGroup, V) == 8);
static_assert(offsetof(AUVXGroup, W) == 12);
static_assert(offsetof(AUVXGroup, time) == 16);
static_assert(offsetof(AUVXGroup, ant1) == 24);
static_assert(offsetof(AUVXGroup, ant2) == 25);

AUVXGroup::AUVXGroup() { std::memset((void*)this, 0, sizeof(*this)); }

AUVXGroup::AUVXGroup(ABFile& file) : AUVXGroup() { load(file); }

int AUVXGroup::load(AUVXFile& file) { return file.Read(this, sizeof(*this)); }
int AUVXGroup::load(ABFile& file) { return file.ReadL(this, sizeof(*this)); }
int AUVXGroup::store(AUVXFile& file) { return file.Write(this, sizeof(*this)); }
int AUVXGroup::store(ABFile& file) { return file.Write(this, sizeof(*this)); }

// The buffer must hold at least 26 bytes. The returned pointer lets the caller go straight on to
// the data behind the header.
char* AUVXGroup::load(char* buffer) {
  std::memcpy((void*)this, buffer, sizeof(*this));
  return buffer + sizeof(*this);
}

// The flags are not looked at, so a caller that wants flagged records left out must skip them
// itself.
void AUVXGroup::check(AUVXMinMax& r) const {
  r.u().check(U);
  r.v().check(V);
  r.w().check(W);
  r.time().check(time);
}
