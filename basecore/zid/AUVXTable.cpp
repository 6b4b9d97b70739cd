/*
 * Holds a binary table in memory: keywords, column descriptions and one block of rows. Columns are
 * described by text formats, from which widths and offsets are worked out on each access, and cell
 * access goes through CellOffset, which checks row, column and element. To build a table, add the
 * columns first, then set the rows, then fill the cells. Load and store use the same order of
 * parts: id and keyword count, keywords, three counts, columns, data.
 */
#include "zid/AUVXTable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "zid/AUVXFile.h"
#include "zid/TableColumns.h"

// Keywords and column descriptions are read and written as raw arrays, so their field offsets are
// part of the file format.
static_assert(offsetof(AUVXTableKeyWord, value) == 10);
static_assert(offsetof(AUVXTableKeyWord, type) == 42);
static_assert(offsetof(AUVXTableManual, unit) == 18);
static_assert(offsetof(AUVXTableManual, format) == 28);

namespace {

void reverseBytes(char* p, int n) { std::reverse(p, p + n); }

}  // namespace

int AXTblFormat::IsNumber(char t) { return t == 'I' || t == 'J' || t == 'E' || t == 'D'; }

int AXTblFormat::ElementSize(char t) {
  switch (t) {
    case 'A': case 'L': return 1;
    case 'I': return 2;
    case 'J': case 'E': return 4;
    case 'D': return 8;
    default: return 0;
  }
}

// Bytes of one cell, or -1 for an unusable format. 3E takes 12 bytes; X counts bits and is rounded
// up to whole bytes, so 12X takes 2.
int AXTblFormat::width() const {
  if (repeat < 0) return -1;
  if (type == 'X') return (repeat + 7) / 8;
  int e = ElementSize(type);
  return e ? e * repeat : -1;
}

AUVXTable::AUVXTable() {}

AUVXTable::AUVXTable(ABFile& file) { Load(file); }

AUVXTable::~AUVXTable() { Clear(); }

void AUVXTable::Clear() {
  keys_.Free();
  manuals_.Free();
  delete[] data_;
  data_ = nullptr;
  id_ = rows_ = columns_ = rowSize_ = 0;
}

// A negative limit means no limit. Each failure after reading has begun leaves an empty table,
// since the members that describe the contents are set only at the end.
int AUVXTable::Load(ABFile& file, int64_t limit) {
  Clear();
  char head[6];
  if (!file.ReadL(head, sizeof(head))) return 0;
  int32_t id;
  int16_t nk;
  std::memcpy(&id, head, 4);
  std::memcpy(&nk, head + 4, 2);
  // The count is compared with what the file still holds before it is used to allocate memory.
  if (nk < 0 || (int64_t)nk * zid::kKeyWordSize > file.Remaining()) return 0;
  if (nk > 0) {
    keys_.GrowBy(nk);
    if (keys_.count() != nk || !file.ReadL(keys_.lpArray(), (int64_t)nk * zid::kKeyWordSize)) {
      Clear();
      return 0;
    }
  }
  int32_t counts[3];
  if (!file.ReadL(counts, sizeof(counts))) {
    Clear();
    return 0;
  }
  int32_t rows = counts[0], cols = counts[1], rowSize = counts[2];
  int64_t left = file.Remaining();
  // The sizes are computed in 64 bits, as the product of two 32-bit counts read from the file can
  // exceed an int.
  int64_t colBytes = (int64_t)cols * zid::kManualSize;
  int64_t dataBytes = (int64_t)rows * rowSize;
  int64_t total = zid::kTableFixedSize + (int64_t)nk * zid::kKeyWordSize + colBytes + dataBytes;
  // The order of the tests matters: colBytes is known to fit before it is subtracted from left.
  // The INT_MAX bound lets later code address the data with int offsets.
  if (rows < 0 || cols < 0 || rowSize < 0 || colBytes > left || dataBytes > left - colBytes || total > INT_MAX ||
      (limit >= 0 && total > limit)) {
    Clear();
    return 0;
  }
  if (cols > 0) {
    manuals_.GrowBy(cols);
    if (manuals_.count() != cols || !file.ReadL(manuals_.lpArray(), colBytes)) {
      Clear();
      return 0;
    }
  }
  if (dataBytes > 0) {
    data_ = new (std::nothrow) char[(size_t)dataBytes];
    if (!data_ || !file.ReadL(data_, dataBytes)) {
      Clear();
      return 0;
    }
  }
  id_ = id;
  rows_ = rows;
  columns_ = cols;
  rowSize_ = rowSize;
  return 1;
}

