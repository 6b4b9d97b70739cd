/*
 * Shows the random groups of a UV-FITS file in three linked tables. AFPosTable lists the groups
 * and reports the chosen one through onRow. The owner then loads that group into an AFGroupValues,
 * which AFGroupTable and AFVisTable both point to, and calls Refresh on them. Cells are formatted
 * from that shared object when they are drawn, so it must outlive both tables.
 */
#include "import/AFDataTables.h"

#include <vector>

#include <platgui/CDC.h>

#include "fits/AFITS.h"
#include "foundation/Convert.h"
#include "interaction/tables/MarkTableDraw.h"
#include "zid/AStokesMix.h"
#include "zid/AUVXStokes.h"

namespace {

void headerText(ATableWnd& t, CDC& dc, CRect& rect, int row, int col) {
  marktables::DrawHeaderText(dc, rect, row, t.hdrCellAsStr(row, col, nullptr));
}

}  // namespace

// ---------------------------------------------------------------- groups

void AFPosTable::SetParameters(AFITS* f) {
  fits = f;
  ATableColumn cols[2] = {{2, cfUnits}, {10, cfUnits | cfStretch}};
  setColumnPar(cols, 2);
  // A null file gives an empty list.
  setRows(f ? f->GetRecords() : 0);
  setOpt(optHeaderRow | optVertLines | optHorzLines, 1);
}

CString AFPosTable::hdrCellAsStr(int row, int col, void*) { return row == 0 && col == 1 ? "Record #" : ""; }

CString AFPosTable::cellAsStr(int row, int, void*) { return toStr(row, "%d"); }

void AFPosTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  headerText(*this, dc, rect, row, col);
}

void AFPosTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}

void AFPosTable::sendSelectionChange(ASelectRect& old, ASelectRect& current) {
  // Table rows count from 1 and groups from 0, so row 1 reports group 0. Moving along the same row
  // reports nothing, which saves reading the group again.
  if (old.anchorRow != current.anchorRow && onRow) onRow(current.anchorRow - 1);
}

int AFGroupValues::Load(AFITS& fits, int g) {
  // One read fills both arrays, so the two tables cannot show different groups. The result is kept
  // in ok, because the cells test it later, when they are painted.
  ok = fits.ReadGroup(g, params, values);
  return ok;
}

// ---------------------------------------------------------------- parameters

void AFGroupTable::SetParameters(AFITS* f, AFGroupValues* v) {
  fits = f;
  group = v;
  int n = f && f->GetMain() ? f->GetMain()->GetPCOUNT() : 0;
  // One column more than there are parameters: column 0 holds the row caption and gets its own
  // width below.
  std::vector<ATableColumn> cols((size_t)n + 1, ATableColumn{17, cfUnits});
  cols[0] = ATableColumn{6, cfUnits};
  setColumnPar(cols.data(), n + 1);
  setRows(1);
  setOpt(optHeaderRow | optVertLines | optHorzLines, 1);
}

void AFGroupTable::Refresh() {
  // SetParameters and loading may come before the window exists, and there is nothing to repaint
  // then.
  if (m_hWnd) Invalidate(FALSE);
}

CString AFGroupTable::hdrCellAsStr(int row, int col, void*) {
  // PTYPE is asked for with the 1-based column while params is indexed from 0: column 1 pairs
  // GetPTYPE(1) with params(0).
  if (row == 0 && col >= 1 && fits) return fits->GetMain()->GetPTYPE(col);
  if (row == 1 && col == 0) return "Value ";
  return "";
}

CString AFGroupTable::cellAsStr(int, int col, void*) {
  // A failed load shows as "ERROR" in the cells, as does a column past the parameters that were
  // read.
  if (!group || !group->ok || col < 1 || col > group->params.count()) return "ERROR";
  return valToStr(group->params(col - 1));
}

void AFGroupTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  headerText(*this, dc, rect, row, col);
}

void AFGroupTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}

// ---------------------------------------------------------------- values

void AFVisTable::SetParameters(AFITS* f, AFGroupValues* v) {
  fits = f;
  group = v;
  ifs = f ? f->IFs() : 0;
  channels = f ? f->Channels() : 0;
  stokes = f ? f->Stokes() : 0;
  int n = 3 * stokes;
  std::vector<ATableColumn> cols((size_t)n + 1, ATableColumn{14, cfUnits});
  cols[0] = ATableColumn{(int16_t)(ifs ? 16 : 10), cfUnits};
  setColumnPar(cols.data(), n + 1);
  // A file without an IF axis counts as one IF. With 2 IFs of 64 channels there are 128 rows.
  setRows((long)channels * (ifs > 0 ? ifs : 1));
  setOpt(optHeaderRow | optVertLines | optHorzLines | optMultiSelect, 1);
}

void AFVisTable::Refresh() {
  if (m_hWnd) Invalidate(FALSE);
}

CString AFVisTable::hdrCellAsStr(int row, int col, void*) {
  if (row == 0 && col >= 1 && fits) {
    static const char* const kParts[3] = {"Re. part", "Im. part", "Weight"};
    AUVXStokes st(*fits);
    // Three columns belong to each Stokes product: column 5 gives s = 1 and part 1, the "Im. part"
    // of the second product.
    int s = (col - 1) / 3;
    CString label = s < st.count() ? AStokesItem(s, st(s)).asString() : CString();
    return CString(kParts[(col - 1) % 3]) + " " + label;
  }
  if (row >= 1 && col == 0) {
    // With 64 channels row 70 becomes IF 2, channel 6: 69 / 64 + 1 and 69 % 64 + 1. The test on
    // channels also keeps the division from a zero divisor.
    if (ifs > 0 && channels > 0)
      return "IF #" + toStr((row - 1) / channels + 1, "%d") + ", Ch. #" + toStr((row - 1) % channels + 1, "%d") + " ";
    return "Freq. #" + toStr(row, "%d") + " ";
  }
  return "";
}

// Turns the cell into an index into the flat value array. With 4 Stokes products, row 70 and
// column 5 give 69 * 4 * 3 + 4 = 832.
CString AFVisTable::cellAsStr(int row, int col, void*) {
  // Values run IF, channel, Stokes, then real, imaginary and weight.
  long k = ((long)(row - 1) * stokes) * 3 + (col - 1);
  if (!group || !group->ok || k < 0 || k >= group->values.count()) return "ERROR";
  double v = group->values(k);
  // A stored value of exactly 1e38 is shown as "ERROR" instead of as a number.
  return v == 1e38 ? CString("ERROR") : valToStr(v);
}

void AFVisTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  headerText(*this, dc, rect, row, col);
}

void AFVisTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  COLORREF old = 0;
  // Every second IF is drawn in magenta to set the blocks apart: with 64 channels, rows 65 to 128.
  bool magenta = ifs > 1 && channels > 0 && ((row - 1) / channels) % 2 == 1;
  if (magenta) old = dc.SetTextColor(RGB(255, 0, 255));
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
  // The device context goes on to other cells, so the old text colour is put back.
  if (magenta) dc.SetTextColor(old);
}
