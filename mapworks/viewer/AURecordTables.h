// The grids of the record page: the record list, the values of the shown record and its 26-byte header. The
// value and header grids keep their record's changes until another record is shown or they go away.
#pragma once
#include <functional>
#include <memory>

#include "foundation/AArray.h"
#include "interaction/tables/ABMarkTable.h"
#include "tables/ATableWnd.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXStokes.h"
#include "zid/AUVXVisibility.h"

class AUVXFile;
class AUVXPosition;

// "Number": every record (mode 0), or the records of one source in the order of the file's index (mode 1).
class AUPosTable : public ATableWnd {
public:
  AUPosTable();
  ~AUPosTable() override;
  // Takes the index (may be null); the list is built for the source in the mode.
  void SetParameters(AUVXPosition* index, int records, int source, int mode);
  // A new list; the selected row follows the record shown (row 1 when the record is not listed).
  void Rebuild(int source, int mode, int shownRecord);
  // The record of a row (1-based), -1 outside the list; the row of a record, 0 when it is not listed.
  int RecordOf(int row) const;
  int RowOf(int record) const;
  int Mode() const { return mode; }
  int Source() const { return source; }
  std::function<void(int record)> onRecord;

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void sendSelectionChange(ASelectRect& old, ASelectRect& current) override;
  void SelectRow(int row);

protected:
  void build();
  std::unique_ptr<AUVXPosition> index;
  AArray<int> list{0, 1024, 256};  // mode 1: record numbers from 0
  int ascending = 1;               // the list is in ascending order
  int records = 0;
  int source = 0;
  int mode = 0;
  int silent = 0;  // selection set by the program
};

// IFs x channels rows, "Re. part", "Im. part" and "Weight" (or amplitude and phase) per Stokes product.
class AUVisTable : public ATableWnd {
public:
  void SetParameters(AUVXFile* file);
  // Reads record n; 0 (the shown record kept) when it cannot be read.
  int Load(int n);
  // Writes the shown record's values when they were changed; 0 when that failed (they stay changed).
  int WriteBack();
  void SetMode(int amplitudePhase);
  int Mode() const { return mode; }
  int Record() const { return record; }
  int IsChanged() const { return changed; }
  AUVXVisibility& Values() { return vis; }

  int GetMenuID() override;
  int setCellStr(int row, int col, const CString& text) override;
  CString strCell(int row, int col) override;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

protected:
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  AUVXComplex* valueAt(int row, int col);
  AUVXFile* file = nullptr;
  AUVXVisibility vis;
  AUVXStokes stokes;
  int record = -1;
  int changed = 0;
  uint8_t mode = 0;  // 0 real and imaginary part, 1 amplitude and phase
};

// One row: "Flag", "Baseline", "U", "V", "W", "Time", "Source", "FreqSel"; a change request on the flag
// toggles it.
class AUUVGTable : public ABMarkTable {
public:
  void SetParameters(AUVXFile* file);
  int Load(int n);
  int WriteBack();
  int Record() const { return record; }
  int IsChanged() const { return changed; }
  AUVXGroup& Group() { return group; }

  int GetMenuID() override;
  void amMenuParse(CMenu* popup) override;
  CString strCell(int row, int col) override;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void changeCell(int row, int col) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

protected:
  afx_msg void OnDestroy();
  afx_msg void OnCopyCell();
  afx_msg void OnPrint();
  DECLARE_MESSAGE_MAP()

  AUVXFile* file = nullptr;
  AUVXGroup group;
  int record = -1;
  int changed = 0;
};

namespace viewer {
// The shown record can be left for record n: n lies among the file's records and its place can be reached.
// Otherwise the box "seek err".
int CanShowRecord(AUVXFile* file, int n);
}  // namespace viewer
