/*
 * Shows a borrowed list of time-table entries as a grid and edits their use marks in place. Row 0
 * is the header, so grid row r stands for element r - 1 of the list, and the row is checked
 * against the list's size before it is used as an index. SetParameters has to come first: while
 * the list is null, cells stay empty and marking has no effect. Marks for a selection, the whole
 * table or a stepped range all go through MarkStepped.
 */
#include "import/AFTimeTbl.h"

#include "foundation/Convert.h"
#include "import/AFTBLArray.h"
#include "import/AFTimeDialogs.h"
#include "import/ImportIds.h"
#include "interaction/tables/MarkTableDraw.h"

BEGIN_MESSAGE_MAP(AFTimeTbl, AMarkTable)
ON_COMMAND(ID_AF_MARK_STEP, OnMarkStep)
ON_COMMAND(ID_AF_UNMARK_STEP, OnUnmarkStep)
END_MESSAGE_MAP()

void AFTimeTbl::SetParameters(std::vector<AFTBLItem*>* e) {
  entries = e;
  ATableColumn cols[6] = {{5, cfUnits}, {5, cfUnits}, {12, cfUnits}, {14, cfUnits}, {9, cfUnits}, {10, cfUnits}};
  setColumnPar(cols, 6);
  setRows(e ? (long)e->size() : 0);
  setOpt(optHeaderRow | optVertLines | optHorzLines | optMultiSelect, 1);
  // A new list resets the remembered end to its last row, while start and step keep their values
  // from the last use.
  stepEnd = rows();
}

int AFTimeTbl::GetMenuID() { return IDR_AF_TIME_MENU; }

void AFTimeTbl::changeCell(int row, int col) {
  if (col != 1 || !entries || row < 1 || row > (int)entries->size()) return;
  AFTBLItem* e = (*entries)[row - 1];
  e->use = !e->use;
  RepaintToggled();
}

void AFTimeTbl::MarkStepped(int start, int end, int step, int mark) {
  if (!entries || step < 1) return;
  // A start below 1 is moved to row 1 before stepping, so start 0 with step 2 marks rows 1, 3, 5
  // and not 2, 4, 6.
  for (int r = start < 1 ? 1 : start; r <= end && r <= (int)entries->size(); r += step) (*entries)[r - 1]->use = mark;
  if (m_hWnd) Invalidate(FALSE);
}

int AFTimeTbl::cmMark(int mark) {
  ASelectRect s = NormalSelection();
  MarkStepped(s.anchorRow, s.endRow, 1, mark);
  return 1;
}

int AFTimeTbl::cmMarkAll(int mark) {
  MarkStepped(1, rows(), 1, mark);
  return 1;
}

void AFTimeTbl::markWithDialog(int mark) {
  AFTimeStepDlg dlg(this);
  dlg.rowCount = rows();
  dlg.start = stepStart;
  // The remembered end may be 0 or lie past a shorter list; the dialog then opens with the last
  // row.
  dlg.end = stepEnd < 1 || stepEnd > rows() ? rows() : stepEnd;
  dlg.step = stepStep;
  // Cancelling keeps both the marks and the remembered stepping values.
  if (dlg.DoModal() != IDOK) return;
  stepStart = dlg.start;
  stepEnd = dlg.end;
  stepStep = dlg.step;
  MarkStepped(stepStart, stepEnd, stepStep, mark);
}

void AFTimeTbl::OnMarkStep() { markWithDialog(1); }
void AFTimeTbl::OnUnmarkStep() { markWithDialog(0); }

CString AFTimeTbl::hdrCellAsStr(int row, int col, void*) {
  static const char* const kHeads[6] = {"", "Use", "Time [s] ", "Position range", "Baselines", "Telescopes"};
  if (row == 0 && col >= 1 && col <= 5) return kHeads[col];
  if (row >= 1 && col == 0) return toStr(row, "%d") + " ";
  return "";
}

CString AFTimeTbl::cellAsStr(int row, int col, void*) {
  if (!entries || row < 1 || row > (int)entries->size()) return "";
  const AFTBLItem& e = *(*entries)[row - 1];
  switch (col) {
    case 2: return valToStr(e.time);
    case 3: return toStr(e.first, "%d") + "-" + toStr(e.last, "%d");
    case 4: return toStr(e.baselines.count(), "%d");
    case 5: {
      char ants[256];
      return toStr((int)e.baselines.getScopeMap(ants, nullptr), "%d");
    }
    default: return "";
  }
}

void AFTimeTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  marktables::DrawHeaderText(dc, rect, row, hdrCellAsStr(row, col, nullptr));
}

void AFTimeTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  if (!entries || row < 1 || row > (int)entries->size()) return;
  if (col == 1) DrawMarkImage(dc, rect, (*entries)[row - 1]->use ? imMarked : imUnmarked);
  else marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}
