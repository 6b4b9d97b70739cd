// The frequency setups of the input with a use mark and a calibration text file each. The table keeps no
// data: the marks, the paths and the setups belong to the page.
#pragma once
#include <foundation/ABitArray.h>
#include <foundation/AArray.h>
#include <interaction/tables/AMarkTable.h>
#include <zid/AUVXFqTbl.h>

class AmpfixFqIDFNameTbl : public AMarkTable {
public:
  // The page's controls that act on the selected row's file; enabled only while that row is used.
  enum { IDC_BROWSE_FILE = 1003, IDC_EDIT_FILE = 1005 };

  void SetParameters(ABitArray* use, AObjArray<CString>* names, AUVXFqTbl* fqTbl);
  // The number of setups marked for use.
  int CountUsed() const;
  int IsUsed(int row) const;  // 1-based

  CString hdrCellAsStr(int row, int col, void* spare) override;
  // spare (an int*), when given, receives whether the row is used.
  CString cellAsStr(int row, int col, void* spare) override;
  CString strCell(int row, int col) override;
  int setCellStr(int row, int col, const CString& text) override;
  int isEnableAutoEdit(int row, int col) override;
  void changeCell(int row, int col) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void sendSelectionChange(ASelectRect& old, ASelectRect& current) override;

  ABitArray* m_use = nullptr;
  AObjArray<CString>* m_names = nullptr;
  AUVXFqTbl* m_fqTbl = nullptr;
};
