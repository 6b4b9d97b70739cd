/*
 * Draws and edits gain data in two linked tables that work on the same array without owning it.
 * Selecting a row in the item table calls SetItem on the values table, which then repaints with
 * the parameters of that item. The values table reads its cells through cellAsStr, and edits go
 * through setCellStr; both find the stored floats of a complex term with Pair. Both tables need
 * SetGains before they show anything, and SetValsTable makes the link between them.
 */
#include "interaction/dialogs/AGainTbl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <foundation/Convert.h>
#include <gains/AGainArray.h>

#include "interaction/tables/MarkTableDraw.h"

namespace {

// Both label arrays must keep the row order that Pair assumes: two scalars, then six terms of two
// rows each.
const char* const kReImLabels[AGainValsTbl::kRows] = {
    "T0",           "Freq0",        "G0 (re)",         "G0 (im)",           "F. Rate (re)",  "F. Rate (im)",
    "Delay (re)",   "Delay (im)",   "Rate_Delay (re)", "Rate _Delay (im)", "F. Rate2 (re)", "F. Rate2 (im)",
    "Delay2 (re)",  "Delay2 (im)"};
const char* const kAmplPhaseLabels[AGainValsTbl::kRows] = {
    "T0",                "Freq0",           "G0 (Ampl)",          "G0 (Phase)",
    "F. Rate (Ampl)",    "F. Rate (Phase)", "Delay (Ampl)",       "Delay (Phase)",
    "Delay_Rate (Ampl)", "Delay_Rate (Phase)", "F. Rate2 (Ampl)", "F. Rate2 (Phase)",
    "Delay2 (Ampl)",     "Delay2 (Phase)"};

CString Int(int v) {
  CString s;
  s.Format("%d", v);
  return s;
}

}  // namespace

// ---- AGainItemTbl

void AGainItemTbl::SetGains(AGainArray* g) {
  gains = g;
  ATableColumn cols[8] = {{5, cfUnits},  {12, cfUnits}, {12, cfUnits}, {6, cfUnits},
                          {6, cfUnits},  {6, cfUnits},  {5, cfUnits},  {5, cfUnits}};
  setColumnPar(cols, 8);
  // Rows are counted only here, so a change in the number of items needs another SetGains.
  setRows(g ? g->count() : 0);
  setOptions(optHeaderRow | optVertLines | optHorzLines);
}

CString AGainItemTbl::hdrCellAsStr(int row, int col, void*) {
  static const char* const kTitles[] = {"",       "Start time", "Time interval", "Src. #",
                                        "Freq.#", "Tlsc.#",     "Ref.",          "Type"};
  if (row == 0) return col >= 0 && col < 8 ? CString(kTitles[col]) : CString();
  // Column 0 numbers the items from 1, since the row number already counts past the header.
  if (col == 0) return Int(row) + " ";
  return CString();
}

CString AGainItemTbl::cellAsStr(int row, int col, void*) {
  if (!gains || row < 1 || row > gains->count()) return CString();
  const AGainArrayItem& it = (*gains)(row - 1);
  switch (col) {
    case 1: return timeToStr(it.time, 0);
    case 2: return timeToStr(it.length, 0);
    case 3: return Int(it.source);
    case 4: return Int(it.freqSel);
    case 5: return Int(it.antenna);
    case 6: return Int(it.refAnt);
    case 7: return Int(it.model);
    default: return CString();
  }
}

void AGainItemTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  marktables::DrawHeaderText(dc, rect, row, hdrCellAsStr(row, col, nullptr));
}

void AGainItemTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}

void AGainItemTbl::changeCell(int, int) {}

void AGainItemTbl::sendSelectionChange(ASelectRect&, ASelectRect& current) {
  // The smaller of anchor and end is the top row of the selection even when it was dragged
  // upwards. Subtracting 1 skips the header: rows 5 to 3 select item 2. A selection touching the
  // header gives -1, which the values table shows as empty cells.
  if (vals) vals->SetItem(std::min(current.anchorRow, current.endRow) - 1);
}

int AGainItemTbl::GetMenuID() { return IDR_TABLE_MENU; }

// ---- AGainValsTbl

void AGainValsTbl::SetGains(AGainArray* g) {
  gains = g;
  item = 0;
  // One column per IF and Stokes product, with Stokes running fastest; hdrCellAsStr and Pair rely
  // on that order.
  const int n = g ? g->GetIFs() * g->GetStokes() : 0;
  AArray<ATableColumn> cols(0, n + 1);
  cols.Add(ATableColumn{18, cfUnits});
  for (int k = 0; k < n; ++k) cols.Add(ATableColumn{15, (uint16_t)(cfUnits | cfEdit)});
  setColumnPar(cols.lpArray(), cols.count());
  setRows(kRows);
  setOptions(optHeaderRow | optVertLines | optHorzLines);
}

