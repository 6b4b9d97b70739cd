/*
 * Edits the transfer functions that map values to colours and to contour levels, with every window
 * of a dialog working on the same axis operator. A change in a line window hands its points to the
 * operator, rebuilds the operator's map and then repaints the dependent views. The contour dialog
 * also works the other way: a level typed in the table is turned back into function points, and
 * the line is reloaded from the operator. The map must be rebuilt after SetFunc and before
 * repainting, since the views read their values from the operator.
 */
#include "maps/AIFnDlgs.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include <colour/APalette.h>
#include <foundation/Convert.h>
#include <platgui/CDC.h>
#include <platgui/drawing.h>

namespace {
// DrawWindow's xOf has the same limits written in as 0.2 and 1.2, so a change here has to be made
// there too.
const TMnMx kColourRange(-0.2, 1.0);
const TMnMx kLevelRange(-0.5, 1.0);
}  // namespace

// ---------------------------------------------------------------- colour function

void AIColorFnLineWnd::SendAboutPoint(int) {
  if (!op) return;
  op->SetFunc(points, count);
  op->ConstructfnMap(kColourRange);
  if (picture && picture->m_hWnd) picture->Invalidate(FALSE);
}

// Paints two strips, the colour part of the palette above and the grey part below. Each pass gives
// the operator that part's first, last and zero index and rebuilds it, because the band limits and
// colours are then read back from it.
void AIPalFnWnd::DrawWindow(CDC& dc, CRect& client, CRect&) {
  if (!*GetGlobalPalette()) LoadDefaultPalette();
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
  if (!op) return;
  HPALETTE old = nullptr;
  if (*GetGlobalPalette()) {
    old = ::SelectPalette(dc.GetSafeHdc(), *GetGlobalPalette(), FALSE);
    ::RealizePalette(dc.GetSafeHdc());
  }
  const APaletteParameters& p = glPalPar();
  const int triples[2][3] = {{p.colorFirst, p.colorLast, p.colorZero}, {p.greyFirst, p.greyLast, p.greyZero}};
  const int mid = client.top + client.Height() / 2;
  const int w = client.Width();
  // Maps -0.2 to the left edge and 1.0 to the right one: in a window 600 wide, 0.4 lands at 0.6 *
  // 600 / 1.2 = 300.
  auto xOf = [&](double v) { return client.left + (int)std::lround((v + 0.2) * w / 1.2); };
  for (int half = 0; half < 2; ++half) {
    op->SetsColor(triples[half][0]);
    op->SeteColor(triples[half][1]);
    op->SetpColor(triples[half][2]);
    op->ConstructfnMap(kColourRange);
    op->ConstructfnPlayMap();
    const int top = half == 0 ? client.top : mid, bottom = half == 0 ? mid : client.bottom;
    const int n = triples[half][1] - triples[half][0];
    int x0 = xOf(-0.2);
    // Starting with the first colour gives the closing fill a colour even if the loop draws no
    // band.
    DWORD last = PALETTEINDEX(triples[half][0]);
    for (int i = 0; i <= n && i < AAxisColorOP::kMaxColors; ++i) {
      const double bound = op->getfnValue(i);
      const int x1 = xOf(bound);
      last = op->getColor(bound);
      // Bands that round to no width are skipped, and x0 never moves back, so bands cannot
      // overlap.
      if (x1 > x0) dc.FillSolidRect(x0, top, x1 - x0, bottom - top, last);
      x0 = std::max(x0, x1);
    }
    // The last colour runs on to the right edge when the final bound falls short of it.
    if (client.right > x0) dc.FillSolidRect(x0, top, client.right - x0, bottom - top, last);
  }
  if (old) ::SelectPalette(dc.GetSafeHdc(), old, FALSE);
}

void AIColorFnDlg::SetParameters(AAxisColorOP* o) {
  line.op = o;
  palette.op = o;
  line.picture = &palette;
  if (o) line.SetFunc(o->GetFunc(), o->GetFuncPts());
}

BOOL AIColorFnDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  line.UpDateControl("", this, IDC_LINE, WS_GROUP | WS_TABSTOP);
  palette.UpDateControl("", this, IDC_PICTURE, WS_GROUP);
  return TRUE;
}

// ---------------------------------------------------------------- contour function

void AIContourFnLineWnd::SendAboutPoint(int) {
  if (!op) return;
  op->SetFunc(points, count);
  op->ConstructfnMap(kLevelRange);
  // The line window already shows its own change, so FromLine repaints just the table and the
  // ticks.
  if (owner) owner->FromLine();
}

void AIContourPicWnd::DrawWindow(CDC& dc, CRect& client, CRect&) {
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(COLOR_BTNFACE));
  CRect text = client;
  dc.DrawText("Levels", &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOWFRAME));
  CPen* old = dc.SelectObject(&pen);
  const int top = client.top + 3;
  dc.MoveTo(client.left, top);
  dc.LineTo(client.right, top);
  // The factor is 1 / 1.2, which puts -0.2 at the left edge and 1.0 at the right: in a width of
  // 240, level 0.5 falls at 140.
  auto xOf = [&](double v) { return client.left + (int)std::lround(client.Width() * (v + 0.2) * 0.8333333333333334); };
  if (op)
    for (int i = 0; i < op->nLevels(); ++i) {
      const int x = xOf(op->GetLevel(i));
      dc.MoveTo(x, top);
      dc.LineTo(x, client.top + client.bottom / 2 + 3);
    }
  // The zero mark runs almost to the bottom, which sets it apart from the level ticks: in a client
  // area 100 high from 0, ticks end at 53 and this line at 97.
  dc.MoveTo(xOf(0), top);
  dc.LineTo(xOf(0), client.bottom - 3);
  dc.SelectObject(old);
}

