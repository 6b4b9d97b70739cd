/*
 * Keeps a cross-section line as two parallel coordinate arrays and presents it as an editable
 * table with one row per vertex. Vertices arrive through SetParameters; typed text goes through
 * setCellStr, which turns it into coordinates, tests them against the map, stores them and passes
 * them on to the owner. Cell indices and angles are not stored but derived from the coordinates
 * whenever a cell is asked for. GetPoints loads the map just for sampling along the line and
 * closes it again.
 */
#include "maps/AMapCrossSecTbl.h"

#include <cmath>
#include <cstdlib>

#include <foundation/Convert.h>
#include <platcore/uihooks.h>
#include <platgui/drawing.h>

#include "maps/ACrossLine.h"
#include "maps/Framekit_BaseMapWnd.h"

namespace {
// Degrees per radian; showing an angle multiplies by it and typing one divides by it, so the two
// directions agree.
constexpr double kDeg = 57.29577951308232;
}

AMapCrossSecTbl::AMapCrossSecTbl() = default;

AMapCrossSecTbl::~AMapCrossSecTbl() { delete access; }

void AMapCrossSecTbl::SetAccess(AMatrixAccess* a) {
  // Passing the access already held must not reach the delete, which would leave the table with a
  // dangling pointer.
  if (a == access) return;
  delete access;
  access = a;
}

void AMapCrossSecTbl::SetParameters(double* x, double* y, int n, int index) {
  if (n < 0) n = 0;
  const bool resized = n != xs.count();
  if (resized || index < 0 || index >= n) {
    xs.GrowBy(n);
    ys.GrowBy(n);
    // The counts are tested as well, so nothing is written unless both arrays really hold n
    // elements.
    for (int i = 0; i < n && xs.count() == n && ys.count() == n; ++i) {
      xs(i) = x[i];
      ys(i) = y[i];
    }
  } else {
    xs(index) = x[index];
    ys(index) = y[index];
  }
  setRows(n);
  // Before the window exists only the column layout and the options can be set; the selection and
  // repainting below need a window.
  if (!m_hWnd) {
    // X and Y a little narrower than the angle's share would leave: all six columns fit the dialog.
    ATableColumn cols[6] = {{15, cfQuarterUnits | cfEdit}, {50, cfQuarterUnits | cfEdit}, {50, cfQuarterUnits | cfEdit},
                            {25, cfQuarterUnits | cfEdit}, {25, cfQuarterUnits | cfEdit}, {35, cfQuarterUnits | cfEdit}};
    setColumnPar(cols, 6);
    setOptions(optHeaderRow | optVertLines | optHorzLines);
    return;
  }
  ASelectRect sel = getSelectRect();
  // Row 0 is the header, so a vertex sits in the row one above its index.
  if (index >= 0) sel.anchorRow = sel.endRow = index + 1;
  if (resized) {
    ReConstruct(sel);
  } else {
    if (index >= 0) SetSelectOneCell(index + 1, sel.anchorCol);
    Invalidate(FALSE);
  }
}

CString AMapCrossSecTbl::hdrCellAsStr(int row, int col, void*) {
  static const char* const names[] = {"", "X", "Y", "I", "J", "Angle"};
  if (row == 0) return col >= 1 && col <= 5 ? CString(names[col]) : CString();
  CString s;
  s.Format("%d ", row);
  return s;
}

CString AMapCrossSecTbl::cellAsStr(int row, int col, void*) {
  if (row < 1 || row > xs.count()) return CString();
  const int k = row - 1;
  CString s;
  switch (col) {
    case colX:
      return nValToStr(xs(k), 4);
    case colY:
      return nValToStr(ys(k), 4);
    case colI:
      s.Format("%d", access ? access->RPYtoMPY(ys(k)) : 0);
      return s;
    case colJ:
      s.Format("%d", access ? access->RPXtoMPX(xs(k)) : 0);
      return s;
    case colAngle:
      if (k == 0) return CString("0");
      // Measured from the Y axis towards X: a step of (1, 0) has atan2 0 and shows 90, a step of
      // (0, 1) has 90 degrees and shows 0.
      return valToStr(90 - std::trunc(std::atan2(ys(k) - ys(k - 1), xs(k) - xs(k - 1)) * kDeg * 100 + 0.5) * 0.01);
    default:
      return CString();
  }
}

void AMapCrossSecTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  dc.SetBkMode(TRANSPARENT);
  CRect r = rect;
  dc.DrawText(hdrCellAsStr(row, col, nullptr), &r, (row == 0 ? DT_CENTER : DT_RIGHT) | DT_VCENTER | DT_SINGLELINE);
}

void AMapCrossSecTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  CRect r = rect;
  dc.DrawText(cellAsStr(row, col, nullptr), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The first vertex has no segment arriving at it, so its angle cannot be edited.
int AMapCrossSecTbl::isEnableAutoEdit(int row, int col) { return col == colAngle && row == 1 ? 0 : 1; }

// Returns 1 on every path, so the caller cannot tell a refused entry from a stored one by the
// result.
int AMapCrossSecTbl::setCellStr(int row, int col, const CString& text) {
  if (row < 1 || row > xs.count() || col < colX || col > colAngle) return 1;
  const int k = row - 1;
  if (col == colAngle && k == 0) return 1;
  const char* s = text.GetString();
  char* end = nullptr;
  const double v = std::strtod(s, &end);
  // The whole text must be one finite number: "12a" stops strtod early and is refused, as is an
  // empty cell.
  if (end == s || *end != 0 || !std::isfinite(v) || !access) {
    MessageBeep(MB_OK);
    return 1;
  }
  double x = xs(k), y = ys(k);
  // An index the edit does not touch stays 0, so the range test below judges just the coordinate
  // that changed.
  int c = 0, r = 0;
  switch (col) {
    case colX:
      x = v;
      c = access->RPXtoMPX(x);
      break;
    case colY:
      y = v;
      r = access->RPYtoMPY(y);
      break;
    case colI:
      // A fractional index is kept in the coordinate: for 12.7 the position of 12.7 is stored
      // while row 12 is tested.
      y = access->MPYtoRPY(v);
      r = (int)std::trunc(v);
      break;
    case colJ:
      x = access->MPXtoRPX(v);
      c = (int)std::trunc(v);
      break;
    case colAngle: {
      // The vertex turns about the previous one at unchanged distance L. With the previous vertex
      // at (0, 0), L = 5 and 90 typed, t is 0 and the vertex lands at (5, 0). Both coordinates
      // move, so both are tested.
      const double L = std::hypot(xs(k) - xs(k - 1), ys(k) - ys(k - 1)), t = (90 - v) / kDeg;
      x = xs(k - 1) + L * std::cos(t);
      y = ys(k - 1) + L * std::sin(t);
      c = access->RPXtoMPX(x);
      r = access->RPYtoMPY(y);
      break;
    }
  }
  if (c < 0 || c >= access->columns() || r < 0 || r >= access->rows()) {
    MessageBeep(MB_OK);
    return 1;
  }
  xs(k) = x;
  ys(k) = y;
  // The following vertex stays where it is, so its angle changes too and more than the edited cell
  // needs repainting.
  if (m_hWnd) Invalidate(FALSE);
  if (owner) owner->ChangeCrossPoint(x, y, k);
  return 1;
}

void AMapCrossSecTbl::GetMatrixPoints(AArray<CPoint>& out) {
  out.GrowBy(xs.count());
  for (int i = 0; i < xs.count() && out.count() == xs.count(); ++i)
    out(i) = access ? CPoint(access->RPXtoMPX(xs(i)), access->RPYtoMPY(ys(i))) : CPoint(0, 0);
}

int AMapCrossSecTbl::GetPoints(ACrossItems& items) {
  // Emptied first, so a missing access, a line of fewer than two vertices or a failed load leaves
  // no old samples behind.
  items.Free();
  if (!access || xs.count() < 2) return kCrossAlong;
  TMinMax held = access->minmax();
  access->Assign(held);
  const int kind =
      access->IsValidWork() ? SampleCrossLine(*access, xs.lpArray(), ys.lpArray(), xs.count(), items) : kCrossAlong;
  access->Close();
  return kind;
}