int AUVXTable::store(ABFile& file) {
  char head[6];
  // The count fits 16 bits because Load reads it as such and AddKeyWord stops at SHRT_MAX.
  int16_t nk = (int16_t)keys_.count();
  std::memcpy(head, &id_, 4);
  std::memcpy(head + 4, &nk, 2);
  if (!file.Write(head, sizeof(head))) return 0;
  if (nk > 0 && !file.WriteL(keys_.lpArray(), (int64_t)nk * zid::kKeyWordSize)) return 0;
  int32_t counts[3] = {rows_, columns_, rowSize_};
  if (!file.Write(counts, sizeof(counts))) return 0;
  if (columns_ > 0 && !file.WriteL(manuals_.lpArray(), (int64_t)columns_ * zid::kManualSize)) return 0;
  int64_t dataBytes = (int64_t)rows_ * rowSize_;
  if (dataBytes > 0 && !file.WriteL(data_, dataBytes)) return 0;
  return 1;
}

AUVXFile& AUVXTable::store(AUVXFile& file) {
  file.PutTable(*this, 1);
  return file;
}

int AUVXTable::GetSize() const {
  int64_t s = zid::kTableFixedSize + (int64_t)keys_.count() * zid::kKeyWordSize +
              (int64_t)columns_ * zid::kManualSize + (int64_t)rows_ * rowSize_;
  // A size beyond the int range is reported as INT_MAX instead of wrapping to a negative number.
  return s > INT_MAX ? INT_MAX : (int)s;
}

// The last character is the type and leading digits are the repeat count: 16A gives type A with
// repeat 16, and a bare D gives repeat 1. A blank format or a bad column index keeps the default
// type.
AXTblFormat AUVXTable::ParseFormat(int column) const {
  AXTblFormat f;
  if (column < 0 || column >= columns_) return f;
  CString text = zid::FieldText(manuals_(column).format, sizeof(AUVXTableManual::format));
  text.Trim();
  f.repeat = 1;
  if (text.IsEmpty()) return f;
  f.type = text[text.GetLength() - 1];
  if (text[0] >= '0' && text[0] <= '9') {
    long n = 0;
    for (int k = 0; k < text.GetLength() && text[k] >= '0' && text[k] <= '9'; ++k) n = n * 10 + (text[k] - '0');
    // A repeat too large for a short becomes -1, which width() turns into an unusable column.
    f.repeat = n > SHRT_MAX ? (short)-1 : (short)n;
  }
  return f;
}

// The first character lands in the lowest byte: SL gives 0x53 + 0x4C00 = 0x4C53. Only the first
// four characters survive the cut to 32 bits. A non-zero suite adds the flag bit.
int AUVXTable::toHash(const CString& code, int suite) {
  uint64_t h = 0;
  for (int k = 0; k < code.GetLength() && k < 8; ++k) h += (uint64_t)(unsigned char)code[k] << (8 * k);
  int id = (int)(uint32_t)h;
  if (suite) id |= zid::kSuiteTable;
  return id;
}

CString AUVXTable::IDtoStr() const {
  CString s = isSuiteTable() ? "Qel  " : "FITS ";
  // Takes the two characters back out in the order in which toHash put them in.
  char c1 = (char)(id_ & 0xFF), c2 = (char)((id_ >> 8) & 0xFF);
  if (c1) s += c1;
  if (c2) s += c2;
  return s;
}

char* AUVXTable::row(int r) const {
  if (r < 0 || r >= rows_ || !data_) return nullptr;
  return data_ + (size_t)r * (size_t)rowSize_;
}

CString AUVXTable::KeyWordName(int i) const {
  return (i < 0 || i >= keys_.count()) ? CString() : zid::FieldText(keys_(i).name, sizeof(AUVXTableKeyWord::name));
}

