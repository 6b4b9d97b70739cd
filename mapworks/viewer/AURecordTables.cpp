/*
 * Runs three grids over the records of a ZID file: a list to pick a record from, the visibilities
 * of one record and its header. The list turns a picked row into a record number, counted from 0,
 * and passes it to onRecord. The other two read a record into memory with Load, and edits change
 * only that copy until WriteBack stores it and updates the file's ranges. Load drops unsaved
 * edits, so WriteBack has to come first. It also runs when the window is destroyed.
 */
#include "viewer/AURecordTables.h"

#include <cmath>
#include <cstdlib>

#include <platcore/uihooks.h>
#include <platgui/CDC.h>
#include <platgui/CMenu.h>

#include "foundation/Convert.h"
#include "import/ImportIds.h"
#include "interaction/tables/MarkTableDraw.h"
#include "viewer/AUExtTable.h"
#include "viewer/ViewerIds.h"
#include "zid/AStokesMix.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXPosition.h"
#include "zid/StoredRanges.h"

namespace {

// Degrees per radian.
constexpr double kDegree = 180.0 / 3.14159265358979323846;

void headerText(ATableWnd& t, CDC& dc, CRect& rect, int row, int col) {
  marktables::DrawHeaderText(dc, rect, row, t.hdrCellAsStr(row, col, nullptr));
}

}  // namespace

namespace viewer {

// Tests the range before it seeks. A null file, a number out of range and a failed seek all end in
// the same message and 0.
int CanShowRecord(AUVXFile* file, int n) {
  if (file && n >= 0 && n < file->count() && file->SeekUVGroup(n)) return 1;
  AfxMessageBox("seek err");
  return 0;
}

}  // namespace viewer

// ---------------------------------------------------------------- record list

AUPosTable::AUPosTable() = default;
AUPosTable::~AUPosTable() = default;

void AUPosTable::SetParameters(AUVXPosition* idx, int n, int src, int m) {
  // The list takes over the index here, so the caller must not delete it.
  index.reset(idx);
  records = n < 0 ? 0 : n;
  source = src;
  mode = m;
  // Column 0 has no width: the list shows no row header, only its "Number" column.
  ATableColumn cols[2] = {{0, 0}, {8, cfUnits | cfStretch}};
  setColumnPar(cols, 2);
  setOpt(optHeaderRow | optVertLines | optHorzLines, 1);
  build();
  ASelectRect first{1, 1, 1, 1};
  SetSelectRect(first);
}

// Mode 1 lists the records of one source from the runs of the index, and without an index it is
// empty. The other mode needs no list, because row r is simply record r - 1.
void AUPosTable::build() {
  list.Free();
  ascending = 1;
  if (mode == 1 && index) {
    auto ofSource = [this](const AUVXPositionItem& e) { return e.source == source; };
    for (int k = index->NextRun(0, records, ofSource); k >= 0; k = index->NextRun(k + 1, records, ofSource))
      for (int r = (*index)(k).first; r <= (*index)(k).last; ++r) {
        // Equal neighbours clear the flag too: runs 5..7 and 7..9 meet with 6 >= 6. RowOf may use
        // its binary search only while every record is greater than the one before.
        if (list.count() > 0 && list(list.count() - 1) >= r - 1) ascending = 0;
        // Runs count records from 1 and include both ends, so a run 5..7 adds records 4, 5 and 6.
        list.Add(r - 1);
      }
  }
  setRows(mode == 1 ? list.count() : records);
}

// Gives -1 for a row outside the grid, which callers test before they use the record.
int AUPosTable::RecordOf(int row) const {
  if (mode == 1) return row >= 1 && row <= list.count() ? list(row - 1) : -1;
  return row >= 1 && row <= records ? row - 1 : -1;
}

// The reverse of RecordOf. It gives 0 for a record that is not listed, which cannot be mistaken
// for a row because rows start at 1.
int AUPosTable::RowOf(int record) const {
  if (mode != 1) return record >= 0 && record < records ? record + 1 : 0;
  if (ascending) {
    int lo = 0, hi = list.count() - 1;
    // In a list of 4, 5 and 9 a search for 9 first meets 5 at index 1, moves lo to 2 and finds it
    // there, which is row 3.
    while (lo <= hi) {
      int mid = lo + (hi - lo) / 2;
      if (list(mid) == record) return mid + 1;
      if (list(mid) < record) lo = mid + 1;
      else hi = mid - 1;
    }
    return 0;
  }
  // An index that lists the records out of order is searched through.
  for (int k = 0; k < list.count(); ++k)
    if (list(k) == record) return k + 1;
  return 0;
}

