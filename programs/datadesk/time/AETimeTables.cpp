/*
 * Shows averaged points and time bins as tables and turns the user's edits into changes of the
 * shared point array. A row of the point table reaches its point through the index array, and
 * edits set bits in the point's flags, which decide what is written back later; nothing here
 * touches the data file. The arrays belong to the caller and are held by pointer, so they must
 * outlive the dialogs. In the table editor, a selection in the time rows chooses the slot that the
 * cell table shows.
 */
#include "time/AETimeTables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include <platcore/CWinApp.h>
#include <platgui/CDC.h>
#include <platgui/CMenu.h>

#include "foundation/Convert.h"
#include "interaction/tables/MarkTableDraw.h"
#include "print/APrintOut.h"
#include "print/APrinter.h"
#include "time/AETimeDialogs.h"
#include "time/TimeEditIds.h"

namespace {

constexpr double kDeg = 180 / std::numbers::pi;

// The combined parts carry two curves, told apart by sign: 5 is titled as the real part and -5 as
// the imaginary part, 6 as amplitude and -6 as phase.
const char* PartTitle(int part) {
  switch (part) {
    case kPartRe: case kPartReIm: return "Re. part";
    case kPartIm: case -kPartReIm: return "Im. part";
    case kPartAmplitude: case kPartAmpPhase: return "Amplitude";
    case kPartPhase: case -kPartAmpPhase: return "Phase";
    case kPartWeight: return "Weight";
    default: return "";
  }
}

}  // namespace

// Amplitude and phase are derived from re and im on each call, the phase between -180 and 180
// degrees. For the weight, re holds the mean absolute weight, so the sign is not found here.
double PointPartValue(const AEBFXYRec& p, int part) {
  switch (part) {
    case kPartRe: case kPartReIm: case kPartWeight: return p.re;
    case kPartIm: case -kPartReIm: return p.im;
    case kPartAmplitude: case kPartAmpPhase: return std::hypot((double)p.re, (double)p.im);
    case kPartPhase: case -kPartAmpPhase: return std::atan2((double)p.im, (double)p.re) * kDeg;
    default: return 0;
  }
}

// Changing the amplitude keeps the phase, and the other way round: for re 3, im 4, an amplitude of
// 10 gives 6 and 8, while a phase of 0 gives 5 and 0. Both old values are taken before re or im
// changes.
void SetPointPartValue(AEBFXYRec& p, int part, double v) {
  double a = std::hypot((double)p.re, (double)p.im), ph = std::atan2((double)p.im, (double)p.re);
  switch (part) {
    case kPartRe: case kPartReIm: case kPartWeight: p.re = (float)v; break;
    case kPartIm: case -kPartReIm: p.im = (float)v; break;
    case kPartAmplitude: case kPartAmpPhase: a = v; [[fallthrough]];
    case kPartPhase: case -kPartAmpPhase:
      // Reached for amplitude parts too, by the fallthrough; the test keeps v, then an amplitude,
      // from being taken as an angle.
      if (part == kPartPhase || part == -kPartAmpPhase) ph = v / kDeg;
      p.re = (float)(a * std::cos(ph));
      p.im = (float)(a * std::sin(ph));
      break;
    default: break;
  }
}

// ---------------------------------------------------------------- the point table

BEGIN_MESSAGE_MAP(AEGTable, AMarkTable)
ON_COMMAND(ID_PT_FLAG_SEL, OnFlagSel)
ON_COMMAND(ID_PT_FLAG_TOTAL_SEL, OnFlagAllSel)
ON_COMMAND(ID_PT_UNFLAG_SEL, OnUnflagSel)
ON_COMMAND(ID_PT_UNFLAG_TOTAL_SEL, OnUnflagAllSel)
ON_COMMAND(ID_PT_FLAG_ALL, OnFlagEvery)
ON_COMMAND(ID_PT_FLAG_TOTAL_ALL, OnFlagAllEvery)
ON_COMMAND(ID_PT_UNFLAG_ALL, OnUnflagEvery)
ON_COMMAND(ID_PT_UNFLAG_TOTAL_ALL, OnUnflagAllEvery)
ON_COMMAND(ID_PT_APPROX_SEL, OnApproxSel)
ON_COMMAND(ID_PT_APPROX_ALL, OnApproxAll)
END_MESSAGE_MAP()

