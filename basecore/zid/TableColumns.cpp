/*
 * Reads typed cells out of raw table rows, using byte offsets that the constructor adds up once
 * from the column sizes. number() and text() check the column and its type, then ask cell() for
 * the address, which is null for a refused table or an index out of range. The table is held by
 * reference and must outlive the object. The free functions round numbers to integers, fill and
 * read fixed-size text fields, and lay out new tables.
 */
#include "zid/TableColumns.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "zid/AUVXTable.h"

namespace zid {

TableColumns::TableColumns(const AUVXTable& table) : table_(table) {
  // A refused table keeps ok_, rows_ and the column count at 0, so cell() gives null and ReadRows
  // fails.
  if (!table.CheckLayout() || table.rows() < 0 || (table.rows() > 0 && !table.data())) return;
  int64_t off = 0;
  for (int c = 0; c < table.columns(); ++c) {
    Column col;
    AXTblFormat f = table.ParseFormat(c);
    col.name = table.ColumnName(c);
    col.type = f.type;
    col.repeat = f.repeat;
    col.offset = (int)off;
    off += table.ColumnSize(c);
    cols_.push_back(col);
  }
  rows_ = table.rows();
  ok_ = 1;
}

int TableColumns::isNumber(int c) const { return AXTblFormat::IsNumber(type(c)); }

const char* TableColumns::cell(int row, int c, int k, int size) const {
  if (!ok_ || row < 0 || row >= rows_ || c < 0 || c >= columns() || k < 0 || k >= repeat(c)) return nullptr;
  return table_.data() + (size_t)row * (size_t)table_.rowSize() + (size_t)cols_[(size_t)c].offset +
         (size_t)k * (size_t)size;
}

double TableColumns::number(int row, int c, int k) const {
  if (c < 0 || c >= columns() || !isNumber(c)) return 0;
  char t = type(c);
  const char* p = cell(row, c, k, AXTblFormat::ElementSize(t));
  if (!p) return 0;
  // An element may lie at any byte offset, so it is copied out, not read through a cast pointer.
  switch (t) {
    case 'I': { int16_t x; std::memcpy(&x, p, 2); return x; }
    case 'J': { int32_t x; std::memcpy(&x, p, 4); return x; }
    case 'E': { float x; std::memcpy(&x, p, 4); return x; }
    default: { double x; std::memcpy(&x, p, 8); return x; }
  }
}

CString TableColumns::text(int row, int c) const {
  if (c < 0 || c >= columns() || type(c) != 'A') return CString();
  const char* p = cell(row, c, 0, 1);
  return p ? FieldText(p, repeat(c)) : CString();
}

// Truncation goes toward zero: 2.6 gives 3, but -2.6 gives -2 (from -2.1).
int RoundID(double v) {
  double r = v + 0.5;
  // A NaN would pass both range tests below and make the cast undefined.
  if (!(r == r)) return 0;
  if (r >= (double)INT_MAX) return INT_MAX;
  if (r <= (double)INT_MIN) return INT_MIN;
  return (int)r;
}

void SetName(char* field, int size, const char* text) {
  std::memset(field, 0, (size_t)size);
  if (!text || size < 1) return;
  size_t n = std::strlen(text);
  if (n > (size_t)size - 1) n = (size_t)size - 1;
  std::memcpy(field, text, n);
}

void SetField(char* field, int size, const char* text) {
  std::memset(field, 0, (size_t)size);
  if (!text || size < 1) return;
  size_t n = std::strlen(text);
  if (n > (size_t)size) n = (size_t)size;
  std::memcpy(field, text, n);
}

AUVXTable* LayOutTable(AUVXTable* table, std::initializer_list<ColumnSpec> columns, int rows) {
  for (const ColumnSpec& c : columns) table->AddColumn(c.name, c.unit, c.format);
  if (!table->SetRows(rows)) {
    delete table;
    return nullptr;
  }
  return table;
}

CString FieldText(const char* field, int size) {
  int n = 0;
  while (n < size && field[n]) ++n;
  return CString(field, n);
}

CString NameOf(const char* field, int size) {
  CString s = FieldText(field, size);
  s.Trim(' ');
  return s;
}

}  // namespace zid
