/*
 * Paints a matrix of values as coloured cells on a colour axis. A pass goes through draw, which
 * assigns the range to the access object, calls the virtual DrawMap and AdditionDraw if there is
 * valid work, then closes the access. AColorsGraph's DrawMap follows the axis's bitmap flag: it
 * either writes colour indices pixel by pixel into a palette bitmap or fills one rectangle per
 * cell in the device context. Both ways need an A2_3DAxis for positions and colours, leave values
 * that are not finite unpainted, and poll the axis's stop flag.
 */
#include "axes/ABMapGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <platgui/drawing.h>

#include "axes/A2_3DAxis.h"
#include "colour/ADIBase.h"
#include "colour/APalette.h"

// ---- ABMapGraph

ABMapGraph::ABMapGraph(ABAxis* axis, int childFlag) : AGraph(axis, childFlag) {}

void ABMapGraph::DrawMap(CDC&, CRect&, TMinMax&) {}

void ABMapGraph::AdditionDraw(CDC&, CRect&, TMinMax&) {}

CString ABMapGraph::GetOXName() { return access ? access->GetOXName() : CString(); }

CString ABMapGraph::GetOYName() { return access ? access->GetOYName() : CString(); }

CString ABMapGraph::GetOZName() { return access ? access->GetOZName() : CString(); }

CString ABMapGraph::getHeaderText(int) { return access ? access->GetHeaderStr(this) : CString(); }

void ABMapGraph::getMinMax(TMinMax& range) {
  if (access) access->GetMinMax(range);
}

// Close also runs when the work is not valid, so it pairs with Assign on both paths.
void ABMapGraph::draw(CDC& dc, CRect& rc, TMinMax& range) {
  if (!access) return;
  access->Assign(range);
  if (access->IsValidWork()) {
    DrawMap(dc, rc, range);
    AdditionDraw(dc, rc, range);
  }
  access->Close();
}

void ABMapGraph::SetAccess(AMatrixAccess* a) {
  // reset takes ownership, so a must come from new and have no other owner. Without this test,
  // passing the held pointer again could free the object still in use.
  if (a == access.get()) return;
  access.reset(a);
}

void ABMapGraph::SetParameters(AMatrix<float>* matrix, TMinMax& range) {
  if (!access) access = std::make_shared<AMatrixAccess>();
  access->SetParameters(matrix, range);
}

AMatrixRect ABMapGraph::GetMatrixRect(TMinMax& range) {
  if (!access) return AMatrixRect(0, 0, -1, -1);
  return access->GetMatrixRect(range);
}

double ABMapGraph::ReturnZ(int x, int y) { return access ? access->ReturnZ(x, y) : NAN; }

int ABMapGraph::stopped() const {
  const int* flag = axis ? axis->getStopFlag() : nullptr;
  return flag && *flag ? 1 : 0;
}

// ---- AColorsGraph

int AColorsGraph::getNColors() { return glPalPar().colorLast - glPalPar().colorFirst + 1; }

int AColorsGraph::getFirstColor() { return glPalPar().colorFirst; }

int AColorsGraph::getPlusColor() { return glPalPar().colorZero; }

// Null for a missing axis or one of another type; both drawing routines then return without
// painting.
A2_3DAxis* AColorsGraph::axis3D() const { return dynamic_cast<A2_3DAxis*>(axis); }

void AColorsGraph::DrawMap(CDC& dc, CRect& rc, TMinMax& range) {
  if (axis && axis->isFlagSet(ABAxis::afDIB))
    DrawInDIB(dc, rc, range);
  else
    DrawInDC(dc, rc, range);
}