AEGTable::AEGTable() { flagImages.Create(IDB_POINT_FLAGS, 16, 0, RGB(0xC0, 0xC0, 0xC0)); }

// Keeps the pointers without copying. Approximation values add a sixth column; without indices the
// table has no rows, which is what keeps PointOfRow from following a null index pointer.
void AEGTable::SetPointRows(AArray<int>* idx, AArray<double>* approx, AEBFXYArray* pts, int p) {
  indices = idx;
  approximation = approx;
  points = pts;
  part = p;
  ATableColumn cols[6] = {{20, 2}, {15, 2}, {30, 2}, {60, 2}, {60, 3}, {60, 2}};
  setColumnPar(cols, approximation ? 6 : 5);
  setRows(indices ? indices->count() : 0);
  setOpt(optHeaderRow | optVertLines | optHorzLines | optMultiSelect, 1);
}

// Pending operations on whole records take precedence over the flagged bit, so a flagged point
// with kUnflagAllPending shows as stUnflagAll.
int AEGTable::StateOf(uint16_t f) {
  if (f & kFlagAllPending) return stFlagAll;
  if (f & kUnflagAllPending) return stUnflagAll;
  return (f & kPointFlagged) ? stFlagged : stUnflagged;
}

// The range is cut to the existing rows, so a selection that takes in the header row or passes the
// end does no harm. The operation works on the shared points; the redraw is skipped while there is
// no window.
void AEGTable::FlagRows(int first, int last, void (*op)(uint16_t&)) {
  for (int r = std::max(first, 1); r <= last && r <= rows(); ++r) op(PointOfRow(r).flags);
  if (m_hWnd) Invalidate(FALSE);
}

// Replaces the current part by the approximation of the same row, stopping early if there are
// fewer values than rows. The index array leads to the point, but the approximation is addressed
// by row.
void AEGTable::ApproximateRows(int first, int last) {
  if (!approximation) return;
  for (int r = std::max(first, 1); r <= last && r <= rows() && r <= approximation->count(); ++r) {
    AEBFXYRec& p = PointOfRow(r);
    SetPointPartValue(p, part, (*approximation)(r - 1));
    // kValueEdited (0x4000) is above kNeedsWrite (0x1000), so this bit alone makes NeedsWrite true
    // for the point.
    p.flags |= kValueEdited;
  }
  if (m_hWnd) Invalidate(FALSE);
}

void AEGTable::selectedRows(int& first, int& last) const {
  ASelectRect s = NormalSelection();
  first = s.anchorRow;
  last = s.endRow;
}

void AEGTable::OnRows(bool all, void (*op)(uint16_t&)) {
  int first = 1, last = rows();
  if (!all) selectedRows(first, last);
  FlagRows(first, last, op);
}

void AEGTable::OnApproxSel() {
  int first, last;
  selectedRows(first, last);
  ApproximateRows(first, last);
}

void AEGTable::OnApproxAll() { ApproximateRows(1, rows()); }

int AEGTable::GetMenuID() { return IDR_POINT_TABLE_MENU; }

// Without approximation values ApproximateRows would do nothing, so both commands are greyed.
void AEGTable::amMenuParse(CMenu* popup) {
  if (!popup || approximation) return;
  popup->EnableMenuItem(ID_PT_APPROX_SEL, MF_BYCOMMAND | MF_GRAYED);
  popup->EnableMenuItem(ID_PT_APPROX_ALL, MF_BYCOMMAND | MF_GRAYED);
}