void AILineFnTable::SetParameters(AAxisLevelOP* o) {
  op = o;
  const int n = o ? o->GetPlusLevels() : 0;
  // Column 0 is the row header with no width, so level k sits in column k. Without an operator
  // that column is the only one.
  std::vector<ATableColumn> cols((size_t)n + 1, ATableColumn{10, (uint16_t)(cfEdit | cfUnits)});
  cols[0] = ATableColumn{0, 0};
  setColumnPar(cols.data(), n + 1);
  setRows(1);
  setOptions(optHeaderRow | optVertLines | optHorzLines);
}

// The table shows the last n of L levels: with L = 8 and n = 5, column 1 is index 3 and column 5
// is index 7. The result refers into the operator, so assigning to it changes the level; op must
// not be null.
double& AILineFnTable::Level(int k) {
  const int L = op->nLevels(), n = op->GetPlusLevels();
  return op->GetLevel(L - n + k - 1);
}

CString AILineFnTable::strCell(int row, int col) { return cellAsStr(row, col, nullptr); }

CString AILineFnTable::cellAsStr(int row, int col, void*) {
  if (!op || row != 1 || col < 1 || col > op->GetPlusLevels()) return CString();
  return nValToStr(Level(col) * 100, 2);
}

CString AILineFnTable::hdrCellAsStr(int row, int col, void*) {
  if (row != 0 || col < 1) return CString();
  CString s;
  s.Format("Level #%d", col);
  return s;
}

// Takes a percentage, stores it as a fraction and rebuilds the function from the whole row.
// Trailing spaces are accepted, but empty text or "12%" is refused with a beep and changes
// nothing.
int AILineFnTable::setCellStr(int row, int col, const CString& text) {
  const int n = op ? op->GetPlusLevels() : 0;
  if (row != 1 || col < 1 || col > n) return 0;
  const char* s = text;
  char* end = nullptr;
  const double typed = std::strtod(s, &end);
  bool ok = end != s;
  while (ok && *end == ' ') ++end;
  ok = ok && *end == '\0';
  const double v = typed / 100;
  // Neighbours are inclusive limits that keep the levels in rising order: for 20, 50 and 80
  // percent, the middle cell takes 20 to 80. The end columns are bounded by 0 and 100 percent.
  const double lower = col == 1 ? 0.0 : Level(col - 1), upper = col == n ? 1.0 : Level(col + 1);
  // Written as a negated test so that a typed NaN, which strtod accepts, fails as well.
  if (!ok || !(v >= lower && v <= upper)) {
    MessageBeep(1);
    return 0;
  }
  Level(col) = v;
  APoint<double> pts[AAxisLevelOP::kMaxPoints];
  const int m = std::min(n + 2, (int)AAxisLevelOP::kMaxPoints);
  pts[0] = APoint<double>(0, 0);
  // Each level sits in the middle of its share of the x axis: four levels get x = 0.125, 0.375,
  // 0.625 and 0.875, between the fixed ends (0, 0) and (1, 1). If the array is too short, the
  // highest levels lose their points but the end point stays.
  for (int j = 1; j <= n && j < m - 1; ++j) pts[j] = APoint<double>((j - 0.5) / n, Level(j));
  pts[m - 1] = APoint<double>(1, 1);
  op->SetFunc(pts, m);
  op->ConstructfnMap(kLevelRange);
  LevelsChanged();
  return 1;
}

void AILineFnTable::LevelsChanged() {
  if (m_hWnd) Invalidate(FALSE);
  if (owner) owner->FromTable();
}

void AILineFnTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  CRect r = rect;
  // The percent sign is added just for drawing; cellAsStr leaves it out because setCellStr would
  // refuse it.
  dc.DrawText(cellAsStr(row, col, nullptr) + "%", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void AILineFnTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  dc.SetBkMode(TRANSPARENT);
  CRect r = rect;
  dc.DrawText(hdrCellAsStr(row, col, nullptr), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void AIContourFnDlg::SetParameters(AAxisLevelOP* o) {
  line.op = o;
  line.owner = this;
  picture.op = o;
  table.owner = this;
  table.SetParameters(o);
  if (o) line.SetFunc(o->GetFunc(), o->GetFuncPts());
}

BOOL AIContourFnDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  picture.UpDateControl("", this, IDC_PICTURE, WS_GROUP);
  line.UpDateControl("", this, IDC_LINE, WS_GROUP | WS_TABSTOP);
  table.UpDateControl("", this, IDC_TABLE, WS_GROUP | WS_TABSTOP | WS_BORDER);
  return TRUE;
}

void AIContourFnDlg::FromLine() {
  if (table.m_hWnd) table.Invalidate(FALSE);
  if (picture.m_hWnd) picture.Invalidate(FALSE);
}

void AIContourFnDlg::FromTable() {
  // The line window has to be given the points again, since the table changed them in the operator
  // and not in the line.
  if (line.op) line.SetFunc(line.op->GetFunc(), line.op->GetFuncPts());
  if (line.m_hWnd) line.Invalidate(FALSE);
  if (picture.m_hWnd) picture.Invalidate(FALSE);
}
