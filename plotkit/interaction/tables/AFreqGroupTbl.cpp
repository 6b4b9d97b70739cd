/*
 * Edits the frequency groups through a grid with one column per IF. changeHeader toggles an IF in
 * picked; AddFreqGroup then checks that the picked IFs are adjacent, inserts them into the shared
 * array and marks them in grouped. The commands that change the groups keep grouped in step with
 * the array, repaint and call RebuildInfo for the list beside the grid. SetParameters must come
 * first, since it sizes both bit arrays to the IF count. While the current setup is unmarked,
 * enabled is 0, and header picks and selection changes are ignored.
 */
#include "interaction/tables/AFreqGroupTbl.h"

#include <algorithm>
#include <vector>

#include <platcore/uihooks.h>
#include <platgui/CMenu.h>

#include "colour/HLS.h"
#include "interaction/tables/ABMarkFreqTable.h"
#include "interaction/tables/AFreqGroupArray.h"
#include "interaction/tables/AFreqGroupFixedStepDlg.h"
#include "interaction/tables/AFreqGroupInfoTbl.h"
#include "interaction/tables/AFreqGroupsWnd.h"
#include "interaction/tables/MarkTableDraw.h"

BEGIN_MESSAGE_MAP(AFreqGroupTbl, AMarkTable)
  ON_COMMAND(ID_FREQ_GROUP_ADD, OnAddGroup)
  ON_COMMAND(ID_FREQ_GROUP_DELETE, OnDeleteGroup)
  ON_COMMAND(ID_FREQ_GROUP_ALL_IN_ONE, OnAllInOne)
  ON_COMMAND(ID_FREQ_GROUP_FIXED_STEP, OnFixedStepGroup)
  ON_WM_KEYUP()
END_MESSAGE_MAP()

namespace {
int lowestBit(const ABitArray& b) {
  for (int i = 0; i < b.count(); ++i)
    if (b(i)) return i;
  return -1;
}
}  // namespace

int AFreqGroupTbl::IFs() const { return groups ? groups->FqTbl().GetIFs() : 0; }

int AFreqGroupTbl::HasIFs() const { return groups && groups->FqTbl().GetRealIFs() > 0; }

AFreqGroupInfoTbl* AFreqGroupTbl::InfoTable() const {
  auto* editor = AFreqGroupsWnd::Of(*this);
  return editor ? &editor->InfoTable() : nullptr;
}

void AFreqGroupTbl::SetParameters(AFreqGroupArray* g) {
  groups = g;
  int n = IFs();
  grouped.reSize(n);
  picked.reSize(n);
  // grouped sums up all groups with one bit per IF, so that drawing and picking can tell a grouped
  // IF without searching the array; the second bound covers a group with fewer bits than the table
  // has IFs.
  if (groups)
    for (int k = 0; k < groups->count(); ++k)
      for (int i = 0; i < n && i < (*groups)(k).count(); ++i)
        if ((*groups)(k)(i)) grouped(i, 1);
  // Column 0 holds the row headers, which is why IF i sits in column i + 1.
  std::vector<ATableColumn> cols((size_t)n + 1, ATableColumn{12, cfUnits});
  cols[0].width = 9;
  setColumnPar(cols.data(), (long)cols.size());
  setRows(groups ? groups->FqTbl().GetChannels() : 0);
  setOpt(optHeaderRow | optVertLines | optHorzLines | optNoSelColour, 1);
  selection = ASelectRect{1, 1, 1, 1};
  freqSel = 0;
}

void AFreqGroupTbl::Repaint() {
  if (m_hWnd) Invalidate(FALSE);
}

void AFreqGroupTbl::ChangeFreqID(int index) {
  if (index == freqSel) return;
  freqSel = index;
  Repaint();
}

void AFreqGroupTbl::ChangeState(int marked) {
  marked = marked ? 1 : 0;
  if (marked == enabled) return;
  enabled = marked;
  Repaint();
  // sendSelectionChange does nothing while disabled, so the present selection is sent again to
  // bring the list of groups up to date.
  if (enabled) {
    ASelectRect now = selection;
    sendSelectionChange(now, now);
  }
}

// Stops at the first group that starts above the new one's lowest IF: with groups starting at 0
// and 4, a group starting at 2 gets index 1. An empty stored group counts as starting at 0, and
// with equal starts the new group goes after the old.
int AFreqGroupTbl::GetInsertIndex(ABitArray& group) const {
  int f = lowestBit(group), n = groups ? groups->count() : 0;
  for (int k = 0; k < n; ++k)
    if (std::max(lowestBit((*groups)(k)), 0) > f) return k;
  return n;
}

int AFreqGroupTbl::GetGroupNumber(int IF) const {
  if (!groups || IF < 0) return -1;
  for (int k = 0; k < groups->count(); ++k)
    if (IF < (*groups)(k).count() && (*groups)(k)(IF)) return k;
  return -1;
}

