// One FITS extension: binary ('BINTABLE', 'A3DTABLE') and ASCII ('TABLE') tables.
#pragma once
#include "fits/AFITSbase.h"
#include "zid/AUVXTable.h"

// A table keyword as the ZID table keeps it: name, value text, 0 for a quoted value else 1.
struct AFITSxtblKey {
  CString name;
  CString value;
  int type = 1;
};

class AFITSxtbl : public AFITSbase {
public:
  enum { kA3D = 0x100000, kBIN = 0x200000 };

  explicit AFITSxtbl(AFile* file);
  ~AFITSxtbl() override;

  int Dispatch(int hash) override;
  virtual int EXTNAME();
  virtual int TFORM();
  virtual int TTYPE();
  virtual int TUNIT();
  virtual int TFIELDS();
  virtual int EXTVER();
  virtual int XTENSION();
  virtual int TBCOL();

  int GetRows() const { return m_naxis >= 2 ? m_naxisn(1) : 0; }
  // Bytes per row in the file (NAXIS1).
  int GetRowBytes() const { return m_naxis >= 1 ? m_naxisn(0) : 0; }
  int GetTFIELDS() const { return m_tfields; }
  // 0x100000 for 'A3DTABLE', 0x200000 for 'BINTABLE', 0 otherwise.
  int GetKind() const { return m_kind; }
  int IsAscii() const { return m_ascii; }
  const CString& GetEXTNAME() const { return m_extname; }
  // Column c (0-based); outside the table an empty text.
  CString GetTTYPE(int c) const { return c >= 0 && c < m_ttype.count() ? m_ttype(c) : CString(); }
  CString GetTFORM(int c) const { return c >= 0 && c < m_tform.count() ? m_tform(c) : CString(); }
  CString GetTUNIT(int c) const { return c >= 0 && c < m_tunit.count() ? m_tunit(c) : CString(); }

  // Type letter and repeat count of column c (0-based); for an ASCII column the field width.
  // A malformed format gives type 0.
  AXTblFormat ParseFormat(int column) const;
  // 1 when every column has a supported type and the columns fit in the row; a table that
  // fails is refused: no displayed columns, no data, no ZID table.
  int CheckColumns();
  int GetFullColumns();
  // File position of a displayed column (1-based) of a row (1-based), and the index of its
  // column; -1 (and column -1) outside the table or for a refused table.
  int64_t GetPosInTable(int row, int column, int& index);
  CString asString(int row, int column);
  CString asStringName(int column);

  // Loads the rows: binary tables turned little-endian, ASCII tables converted to binary
  // rows (A to A, I to J, E to E, F and D to D). 1 when loaded, 0 on a refused table or
  // a short read.
  int AllocData();
  void FreeData();
  int IsEmptyData() const { return (int64_t)GetRowBytes() * GetRows() == 0; }
  const char* GetData() const { return m_data; }
  // The loaded rows' layout: bytes per row, and the column's format in the loaded rows.
  int GetDataRowSize();
  CString GetDataFormat(int column);
  int GetDataOffset(int column);

  // The table keywords: every card with a value ("= " in columns 9 and 10) wherever it
  // stands, except the cards that describe the table itself (XTENSION, BITPIX, NAXISn, PCOUNT,
  // GCOUNT, TFIELDS, EXTNAME, EXTVER, EXTLEVEL and the column cards TTYPEn, TFORMn, TUNITn,
  // TBCOLn, TDIMn, TNULLn, TSCALn, TZEROn, TDISPn). 0 when the header cannot be read again.
  int GetTableKeys(AObjArray<AFITSxtblKey>& keys);

  // A new ZID table of the extension (the caller deletes it), or null when refused.
  AUVXTable* ToZIDTable();
  // Fills an empty ZID table: id from the code and the kind, the table keywords, one column
  // record per column, the loaded rows. 0 for a refused table or unreadable data.
  int FillZIDTable(AUVXTable& table);
  // The two-letter code: the two characters after the first blank of the name, else its
  // first two ("AIPS NX" gives NX, "ANTENNA" AN; SYSTEM_TEMPERATURE and GAIN_CURVE give TY, GC).
  CString GetZIDCode() const;

protected:
  struct Walk {
    int column = -1;
    int element = 0;
    int64_t offset = 0;
  };
  int locate(int column, Walk& w);
  static int elementSize(char type);

  CString m_extname;
  AObjArray<CString> m_ttype;
  AObjArray<CString> m_tform;
  AObjArray<CString> m_tunit;
  int32_t m_tfields = 0;
  int32_t m_kind = 0;
  char* m_data = nullptr;

  int m_ascii = 0;
  int m_table = 0;
  AArray<int> m_tbcol;
  int m_layout = -1;
  AArray<AXTblFormat> m_formats;
  AArray<int> m_offsets;      // column offsets in a file row
  AArray<int> m_dataOffsets;  // column offsets in a loaded row
  int m_dataRowSize = 0;
};
