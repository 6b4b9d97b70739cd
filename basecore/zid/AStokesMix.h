// Stokes choices of a view, map or gain solution: one product of a record or a parameter
// formed from two of them, and the lists of the choices a Stokes block allows.
#pragma once
#include <cmath>
#include <cstdint>

#include <platcore/CString.h>

#include "foundation/AArray.h"
#include "zid/AUVXComplex.h"

class ABFile;
class AUVXStokes;

#pragma pack(push, 1)
// One product: its position in the file's Stokes block (-1 = none) and its FITS code.
struct AStokesItem {
  int8_t pos;
  int8_t code;

  AStokesItem() : pos(1), code(0) {}
  AStokesItem(int position, int fitsCode) : pos((int8_t)position), code((int8_t)fitsCode) {}

  CString asString() const;
  CString asShortString() const;
};

// Stored as these 6 bytes in map and parameter files.
class AStokesMix {
public:
  // 0 = the single product A (or B when A is unset); else the FITS code of the formed parameter.
  int16_t code;
  AStokesItem A;
  AStokesItem B;

  AStokesMix() : code(0), A(-1, 0), B(-1, 0) {}
  AStokesMix(int mixCode, AStokesItem a, AStokesItem b) : code((int16_t)mixCode), A(a), B(b) {}

  // The value of the mix from the products of one IF and channel; positions are not checked.
  AUVXComplex GetVisible(const AUVXComplex* values, int weighted) const;
  // The weight GetVisible gives, as stored (single precision; negative when a product of a formed parameter is
  // flagged), without forming the value.
  double GetWeight(const AUVXComplex* values) const {
    if (code < -4 || code > 4) return 1;
    if (code == 0) return values[used().pos].weight;
    const double a = values[A.pos].weight, b = values[B.pos].weight;
    const double w = (std::fabs(a) + std::fabs(b)) / 2;
    return (float)(a > 0 && b > 0 ? w : -w);
  }
  int GetStokesID() const;
  CString asString() const;
  CString asShortString() const;

  int store(ABFile& file) const;
  int load(ABFile& file);

  bool operator==(const AStokesMix& o) const { return code == o.code && A.pos == o.A.pos && A.code == o.A.code && B.pos == o.B.pos && B.code == o.B.code; }
  bool operator!=(const AStokesMix& o) const { return !(*this == o); }

private:
  AStokesItem used() const { return A.pos >= 0 ? A : B; }
};
#pragma pack(pop)

static_assert(sizeof(AStokesItem) == 2, "position and code");
static_assert(sizeof(AStokesMix) == 6, "code and two items");

// New lists (the caller deletes them): every choice, the parallel hands, the cross hands.
AArray<AStokesMix>* toListMix(AUVXStokes& stokes);
AArray<AStokesMix>* toListMixRL(AUVXStokes& stokes);
AArray<AStokesMix>* toListMixRL_LR(AUVXStokes& stokes);
// The same into the given list, emptied first; return the new count.
int toListMixRL(AUVXStokes& stokes, AArray<AStokesMix>& list);
int toListMixRL_LR(AUVXStokes& stokes, AArray<AStokesMix>& list);
