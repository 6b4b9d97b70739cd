// Point components from the pixels of a CLEAN-component map, and their Fourier sum.
#pragma once
#include <complex>
#include <cstddef>

// The component sums built for the wider vectors too, taken where the processor has them. Not under clang, whose
// resolvers of such clones run before a shared library is relocated.
#if defined(__clang__)
#define WIDE_CLONES
#else
#define WIDE_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#endif

#include "foundation/AArray.h"
#include "foundation/AMatrix.h"
#include "zid/TMnMx.h"

class ABitMatrix;

// One point component: x and y are 2 pi times the offsets in radians.
struct AMapCompsItem {
  float flux;
  float x;
  float y;
};

// The serial sum of items [begin, end) at (u, v), in their order: the body of GetVis, for callers that run in
// parallel over something else already.
std::complex<float> SumMapComps(const AMapCompsItem* items, size_t begin, size_t end, double u, double v);

class AMapComps : public AArray<AMapCompsItem> {
public:
  AMapComps() : AArray<AMapCompsItem>(0, 0, 256) {}

  // Rebuilds the list from the non-zero pixels inside the mask (null: all). NaN and infinite
  // pixels make no component; their number goes to *undefined when given. A map of one row
  // or one column places its pixels at the range's minimum on that axis. Returns the count.
  int SetMap(AMatrix<float>* map, TMinMax* range, ABitMatrix* mask = nullptr, int* undefined = nullptr);
  // Reads an EXM map read-only; -1 when it does not open or its pixels cannot be read.
  int LoadMap(const char* path, int* undefined = nullptr);
  // V(u, v) = sum flux e^(+i (x u + y v)), u and v in wavelengths. Serial below kParallelFrom
  // components (a few microseconds of work, less than starting threads costs), a parallel reduction
  // over chunks of at least half that from there on.
  std::complex<float> GetVis(double u, double v) const;

  static constexpr int kParallelFrom = 4096;
};
