/*
 * Reads and writes the file header as one packed block. The AUVXFile forms first seek to the
 * header's fixed offset and so move the file position, while the ABFile forms work where the file
 * stands. Both loads read into a temporary first, so a failed read leaves the object as it was.
 */
#include "zid/AUVXHeader.h"

#include <cstddef>
#include <cstring>

#include "foundation/AFile.h"
#include "zid/AUVXFile.h"
#include "zid/ZIDLayout.h"

static_assert(offsetof(AUVXHeader, count) == 0);
static_assert(offsetof(AUVXHeader, info) == 4);
static_assert(offsetof(AUVXInfoHeader, obsDate) == 8);
static_assert(offsetof(AUVXInfoHeader, reserved) == 16);
static_assert(offsetof(AUVXInfoHeader, bunit) == 18);
static_assert(offsetof(AUVXInfoHeader, observer) == 28);
static_assert(offsetof(AUVXInfoHeader, telescop) == 44);
// Ties the struct to the layout constants, since AUVXMinMax seeks to its part of the header by
// itself. The last field starts at 254 and has 211 bytes, which makes the 465.
static_assert(offsetof(AUVXHeader, mnmx) == zid::kOfsMinMax - zid::kOfsHeader);
static_assert(offsetof(AUVXHeader, stokes) == zid::kOfsStokes - zid::kOfsHeader);
static_assert(offsetof(AUVXHeader, IFs) == 194);
static_assert(offsetof(AUVXHeader, channels) == 198);
static_assert(offsetof(AUVXHeader, freq0) == 202);
static_assert(offsetof(AUVXHeader, minTimeStep) == zid::kOfsReserved - zid::kOfsHeader);
static_assert(offsetof(AUVXHeader, corrVersion) == 226);
static_assert(offsetof(AUVXHeader, versDate) == 234);
static_assert(offsetof(AUVXHeader, timeStep) == 246);
static_assert(offsetof(AUVXHeader, reserved2) == 254);

AUVXHeader::AUVXHeader() { std::memset((void*)this, 0, sizeof(*this)); }

AUVXHeader::AUVXHeader(AUVXFile& file) : AUVXHeader() {
  // Done before the load, so that a failed read leaves reset ranges and zeros elsewhere.
  mnmx.init();
  load(file);
}

// Replaces only the descriptive block; the record count, ranges and frequency data stay.
AUVXHeader& AUVXHeader::operator=(const AUVXInfoHeader& i) {
  info = i;
  return *this;
}

int AUVXHeader::load(AUVXFile& file) {
  AUVXHeader h;
  if (!file.Seek(zid::kOfsHeader) || !file.Read(&h, sizeof(h))) return 0;
  *this = h;
  return 1;
}

int AUVXHeader::store(AUVXFile& file) {
  if (!file.Seek(zid::kOfsHeader)) return 0;
  return file.Write(this, sizeof(*this));
}

int AUVXHeader::load(ABFile& file) {
  AUVXHeader h;
  if (!file.ReadL(&h, sizeof(h))) return 0;
  *this = h;
  return 1;
}

int AUVXHeader::store(ABFile& file) { return file.Write(this, sizeof(*this)); }