// Four neighbouring groups share a hue and differ in the factor 90, 80, 70 or 60; each further
// four turn the hue byte by 30, wrapping at 256. Group 5 thus gets hue + 30 and factor 80.
COLORREF AFreqGroupTbl::GetGroupBkColor(int group) const {
  DWORD hls = RGB_HLS(GetSysColor(COLOR_HIGHLIGHT));
  DWORD hue = ((hls & 0xFF) + 30u * (DWORD)(group / 4)) % 256u;
  COLORREF base = HLS_RGB((hls & 0xFFFF00u) | hue);
  return HLS_TRANSFORM(base, (9 - group % 4) * 10, 0);
}

COLORREF AFreqGroupTbl::GetGroupTextColor(int group) const {
  DWORD hls = RGB_HLS(GetGroupBkColor(group));
  if ((hls & 0xFF) <= 120) return GetSysColor(COLOR_WINDOWTEXT);
  return ((hls >> 8) & 0xFF) < 200 ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT);
}

// Row 0 keeps the list's selection unless it lies past the end: after the last of three groups is
// deleted from row 3, it moves to row 2. The new row count is set before ReConstruct receives the
// selection that was fitted to it.
void AFreqGroupTbl::RebuildInfo(int row) {
  AFreqGroupInfoTbl* info = InfoTable();
  if (!info) return;
  int n = groups ? groups->count() : 0;
  info->setRows(n);
  ASelectRect sel = info->getSelectRect();
  if (row > 0) {
    sel = ASelectRect{row, 1, row, 1};
  } else if (std::min(sel.anchorRow, sel.endRow) > n) {
    sel.anchorRow = sel.endRow = n;
  }
  info->ReConstruct(sel);
}

int AFreqGroupTbl::AddFreqGroup() {
  if (!groups) return -1;
  std::vector<int> ifs;
  for (int i = 0; i < picked.count(); ++i)
    if (picked(i)) ifs.push_back(i);
  if (ifs.empty()) return -1;
  // ifs is ascending, so a gap shows as a difference above 1: 2, 3, 5 is turned down, and picked
  // stays as it was for the user to correct.
  for (size_t k = 1; k < ifs.size(); ++k)
    if (ifs[k] - ifs[k - 1] > 1) {
      AfxMessageBox("Infalid selection. Selected IFs must be neighbor", MB_OK);
      return -1;
    }
  int at = GetInsertIndex(picked);
  groups->InsertAt(at, picked);
  for (int i : ifs) grouped(i, 1);
  picked = 0;
  Repaint();
  RebuildInfo(at + 1);
  return groups->count() - 1;
}

int AFreqGroupTbl::DeleteFreqGroup(int group) {
  if (!groups || group < 0 || group >= groups->count()) return 0;
  // The bits have to be read out before DeleteItems removes the group that g names.
  const ABitArray& g = (*groups)(group);
  for (int i = 0; i < g.count() && i < grouped.count(); ++i)
    if (g(i)) {
      grouped(i, 0);
      picked(i, 0);
    }
  groups->DeleteItems(group, 1);
  Repaint();
  RebuildInfo(0);
  return 1;
}

void AFreqGroupTbl::DeleteAllFreqGroup() {
  if (!groups || groups->count() == 0) return;
  grouped = 0;
  picked = 0;
  groups->Free();
  Repaint();
  RebuildInfo(1);
}

void AFreqGroupTbl::AllInOne() {
  int n = IFs();
  if (!groups || n < 2) return;
  ABitArray all(n);
  marktables::SetAllBits(all, 1);
  groups->Free();
  groups->Add(all);
  marktables::SetAllBits(grouped, 1);
  picked = 0;
  Repaint();
  RebuildInfo(1);
}

void AFreqGroupTbl::GroupWithStep(int step) {
  int n = IFs();
  if (!groups || step < 1) return;
  groups->Free();
  grouped = 0;
  // picked serves as scratch space for each group and is emptied after the loop. Five IFs with
  // step 2 give 0-1, 2-3 and 4, std::min cutting the last one short.
  for (int k = 0; k < n; k += step) {
    picked = 0;
    for (int i = k; i < std::min(k + step, n); ++i) {
      grouped(i, 1);
      picked(i, 1);
    }
    groups->Add(picked);
  }
  picked = 0;
  Repaint();
  RebuildInfo(1);
}

int AFreqGroupTbl::SelectedGroupedIF() const {
  int IF = std::min(selection.anchorCol, selection.endCol) - 1;
  return IFs() > 1 && IF >= 0 && IF < grouped.count() && grouped(IF) ? IF : -1;
}

int AFreqGroupTbl::GetMenuID() { return IDR_FREQ_GROUP_MENU; }