void AColorsGraph::DrawInDIB(CDC& dc, const CRect& clip, TMinMax& range) {
  A2_3DAxis* ax = axis3D();
  if (!ax || !access) return;
  const AMatrixRect rect = GetMatrixRect(range);
  const int nRows = rect.i1 - rect.i0 + 1, nCols = rect.j1 - rect.j0 + 1;
  if (nRows < 1 || nCols < 1) return;
  const TMinMax& mm = access->minmax();

  // Pixel extent of the cells, edges half a cell beyond the outer centres.
  int gxA, gxB, gyA, gyB;
  // A single column has no spacing to take half of, so it fills the map's whole x range; a single
  // row does the same in y.
  if (access->columns() == 1) {
    gxA = ax->RPXtoGPX(mm.x.min);
    gxB = ax->RPXtoGPX(mm.x.max);
  } else {
    gxA = ax->RPXtoGPX(access->MPXtoRPX(rect.j0 - 0.5));
    gxB = ax->RPXtoGPX(access->MPXtoRPX(rect.j1 + 0.5));
  }
  if (access->rows() == 1) {
    gyA = ax->RPYtoGPY(mm.y.min);
    gyB = ax->RPYtoGPY(mm.y.max);
  } else {
    gyA = ax->RPYtoGPY(access->MPYtoRPY(rect.i0 - 0.5));
    gyB = ax->RPYtoGPY(access->MPYtoRPY(rect.i1 + 0.5));
  }
  if (gxA > gxB) std::swap(gxA, gxB);
  if (gyA > gyB) std::swap(gyA, gyB);
  // Keeps the painted pixels inside the frame line. gxA to gyB stay unclipped, because the cell of
  // a pixel is worked out from the full extent.
  const int x1 = gxA <= clip.left ? clip.left + 1 : gxA;
  const int x2 = gxB >= clip.right ? clip.right - 1 : gxB;
  const int y1 = gyA <= clip.top ? clip.top + 1 : gyA;
  const int y2 = gyB >= clip.bottom ? clip.bottom - 1 : gyB;
  if (x1 > x2 || y1 > y2) return;
  const int64_t dx = gxB - gxA > 0 ? gxB - gxA : 1, dy = gyB - gyA > 0 ? gyB - gyA : 1;

  ADIBase* dib = ax->dib();
  ADIBase* own = nullptr;
  if (!dib) {
    // The axis has no bitmap, so one is made for this call, filled with work colour 0 and lent to
    // the axis until the end.
    own = new ADIBase(CRect(x1, y1, x2, y2));
    if (own->IsEmpty()) {
      delete own;
      return;
    }
    *own = (short)(ax->workColor(0) & 0xFFFF);
    ax->SetDib(own);
    dib = own;
  }

  const bool yDown = ax->getYDirect() < 0, xLeft = ax->getXDirect() < 0;
  // The cell column of each pixel column, once for all rows.
  std::vector<int> cols((size_t)(x2 - x1 + 1));
  for (int x = x1; x <= x2; ++x) {
    // With 4 columns over pixels 100 to 180, x 119 gives 0, 120 gives 1, and 180 gives 4, which
    // the clamp brings back to 3. The product is 64-bit because far-off pixels times many columns
    // can exceed an int.
    const int64_t c = xLeft ? (int64_t)(gxB - x) * nCols / dx : (int64_t)(x - gxA) * nCols / dx;
    cols[(size_t)(x - x1)] = rect.j0 + (int)std::clamp<int64_t>(c, 0, nCols - 1);
  }
  // In bitmap mode a cell's colour is its class (A2_3DAxis::getColor); neighbours mostly share it.
  AAxisColorOP* op = ax->isFlagSet(ABAxis::afDIB) ? ax->GetColorOP() : nullptr;
  const int first = op ? std::max(op->GetsColor(), 0) : 0, classes = op ? op->colors() : 0;
  AMatrixAccess* cells = access.get();
  int hint = -1;
  int lastRow = -1;
  // The colour index of a value; false for values that are not finite (left unpainted).
  auto indexOf = [&](double z, uint8_t& index) {
    if (!std::isfinite(z)) return false;
    index = (uint8_t)((op ? first + op->getClass(z, hint, classes) : (int)ax->getColor(z)) & 0xFF);
    return true;
  };
  const int width = x2 - x1 + 1;
  const int* colOf = cols.data();
  const AMatrix<float>* held = cells->GetMatrix();
  // Entries of cols are clamped to j0..j1, so checking these two ends covers every index into a
  // row of cells.
  const bool colsHeld = held && rect.j0 >= 0 && (unsigned)rect.j1 < held->columns();
  // Classes by fine steps of the map's value range: a step that lies within one class gives it at once,
  // the others (and values outside the range) are searched.
  const int kSteps = 4096;
  std::vector<int16_t> stepClass;
  double stepLow = 0, perStep = 0;
  // Builds the table with one class lookup per step, each upper end serving as the next lower end.
  // Over values 0 to 4096 a step is 1 wide; with a class border at 10.5, step 10 has different
  // classes at its ends and gets -1, so its values are searched. Without these conditions the
  // table stays empty.
  if (op && classes > 0 && colsHeld && mm.z.max > mm.z.min && std::isfinite(mm.z.max - mm.z.min)) {
    stepClass.resize(kSteps);
    stepLow = mm.z.min;
    perStep = kSteps / (mm.z.max - mm.z.min);
    const double step = (mm.z.max - mm.z.min) / kSteps;
    int below = op->getClass(stepLow);
    for (int k = 0; k < kSteps; ++k) {
      const int above = op->getClass(stepLow + (k + 1) * step);
      stepClass[(size_t)k] = (int16_t)(above == below ? below : -1);
      below = above;
    }
  }
  auto quickIndexOf = [&](float value, uint8_t& index) {
    // NaN and infinities fail this range test and go on to indexOf, which refuses them.
    const double at = ((double)value - stepLow) * perStep;
    if (at >= 0 && at < kSteps) {
      const int k = stepClass[(size_t)at];
      if (k >= 0) {
        index = (uint8_t)((first + k) & 0xFF);
        return true;
      }
    }
    return indexOf(value, index);
  };
  for (int y = y1; y <= y2; ++y) {
    if (stopped()) break;
    int64_t off = yDown ? (int64_t)(y - gyA) * nRows / dy : (int64_t)(gyB - y) * nRows / dy;
    off = std::clamp<int64_t>(off, 0, nRows - 1);  // the far edge pixel stays on the last cell
    const int row = rect.i0 + (int)off;
    // Pixel rows over the same matrix row are alike, so the line above is copied. The y > y1 test
    // ensures that such a line has been made.
    if (row == lastRow && y > y1) {
      dib->CopyLine(x1, x2, y - 1, y);
      continue;
    }
    lastRow = row;
    const bool rowInDib = dib->XYInDIB(x1, y) && dib->XYInDIB(x2, y);
    const float* cellRow = rowInDib && colsHeld ? cells->RowCells(row) : nullptr;
    if (cellRow) {
      // The whole row in one pass: the cells straight from the matrix, the pixels straight into the
      // bitmap's row, a class looked up once per run of pixels on one cell.
      uint8_t* out = &(*dib)(x1, y);
      int lastCol = -1;
      bool paint = false;
      uint8_t index = 0;
      for (int i = 0; i < width; ++i) {
        const int col = colOf[i];
        if (col != lastCol) {
          lastCol = col;
          paint = stepClass.empty() ? indexOf(cellRow[col], index) : quickIndexOf(cellRow[col], index);
        }
        if (paint) out[i] = index;
      }
      continue;
    }
    int lastCol = -1;
    uint8_t index = 0;
    for (int x = x1; x <= x2; ++x) {
      const int col = cols[(size_t)(x - x1)];
      if (col != lastCol) {
        if (!indexOf(cells->ReturnZ(col, row), index)) {
          // Forgetting the column makes the next pixel over this cell look it up again; otherwise
          // it would be painted with the index of an earlier cell.
          lastCol = -1;
          continue;
        }
        lastCol = col;
      }
      if (rowInDib || dib->XYInDIB(x, y)) (*dib)(x, y) = index;
    }
  }

  // Also reached after a stop, so the rows done so far are shown. When the axis supplied the
  // bitmap, nothing is sent to dc here.
  if (own) {
    AAxisColorOP* op = ax->GetColorOP();
    if (op)
      own->DrawPalIndex(dc, op->GetPlayMap(), AAxisColorOP::kMaxColors);
    else
      own->Draw(dc);
    // The axis must let go of the bitmap before it is deleted, or it would keep a dangling
    // pointer.
    ax->SetDib(nullptr);
    delete own;
  }
}

