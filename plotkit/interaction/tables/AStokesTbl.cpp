/*
 * Splits the combinations a file allows into a polarisation list and a Stokes list, and lets the
 * user tick entries of the one shown. SetParameters fills both lists, chooses the one to show and
 * sets the ticks from the caller's list. The ticks belong to rows, not to combinations, and both
 * lists share them. Toggling a cell or switching lists makes GetMarkStokes rewrite the caller's
 * list from the rows ticked in the list shown.
 */
#include "interaction/tables/AStokesTbl.h"

#include <algorithm>

#include <platgui/CMenu.h>
#include <zid/AUVXStokes.h>

#include "interaction/tables/AStokesSelectCmnWnd.h"
#include "interaction/tables/MarkTableDraw.h"

AStokesTbl::AStokesTbl() = default;

AStokesTbl::~AStokesTbl() = default;

int AStokesTbl::KindOf(const AStokesMix& mix) {
  if (mix.code < 0) return kPolarisation;
  if (mix.code > 0) return kStokes;
  // A combination with code 0 is judged by one of its components: A if its position is not
  // negative, else B. With A.pos -1 and B.code -2 the result is kPolarisation.
  int product = mix.A.pos >= 0 ? mix.A.code : mix.B.code;
  if (product < 0) return kPolarisation;
  if (product > 0) return kStokes;
  return -1;
}

void AStokesTbl::SetParameters(AArray<AStokesMix>& chosen, AUVXStokes& stokes) {
  // Only the address is kept, so the caller's list must outlive the edits made in this table.
  target = &chosen;
  lists[0].Free();
  lists[1].Free();
  // The list from toListMix is owned here and freed on return; the entries needed are added to the
  // two member lists.
  std::unique_ptr<AArray<AStokesMix>> all(toListMix(stokes));
  for (int k = 0; k < all->count(); ++k) {
    int kind = KindOf((*all)(k));
    if (kind >= 0) lists[kind].Add((*all)(k));
  }
  // The first chosen entry decides which list is shown. With none, or one of neither kind, the
  // polarisation list is preferred unless it is empty.
  int kind = chosen.count() > 0 ? KindOf(chosen(0)) : -1;
  if (kind < 0) kind = lists[kPolarisation].count() > 0 ? kPolarisation : kStokes;
  current = &lists[kind];
  // Sized for the longer list so that the bits cover the rows of either: lists of 4 and 2 entries
  // give 4 bits.
  marks = std::make_unique<ABitArray>(std::max(lists[0].count(), lists[1].count()));
  // A chosen entry that is absent from the list shown sets no tick.
  for (int j = 0; j < chosen.count(); ++j)
    for (int k = 0; k < current->count(); ++k)
      if ((*current)(k) == chosen(j)) {
        (*marks)(k, 1);
        break;
      }
  ATableColumn cols[2] = {{0, cfUnits}, {14, cfUnits | cfStretch}};
  setColumnPar(cols, 2);
  setRows(current->count());
  setOpt(optVertLines | optHorzLines | optMultiSelect, 1);
  selection = ASelectRect{1, 1, 1, 1};
}

void AStokesTbl::SetUpWindow() {
  AMarkTable::SetUpWindow();
  if (!m_hWnd) return;
  // The result is null when the parent is no such pane, so the table also works elsewhere.
  auto* pane = dynamic_cast<AStokesSelectCmnWnd*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
  if (!pane || !pane->AsCombo().m_hWnd) return;
  pane->AsCombo().SetCurSel(Kind());
  // The combo box is of use only if both lists have entries to switch between.
  pane->AsCombo().EnableWindow(lists[0].count() > 0 && lists[1].count() > 0);
}

void AStokesTbl::ChangeStokesAs(int kind) {
  kind = kind ? kStokes : kPolarisation;
  // Stopping here for the kind already shown keeps the selection and the caller's list as they
  // are.
  if (Kind() == kind) return;
  current = &lists[kind];
  setRows(current->count());
  ReConstruct(ASelectRect{1, 1, 1, 1});
  GetMarkStokes(target);
}

AArray<AStokesMix>* AStokesTbl::GetMarkStokes(AArray<AStokesMix>* into) {
  if (into)
    into->Free();
  else
    into = new AArray<AStokesMix>(0, 0, 256);
  for (int k = 0; k < current->count(); ++k)
    if (IsTicked(k + 1)) into->Add((*current)(k));
  return into;
}

int AStokesTbl::nSelected() const { return marks ? marks->GetMarks() : 0; }

int AStokesTbl::IsTicked(int row) const {
  // Rows count from 1 and bits from 0, so header row 0 is never ticked.
  return marks && row >= 1 && row <= marks->count() ? (*marks)(row - 1) : 0;
}

CString AStokesTbl::hdrCellAsStr(int, int, void*) { return CString(); }

void AStokesTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  marktables::DrawCentred(dc, rect, hdrCellAsStr(row, col, nullptr));
}

CString AStokesTbl::cellAsStr(int row, int, void* spare) {
  if (spare) *(int*)spare = IsTicked(row);
  return row >= 1 && row <= current->count() ? (*current)(row - 1).asString() : CString();
}

void AStokesTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  DrawMarkedCell(dc, rect, row, col, IsFixed(), 4, 0, 24);
}

void AStokesTbl::changeCell(int row, int) {
  // With a single bit the tick is fixed. Otherwise the shorter of the marks and the list shown
  // limits the rows.
  if (IsFixed() || !marks || row < 1 || row > std::min(marks->count(), current->count())) return;
  (*marks)(row - 1, (*marks)(row - 1) ? 0 : 1);
  RepaintToggled();
  GetMarkStokes(target);
}

void AStokesTbl::amMenuParse(CMenu* popup) {
  if (!popup || !IsFixed()) return;
  // The loop depends on the mark commands having consecutive identifiers from ID_MARK_SELECTED to
  // ID_UNMARK_ALL.
  for (UINT id = ID_MARK_SELECTED; id <= ID_UNMARK_ALL; ++id) popup->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
}

int AStokesTbl::cmMark(int mark) {
  if (IsFixed() || !marks) return 0;
  ASelectRect s = NormalSelection();
  // Rows beyond the list shown are left alone: with 4 bits and 2 entries, a selection reaching row
  // 4 changes rows 1 and 2 only.
  for (int r = std::max(s.anchorRow, 1); r <= std::min({s.endRow, marks->count(), current->count()}); ++r)
    (*marks)(r - 1, mark ? 1 : 0);
  InvalidateSelect();
  return 1;
}

int AStokesTbl::cmMarkAll(int mark) {
  if (IsFixed() || !marks) return 0;
  for (int r = 1; r <= std::min(marks->count(), current->count()); ++r) (*marks)(r - 1, mark ? 1 : 0);
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}

int AStokesTbl::GetMenuID() { return IDR_MARK_STOKES_MENU; }
