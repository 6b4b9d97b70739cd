// UV weighting of the make-map parameters, stored as 24 bytes.
#pragma once
#include <cstddef>
#include <cstdint>

class AWeightPar {
public:
  enum { kNatural = 1, kUniformGridded = 2, kCellCount = 3 };

  AWeightPar() { Init(); }
  void Init() {
    type = kNatural;
    pad = 0;
    fovRA = 1.0;
    fovDEC = 1.0;
  }

  int32_t type;
  int32_t pad;    // stored, never read
  // Fractions of the field of view; their inverses, rounded, are the block sizes in grid
  // cells of "Uniform gridded".
  double fovRA;
  double fovDEC;
};
static_assert(sizeof(AWeightPar) == 24, "stored as 24 bytes");
static_assert(offsetof(AWeightPar, fovRA) == 8);
