// The column layout of a table, worked out once, for the readers of the typed tables.
#pragma once
#include <initializer_list>
#include <vector>

#include <platcore/CString.h>

class AUVXTable;

namespace zid {

class TableColumns {
public:
  // Valid when every column has a known type and the columns fit in the row.
  explicit TableColumns(const AUVXTable& table);

  int ok() const { return ok_; }
  int rows() const { return rows_; }
  int columns() const { return (int)cols_.size(); }
  const CString& name(int c) const { return cols_[(size_t)c].name; }
  char type(int c) const { return cols_[(size_t)c].type; }
  int repeat(int c) const { return cols_[(size_t)c].repeat; }
  int isNumber(int c) const;
  // Element k of a numeric column as a double; 0 when it is no number or out of range.
  double number(int row, int c, int k = 0) const;
  // An A column's characters up to the first NUL.
  CString text(int row, int c) const;
  // Whether the column's name contains the text (case-sensitive).
  int has(int c, const char* part) const { return cols_[(size_t)c].name.Find(part) >= 0; }

private:
  struct Column {
    CString name;
    char type = 0;
    int repeat = 0;
    int offset = 0;
  };
  const char* cell(int row, int c, int k, int size) const;

  const AUVXTable& table_;
  std::vector<Column> cols_;
  int rows_ = 0;
  int ok_ = 0;
};

// The frequency table's columns by their names: the setup number, the band offsets, the channel widths.
inline int IsSetupColumn(const TableColumns& cols, int c) { return cols.has(c, "FRQSEL") || cols.has(c, "FREQID"); }
inline int IsOffsetColumn(const TableColumns& cols, int c) { return cols.has(c, "IF FREQ") || cols.has(c, "BANDFREQ"); }
inline int IsWidthColumn(const TableColumns& cols, int c) { return cols.has(c, "CH") && cols.has(c, "WIDTH"); }

// A number read from a table as an integer: value + 0.5, truncated, kept inside int.
int RoundID(double v);
// Copies text into a name field of size bytes: cut to size - 1 characters, NUL-filled.
void SetName(char* field, int size, const char* text);
// A text field of a stored record: cut to the field, NUL-padded, without a terminator when
// the text fills the field (it is read back with FieldText).
void SetField(char* field, int size, const char* text);
// A text field up to its NUL (or its whole size), as it stands.
CString FieldText(const char* field, int size);
// A name field up to its NUL (or its whole size), blanks removed at both ends.
CString NameOf(const char* field, int size);

// A column of a table being built, as AUVXTable::AddColumn takes it.
struct ColumnSpec {
  const char* name;
  const char* unit;
  const char* format;
};
// Adds the columns to a new table, then rows zeroed rows; null, and the table deleted, when
// the rows cannot be had.
AUVXTable* LayOutTable(AUVXTable* table, std::initializer_list<ColumnSpec> columns, int rows);

// Empties the list and sets item r to rowOf(r) for every row of the columns' table; 0 when
// the columns do not fit the rows or the list cannot take them.
template <class List, class RowOf>
int ReadRows(List& list, const TableColumns& cols, RowOf rowOf) {
  list.Free();
  if (!cols.ok()) return 0;
  int n = cols.rows();
  if (n == 0) return 1;
  list.GrowBy(n);
  if (list.count() != n) return 0;
  for (int r = 0; r < n; ++r) list(r) = rowOf(r);
  return 1;
}

}  // namespace zid
