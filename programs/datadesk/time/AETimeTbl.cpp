/*
 * Shows a list of time intervals with a mark for each row and lets the user refill the list or
 * change the marks. The list belongs to the caller and is edited in place, while the marks live in
 * the table and are matched to it by position. An empty list is filled from the scan table of the
 * file, or with fixed steps if that gives nothing. Whatever replaces the list must call
 * BuildIntervalTable afterwards, or rows and marks no longer fit it.
 */
#include "time/AETimeTbl.h"

#include <memory>

#include <platgui/CDC.h>
#include <platgui/CMenu.h>

#include "foundation/Convert.h"
#include "interaction/tables/MarkTableDraw.h"
#include "res/resource.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXSkanList.h"
#include "zid/AUVXTable.h"

namespace {

// In seconds, as are the interval times; used for the automatic filling and as the dialog's first
// proposal.
constexpr double kDefaultStep = 600;
constexpr double kDay = 86400;  // scan times are days

// The caller owns the table; the result is null when there is no file.
std::unique_ptr<AUVXTable> ScanTable(AUVXFile* f) { return std::unique_ptr<AUVXTable>(f ? f->GetTable("SL") : nullptr); }

}  // namespace

BEGIN_MESSAGE_MAP(AETimeTbl, AMarkTable)
ON_COMMAND(ID_TT_FIXED_STEP, OnFixedStep)
ON_COMMAND(ID_TT_LOAD_ZFX, OnLoadZfx)
ON_COMMAND(ID_TT_LOAD_SL, OnLoadSL)
ON_COMMAND(ID_TT_MARK_ALL, OnMarkAllRows)
ON_COMMAND(ID_TT_UNMARK_ALL, OnUnmarkAllRows)
END_MESSAGE_MAP()

AETimeTbl::AETimeTbl() : marks(0, 0, 256) {}

void AETimeTbl::SetIntervals(AETimeItems* list, double f, double t, AUVXFile* zid) {
  intervals = list;
  from = f;
  to = t;
  file = zid;
  BuildIntervalTable();
}

// A list that already has intervals is shown as it stands, so callers can fill it first and then
// call this. The marks are set up afresh, so those the user had set are lost.
void AETimeTbl::BuildIntervalTable() {
  if (intervals && intervals->count() == 0 && file)
    if (!FillFromScanList()) FillFixedStep(kDefaultStep);
  int n = intervals ? intervals->count() : 0;
  marks.GrowBy(n).ZeroInit();
  ATableColumn cols[4] = {{25, 2}, {16, 2}, {60, 0x802}, {60, 0x802}};
  setColumnPar(cols, 4);
  setRows(n);
  setOpt(optHeaderRow | optVertLines | optHorzLines, 1);
  ASelectRect first{1, 1, 1, 1};
  // With a window the table is rebuilt around the first cell; before that, just the selection is
  // set.
  if (m_hWnd)
    ReConstruct(first);
  else
    SetSelectRect(first);
}

// Adds at least one interval, even when from is not before to. The last one may pass the end: 0 to
// 1500 in steps of 600 gives starts 0, 600 and 1200, the last ending at 1800. A step that is not
// positive is refused, as the loop would not end.
void AETimeTbl::FillFixedStep(double step) {
  if (!intervals || !(step > 0)) return;
  intervals->DeleteItems(0, intervals->count());
  double t = from;
  do {
    intervals->Add(AETimeItem{t, step});
    t += step;
  } while (t < to);
}

int AETimeTbl::HasScanList() const {
  std::unique_ptr<AUVXTable> sl = ScanTable(file);
  AUVXSkanList scans;
  return sl && scans.Create(*sl);
}

// Everything that can fail is tested before the list is emptied, so a result of 0 leaves it
// intact. Scans are taken whole, without clipping to from and to.
int AETimeTbl::FillFromScanList() {
  std::unique_ptr<AUVXTable> sl = ScanTable(file);
  AUVXSkanList scans;
  if (!intervals || !sl || !scans.Create(*sl) || scans.count() == 0) return 0;
  intervals->DeleteItems(0, intervals->count());
  for (int k = 0; k < scans.count(); ++k)
    intervals->Add(AETimeItem{scans(k).tStart * kDay, (scans(k).tStop - scans(k).tStart) * kDay});
  return 1;
}

