// Gridding kernel of the make-map parameters, stored as 24 bytes.
#pragma once
#include <cstddef>
#include <cstdint>

class AGridPar {
public:
  enum { kAveraging = 1, kGaussian = 2, kLorentz = 3, kHat = 4 };

  AGridPar() { Init(); }
  void Init() {
    widthU = 1.0;
    widthV = 1.0;
    type = kAveraging;
    pad = 0;
  }

  double widthU;  // kernel widths in grid cells
  double widthV;
  int32_t type;
  int32_t pad;    // stored, never read
};
static_assert(sizeof(AGridPar) == 24, "stored as 24 bytes");
static_assert(offsetof(AGridPar, type) == 16);
