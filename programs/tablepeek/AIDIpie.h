// One header-and-data unit of a FITS-IDI file as the table viewer reads it: the header cards, the axes, the
// binary-table columns, the extension name and where the data lie; and the walk from display fields (one per
// element of a numeric column, one per text or bit column) to their columns and bytes in a row.
#pragma once
#include <cstdint>

#include <foundation/AArray.h>
#include <platcore/CString.h>

class ABFile;

struct AIDIpieColumn {
  int32_t repeat;
  char name[30];  // TTYPE, at most 29 characters, terminated
  char code;      // TFORM type letter; 0 when unknown
};

// Where a display field lies.
struct AIDIpieField {
  int column = -1;
  int64_t element = 0;  // 0 for text and bit columns
  int64_t offset = 0;   // bytes from the start of the row
  int64_t size = 0;     // bytes of the field
};

class AIDIpie {
public:
  AIDIpie() = default;
  AIDIpie(const AIDIpie&) = delete;
  AIDIpie& operator=(const AIDIpie&) = delete;

  // Reads one header from the file's position and seeks to the next unit. False when the header ends without
  // its END card or the seek fails.
  bool ReadHeader(ABFile& f);
  // dataStart + the data size (|BITPIX| / 8 x GCOUNT x (PCOUNT + product of the axes)) in whole 2880-byte blocks.
  int64_t NextHDUOffset() const;
  // Display fields of a row: those that lie inside the row, at most kMaxFields.
  int FieldCount() const;
  bool FindField(int field, AIDIpieField& out) const;
  // Row size and row count of a table (0 unless NAXIS is at least 2).
  int64_t RowBytes() const;
  int64_t RowCount() const;

  // Bytes of one element of a column code (for bit columns: of the whole column), 0 for unknown codes.
  static int64_t ColumnBytes(char code, int64_t repeat);
  // Text and bit columns are one field each, every other known code one field per element.
  static bool OneField(char code) { return code == 'A' || code == 'X'; }

  static constexpr int kMaxCards = 100000;
  static constexpr int kMaxAxes = 999;
  static constexpr int kMaxColumns = 999;
  static constexpr int kMaxFields = 1000000;

  APtrArray<CString*> cards{0, 0, 256};
  AArray<int32_t> axes{0, 0, 256};
  AArray<AIDIpieColumn> columns{0, 0, 256};
  CString extName;
  int64_t dataStart = 0;
  int bitpix = 8;
  int64_t pcount = 0;
  int64_t gcount = 1;

private:
  void TakeCard(const CString& card);
};