// The index is stored unchecked; cellAsStr and Pair test it against the array at each use, so an
// out-of-range item shows blank.
void AGainValsTbl::SetItem(int k) {
  if (k == item) return;
  item = k;
  if (m_hWnd) {
    Invalidate(FALSE);
    // Paints at once instead of waiting for the message queue to empty, so the values keep up with
    // a moving selection.
    UpdateWindow();
  }
}

void AGainValsTbl::SetMode(int m) {
  if (m == mode) return;
  mode = m;
  if (m_hWnd) {
    Invalidate(FALSE);
    UpdateWindow();
  }
}

CString AGainValsTbl::RowLabel(int row, int m) {
  if (row < 1 || row > kRows) return CString();
  return (m == 1 ? kAmplPhaseLabels : kReImLabels)[row - 1];
}

CString AGainValsTbl::hdrCellAsStr(int row, int col, void*) {
  if (row == 0 && col >= 1 && gains && gains->GetStokes() > 0) {
    CString ifs, st;
    // With 2 Stokes products, column 4 gives 3 / 2 + 1 = 2 and 3 % 2 + 1 = 2, so "IF #2, Stokes
    // #2". The GetStokes test above keeps the division from hitting zero.
    ifs.Format("IF #%d, ", (col - 1) / gains->GetStokes() + 1);
    st.Format("Stokes #%d", (col - 1) % gains->GetStokes() + 1);
    return ifs + st;
  }
  if (col == 0) return RowLabel(row, mode);
  return CString();
}

float* AGainValsTbl::Pair(int row, int col) {
  if (!gains || row < 3 || row > kRows || item < 0 || item >= gains->count()) return nullptr;
  AGainArrayItem& it = (*gains)(item);
  if (col < 1 || col > it.pars.count()) return nullptr;
  // Rows 3 and 4 share the pair at c[0], rows 5 and 6 the one at c[2], up to rows 13 and 14 at
  // c[10]. The result points into the array itself, so writing through it changes the gains.
  return &it.pars(col - 1).c[2 * ((row - 3) / 2)];
}

CString AGainValsTbl::cellAsStr(int row, int col, void*) {
  if (!gains || item < 0 || item >= gains->count()) return CString();
  const AGainArrayItem& it = (*gains)(item);
  if (col < 1 || col > it.pars.count()) return CString();
  if (row == 1) return valToStr(it.pars(col - 1).t0);
  if (row == 2) return valToStr(it.pars(col - 1).f0);
  const float* p = Pair(row, col);
  if (!p) return CString();
  // Odd rows hold the real part or amplitude, even rows the imaginary part or phase.
  const bool first = (row % 2) == 1;
  if (mode == 0) return valToStr(first ? p[0] : p[1]);
  // The phase is in radians, from -pi to pi, and setCellStr expects the same unit.
  return valToStr(first ? std::sqrt(p[0] * p[0] + p[1] * p[1]) : std::atan2(p[1], p[0]));
}

void AGainValsTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  marktables::DrawHeaderText(dc, rect, row, hdrCellAsStr(row, col, nullptr));
}

void AGainValsTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}

void AGainValsTbl::changeCell(int, int) {}

int AGainValsTbl::setCellStr(int row, int col, const CString& text) {
  float* p = Pair(row, col);
  // Rows 1 and 2 have no pair, so T0 and Freq0 cannot be changed here.
  if (!p) return 1;
  const double v = std::atof(text);
  const bool first = (row % 2) == 1;
  if (mode == 0) {
    p[first ? 0 : 1] = (float)v;
  } else {
    // Amplitude and phase are both taken before either part is overwritten, so that editing one
    // keeps the other. For the pair (3, 4) the amplitude is 5; typing 10 there gives (6, 8), while
    // typing 0 as the phase gives (5, 0). A pair of (0, 0) has phase 0 and stays zero whatever
    // phase is typed.
    const float a = std::sqrt(p[0] * p[0] + p[1] * p[1]), ph = std::atan2(p[1], p[0]);
    if (first) {
      p[0] = (float)(v * std::cos(ph));
      p[1] = (float)(v * std::sin(ph));
    } else {
      p[0] = (float)(a * std::cos(v));
      p[1] = (float)(a * std::sin(v));
    }
  }
  return 1;
}

CString AGainValsTbl::strCell(int row, int col) { return cellAsStr(row, col, nullptr); }

int AGainValsTbl::isEnableAutoEdit(int row, int) { return row > 2 ? 1 : 0; }

int AGainValsTbl::GetMenuID() { return IDR_TABLE_MENU; }