void AColorsGraph::DrawInDC(CDC& dc, const CRect& frame, TMinMax& range) {
  A2_3DAxis* ax = axis3D();
  if (!ax || !access) return;
  const AMatrixRect rect = GetMatrixRect(range);
  const TMinMax& mm = access->minmax();
  const int cols = access->columns(), rows = access->rows();
  // Cell centres lie on the grid and edges half a step out: 5 columns over 0 to 8 give sx 2, and
  // column 1 spans 1 to 3. The test avoids dividing by zero.
  const double sx = cols > 1 ? (mm.x.max - mm.x.min) / (cols - 1) : 0;
  const double sy = rows > 1 ? (mm.y.max - mm.y.min) / (rows - 1) : 0;
  if (rect.i1 >= rect.i0 && rect.j1 >= rect.j0) {
    int yLow = rows == 1 ? ax->RPYtoGPY(mm.y.min) : ax->RPYtoGPY(mm.y.min + (rect.i0 - 0.5) * sy);
    for (int r = rect.i0; r <= rect.i1; ++r) {
      const int yHigh = rows == 1 ? ax->RPYtoGPY(mm.y.max) : ax->RPYtoGPY(mm.y.min + (r + 0.5) * sy);
      int xLeft = cols == 1 ? ax->RPXtoGPX(mm.x.min) : ax->RPXtoGPX(mm.x.min + (rect.j0 - 0.5) * sx);
      for (int c = rect.j0; c <= rect.j1; ++c) {
        // Leaves only this row; later rows stop at their first cell, and the frame is still drawn.
        if (stopped()) break;
        const int xRight = cols == 1 ? ax->RPXtoGPX(mm.x.max) : ax->RPXtoGPX(mm.x.min + (c + 0.5) * sx);
        const double z = ReturnZ(c, r);
        if (std::isfinite(z)) {
          CBrush brush(ax->getColor(z));
          CRect cell(std::min(xLeft, xRight), std::min(yLow, yHigh), std::max(xLeft, xRight),
                     std::max(yLow, yHigh));
          dc.FillRect(&cell, &brush);
        }
        // Neighbours share one computed edge, and FillRect leaves out the right and bottom edges,
        // so cells neither overlap nor leave gaps.
        xLeft = xRight;
      }
      yLow = yHigh;
    }
  }
  CPen pen(PS_SOLID, 0, ax->workColor(1));
  CPen* old = dc.SelectObject(&pen);
  dc.MoveTo(frame.left, frame.top);
  dc.LineTo(frame.right, frame.top);
  dc.LineTo(frame.right, frame.bottom);
  dc.LineTo(frame.left, frame.bottom);
  dc.LineTo(frame.left, frame.top);
  // A GDI pen must not be destroyed while selected, so the old one goes back before pen leaves
  // scope.
  dc.SelectObject(old);
}
