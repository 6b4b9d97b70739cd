/*
 * Reads and writes polygons as a 32-bit count followed by the polygons' own records, and paints
 * them into a bit mask. Load collects new polygons in a local list and takes over their pointers
 * after the last one has been read.
 */
#include "interaction/dialogs/AAreaArray.h"

#include <new>

#include "interaction/dialogs/AFillBitAreas.h"

AAreaArray::AAreaArray(ABFile& f) : AArray<APolyPoints*>(0, 0, 32) { Load(f); }

int AAreaArray::Load(ABFile& f) {
  int32_t n = 0;
  if (!f.ReadL(&n, 4)) return 0;
  // Every polygon takes at least its count.
  if (n < 0 || (int64_t)n > f.Remaining() / 4) return 0;
  AArray<APolyPoints*> read(0, n, 32);
  for (int i = 0; i < n; ++i) {
    auto* p = new (std::nothrow) APolyPoints;
    // On failure p is not yet in the local list, so it is deleted apart from those already added.
    if (!p || !p->Load(f) || read.Add(p) < 0) {
      delete p;
      for (int k = 0; k < read.count(); ++k) delete read(k);
      return 0;
    }
  }
  Free();
  *this += read;
  return 1;
}

int AAreaArray::Store(ABFile& f) {
  const int32_t n = count();
  if (!f.WriteL(&n, 4)) return 0;
  for (int i = 0; i < n; ++i)
    if (!(*this)(i) || !(*this)(i)->Store(f)) return 0;
  return 1;
}

void AAreaArray::FillBits(ABitMatrix& mask) {
  if (count() == 0) {
    mask = 1;
    return;
  }
  mask = 0;
  AFillBitAreas fill;
  for (int i = 0; i < count(); ++i) fill.FillBitMatrix(&mask, (*this)(i));
}