void AEGTable::changeCell(int row, int col) {
  if (col != 1 || row < 1 || row > rows()) return;
  uint16_t& f = PointOfRow(row).flags;
  // unflagged -> unflag-all pending -> flagged -> flag-all pending -> unflagged
  switch (StateOf(f)) {
    case stUnflagged: UnflagAllValues(f); break;
    case stUnflagAll: FlagPoint(f); break;
    case stFlagged: FlagAllValues(f); break;
    default: UnflagPoint(f); break;
  }
  if (m_hWnd) Invalidate(FALSE);
}

// The text offered for editing differs from the displayed one for weights: a flagged point with
// weight 2.5 is offered as -2.5, and setCellStr reads the sign back as the flag.
CString AEGTable::strCell(int row, int col) {
  if (col != 4 || row < 1 || row > rows()) return CString();
  const AEBFXYRec& p = PointOfRow(row);
  if (part == kPartWeight) return valToStr((p.flags & kPointFlagged) ? -std::fabs((double)p.re) : (double)p.re);
  return valToStr(PointPartValue(p, part));
}

// Returns 0 when the text cannot be parsed, leaving the point unchanged; cells outside column 4
// give 1 and are ignored.
int AEGTable::setCellStr(int row, int col, const CString& text) {
  if (col != 4 || row < 1 || row > rows()) return 1;
  double v;
  if (!ParseWholeNumber(text, v)) return 0;
  AEBFXYRec& p = PointOfRow(row);
  if (part == kPartWeight) {
    p.re = (float)std::fabs(v);
    uint16_t before = p.flags;
    // The sign carries the flag and re keeps the magnitude: -2.5 stores 2.5 and sets the flag, 2.5
    // clears it. Zero counts as flagged.
    p.flags = v > 0 ? (uint16_t)(p.flags & ~kPointFlagged) : (uint16_t)(p.flags | kPointFlagged);
    // The flag also decides the picture and the text colour of the row, so a change needs more
    // than the edited cell redrawn.
    if (before != p.flags && m_hWnd) Invalidate(FALSE);
  } else {
    SetPointPartValue(p, part, v);
  }
  p.flags |= kValueEdited;
  return 1;
}

CString AEGTable::hdrCellAsStr(int row, int col, void*) {
  if (row == 0) {
    static const char* const kTitles[] = {"", "Flag", "Base", "Time"};
    if (col >= 0 && col <= 3) return kTitles[col];
    if (col == 4) return PartTitle(part);
    return col == 5 ? "Aproximation" : "";
  }
  return col == 0 ? toStr(row, "%d ") : CString();
}

CString AEGTable::cellAsStr(int row, int col, void*) {
  if (row < 1 || row > rows() || !points) return CString();
  const AEBFXYRec& p = PointOfRow(row);
  switch (col) {
    case 1: return (p.flags & kPointFlagged) ? "x" : "v";
    case 2: return toStr((int)p.ant1, "%d") + "-" + toStr((int)p.ant2, "%d");
    // The time is cut, not rounded, to thousandths: 12.3456 is shown as 12.345.
    case 3: return timeToStr(std::trunc(p.time * 1000) / 1000, -1);
    case 4: return valToStr(PointPartValue(p, part));
    case 5: return approximation && row <= approximation->count() ? valToStr((*approximation)(row - 1)) : CString();
    default: return CString();
  }
}

void AEGTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  if (row > 0 && col == 0)
    marktables::DrawRowHeader(dc, rect, toStr(row, "%d"));
  else
    marktables::DrawCentred(dc, rect, hdrCellAsStr(row, col, nullptr));
}

// The base class draws first and the content goes on top. Column 1 gets one of the four state
// pictures, centred as 16 by 16 pixels, in place of the text from cellAsStr, which tells just
// flagged from unflagged.
void AEGTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  if (row < 1 || row > rows() || !points) return;
  int st = StateOf(PointOfRow(row).flags);
  if (col == 1) {
    flagImages.Draw(&dc, st, CPoint(rect.left + (rect.Width() - 16) / 2, rect.top + (rect.Height() - 16) / 2),
                    ILD_TRANSPARENT);
    return;
  }
  // Indexed by the point state, so the order must follow the enum: red for flagged, blue for
  // unflag-all, magenta for flag-all. Entry 0 is not used, as unflagged rows keep the colour
  // already set in the DC.
  static const COLORREF kColours[] = {0, RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 0, 255)};
  if (st != stUnflagged) dc.SetTextColor(kColours[st]);
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}

