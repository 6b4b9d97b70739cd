/*
 * Builds the source list from the input file's tables, stores and loads it, and looks sources up
 * by number. Build reads "SU" first, so a file without it fails before a member is changed; it
 * then derives the products and, from their codes, the combinations. Store and Load take the parts
 * in one fixed order: antennas, Stokes block, products, combinations, items. The sorted index is
 * not stored.
 */
#include "project/ZorFFParArray.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include <foundation/AFile.h>
#include <zid/AUVXBaseLines.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXTable.h>
#include <zid/ZIDLayout.h>

ZorFFParArray::ZorFFParArray() : AObjArray<ZorFFParItem>(0, 0, 256), products(0, 0, 256), mixes(0, 0, 256) {}

ZorFFParArray::ZorFFParArray(const ZorFFParArray& o)
    : AObjArray<ZorFFParItem>(o), antennas(o.antennas), stokes(o.stokes), products(o.products), mixes(o.mixes) {}

ZorFFParArray& ZorFFParArray::operator=(const ZorFFParArray& o) {
  if (this == &o) return *this;
  AObjArray<ZorFFParItem>::operator=(o);
  antennas = o.antennas;
  stokes = o.stokes;
  products = o.products;
  mixes = o.mixes;
  // Dropped, not kept: if the new list had the same length, FindSource could not tell that the
  // index belongs to the old one.
  order_.Free();
  return *this;
}

int ZorFFParArray::Build(AUVXFile& file) {
  std::unique_ptr<AUVXTable> su(file.GetTable("SU"));
  if (!su) return 0;
  AUVXSources sources;
  if (!sources.Init(*su)) return 0;
  std::unique_ptr<AUVXTable> bl(file.GetTable("BL"));
  AUVXBaseLines table(0, 128);
  if (bl) table.Init(*bl);
  // Items are appended to those already present, so a filled array has to go through Rebuild.
  for (int k = 0; k < sources.count(); ++k) Add(ZorFFParItem(file, sources(k), table));
  std::unique_ptr<AUVXTable> an(file.GetTable("AN"));
  antennas = an ? AUVXAntenns(*an) : AUVXAntenns();
  stokes = AUVXStokes(file);
  products.Free();
  AUVXStokes codes;
  codes.nStokes = 0;
  for (int i = 0; i < stokes.count() && i < zid::kMaxStokes; ++i) {
    products.Add(AStokesMix(0, AStokesItem(i, stokes(i)), AStokesItem(-1, 0)));
    codes.codes[codes.nStokes++] = (int16_t)products(i).GetStokesID();
  }
  toListMixRL(codes, mixes);
  order_.Free();
  return 1;
}

int ZorFFParArray::Rebuild(AUVXFile& file) {
  AObjArray<ZorFFParItem>::Free();
  return Build(file);
}

int ZorFFParArray::Store(ABFile& file) const {
  AUVXStokes s = stokes;
  return static_cast<const AArray<AUVXTlscItem>&>(antennas).Store(file) && s.Store(file) && products.Store(file) &&
                 mixes.Store(file) && AObjArray<ZorFFParItem>::Store(file)
             ? 1
             : 0;
}

int ZorFFParArray::Load(ABFile& file) {
  ZorFFParArray r;
  if (!static_cast<AArray<AUVXTlscItem>&>(r.antennas).Load(file) || !r.stokes.Load(file)) return 0;
  // The count comes from the file and is checked before the block is taken over.
  if (r.stokes.nStokes < 0 || r.stokes.nStokes > zid::kMaxStokes) return 0;
  if (!r.products.Load(file) || r.products.count() > zid::kMaxStokes) return 0;
  if (!r.mixes.Load(file) || !r.AObjArray<ZorFFParItem>::Load(file)) return 0;
  for (int k = 0; k < r.antennas.count(); ++k) r.antennas(k).name[sizeof(r.antennas(k).name) - 1] = 0;
  *this = r;
  return 1;
}

void ZorFFParArray::Reindex() const {
  std::vector<int> idx((size_t)count());
  std::iota(idx.begin(), idx.end(), 0);
  // The stable sort keeps table order among equal numbers: sources 5, 2, 5 give the index 1, 0, 2.
  std::stable_sort(idx.begin(), idx.end(), [this](int a, int b) { return (*this)(a).Number() < (*this)(b).Number(); });
  order_.GrowBy(count());
  for (int k = 0; k < order_.count(); ++k) order_(k) = idx[(size_t)k];
}

int ZorFFParArray::FindSource(int number) const {
  // Only the lengths are compared, so changing a source number in place does not renew the index.
  if (order_.count() != count()) Reindex();
  int lo = 0, hi = order_.count() - 1, found = -1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    int n = (*this)(order_(mid)).Number();
    if (n < number) {
      lo = mid + 1;
    } else {
      // The search goes on to the left after a hit, to end at the first of equal numbers. With 5,
      // 2, 5 a search for 5 hits item 0 at once, then looks at item 1 (number 2) and returns 0.
      if (n == number) found = order_(mid);
      hi = mid - 1;
    }
  }
  return found;
}
