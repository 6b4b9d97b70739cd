/*
 * Keeps the table directory in memory in its exact file form, so it is read and written as one raw
 * block. Load accepts a directory only when its count, block ranges and block spacing fit the
 * file, and otherwise leaves it zeroed with the reason in the file's error. CheckBlocks then goes
 * deeper and compares each block's own counts with its entry. Save writes the directory back, and
 * the lookups compare only the low 16 bits of an id.
 */
#include "zid/AUVXTableHeader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "zid/AUVXFile.h"

struct AUVXTableItemLayout {
  // The fields are private, so these checks sit in a struct that the item names as a friend.
  static_assert(offsetof(AUVXTableItem, offset_) == 4);
  static_assert(offsetof(AUVXTableItem, size_) == 12);
};
static_assert(offsetof(AUVXTableHeader, items) == 2);

// The entries have no initialisers of their own; zeroing everything also keeps stray memory out of
// the unused entries that Save writes.
AUVXTableHeader::AUVXTableHeader() { std::memset((void*)this, 0, sizeof(*this)); }

AUVXTableHeader::AUVXTableHeader(AUVXFile& file) : AUVXTableHeader() { Load(file); }

int AUVXTableHeader::Load(AUVXFile& file) {
  std::memset((void*)this, 0, sizeof(*this));
  if (!file.file_ || !(file.flags_ & AUVXFile::kOpen)) return 0;
  int64_t at = file.tablesOffset_;
  // Offset 0 means that the file has no directory yet, which counts as success with no tables.
  if (at == 0) return 1;
  if (!file.Seek(at) || !file.Read(this, sizeof(*this))) {
    std::memset((void*)this, 0, sizeof(*this));
    file.error_.Format("the table directory at %lld cannot be read", (long long)at);
    return 0;
  }
  CString why;
  if (nTables < 0 || nTables > zid::kMaxTables) {
    why.Format("the table directory count %d is out of range 0..%d", (int)nTables, zid::kMaxTables);
  } else {
    int64_t size = file.FileSize();
    for (int k = 0; k < nTables; ++k) {
      int64_t off = items[k].offset(), n = items[k].size();
      // Subtracting n from the file size avoids an overflow in off + n. In a file of 10000 bytes,
      // a block of 500 may start at 9500 at the latest.
      if (off < at + zid::kDirectorySize || n < zid::kTableFixedSize || off > size - n) {
        why.Format("table block %d (%lld bytes at %lld) lies outside the file", k, (long long)n, (long long)off);
        break;
      }
    }
    // Runs only on entries already known to end inside the file, so its sums of offset and size
    // cannot overflow.
    if (why.IsEmpty()) why = Overlap();
  }
  if (why.IsEmpty()) return 1;
  std::memset((void*)this, 0, sizeof(*this));
  file.error_ = why;
  return 0;
}

CString AUVXTableHeader::Overlap() const {
  std::vector<int> order;
  for (int k = 0; k < nTables; ++k) order.push_back(k);
  // Sorts indexes instead of entries, so the directory keeps its order and the message can name
  // the original entry numbers.
  std::sort(order.begin(), order.end(), [this](int a, int b) { return items[a].offset() < items[b].offset(); });
  CString why;
  // In offset order it is enough to compare neighbours. A block of 500 bytes at 3000 may be
  // followed by one at 3500, but not by one at 3400.
  for (size_t i = 1; i < order.size(); ++i) {
    const AUVXTableItem &a = items[order[i - 1]], &b = items[order[i]];
    if (a.offset() + a.size() > b.offset()) {
      why.Format("table blocks %d (%d bytes at %lld) and %d (at %lld) overlap", order[i - 1], a.size(),
                 (long long)a.offset(), order[i], (long long)b.offset());
      break;
    }
  }
  return why;
}

