/*
 * Shows the intervals as rows with a mark, a start and a stop time, and lets menu commands replace
 * or mark them. The list belongs to the caller; the table keeps a pointer to it and a parallel
 * array of marks. Commands that replace intervals change the list, then call SetArray to rebuild
 * marks and rows, then Redraw. The mark commands leave the rows alone and only repaint.
 */
#include "table/PhasebinTimeTbl.h"

#include <fstream>
#include <memory>

#include <foundation/Convert.h>
#include <foundation/FileDialog.h>
#include <interaction/tables/MarkTableDraw.h>
#include <platcore/uihooks.h>
#include <platgui/CMenu.h>
#include <platgui/gdi.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXTable.h>

#include "config/AfxConfig.h"
#include "table/PhasebinIntervals.h"
#include "table/PhasebinTimeStepDlg.h"

BEGIN_MESSAGE_MAP(PhasebinTimeTbl, AMarkTable)
  ON_COMMAND(ID_TIME_FIXED_STEP, OnFixedStep)
  ON_COMMAND(ID_TIME_LOAD_ZFX, OnLoadZfx)
  ON_COMMAND(ID_TIME_LOAD_SL, OnLoadSLTable)
  ON_COMMAND(ID_TIME_MARK_ALL, OnMarkAll)
  ON_COMMAND(ID_TIME_UNMARK_ALL, OnUnmarkAll)
END_MESSAGE_MAP()

PhasebinTimeTbl::PhasebinTimeTbl() = default;
PhasebinTimeTbl::~PhasebinTimeTbl() = default;

// Has to be called again after the list changes length, because marks are matched to intervals by
// index. Earlier marks are lost.
int PhasebinTimeTbl::SetArray(AArray<PhasebinTimeItem>* list) {
  if (list && list->count() == 0 && zidFile) {
    // The default: the span of the "SL" scans, or of the fixed steps of 600 s that reach tEnd.
    AArray<PhasebinTimeItem> scans(0, 0, 256);
    if (!ReadSLTable(scans)) scans.Free();
    list->Add(phasebin::DefaultInterval(tStart, tEnd, scans));
  }
  intervals = list;
  const int n = list ? list->count() : 0;
  marks.Free();
  for (int k = 0; k < n; ++k) marks.Add(true);
  // The columns are row number, mark, start and stop.
  ATableColumn cols[4] = {{25, cfQuarterUnits}, {16, cfQuarterUnits}, {60, cfStretch | cfQuarterUnits},
                          {60, cfStretch | cfQuarterUnits}};
  setColumnPar(cols, 4);
  setRows(n);
  setOpt(optHeaderRow | optVertLines | optHorzLines, 1);
  selection = ASelectRect{1, 1, 1, 1};
  return 1;
}

// Changes only the list; marks and rows are stale until SetArray runs.
int PhasebinTimeTbl::FillFixedStep(AArray<PhasebinTimeItem>* list, double step) {
  return list ? phasebin::FillFixedStep(*list, tStart, tEnd, step) : 0;
}

bool PhasebinTimeTbl::ReadSLTable(AArray<PhasebinTimeItem>& list) {
  if (!zidFile) return false;
  // The table from GetTable is owned here and released on return, after its rows have been copied
  // into list.
  std::unique_ptr<AUVXTable> table(zidFile->GetTable("SL"));
  return table && phasebin::SLIntervals(*table, obsDate, list);
}

bool PhasebinTimeTbl::HasSLTable() {
  if (!zidFile) return false;
  std::unique_ptr<AUVXTable> table(zidFile->GetTable("SL"));
  return table != nullptr;
}

AArray<PhasebinTimeItem> PhasebinTimeTbl::MarkedIntervals() const {
  AArray<PhasebinTimeItem> marked(0, 0, 256);
  if (intervals)
    for (int k = 0; k < intervals->count(); ++k)
      if (IsMarked(k)) marked.Add((*intervals)(k));
  return marked;
}

void PhasebinTimeTbl::Redraw() {
  // Without a window there is nothing to rebuild, and SetArray has already set the rows.
  if (m_hWnd) ReConstruct(ASelectRect{1, 1, 1, 1});
}

int PhasebinTimeTbl::GetMenuID() { return IDR_PHASEBIN_TIME_MENU; }