int AETimeTbl::GetMenuID() { return IDR_TIMETBL_MENU; }

void AETimeTbl::amMenuParse(CMenu* popup) {
  if (popup && !HasScanList()) popup->EnableMenuItem(ID_TT_LOAD_SL, MF_BYCOMMAND | MF_GRAYED);
}

// A click in column 1 flips the row's mark; the other columns do not react.
void AETimeTbl::changeCell(int row, int col) {
  if (col != 1 || row < 1 || row > marks.count()) return;
  marks(row - 1) = !marks(row - 1);
  if (m_hWnd) Invalidate(FALSE);
}

CString AETimeTbl::hdrCellAsStr(int row, int col, void*) {
  if (row == 0) {
    static const char* const kNames[] = {"", "", "Start time", "Stop time"};
    return col >= 0 && col <= 3 ? CString(kNames[col]) : CString();
  }
  return col == 0 ? toStr(row, "%d") : CString();
}

CString AETimeTbl::cellAsStr(int row, int col, void*) {
  if (!intervals || row < 1 || row > intervals->count()) return CString();
  const AETimeItem& it = (*intervals)(row - 1);
  if (col == 2) return timeToStr(it.start, -1);
  // The list stores start and length, so the stop time is worked out here.
  if (col == 3) return timeToStr(it.start + it.length, -1);
  return CString();
}

void AETimeTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  marktables::DrawHeaderText(dc, rect, row, hdrCellAsStr(row, col, nullptr));
}

// Marked rows are drawn in the normal text colour and unmarked ones in grey; column 1 gets the
// mark picture, centred across the cell for a width of 16 pixels.
void AETimeTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  if (row < 1 || row > marks.count()) return;
  bool marked = marks(row - 1);
  if (col == 1) {
    DrawMarkImage(dc, rect, marked ? imMarked : imUnmarked, (rect.Width() - 16) / 2);
    return;
  }
  dc.SetTextColor(marked ? GetSysColor(COLOR_WINDOWTEXT) : RGB(0xC0, 0xC0, 0xC0));
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}

int AETimeTbl::cmMark(int mark) {
  ASelectRect s = NormalSelection();
  // Selection rows count from 1, marks from 0.
  for (int r = s.anchorRow; r <= s.endRow; ++r) SetMark(r - 1, mark != 0);
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}

int AETimeTbl::cmMarkAll(int mark) {
  for (int k = 0; k < marks.count(); ++k) marks(k) = mark != 0;
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}

void AETimeTbl::OnFixedStep() {
  AETimeStepDlg dlg(GetParent());
  dlg.step = kDefaultStep;
  // Cancel leaves both the list and the marks as they were.
  if (dlg.DoModal() != IDOK) return;
  FillFixedStep(dlg.step);
  // The list is no longer empty here, so this shows the new steps and does not fill it again.
  BuildIntervalTable();
}

void AETimeTbl::OnLoadZfx() {}

void AETimeTbl::OnLoadSL() {
  // Without usable scans nothing changes, and the marks survive.
  if (FillFromScanList()) BuildIntervalTable();
}

void AETimeTbl::OnMarkAllRows() { cmMarkAll(1); }
void AETimeTbl::OnUnmarkAllRows() { cmMarkAll(0); }

// ---- the dialogs
AETimeStepDlg::AETimeStepDlg(CWnd* parent) : CDialog((UINT)IDD_TIME_STEP, parent) {}

void AETimeStepDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_STEP, step);
  // Must directly follow the DDX call of its field, so that a failed check returns the focus
  // there. The lower limit of 1 also keeps the step valid for FillFixedStep.
  DDV_MinMaxDouble(pDX, step, 1.0, 3600.0);
}

AETimeDelDlg::AETimeDelDlg(AETimeItems* intervals, double from, double to, AUVXFile* file, CWnd* parent)
    : CDialog((UINT)IDD_TIME_DELETE, parent), intervals_(intervals), from_(from), to_(to), file_(file) {}

BOOL AETimeDelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Fills an empty list at once, so merely opening the dialog can change the caller's intervals.
  table.SetIntervals(intervals_, from_, to_, file_);
  table.UpDateControl("", this, IDC_INTERVAL_TABLE, WS_CHILD | WS_BORDER);
  return TRUE;
}