CString AUVXTable::KeyWordValue(int i) const {
  return (i < 0 || i >= keys_.count()) ? CString() : zid::FieldText(keys_(i).value, sizeof(AUVXTableKeyWord::value));
}

CString AUVXTable::ColumnName(int i) const {
  return (i < 0 || i >= columns_) ? CString() : zid::FieldText(manuals_(i).name, sizeof(AUVXTableManual::name));
}

CString AUVXTable::ColumnUnit(int i) const {
  return (i < 0 || i >= columns_) ? CString() : zid::FieldText(manuals_(i).unit, sizeof(AUVXTableManual::unit));
}

CString AUVXTable::ColumnFormat(int i) const {
  return (i < 0 || i >= columns_) ? CString() : zid::FieldText(manuals_(i).format, sizeof(AUVXTableManual::format));
}

// Matches part anywhere in the name. Passing the last hit plus 1 as from continues the search, as
// CheckSources does.
int AUVXTable::FindColumn(const char* part, int from) const {
  if (!part) return -1;
  for (int i = from < 0 ? 0 : from; i < columns_; ++i)
    if (ColumnName(i).Find(part) >= 0) return i;
  return -1;
}

int AUVXTable::FindKeyWord(const char* part, int from) const {
  if (!part) return -1;
  for (int i = from < 0 ? 0 : from; i < keys_.count(); ++i)
    if (KeyWordName(i).Find(part) >= 0) return i;
  return -1;
}

int AUVXTable::ColumnSize(int column) const {
  if (column < 0 || column >= columns_) return -1;
  return ParseFormat(column).width();
}

// Sum of the widths before the column: with 1D, 1D, 1J, 1J the third column starts at 16. One
// unusable format before it makes the offset unknown, and a column that would reach past the row
// is refused.
int AUVXTable::ColumnOffset(int column) const {
  if (column < 0 || column >= columns_) return -1;
  int64_t off = 0;
  for (int c = 0; c < column; ++c) {
    int w = ColumnSize(c);
    if (w < 0) return -1;
    off += w;
  }
  int w = ColumnSize(column);
  if (w < 0 || off + w > rowSize_) return -1;
  return (int)off;
}

int AUVXTable::CheckLayout() const {
  int64_t off = 0;
  for (int c = 0; c < columns_; ++c) {
    int w = ColumnSize(c);
    if (w < 0) return 0;
    off += w;
  }
  // A row may be longer than its columns; the bytes left over belong to no column.
  return off <= rowSize_ ? 1 : 0;
}

// Byte position of one element in data_, or -1. On success f holds the column's format, so callers
// need not parse it again. A repeat of 0 has no elements and is always refused.
int AUVXTable::CellOffset(int row, int column, int element, AXTblFormat& f) const {
  if (row < 0 || row >= rows_ || !data_) return -1;
  int off = ColumnOffset(column);
  if (off < 0) return -1;
  f = ParseFormat(column);
  if (element < 0 || element >= f.repeat) return -1;
  return row * rowSize_ + off + element * AXTblFormat::ElementSize(f.type);
}

int AUVXTable::GetNumber(int row, int column, int element, double& value) const {
  AXTblFormat f;
  int at = CellOffset(row, column, element, f);
  if (at < 0 || !AXTblFormat::IsNumber(f.type)) return 0;
  const char* p = data_ + at;
  switch (f.type) {
    // Cells are packed without alignment, so values are copied out instead of being read through a
    // cast pointer.
    case 'I': { int16_t x; std::memcpy(&x, p, 2); value = x; break; }
    case 'J': { int32_t x; std::memcpy(&x, p, 4); value = x; break; }
    case 'E': { float x; std::memcpy(&x, p, 4); value = x; break; }
    default: { double x; std::memcpy(&x, p, 8); value = x; break; }
  }
  return 1;
}

// Gives 0 for a cell that cannot be read as well as for a stored zero; GetNumber tells them apart.
double AUVXTable::Number(int row, int column, int element) const {
  double v = 0;
  return GetNumber(row, column, element, v) ? v : 0;
}

