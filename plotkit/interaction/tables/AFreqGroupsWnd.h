// The frequency group editor: the setups with their marks, the channel frequencies of the current setup with
// the groups coloured, and the list of the groups, over an AFreqGroupArray that the owner keeps. Every
// change is made in the array at once.
#pragma once
#include <cstdint>

#include "interaction/tables/AFreqGroupFreqIDTbl.h"
#include "interaction/tables/AFreqGroupInfoTbl.h"
#include "interaction/tables/AFreqGroupTbl.h"
#include "windows/ABWindow.h"

class AFreqGroupArray;

class AFreqGroupsWnd : public ABWindow {
public:
  enum { IDC_FREQ_ID_TABLE = 100, IDC_GROUP_TABLE = 101, IDC_GROUP_LIST = 102 };

  AFreqGroupsWnd();
  ~AFreqGroupsWnd() override;

  void SetParameters(AFreqGroupArray* groups);
  // 0: the setup table lies as a row when all setups fit the width, else as a column; above 0 a column,
  // below 0 a row.
  void SetDirect(int direction);
  void SetScrollMode(int mode);
  // Rebuilds the three tables after the array changed from outside.
  void ReConstruct();
  // 0 when no setup is marked or there is no group (with a message when showMessages is set), else 1.
  int IsValidClose(int showMessages);

  AFreqGroupFreqIDTbl& FreqIdTable() { return freqIdTable; }
  AFreqGroupTbl& GroupTable() { return groupTable; }
  AFreqGroupInfoTbl& InfoTable() { return infoTable; }
  // The editor a table of it lives in, null for another parent.
  static AFreqGroupsWnd* Of(const CWnd& table);

  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;

  int32_t framed = 1;

protected:
  void Layout();

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

  AFreqGroupFreqIDTbl freqIdTable;
  AFreqGroupTbl groupTable;
  AFreqGroupInfoTbl infoTable;
  int32_t direction = 0;
  AFreqGroupArray* groups = nullptr;
};
