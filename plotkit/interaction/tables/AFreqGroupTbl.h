// The group table of the frequency group editor: the channel frequencies of the current setup, one column
// per IF, the IFs of each group on the group's colour. IFs are picked by double clicks on their headers and
// made a group with "Add frequency group" (or Insert); Delete removes the group of the selected IF.
#pragma once
#include <cstdint>

#include <foundation/ABitArray.h>

#include "interaction/tables/AMarkTable.h"

class AFreqGroupArray;
class AFreqGroupInfoTbl;

class AFreqGroupTbl : public AMarkTable {
public:
  void SetParameters(AFreqGroupArray* groups);
  // The setup shown, and whether it is marked (the table is active only then).
  void ChangeFreqID(int index);
  void ChangeState(int marked);
  int IsEnabled() const { return enabled; }

  // The picked IFs as a new group; its index, -1 when none is picked or they are not adjacent (message).
  int AddFreqGroup();
  // 0 for an index outside the groups.
  int DeleteFreqGroup(int group);
  void DeleteAllFreqGroup();
  // One group of every IF (more than one IF only).
  void AllInOne();
  // Groups of step IFs from IF 0 on, the last holding the rest.
  void GroupWithStep(int step);
  // Where a group keeps the groups ordered by their lowest IF.
  int GetInsertIndex(ABitArray& group) const;
  // The first group that holds the IF, -1 when none.
  int GetGroupNumber(int IF) const;
  COLORREF GetGroupBkColor(int group) const;
  COLORREF GetGroupTextColor(int group) const;
  const ABitArray& Grouped() const { return grouped; }
  const ABitArray& Picked() const { return picked; }

  int GetMenuID() override;
  void amMenuParse(CMenu* popup) override;
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void changeCell(int row, int col) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void sendSelectionChange(ASelectRect& old, ASelectRect& now) override;
  void changeHeader(int row, int col) override;
  COLORREF GetCellBkColor(int row, int col, int state) override;
  int cmMark(int mark) override;
  int cmMarkAll(int mark) override;

protected:
  int IFs() const;
  int HasIFs() const;
  AFreqGroupInfoTbl* InfoTable() const;
  // The list of groups after a change: count rows, selection on row (1-based) or as it was.
  void RebuildInfo(int row);
  // The IF of the first selected column when it is grouped and there is more than one IF, else -1.
  int SelectedGroupedIF() const;
  void Repaint();

  afx_msg void OnAddGroup();
  afx_msg void OnDeleteGroup();
  afx_msg void OnAllInOne();
  afx_msg void OnFixedStepGroup();
  afx_msg void OnKeyUp(UINT ch, UINT repeat, UINT keyFlags);
  DECLARE_MESSAGE_MAP()

  AFreqGroupArray* groups = nullptr;
  ABitArray grouped;
  ABitArray picked;
  int32_t freqSel = 0;
  int32_t enabled = 0;
};

#define ID_FREQ_GROUP_ADD 10120
#define ID_FREQ_GROUP_DELETE 10121
#define ID_FREQ_GROUP_ALL_IN_ONE 10122
#define ID_FREQ_GROUP_DELETE_ALL 10122
#define ID_FREQ_GROUP_FIXED_STEP 10123
