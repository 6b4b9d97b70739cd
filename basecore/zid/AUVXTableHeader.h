// The table directory of a ZID file: a count and 128 entries, 2050 bytes.
#pragma once
#include <cstdint>

#include <platcore/CString.h>

#include "zid/ZIDLayout.h"

class AUVXFile;

#pragma pack(push, 1)

// Fields are read through accessors that return copies: the offset is not aligned.
class AUVXTableItem {
public:
  AUVXTableItem() = default;
  AUVXTableItem(int id, int64_t offset, int size) : id_(id), offset_(offset), size_(size) {}

  int id() const { return id_; }           // low 16 bits: the two-letter code
  int64_t offset() const { return offset_; }  // file offset of the table block
  int size() const { return size_; }       // bytes of the block

private:
  friend struct AUVXTableItemLayout;
  int32_t id_;
  int64_t offset_;
  int32_t size_;
};

class AUVXTableHeader {
public:
  AUVXTableHeader();                         // no tables
  explicit AUVXTableHeader(AUVXFile& file);  // the file's directory; empty when it cannot be read

  // Reads the file's directory and checks it against the file; 0 (and no tables) when
  // it cannot be read or is damaged.
  int Load(AUVXFile& file);
  // 1 when every block holds exactly the bytes its entry gives (the counts of its keywords,
  // columns and rows) and carries the entry's code; otherwise the file's error says which not.
  int CheckBlocks(AUVXFile& file);
  // Writes the directory, creating it behind the last record when the file has none.
  AUVXFile& store(AUVXFile& file);
  int Save(AUVXFile& file);

  int count() const { return nTables; }
  AUVXTableItem& operator()(int k) { return items[k]; }
  const AUVXTableItem& operator()(int k) const { return items[k]; }

  // Index of the first entry whose code (low 16 bits of the id) matches, else -1.
  int HasTable(int id) const;
  int HasTable(const CString& code) const;

  // The end of the last block, or the start of the first when there is none.
  int64_t EndOfBlocks(int64_t directoryOffset) const;

  int16_t nTables;
  AUVXTableItem items[zid::kMaxTables];

private:
  // Why two blocks share bytes; empty when none do.
  CString Overlap() const;
};

#pragma pack(pop)

static_assert(sizeof(AUVXTableItem) == zid::kTableItemSize, "directory entry size");
static_assert(sizeof(AUVXTableHeader) == zid::kDirectorySize, "directory size");
