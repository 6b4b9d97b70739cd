#include "zid/AUVXTableHeader.h"

#include <cstddef>
#include <cstring>

#include "zid/AUVXFile.h"

struct AUVXTableItemLayout {
  static_assert(offsetof(AUVXTableItem, offset_) == 4);
  static_assert(offsetof(AUVXTableItem, size_) == 12);
};
static_assert(offsetof(AUVXTableHeader, items) == 2);

AUVXTableHeader::AUVXTableHeader() { std::memset((void*)this, 0, sizeof(*this)); }

AUVXTableHeader::AUVXTableHeader(AUVXFile& file) : AUVXTableHeader() { Load(file); }

int AUVXTableHeader::Load(AUVXFile& file) {
  std::memset((void*)this, 0, sizeof(*this));
  if (!file.file_ || !(file.flags_ & AUVXFile::kOpen)) return 0;
  int64_t at = file.tablesOffset_;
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
      if (off < at + zid::kDirectorySize || n < zid::kTableFixedSize || off > size - n) {
        why.Format("table block %d (%lld bytes at %lld) lies outside the file", k, (long long)n, (long long)off);
        break;
      }
    }
  }
  if (why.IsEmpty()) return 1;
  std::memset((void*)this, 0, sizeof(*this));
  file.error_ = why;
  return 0;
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
  for (int k = 0; k < code.GetLength(); ++k) packed += (int)(unsigned char)code[k] << (8 * k);
  return HasTable(packed);
}

int64_t AUVXTableHeader::EndOfBlocks(int64_t directoryOffset) const {
  int64_t end = directoryOffset + zid::kDirectorySize;
  int n = nTables < 0 ? 0 : (nTables > zid::kMaxTables ? zid::kMaxTables : nTables);
  for (int k = 0; k < n; ++k)
    if (items[k].offset() + items[k].size() > end) end = items[k].offset() + items[k].size();
  return end;
}
