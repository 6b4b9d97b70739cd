/*
 * Holds the groups as bit arrays beside the setup marks and the frequency table, and turns a group
 * into a channel mask or an index range. Store writes marks, table and groups in that order, and
 * Load reads them back the same way into locals before it touches the object. GetFreqRange builds
 * on ItemToMatrix, so both treat an index outside the groups as an empty group.
 */
#include "interaction/tables/AFreqGroupArray.h"

#include <vector>

#include <foundation/AFile.h>

#include "interaction/tables/MarkTableDraw.h"

namespace {

int readInt(ABFile& f, int32_t& v) { return f.ReadL(&v, 4); }

// A bit-array record whose bytes must be in the file.
int readBits(ABFile& f, ABitArray& bits) {
  int32_t n = 0;
  if (!readInt(f, n) || n < 0) return 0;
  // Rounds up to whole bytes, so 9 bits take 2; in 64 bits the + 7 cannot overflow. The size is
  // held against the rest of the file before reSize, so a bad count allocates nothing.
  int64_t bytes = ((int64_t)n + 7) / 8;
  if (bytes > f.Remaining()) return 0;
  bits.reSize(n);
  return bytes == 0 || f.ReadL(bits.lpArray(), bytes);
}

}  // namespace

AFreqGroupArray::AFreqGroupArray() : AObjArray<ABitArray>(0, 0, 256) {}

AFreqGroupArray::AFreqGroupArray(AUVXFqTbl& table) : AObjArray<ABitArray>(0, 0, 256), fqTbl(table) {
  fqIdMark.reSize(table.GetFreqSels());
  marktables::SetAllBits(fqIdMark, 1);
  int IFs = table.GetIFs();
  for (int i = 0; i < IFs; ++i) {
    ABitArray g(IFs);
    g(i, 1);
    Add(g);
  }
}

AFreqGroupArray::AFreqGroupArray(const AFreqGroupArray& o)
    : AObjArray<ABitArray>(o), fqIdMark(o.fqIdMark), fqTbl(o.fqTbl) {}

AFreqGroupArray& AFreqGroupArray::operator=(const AFreqGroupArray& o) {
  if (this == &o) return *this;
  AObjArray<ABitArray>::operator=(o);
  fqIdMark = o.fqIdMark;
  fqTbl = o.fqTbl;
  return *this;
}

AFreqGroupArray::~AFreqGroupArray() = default;

int AFreqGroupArray::Store(ABFile& file) const {
  return fqIdMark.Store(file) && fqTbl.Store(file) && AObjArray<ABitArray>::Store(file) ? 1 : 0;
}

int AFreqGroupArray::Load(ABFile& file) {
  ABitArray marks;
  AUVXFqTbl table;
  if (!readBits(file, marks) || !table.Load(file) || marks.count() != table.GetFreqSels()) return 0;
  int32_t n = 0;
  // Every group takes at least its 4-byte bit count.
  if (!readInt(file, n) || n < 0 || (int64_t)n * 4 > file.Remaining()) return 0;
  std::vector<ABitArray> groups((size_t)n);
  for (ABitArray& g : groups)
    if (!readBits(file, g) || g.count() != table.GetIFs()) return 0;
  // From here no read is left to fail, so the old contents go only once the whole record has been
  // checked.
  Free();
  for (const ABitArray& g : groups) Add(g);
  fqIdMark = marks;
  fqTbl = table;
  return 1;
}

void AFreqGroupArray::ItemToMatrix(int group, ABitMatrix& mask) const {
  int IFs = fqTbl.GetIFs(), channels = fqTbl.GetChannels();
  mask.reSize(IFs, channels);
  mask = 0;
  if (group < 0 || group >= count()) return;
  const ABitArray& g = (*this)(group);
  for (int i = 0; i < IFs && i < g.count(); ++i)
    if (g(i))
      for (int c = 0; c < channels; ++c) mask(i, c, 1);
}

void AFreqGroupArray::GetFreqRange(int group, int& first, int& last) const {
  first = 0x7FFFF;
  last = 0;
  ABitMatrix mask;
  ItemToMatrix(group, mask);
  // k counts through the mask row by row: with 4 channels, a group of IFs 1 and 2 gives 4 and 11.
  int k = 0;
  for (int i = 0; i < mask.Rows(); ++i)
    for (int c = 0; c < mask.Columns(); ++c, ++k)
      if (mask(i, c)) {
        if (k < first) first = k;
        if (k > last) last = k;
      }
}