int AUVXTable::SetNumber(int row, int column, int element, double value) {
  AXTblFormat f;
  int at = CellOffset(row, column, element, f);
  if (at < 0 || !AXTblFormat::IsNumber(f.type)) return 0;
  char* p = data_ + at;
  auto toInt = [](double v, double lo, double hi) -> long long {
    if (!(v == v)) return 0;
    return (long long)(v < lo ? lo : (v > hi ? hi : v));
  };
  switch (f.type) {
    case 'I': { int16_t x = (int16_t)toInt(value, SHRT_MIN, SHRT_MAX); std::memcpy(p, &x, 2); break; }
    case 'J': { int32_t x = (int32_t)toInt(value, INT_MIN, INT_MAX); std::memcpy(p, &x, 4); break; }
    case 'E': { float x = (float)value; std::memcpy(p, &x, 4); break; }
    default: std::memcpy(p, &value, 8); break;
  }
  return 1;
}

CString AUVXTable::GetText(int row, int column) const {
  AXTblFormat f;
  int at = CellOffset(row, column, 0, f);
  if (at < 0 || f.type != 'A') return CString();
  return zid::FieldText(data_ + at, f.repeat);
}

// Text longer than the cell is cut without notice. A shorter one is padded with blanks: M31 in a
// 16A cell is followed by 13 of them. Null text blanks the cell.
int AUVXTable::SetText(int row, int column, const char* text) {
  AXTblFormat f;
  int at = CellOffset(row, column, 0, f);
  if (at < 0 || f.type != 'A') return 0;
  size_t len = text ? std::strlen(text) : 0;
  if (len > (size_t)f.repeat) len = (size_t)f.repeat;
  std::memset(data_ + at, ' ', (size_t)f.repeat);
  if (len) std::memcpy(data_ + at, text, len);
  return 1;
}

int AUVXTable::AddKeyWord(const char* name, const char* value, int type) {
  // The keyword count is stored in the file as a 16-bit number.
  if (keys_.count() >= SHRT_MAX) return -1;
  AUVXTableKeyWord k;
  zid::SetField(k.name, sizeof(k.name), name);
  zid::SetField(k.value, sizeof(k.value), value);
  k.type = type;
  return keys_.Add(k);
}

int AUVXTable::SetKeyWordValue(int i, const char* value) {
  if (i < 0 || i >= keys_.count()) return 0;
  zid::SetField(keys_(i).value, sizeof(keys_(i).value), value);
  return 1;
}

int AUVXTable::AddColumn(const char* name, const char* unit, const char* format) {
  // Existing rows were laid out with the old row size, so columns can be added only while there
  // are none.
  if (rows_ > 0) return -1;
  AUVXTableManual m;
  zid::SetField(m.name, sizeof(m.name), name);
  zid::SetField(m.unit, sizeof(m.unit), unit);
  zid::SetField(m.format, sizeof(m.format), format);
  int at = manuals_.Add(m);
  if (at < 0) return -1;
  // ColumnSize checks its index against columns_, so the count must include the new column before
  // its width is asked for. If the width is unusable or the row grows too long, the column is
  // taken out again.
  columns_ = manuals_.count();
  int w = ColumnSize(at);
  if (w < 0 || (int64_t)rowSize_ + w > INT_MAX / 2) {
    manuals_.DeleteItems(at, 1);
    columns_ = manuals_.count();
    return -1;
  }
  rowSize_ += w;
  return at;
}

// Existing contents are not kept: the table gets new rows filled with zeros.
int AUVXTable::SetRows(int rows) { return SetData(rows, rowSize_, nullptr); }

// Replaces all rows; null bytes give zeroed ones. The new block is allocated and filled before the
// old one is released, so a failure leaves the table unchanged. The columns are not compared with
// rowSize here; CheckLayout does that.
int AUVXTable::SetData(int rows, int rowSize, const void* bytes) {
  if (rows < 0 || rowSize < 0) return 0;
  int64_t n = (int64_t)rows * rowSize;
  int64_t total = zid::kTableFixedSize + (int64_t)keys_.count() * zid::kKeyWordSize +
                  (int64_t)columns_ * zid::kManualSize + n;
  if (total > INT_MAX) return 0;
  char* d = nullptr;
  if (n > 0) {
    d = new (std::nothrow) char[(size_t)n];
    if (!d) return 0;
    if (bytes) std::memcpy(d, bytes, (size_t)n);
    else std::memset(d, 0, (size_t)n);
  }
  delete[] data_;
  data_ = d;
  rows_ = rows;
  rowSize_ = rowSize;
  return 1;
}

