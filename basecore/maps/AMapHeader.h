// The 112-byte header of an EXM map file.
#pragma once
#include <cstdint>

#include <platcore/CString.h>

#include "zid/AStokesMix.h"

class AMapFile;

#pragma pack(push, 1)
// Beam of a map; all zero when the map has none.
struct ABeamPar {
  double bmaj;  // full width at half maximum along the major axis
  double bmin;  // full width at half maximum along the minor axis
  double bpa;   // position angle
  double area;  // beam area

  ABeamPar() { Init(); }
  void Init() { bmaj = bmin = bpa = area = 0; }
};

class AMapHeader {
public:
  // Everything zero, the Stokes combination unset.
  AMapHeader();

  // Up to the first NUL, at most 16 characters.
  CString Source() const;
  CString Unit() const;
  // Cut to the 16 bytes of the field; NUL-padded when shorter.
  void SetSource(const char* name);
  void SetUnit(const char* unit);

  // At offset 0 of the map file; a failed read leaves the header as it was.
  int Load(AMapFile& file);
  int Store(AMapFile& file);

  char source[16];
  int32_t epoch;      // whole years
  int32_t reserved1;
  double ra;          // centre, degrees
  double dec;         // centre, degrees
  char unit[16];      // e.g. "Jy/Beam"
  AStokesMix mix;
  int16_t reserved2;
  double freq;        // Hz
  ABeamPar beam;
  double obsDate;     // Julian date of the observation
};
#pragma pack(pop)

static_assert(sizeof(ABeamPar) == 32, "four doubles");
static_assert(sizeof(AMapHeader) == 112, "map header size");