void PhasebinTimeTbl::amMenuParse(CMenu* popup) {
  if (!popup) return;
  if (locked) {
    // Relies on the five command numbers being consecutive, 32771 to 32775.
    for (UINT id = ID_TIME_FIXED_STEP; id <= ID_TIME_UNMARK_ALL; ++id)
      popup->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
    return;
  }
  if (!HasSLTable()) popup->EnableMenuItem(ID_TIME_LOAD_SL, MF_BYCOMMAND | MF_GRAYED);
}

CString PhasebinTimeTbl::hdrCellAsStr(int row, int col, void*) {
  if (row < 1) return col == 2 ? CString("Start time") : col == 3 ? CString("Stop time") : CString();
  return toStr(row, "%d");
}

CString PhasebinTimeTbl::cellAsStr(int row, int col, void*) {
  // Rows count from 1 and intervals from 0, with row 0 as the header.
  if (!intervals || row < 1 || row > intervals->count()) return CString();
  const PhasebinTimeItem& it = (*intervals)(row - 1);
  if (col == 2) return timeToStr(it.start, -1);
  if (col == 3) return timeToStr(it.end(), -1);
  return CString();
}

void PhasebinTimeTbl::changeCell(int row, int col) {
  if (locked) return;
  // Only a click in the mark column toggles; clicks on the times change nothing.
  if (col == 1 && row >= 1 && row <= marks.count()) marks(row - 1) = !marks(row - 1);
  if (m_hWnd) Invalidate(FALSE);
}

void PhasebinTimeTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  if (row >= 1 && col == 0)
    marktables::DrawRowHeader(dc, rect, hdrCellAsStr(row, col, nullptr));
  else if (row == 0 && col >= 1)
    marktables::DrawCentred(dc, rect, hdrCellAsStr(row, col, nullptr));
}

COLORREF PhasebinTimeTbl::TextColour(int row) const {
  return IsMarked(row - 1) ? GetSysColor(COLOR_WINDOWTEXT) : RGB(0xC0, 0xC0, 0xC0);
}

void PhasebinTimeTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  if (col == 1) {
    // Centres a picture 16 wide: a cell 40 wide puts it at (40 - 16) / 2 = 12.
    DrawMarkImage(dc, rect, MarkImage(row), (rect.Width() - 16) / 2, 1);
    return;
  }
  dc.SetTextColor(TextColour(row));
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}

void PhasebinTimeTbl::OnFixedStep() {
  // Greying the menu only affects an open popup, so the handlers test locked themselves.
  if (locked || !intervals) return;
  PhasebinTimeStepDlg dlg(this);
  dlg.timeStep = 600.0;
  if (dlg.DoModal() != IDOK) return;
  FillFixedStep(intervals, dlg.timeStep);
  // The fill makes at least one interval, so SetArray does not put its default in place of the
  // result.
  SetArray(intervals);
  Redraw();
}

void PhasebinTimeTbl::OnLoadZfx() {
  if (locked || !intervals) return;
  // The file is only read: an open dialog.
  CString path = ".zfx";
  if (!fnFileDialog1(path, "Config files (*.zfx)|*.zfx", "", true, "zfx", 4100)) return;
  std::ifstream in((const char*)path, std::ios::binary);
  if (!in) {
    AfxMessageBox("Can`t open config file: " + path, MB_OK);
    return;
  }
  AfxConfig config;
  config.Read(in);
  // Without an input there is no date to count from, and 0 makes the starts seconds of the day. If
  // no scan results while an input is open, SetArray adds the default interval.
  phasebin::ZfxIntervals(config, zidFile ? obsDate : 0.0, *intervals);
  SetArray(intervals);
  Redraw();
}

void PhasebinTimeTbl::OnLoadSLTable() {
  if (locked || !intervals) return;
  // Read into a separate list first, so a failed read leaves the shown intervals and their marks
  // as they were.
  AArray<PhasebinTimeItem> rows(0, 0, 256);
  if (!ReadSLTable(rows)) return;
  *intervals = rows;
  SetArray(intervals);
  Redraw();
}

void PhasebinTimeTbl::OnMarkAll() {
  if (locked) return;
  for (int k = 0; k < marks.count(); ++k) marks(k) = true;
  // The row count is unchanged, so repainting is enough and the rows need no rebuilding.
  if (m_hWnd) Invalidate(FALSE);
}

void PhasebinTimeTbl::OnUnmarkAll() {
  if (locked) return;
  for (int k = 0; k < marks.count(); ++k) marks(k) = false;
  if (m_hWnd) Invalidate(FALSE);
}
