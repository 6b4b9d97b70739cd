// The HDUs of the file, "MAIN" first, with the convert marks of the extensions (menu 11000).
#pragma once
#include <functional>
#include <vector>

#include "interaction/tables/AMarkTable.h"

class AFITS;

class AFHeaderTable : public AMarkTable {
public:
  // marks: one per extension (1 convert); they stay the caller's.
  void SetParameters(AFITS* fits, std::vector<int>* marks);
  // The first marks of the file's extensions.
  static std::vector<int> InitialMarks(AFITS& fits);
  // A fixed mark: NX, SU, AN and FQ tables are always written by the conversion.
  static int IsFixed(const CString& extname);
  // The first mark: on, unless BL or more than 1,000,000 bytes of data.
  static int FirstMark(const CString& extname, long long dataBytes);
  std::function<void(int hdu)> onRow;  // 0 = the primary header

  int GetMenuID() override;
  void changeCell(int row, int col) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void sendSelectionChange(ASelectRect& old, ASelectRect& current) override;
  int cmMarkAll(int mark) override;

protected:
  AFITS* fits = nullptr;
  std::vector<int>* marks = nullptr;
};