void AUPosTable::SelectRow(int row) {
  // Mutes sendSelectionChange, so that a selection made by the code does not call onRecord.
  silent = 1;
  ASelectRect sel{row, 1, row, 1};
  if (m_hWnd) ReConstruct(sel);
  else SetSelectRect(sel);
  silent = 0;
}

// Keeps the shown record selected if the new list still has it, and otherwise falls back to the
// first row.
void AUPosTable::Rebuild(int src, int m, int shown) {
  source = src;
  mode = m;
  build();
  int row = shown >= 0 ? RowOf(shown) : 0;
  SelectRow(row > 0 ? row : 1);
  int record = RecordOf(row > 0 ? row : 1);
  // SelectRow is silent, so a changed record is reported here. With record 6 shown and a new list
  // of 4 and 5, onRecord gets 4; with an empty list RecordOf gives -1 and nothing is sent.
  if (record >= 0 && record != shown && onRecord) onRecord(record);
}

CString AUPosTable::hdrCellAsStr(int row, int col, void*) { return row == 0 && col == 1 ? "Number" : ""; }

// This is the row, not the record number: the records 4 and 5 of a source are shown as 1 and 2.
CString AUPosTable::cellAsStr(int row, int, void*) { return toStr(row, "%d"); }

void AUPosTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  headerText(*this, dc, rect, row, col);
}

void AUPosTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}

void AUPosTable::sendSelectionChange(ASelectRect& old, ASelectRect& current) {
  // A move within the same row leaves the record as it is and is not reported.
  if (silent || old.anchorRow == current.anchorRow || !onRecord) return;
  int record = RecordOf(current.anchorRow);
  if (record >= 0) onRecord(record);
}

// ---------------------------------------------------------------- values

BEGIN_MESSAGE_MAP(AUVisTable, ATableWnd)
ON_WM_DESTROY()
END_MESSAGE_MAP()

void AUVisTable::SetParameters(AUVXFile* f) {
  file = f;
  if (f) {
    vis.GrowBy(*f);
    stokes = AUVXStokes(*f);
  }
  // Each Stokes product takes three columns: the two parts of the value and its weight.
  int n = 3 * stokes.count();
  std::vector<ATableColumn> cols((size_t)n + 1, ATableColumn{14, cfUnits | cfEdit});
  cols[0] = ATableColumn{(int16_t)(vis.IFs() > 0 ? 15 : 10), cfUnits};
  setColumnPar(cols.data(), n + 1);
  setRows(vis.freqs());
  setOpt(optHeaderRow | optVertLines | optHorzLines | optMultiSelect, 1);
  ASelectRect first{1, 1, 1, 1};
  SetSelectRect(first);
}

int AUVisTable::Load(int n) {
  if (!file || !file->SeekUVVis(n) || !vis.load(*file)) return 0;
  record = n;
  changed = 0;
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}

// Gives 1 when there is nothing to save and 0 after a failure. In that case changed stays set, so
// a later call tries again.
int AUVisTable::WriteBack() {
  if (!changed || !file || record < 0) return 1;
  zid::StoredRanges stored;
  const int written = file->SeekUVVis(record) && vis.store(*file);
  // The ranges take in the values only once the record itself is in the file.
  if (written) stored.Note(vis);
  if (!stored.Store(*file) || !written) {
    AfxMessageBox("seek err");
    return 0;
  }
  changed = 0;
  return 1;
}

void AUVisTable::OnDestroy() {
  // Saves a pending edit, so the file has to stay open until this window is gone.
  WriteBack();
  ATableWnd::OnDestroy();
}

void AUVisTable::SetMode(int m) {
  // Reduced to 0 or 1 because it indexes kParts in hdrCellAsStr.
  mode = (uint8_t)(m ? 1 : 0);
  if (m_hWnd) Invalidate(FALSE);
}