void AUVXTable::DeleteRows(AArray<int>& list) {
  if (list.count() < 1 || rows_ < 1) return;
  // Marking the rows first makes the order of the list, duplicates in it and numbers out of range
  // harmless.
  std::vector<char> drop((size_t)rows_, 0);
  for (int k = 0; k < list.count(); ++k) {
    int r = list(k);
    if (r >= 0 && r < rows_) drop[(size_t)r] = 1;
  }
  // d counts the rows dropped so far, which is how far each kept row moves up. Dropping 1 and 3
  // out of five rows moves row 2 to 1 and row 4 to 2. The block itself keeps its size.
  int d = 0;
  for (int r = 0; r < rows_; ++r) {
    if (drop[(size_t)r]) {
      ++d;
    } else if (d && rowSize_ > 0) {
      std::memmove(data_ + (size_t)(r - d) * rowSize_, data_ + (size_t)r * rowSize_, (size_t)rowSize_);
    }
  }
  rows_ -= d;
}

// Deletes the rows whose source number is not in the list. Without a usable source column nothing
// is deleted; with an empty list all rows go.
void AUVXTable::CheckSources(AArray<short>* sources) {
  if (!sources) return;
  // The source number: a numeric column named SOURCE..., in a source table its ID. NO. column.
  int col = -1;
  for (int c = FindColumn("SOURCE"); c >= 0 && col < 0; c = FindColumn("SOURCE", c + 1))
    if (AXTblFormat::IsNumber(ParseFormat(c).type)) col = c;
  // This second search applies only to a source table, because a column with ID in its name may
  // number something else in other tables.
  if (col < 0 && code() == toHash("SU", 0))
    for (int c = FindColumn("ID"); c >= 0 && col < 0; c = FindColumn("ID", c + 1))
      if (ColumnName(c).Find("NO") >= 0 && AXTblFormat::IsNumber(ParseFormat(c).type)) col = c;
  if (col < 0 || ColumnOffset(col) < 0) return;

  std::vector<short> known(sources->lpArray(), sources->lpArray() + sources->count());
  // The copy is sorted for the binary search, so the caller's list may be in any order and is not
  // changed.
  std::sort(known.begin(), known.end());
  AArray<int> gone;
  for (int r = 0; r < rows_; ++r) {
    // Adding 0.5 before the cut to an integer rounds positive numbers, so 2.9999 stored in a
    // floating-point column still matches source 3.
    double v = Number(r, col, 0) + 0.5;
    int found = 0;
    // The range is tested first because casting a double that does not fit is undefined; such a
    // row counts as unknown.
    if (v > SHRT_MIN - 1 && v < SHRT_MAX + 1) found = std::binary_search(known.begin(), known.end(), (short)(int)v);
    if (!found) gone.Add(r);
  }
  DeleteRows(gone);
}

// Reverses the byte order of the cells in place. A second call restores it; in between, GetNumber
// and SetNumber, which use the machine's own order, do not fit the data. The layout is checked
// first, so a refused table is not left half converted.
int AUVXTable::Data_PC_UNIX() {
  if (!CheckLayout()) return 0;
  for (int r = 0; r < rows_; ++r) {
    char* p = row(r);
    for (int c = 0; c < columns_; ++c) {
      AXTblFormat f = ParseFormat(c);
      int e = AXTblFormat::ElementSize(f.type);
      if (f.type == 'X') {
        // A bit cell is reversed as a whole, whereas numbers are reversed element by element.
        // Single-byte types need no change.
        reverseBytes(p, f.width());
      } else if (e > 1) {
        for (int k = 0; k < f.repeat; ++k) reverseBytes(p + k * e, e);
      }
      p += f.width();
    }
  }
  return 1;
}