void AFreqGroupTbl::amMenuParse(CMenu* popup) {
  if (!popup) return;
  auto enable = [popup](UINT id, bool on) {
    if (on) popup->EnableMenuItem(id, MF_BYCOMMAND | MF_ENABLED);
  };
  enable(ID_FREQ_GROUP_DELETE, SelectedGroupedIF() >= 0);
  enable(ID_FREQ_GROUP_ADD, picked.GetMarks() > 0);
  enable(ID_FREQ_GROUP_ALL_IN_ONE, IFs() >= 2);
  enable(ID_FREQ_GROUP_FIXED_STEP, IFs() >= 2);
}

CString AFreqGroupTbl::hdrCellAsStr(int row, int col, void*) { return FreqGridHeader(row, col, HasIFs()); }

CString AFreqGroupTbl::cellAsStr(int row, int col, void*) {
  if (!groups || row < 1 || col < 1) return CString();
  return marktables::FreqToStr(groups->FqTbl().GetFreq(row - 1, col - 1, freqSel));
}

void AFreqGroupTbl::changeCell(int, int) {}

void AFreqGroupTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  CString s = hdrCellAsStr(row, col, nullptr);
  if (row == 0 && col >= 1) {
    int IF = col - 1;
    // A grouped IF takes precedence over a picked one and keeps its image when the table is
    // disabled; the other two images move on by 2.
    int image = IF < grouped.count() && grouped(IF) ? imFixedMarked
                : IF < picked.count() && picked(IF) ? imMarked
                                                    : imUnmarked;
    if (!enabled && image != imFixedMarked) image += 2;
    DrawMarked(dc, rect, image, s);
  } else if (row >= 1 && col == 0) {
    marktables::DrawRowHeader(dc, rect, s);
  }
}

COLORREF AFreqGroupTbl::GetCellBkColor(int row, int col, int state) {
  if (!enabled) return HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 25, 0);
  int IF = col - 1;
  if (IF >= 0 && IF < grouped.count() && grouped(IF)) return GetGroupBkColor(GetGroupNumber(IF));
  if (IF >= 0 && IF < picked.count() && picked(IF)) return GetSysColor(COLOR_HIGHLIGHT);
  return AMarkTable::GetCellBkColor(row, col, state);
}

// The base class paints first; the text colour chosen here then applies to the DrawCentred call at
// the end.
void AFreqGroupTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  int IF = col - 1;
  if (!enabled) {
    dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
  } else if (IF >= 0 && IF < picked.count() && picked(IF)) {
    dc.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else if (IF >= 0 && IF < grouped.count() && grouped(IF)) {
    dc.SetTextColor(GetGroupTextColor(GetGroupNumber(IF)));
    if (state & csCurrent) {
      CRect in = rect;
      in.DeflateRect(1, 1);
      dc.DrawFocusRect(&in);
    }
  }
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}

void AFreqGroupTbl::sendSelectionChange(ASelectRect&, ASelectRect& now) {
  if (!enabled) return;
  int IF = now.anchorCol - 1;
  if (IF < 0 || IF >= grouped.count() || !grouped(IF)) return;
  int g = GetGroupNumber(IF);
  AFreqGroupInfoTbl* info = InfoTable();
  if (!info || g < 0) return;
  ASelectRect s = info->getSelectRect();
  // Skipping an unchanged row spares a needless reselection in the list.
  if (s.anchorRow != g + 1) info->SetSelectOneCell(g + 1, s.anchorCol);
}

void AFreqGroupTbl::changeHeader(int row, int col) {
  int IF = col - 1;
  // Refusing grouped IFs keeps a pick from putting an IF into a second group.
  if (row != 0 || !enabled || IF < 0 || IF >= picked.count() || grouped(IF)) return;
  picked(IF, picked(IF) ? 0 : 1);
  Repaint();
}

int AFreqGroupTbl::cmMark(int) { return 1; }

int AFreqGroupTbl::cmMarkAll(int) {
  Repaint();
  return 1;
}

void AFreqGroupTbl::OnAddGroup() { AddFreqGroup(); }

void AFreqGroupTbl::OnDeleteGroup() {
  int IF = SelectedGroupedIF();
  if (IF >= 0) DeleteFreqGroup(GetGroupNumber(IF));
}

void AFreqGroupTbl::OnAllInOne() { AllInOne(); }

void AFreqGroupTbl::OnFixedStepGroup() {
  AFreqGroupFixedStepDlg dlg(this);
  dlg.maxStep = IFs();
  dlg.step = 1;
  if (dlg.DoModal() == IDOK) GroupWithStep(dlg.step);
}

void AFreqGroupTbl::OnKeyUp(UINT ch, UINT repeat, UINT keyFlags) {
  AMarkTable::OnKeyUp(ch, repeat, keyFlags);
  if (ch == VK_INSERT)
    AddFreqGroup();
  else if (ch == VK_DELETE)
    OnDeleteGroup();
}
