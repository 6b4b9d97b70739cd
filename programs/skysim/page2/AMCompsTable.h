// The model components of the "Source modeling" page: a type chosen from a list and seven typed values; the
// sizes a type does not use show "------" and take no typing.
#pragma once
#include <cstdint>

#include <interaction/dialogs/AComponents.h>
#include <tables/ATableWnd.h>

class AMCompsTable : public ATableWnd {
public:
  static const char* const kTypeNames[7];

  void SetParameters(AComponents* comps, int32_t* modifiedFlag);
  // Whether body cell (row, col) of the component takes typing.
  int isEnableAutoEdit(int row, int col) override;
  void Insert();
  void Delete();
  // The components' sizes and distances; a failure shows its message and selects the cell at fault.
  int Check();

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  CString strCell(int row, int col) override { return cellAsStr(row, col, nullptr); }
  int setCellStr(int row, int col, const CString& text) override;
  int FillComboBox(CComboBox* list, int row, int col) override;
  int getFromComboBox(CComboBox* list, int row, int col) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  int GetMenuID() override;

  AComponents* comps = nullptr;
  int32_t* modified = nullptr;

protected:
  double* Value(int row, int col) const;
  void Changed() {
    if (modified) *modified = 1;
  }
  void Select(int row, int col);
  afx_msg void OnKeyUp(UINT ch, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()
};
