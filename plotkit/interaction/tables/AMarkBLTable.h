// The baselines of a set with a check box each; the marks are the items' flag bytes (0 = marked), written in
// the caller's set. A table that is not editable only shows them.
#pragma once
#include <cstdint>

#include "interaction/tables/AMarkTable.h"

class ABaseLine;

class AMarkBLTable : public AMarkTable {
public:
  void SetParameters(ABaseLine* set, int editable);
  int nSelected() const;

  int GetMenuID() override;
  void changeCell(int row, int col) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  int cmMark(int mark) override;
  int cmMarkAll(int mark) override;
  // The same for the auto-correlations (both antennas equal) or the cross-correlations only.
  virtual int cmMarkAuto(int mark);
  virtual int cmMarkCross(int mark);

protected:
  // Marks every item that pick accepts, then repaints the client area.
  template <class Pick>
  int markWhere(int mark, Pick pick);

  afx_msg void OnMarkCross();
  afx_msg void OnUnMarkCross();
  afx_msg void OnMarkAuto();
  afx_msg void OnUnMarkAuto();
  DECLARE_MESSAGE_MAP()

  int32_t editable = 1;
  ABaseLine* baselines = nullptr;
};

#define ID_MARK_CROSS 10104
#define ID_UNMARK_CROSS 10105
#define ID_MARK_AUTO 10106
#define ID_UNMARK_AUTO 10107