BEGIN_MESSAGE_MAP(AETBLDLG, CDialog)
ON_BN_CLICKED(IDC_TE_PRINT, OnPrint)
END_MESSAGE_MAP()

AETBLDLG::AETBLDLG(AArray<int>* idx, AArray<double>* approx, AEBFXYArray* pts, int part, CWnd* parent)
    : CDialog((UINT)(approx ? IDD_POINT_TABLE_APPROX : IDD_POINT_TABLE), parent), indices_(idx),
      approximation_(approx), points_(pts), part_(part) {}

BOOL AETBLDLG::OnInitDialog() {
  CDialog::OnInitDialog();
  // The rows are set before the table is put in the place of its control, so it has its content
  // when it first appears.
  table.SetPointRows(indices_, approximation_, points_, part_);
  table.UpDateControl("", this, IDC_TE_TABLE, WS_CHILD | WS_BORDER | WS_VISIBLE);
  return TRUE;
}

void AETBLDLG::OnPrint() {
  APrinter printer(AfxGetApp());
  APrintOut out("privet");
  out.SetPrintWindow(&table);
  printer.Printing(&out);
}

// ---------------------------------------------------------------- the table editor

void AEPosTable::SetTimeRows(AArray<AERangePos>* r) {
  rows_ = r;
  ATableColumn cols[2] = {{6, cfUnits}, {10, cfUnits}};
  setColumnPar(cols, 2);
  setRows(r ? r->count() : 0);
  setOpt(optHeaderRow | optVertLines | optHorzLines, 1);
}

CString AEPosTable::hdrCellAsStr(int row, int col, void*) {
  if (row == 0) return col == 1 ? "Time" : "";
  return col == 0 ? toStr(row, "%d ") : CString();
}

CString AEPosTable::cellAsStr(int row, int col, void*) {
  if (!rows_ || col != 1 || row < 1 || row > rows_->count()) return CString();
  // Rounded down to hundredths, so a bin start of 12.345 reads 12.34.
  return valToStr(std::floor((*rows_)(row - 1).time * 100) / 100);
}

void AEPosTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  if (row > 0 && col == 0)
    marktables::DrawRowHeader(dc, rect, toStr(row, "%d"));
  else
    marktables::DrawCentred(dc, rect, hdrCellAsStr(row, col, nullptr));
}

void AEPosTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}

void AEPosTable::sendSelectionChange(ASelectRect& old, ASelectRect& current) {
  ATableWnd::sendSelectionChange(old, current);
  // Rows count from 1 and slots from 0. Moving within the same row does not select its slot again,
  // and without a cell table nothing is passed on.
  if (cells && current.anchorRow - 1 != cells->CurrentSlot()) cells->SelectSlot(current.anchorRow - 1);
}

AELRDlg::AELRDlg(AArray<AESBFXYRec>* elements, AArray<AERangePos>* rows, const uint8_t* map, int n,
                 AUVXAntenns* antennas, CWnd* parent)
    : CDialog((UINT)IDD_TABLE_EDIT, parent) {
  // Both tables work on the same array of time rows, which keeps row r of this one and slot r - 1
  // of the cell table on the same bin.
  times.SetTimeRows(rows);
  times.cells = &cells;
  cells.SetUp(elements, rows, map, n, antennas);
}

BOOL AELRDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  times.UpDateControl("", this, IDC_TE_TIMES, WS_CHILD | WS_BORDER | WS_VISIBLE);
  cells.UpDateControl("", this, IDC_TE_TABLE, WS_CHILD | WS_BORDER | WS_VISIBLE);
  return TRUE;
}

void AELRDlg::OnOK() {
  // Must come before CDialog::OnOK, which ends the dialog, so that the cells of the current row
  // are dealt with while the table is still there.
  cells.LoadSlot(0);
  CDialog::OnOK();
}