// Loops over nTables without clamping it, so it expects a directory that Load has accepted. It
// moves the file position.
int AUVXTableHeader::CheckBlocks(AUVXFile& file) {
  for (int k = 0; k < nTables; ++k) {
    const AUVXTableItem e = items[k];
    int32_t id = 0, counts[3] = {0, 0, 0};
    int16_t keys = 0;
    int ok = file.Seek(e.offset()) && file.Read(&id, 4) && file.Read(&keys, 2) && keys >= 0 &&
             file.Seek(e.offset() + 6 + (int64_t)zid::kKeyWordSize * keys) && file.Read(counts, sizeof(counts));
    int64_t need = -1;
    // Behind the keywords stand the row count, column count and row size. Two keywords, three
    // columns and ten rows of 20 bytes give 2 x 46 + 3 x 36 + 200 = 400 bytes on top of the fixed
    // part.
    if (ok && counts[0] >= 0 && counts[1] >= 0 && counts[2] >= 0)
      need = zid::kTableFixedSize + (int64_t)zid::kKeyWordSize * keys + (int64_t)zid::kManualSize * counts[1] +
             (int64_t)counts[0] * counts[2];
    if (need != e.size() || ((id ^ e.id()) & 0xFFFF) != 0) {
      if (need < 0)
        file.error_.Format("table block %d at %lld cannot be read", k, (long long)e.offset());
      else if (need != e.size())
        file.error_.Format("table block %d at %lld holds %lld bytes, its directory entry says %d", k,
                           (long long)e.offset(), (long long)need, e.size());
      else
        file.error_.Format("table block %d at %lld is not the table its directory entry names", k,
                           (long long)e.offset());
      return 0;
    }
  }
  return 1;
}

int AUVXTableHeader::Save(AUVXFile& file) {
  if (!file.file_ || !(file.flags_ & AUVXFile::kOpen)) return 0;
  int64_t at = file.tablesOffset_;
  int fresh = at == 0;
  if (fresh) at = file.RecordsEnd();
  if (!file.Seek(at)) {
    file.Fail("cannot seek to the table directory");
    return 0;
  }
  if (!file.RawWrite(this, sizeof(*this))) return 0;
  // A new directory is written before the file's offset field points to it, so a failed directory
  // write leaves the file still marked as having none.
  if (fresh) {
    if (!file.Seek(zid::kOfsTables)) {
      file.Fail("cannot seek to the table directory offset");
      return 0;
    }
    if (!file.RawWrite(&at, 8)) return 0;
    file.tablesOffset_ = at;
  }
  return 1;
}

AUVXFile& AUVXTableHeader::store(AUVXFile& file) {
  Save(file);
  return file;
}

int AUVXTableHeader::HasTable(int id) const {
  int n = nTables < 0 ? 0 : (nTables > zid::kMaxTables ? zid::kMaxTables : nTables);
  for (int k = 0; k < n; ++k)
    if (((items[k].id() ^ id) & 0xFFFF) == 0) return k;
  return -1;
}

int AUVXTableHeader::HasTable(const CString& code) const {
  // A longer code packs into more than 16 bits and matches nothing.
  if (code.GetLength() > 2) return -1;
  int packed = 0;
  // The first letter goes into the low byte: "AN" gives 65 + 78 x 256 = 20033.
  for (int k = 0; k < code.GetLength(); ++k) packed += (int)(unsigned char)code[k] << (8 * k);
  return HasTable(packed);
}

int64_t AUVXTableHeader::EndOfBlocks(int64_t directoryOffset) const {
  int64_t end = directoryOffset + zid::kDirectorySize;
  int n = nTables < 0 ? 0 : (nTables > zid::kMaxTables ? zid::kMaxTables : nTables);
  // Blocks may stand in any order, so the furthest end is taken, not that of the last entry.
  for (int k = 0; k < n; ++k)
    if (items[k].offset() + items[k].size() > end) end = items[k].offset() + items[k].size();
  return end;
}