int AUVisTable::GetMenuID() { return IDR_UV_VIS_MENU; }

// Gives a pointer into vis, so writing through it edits the loaded record. Columns 1 to 3 belong
// to product 0, columns 4 to 6 to product 1; null means a cell outside the data.
AUVXComplex* AUVisTable::valueAt(int row, int col) {
  int s = (col - 1) / 3;
  // Column 0 needs its own test: -1 / 3 is 0 in C++, so it would pass for product 0.
  if (row < 1 || row > vis.freqs() || col < 1 || s >= vis.stokes()) return nullptr;
  return &vis(row - 1, s);
}

CString AUVisTable::hdrCellAsStr(int row, int col, void*) {
  if (row == 0 && col >= 1) {
    static const char* const kParts[2][3] = {{"Re. part", "Im. part", "Weight"}, {"Amplitude", "Phase [\u00b0]", "Weight"}};
    int s = (col - 1) / 3;
    CString label = s < stokes.count() ? AStokesItem(s, stokes(s)).asString() : CString();
    return CString(kParts[mode][(col - 1) % 3]) + " " + label;
  }
  if (row >= 1 && col == 0) {
    int channels = vis.channels();
    // The rows go through the channels of one IF after another: with 8 channels, row 11 is IF #2,
    // Ch. #3.
    if (vis.IFs() > 0 && channels > 0)
      return "IF #" + toStr((row - 1) / channels + 1, "%d") + ", Ch. #" + toStr((row - 1) % channels + 1, "%d") + " ";
    return "Freq. #" + toStr(row, "%d") + " ";
  }
  return "";
}

CString AUVisTable::cellAsStr(int row, int col, void*) {
  AUVXComplex* v = valueAt(row, col);
  if (!v) return "";
  int part = (col - 1) % 3;
  if (part == 2) return valToStr(v->weight);
  if (mode == 0) return valToStr(part == 0 ? v->re : v->im);
  // The phase lies between -180 and 180 degrees; re = 1 and im = 1 are shown as about 1.414 and
  // 45.
  return valToStr(part == 0 ? (float)std::hypot(v->re, v->im) : (float)(std::atan2(v->im, v->re) * kDegree));
}

CString AUVisTable::strCell(int row, int col) { return cellAsStr(row, col, nullptr); }

int AUVisTable::setCellStr(int row, int col, const CString& text) {
  AUVXComplex* v = valueAt(row, col);
  if (!v) return 0;
  const char* s = text.GetString();
  char* end = nullptr;
  double x = std::strtod(s, &end);
  // Refuses empty text, anything left after the number, even a space, and infinite or NaN values.
  // The record stays as it was.
  if (end == s || *end != 0 || !std::isfinite(x)) return 0;
  int part = (col - 1) % 3;
  if (part == 2) {
    v->weight = (float)x;
  } else if (mode == 0) {
    (part == 0 ? v->re : v->im) = (float)x;
  } else {
    // Editing one polar part keeps the other: with re = 3 and im = 4, a new amplitude of 10 gives
    // 6 and 8. A zero value stays zero when only its phase is edited.
    double a = std::hypot(v->re, v->im), p = std::atan2(v->im, v->re);
    if (part == 0) a = x;
    else p = x / kDegree;
    v->re = (float)(std::cos(p) * a);
    v->im = (float)(std::sin(p) * a);
  }
  changed = 1;
  if (m_hWnd) {
    CRect client, r = cellRect(row, col);
    GetClientRect(&client);
    // Widened to the whole row, because a new weight can also change the colour of the value cells
    // beside it.
    r.left = client.left;
    r.right = client.right;
    InvalidateRect(&r, FALSE);
  }
  return 1;
}

void AUVisTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  headerText(*this, dc, rect, row, col);
}

void AUVisTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  AUVXComplex* v = valueAt(row, col);
  // Written as a negation so that a NaN weight turns red along with zero and negative ones.
  bool red = v && !(v->weight > 0);
  COLORREF old = red ? dc.SetTextColor(RGB(255, 0, 0)) : 0;
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
  // Put back so that the red does not carry over to cells drawn later with the same dc.
  if (red) dc.SetTextColor(old);
}

// ---------------------------------------------------------------- record header

