/*
 * Moves the map header between memory and the start of a map file as one raw block, and converts
 * its fixed-width text fields to and from strings. The object's memory layout is therefore the
 * file format itself, which the offset checks hold in place.
 */
#include "maps/AMapHeader.h"

#include <cstddef>
#include <cstring>

#include "maps/AMapFile.h"
#include "zid/TableColumns.h"

// Moving, resizing or inserting a member shifts what is read from existing files; these checks
// stop the build instead. The beam, for example, starts at 72 and takes 32 bytes, which puts
// obsDate at 104.
static_assert(offsetof(AMapHeader, epoch) == 16);
static_assert(offsetof(AMapHeader, ra) == 24);
static_assert(offsetof(AMapHeader, dec) == 32);
static_assert(offsetof(AMapHeader, unit) == 40);
static_assert(offsetof(AMapHeader, mix) == 56);
static_assert(offsetof(AMapHeader, freq) == 64);
static_assert(offsetof(AMapHeader, beam) == 72);
static_assert(offsetof(AMapHeader, obsDate) == 104);

namespace {
// Fills the whole field when the text is as long: map header fields need no terminator.
void setField(char* p, size_t n, const char* s) {
  std::memset(p, 0, n);
  if (!s) return;
  size_t len = 0;
  while (len < n && s[len]) ++len;
  // The scan stops at n, so a longer text is cut and a text of exactly n characters leaves no NUL.
  // Readers must therefore pass the field size along, as Source() and Unit() do.
  std::memcpy(p, s, len);
}
}  // namespace

AMapHeader::AMapHeader() {
  // Clearing the bytes also sets the reserved members, which Store writes out with the rest. The
  // mix is assigned afterwards because the memset overwrites what its own constructor had set.
  std::memset((void*)this, 0, sizeof(*this));
  mix = AStokesMix();
}

CString AMapHeader::Source() const { return zid::FieldText(source, sizeof(source)); }
CString AMapHeader::Unit() const { return zid::FieldText(unit, sizeof(unit)); }
void AMapHeader::SetSource(const char* name) { setField(source, sizeof(source), name); }
void AMapHeader::SetUnit(const char* text) { setField(unit, sizeof(unit), text); }

int AMapHeader::Load(AMapFile& file) {
  AMapHeader h;
  if (!file.Seek(0) || !file.ReadL(&h, sizeof(h))) return 0;
  *this = h;
  return 1;
}

int AMapHeader::Store(AMapFile& file) { return file.Seek(0) && file.WriteL(this, sizeof(*this)); }
