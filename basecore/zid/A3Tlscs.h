// Telescope triangles through a reference antenna, with a selection flag each.
#pragma once
#include <cstdint>

#include <platcore/CString.h>

#include "foundation/AArray.h"

class ABaseLine;
class AFile;

#pragma pack(push, 1)
struct A3TlscsItem {
  A3TlscsItem() : a(0), b(0), c(0), flag(0) {}
  A3TlscsItem(char a1, char a2, char a3, char f) : a((int8_t)a1), b((int8_t)a2), c((int8_t)a3), flag((uint8_t)f) {}

  int tlsc1() const { return a; }
  int tlsc2() const { return b; }
  int tlsc3() const { return c; }
  int isValid() const { return flag == 0; }
  CString asString() const;  // "1-3-5"

  int8_t a;
  int8_t b;
  int8_t c;
  uint8_t flag;  // 0 = selected
};
#pragma pack(pop)

static_assert(sizeof(A3TlscsItem) == 4, "triangle item size");

// Ascending order of (a, b, c) on signed values: -1, 0 or 1.
int fn3TlscsCompare(const A3TlscsItem& x, const A3TlscsItem& y);

class A3Tlscs : public AArray<A3TlscsItem> {
public:
  A3Tlscs();
  A3Tlscs(ABaseLine& baselines, int reference);
  // The stored form: int32 count, then the 4-byte items.
  explicit A3Tlscs(AFile& file);
  A3Tlscs(const A3Tlscs& o) = default;
  A3Tlscs& operator=(const A3Tlscs& o) = default;

  // The triangles of the unflagged baselines that contain the reference antenna, ascending;
  // their number.
  int Create(ABaseLine& baselines, int reference);
  int Create(ABaseLine* baselines, int reference);

  // 1 and the index of the triangle (a, b, c), else 0 and the insertion index (-1 when empty).
  int HasItem(const A3TlscsItem& item, int& index) const;
  // Removes the triangles that are not selected; how many went.
  int DeleteUnflagItem();
  // The distinct antennas, ascending, each with 0 when a selected triangle holds it, else the
  // flag of the first triangle met; either array may be null. Their number.
  int GetTlscMap(char* antennas, char* flags) const;
};
