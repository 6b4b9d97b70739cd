// A mark table with the mark menu (10000) and its four commands (10100 to 10103), which every mark menu
// shares: derived tables answer them in cmMark and cmMarkAll.
#pragma once
#include "interaction/tables/ABMarkTable.h"

class AMarkTable : public ABMarkTable {
public:
  AMarkTable();
  ~AMarkTable() override;

  int GetMenuID() override;
  // Sets (1) or clears (0) the marks under the selection, or of every item; the base changes nothing.
  virtual int cmMark(int mark);
  virtual int cmMarkAll(int mark);

protected:
  // The selection with its first row and column not beyond its last ones.
  ASelectRect NormalSelection() const;
  // Repaints the cell whose mark changed (the single selected cell of a toggle).
  void RepaintToggled();

  afx_msg void OnMark();
  afx_msg void OnUnMark();
  afx_msg void OnMarkAll();
  afx_msg void OnUnMarkAll();
  DECLARE_MESSAGE_MAP()
};

#define IDR_MARK_MENU 10000
#define IDR_MARK_BL_MENU 10001
#define IDR_MARK_FREQ_MENU 10002
#define IDR_MARK_TLSC_MENU 10003
#define IDR_FREQ_GROUP_MENU 10006
#define IDR_FREQ_GROUP_INFO_MENU 10007
#define IDR_FREQ_ID_MENU 10008
#define IDR_MARK_STOKES_MENU 10009
#define ID_MARK_SELECTED 10100
#define ID_UNMARK_SELECTED 10101
#define ID_MARK_ALL 10102
#define ID_UNMARK_ALL 10103