BEGIN_MESSAGE_MAP(AUUVGTable, ABMarkTable)
ON_WM_DESTROY()
ON_COMMAND(ID_AF_COPY_CELL, OnCopyCell)
ON_COMMAND(ID_AF_PRINT, OnPrint)
END_MESSAGE_MAP()

void AUUVGTable::SetParameters(AUVXFile* f) {
  file = f;
  ATableColumn cols[9] = {{0, 0},        {4, cfUnits},  {7, cfUnits}, {14, cfUnits}, {14, cfUnits},
                          {14, cfUnits}, {14, cfUnits | cfStretch}, {6, cfUnits}, {7, cfUnits}};
  setColumnPar(cols, 9);
  // The one row is the loaded record.
  setRows(1);
  setOpt(optHeaderRow | optVertLines | optHorzLines, 1);
  ASelectRect first{1, 1, 1, 1};
  SetSelectRect(first);
}

int AUUVGTable::Load(int n) {
  if (!file || !file->SeekUVGroup(n) || !group.load(*file)) return 0;
  record = n;
  changed = 0;
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}

int AUUVGTable::WriteBack() {
  if (!changed || !file || record < 0) return 1;
  zid::StoredRanges stored;
  const int written = file->SeekUVGroup(record) && group.store(*file);
  // As in AUVisTable, only a stored record may widen the ranges.
  if (written) stored.Note(group);
  if (!stored.Store(*file) || !written) {
    AfxMessageBox("seek err");
    return 0;
  }
  changed = 0;
  return 1;
}

void AUUVGTable::OnDestroy() {
  WriteBack();
  ABMarkTable::OnDestroy();
}

int AUUVGTable::GetMenuID() { return IDR_UV_EXT_MENU; }

void AUUVGTable::amMenuParse(CMenu* popup) { viewer::AddAllCells(popup); }

CString AUUVGTable::hdrCellAsStr(int row, int col, void*) {
  static const char* const kNames[] = {"", "Flag", "Baseline", "U", "V", "W", "Time", "Source", "FreqSel"};
  return row == 0 && col >= 1 && col <= 8 ? kNames[col] : "";
}

CString AUUVGTable::cellAsStr(int row, int col, void*) {
  // A negative record means that none is loaded, and the row stays blank.
  if (row != 1 || record < 0) return "";
  switch (col) {
    // On screen drawCell puts a mark image here; this text serves copying and strCell.
    case 1: return group.isFlagged() ? "-" : "+";
    case 2: return ABaseLineItem(group.tlsc1(), group.tlsc2(), false).asString();
    case 3: return toStr(group.u(), "%.7e");
    case 4: return toStr(group.v(), "%.7e");
    case 5: return toStr(group.w(), "%.7e");
    case 6: return timeToStr(group.uvTime(), -1);
    case 7: return toStr(group.sourceNo(), "%d");
    case 8: return toStr(group.freqSel(), "%d");
    default: return "";
  }
}

CString AUUVGTable::strCell(int row, int col) { return cellAsStr(row, col, nullptr); }

void AUUVGTable::changeCell(int row, int col) {
  // Only the flag column can be toggled; clicks from "Baseline" onwards change nothing.
  if (row != 1 || col > 1 || record < 0) return;
  // Any nonzero flags become 0, and the next toggle sets 1. The file keeps its old value until
  // WriteBack.
  group.flags = group.flags ? 0 : 1;
  changed = 1;
  if (m_hWnd) Invalidate(FALSE);
}

void AUUVGTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ABMarkTable::drawHeaderCell(dc, rect, row, col);
  headerText(*this, dc, rect, row, col);
}

void AUUVGTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ABMarkTable::drawCell(dc, rect, row, col, state);
  if (row != 1 || record < 0) return;
  if (col == 1) {
    CRect r = rect;
    // Centres an image 16 pixels wide: a cell of 40 leaves (40 - 16) / 2 = 12 on its left.
    DrawMarkImage(dc, r, group.isFlagged() ? imUnmarked : imMarked, (r.Width() - 16) / 2, 0);
  } else {
    marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
  }
}

void AUUVGTable::OnCopyCell() { viewer::CopyCurrentCell(this); }

void AUUVGTable::OnPrint() { viewer::PrintTable(this); }
