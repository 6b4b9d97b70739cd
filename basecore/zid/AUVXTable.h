// A generic ZID table: two-letter code, keywords, column records and raw rows.
#pragma once
#include <cstdint>

#include <platcore/CString.h>

#include "foundation/AArray.h"
#include "zid/ZIDLayout.h"

class ABFile;
class AFITSxtbl;
class AUVXFile;

#pragma pack(push, 1)

struct AUVXTableKeyWord {
  char name[10];
  char value[32];   // the value as text
  int32_t type;     // 0 text, otherwise a number or logical
};

struct AUVXTableManual {
  char name[18];
  char unit[10];
  char format[8];   // repeat count and type letter: "1E", "16A", "2D"
};

#pragma pack(pop)

static_assert(sizeof(AUVXTableKeyWord) == zid::kKeyWordSize, "keyword record size");
static_assert(sizeof(AUVXTableManual) == zid::kManualSize, "column record size");

// The parsed format of one column.
struct AXTblFormat {
  char type = 0;
  short repeat = 0;   // negative when the count does not fit

  // Bytes of one element (A, L 1; I 2; J, E 4; D 8), 0 for X and unknown letters.
  static int ElementSize(char type);
  // 1 for the number letters I, J, E and D.
  static int IsNumber(char type);
  // Bytes of the whole column, -1 for an unknown letter or a bad count.
  int width() const;
};

class AUVXTable {
public:
  AUVXTable();
  // Reads one table block at the file's current position (empty when it is damaged).
  explicit AUVXTable(ABFile& file);
  // A table made from a FITS extension table (empty when the extension is refused).
  explicit AUVXTable(AFITSxtbl& extension);
  virtual ~AUVXTable();
  AUVXTable(const AUVXTable&) = delete;
  AUVXTable& operator=(const AUVXTable&) = delete;

  // Reads a block at the current position; 0, and an empty table, when its counts are
  // negative, run past the end of the file or make it larger than limit (if limit >= 0).
  int Load(ABFile& file, int64_t limit = -1);
  // Writes the block at the current position; 0 at the first failed write.
  int store(ABFile& file);
  // Puts the table into a ZID file: replaces the table with the same code or adds it.
  AUVXFile& store(AUVXFile& file);
  // Bytes of the block.
  int GetSize() const;

  AXTblFormat ParseFormat(int column) const;
  static int toHash(const CString& code, int suite);
  CString IDtoStr() const;

  // Removes the listed rows (indexes in ascending order).
  void DeleteRows(AArray<int>& rows);
  // Removes the rows whose source number is not in the list.
  void CheckSources(AArray<short>* sources);
  // Reverses the byte order of every numeric element in place; 0 (nothing changed)
  // when the column layout is not valid.
  int Data_PC_UNIX();

  // Writes the table as a FITS binary table extension 'AIPS ' + code, its data in big-endian
  // order (the table's own rows are left as they were). 1 when written, and for a suite table
  // or a table without rows, which are left out; 0 when a write failed or the columns do not
  // fit the rows.
  int ToFITS(ABFile& out);
  // Gives the columns and keywords of a FITS-IDI frequency table their UV-FITS names
  // (FREQID to FRQSEL, BANDFREQ to IF FREQ, NO_BAND to NO_IF ...); returns 1.
  int CorrectIDI_FTS();

  // Structure.
  int id() const { return id_; }
  void SetID(int id) { id_ = id; }
  int code() const { return id_ & 0xFFFF; }
  int isSuiteTable() const { return (id_ & zid::kSuiteTable) != 0; }
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  int rowSize() const { return rowSize_; }
  int keyWords() const { return keys_.count(); }
  char* data() const { return data_; }
  char* row(int r) const;  // null when out of range
  const AUVXTableKeyWord& keyWord(int i) const { return keys_(i); }
  const AUVXTableManual& manual(int i) const { return manuals_(i); }
  CString KeyWordName(int i) const;
  CString KeyWordValue(int i) const;
  CString ColumnName(int i) const;
  CString ColumnUnit(int i) const;
  CString ColumnFormat(int i) const;

  // First column (keyword) at or after from whose name contains part, case-sensitive; -1.
  int FindColumn(const char* part, int from = 0) const;
  int FindKeyWord(const char* part, int from = 0) const;

  // Column layout, checked against the row size.
  int ColumnSize(int column) const;     // -1 for an unknown type
  int ColumnOffset(int column) const;   // -1 when the columns up to it are not valid
  int CheckLayout() const;              // 1 when every column is known and fits the row

  // Typed cells; 0 for an index out of range, a text column or a layout that is not valid.
  int GetNumber(int row, int column, int element, double& value) const;
  double Number(int row, int column, int element = 0) const;  // 0 when not readable
  int SetNumber(int row, int column, int element, double value);
  // An A column's characters up to the first NUL.
  CString GetText(int row, int column) const;
  // Cut to the column, padded with blanks.
  int SetText(int row, int column, const char* text);

  // Building. Texts are cut to their fields; a text that fills its field is kept whole.
  int AddKeyWord(const char* name, const char* value, int type);
  // Replaces the value text of keyword i; 0 for an index out of range.
  int SetKeyWordValue(int i, const char* value);
  // Adds a column behind the others (only while there are no rows) and widens the row;
  // the column's index, or -1 for an unknown format.
  int AddColumn(const char* name, const char* unit, const char* format);
  // rows zeroed rows of the current row size; the old rows are dropped.
  int SetRows(int rows);
  // rows x rowSize bytes copied from bytes (zeroed when bytes is null).
  int SetData(int rows, int rowSize, const void* bytes);

private:
  void Clear();
  // A table keyword card: "=" in column 9, then the name and the value (quoted for type 0).
  static void InitBuff1(char* card);
  static void SetBuffVal1(char* card, const char* name, const char* value, int type);
  int CellOffset(int row, int column, int element, AXTblFormat& f) const;

  int id_ = 0;
  AArray<AUVXTableKeyWord> keys_;
  AArray<AUVXTableManual> manuals_;
  int rows_ = 0;
  int columns_ = 0;
  int rowSize_ = 0;
  char* data_ = nullptr;
};
