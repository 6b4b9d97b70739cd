/*
 * Measures a map inside user-drawn areas and shows the results as a table of texts. RunAreaDialog
 * lets the user edit the areas and choose the mode; ShowParameterTables then reads the map's
 * geometry, turns areas into bit masks, sums the masked cells and formats the sums. The texts form
 * one flat list, row names first and then a block of values per column, and the table finds its
 * cells by position alone. Names, values and the row count given to SetData must therefore stay in
 * step.
 */
#include "maps/AIMapParams.h"

#include <cmath>

#include <axes/A2_3DAxis.h>
#include <axes/AMatrixAccess.h>
#include <foundation/Convert.h>
#include <foundation/TimeFunc.h>
#include <maps/AMapAccess.h>
#include <maps/AMapFile.h>
#include <platgui/CFrameWnd.h>
#include <platgui/CMenu.h>
#include <platgui/drawing.h>
#include <print/APrintOut.h>
#include <print/APrinter.h>
#include <platcore/CWinApp.h>

#include "CSkymapApp.h"
#include "maps/AIBaseWnd.h"
#include "maps/AIMapTables.h"

namespace {

// The unit begins with "Jy" and is not per beam (in any case).
int unitIsPerBeam(const CString& unit) {
  CString u = unit;
  u.MakeUpper();
  // "Jy/Beam" gives 1 and plain "Jy" gives 0. Any unit that does not start with Jy, such as "K",
  // also counts as per beam.
  if (u.Left(2) != "JY") return 1;
  return u.Find("/BEAM") >= 0 ? 1 : 0;
}

CString num(double v, int digits, const char* suffix = "") { return nValToStr(v, digits) + suffix; }

CString cellsText(int n) {
  CString s;
  s.Format("%d [cells]", n);
  return s;
}

// Means of a sum over its weight; 0 over no weight.
double meanOf(double sum, double weight) { return weight != 0 ? sum / weight : 0.0; }

}  // namespace

// The checks run before the region is touched, so a result of 0 means nothing was assigned to the
// access. After a 1 the caller has to close the access, as ShowParameterTables does.
int MapGeometry(AMatrixAccess& access, const CString& file, TMinMax& region, AIMapGeometry& g) {
  AMapFile f;
  if (file.IsEmpty() || !f.AFile::Open(file, 0x8000)) return 0;
  if (!g.header.Load(f)) return 0;
  g.whole = f.GetMinMax();
  if (!f.GetDims(g.rows, g.columns) || g.rows < 2 || g.columns < 2) return 0;
  // The range runs from the first sample to the last, so there is one step fewer than there are
  // columns: 0 to 100 over 101 columns gives 1. The 2 x 2 minimum above keeps the divisor from
  // being zero.
  g.dx = (g.whole.x.max - g.whole.x.min) / (g.columns - 1);
  g.dy = (g.whole.y.max - g.whole.y.min) / (g.rows - 1);
  const double b1 = g.header.beam.bmaj, b2 = g.header.beam.bmin;
  // Area of a Gaussian beam, given by its widths at half maximum, divided by the area of a cell:
  // widths of 4 by 4 on cells of 1 by 1 give about 18.13 cells. With no beam or no cell area the
  // value is 1, which leaves the sum unchanged in Flux.
  g.beamCells = b1 != 0 && g.dx * g.dy != 0 ? M_PI * b1 * b2 / (4 * std::log(2.0) * g.dx * g.dy) : 1.0;
  g.perBeam = unitIsPerBeam(g.header.Unit());
  g.rect = access.GetMatrixRect(region);
  access.Assign(region);
  return 1;
}

// The rectangle's limits are inclusive. Positions are weighted by value, so sumX / sum is the
// centre of intensity: a value of 1 at x = 0 and 3 at x = 4 give 12 / 4 = 3.
AIAreaSums SumCells(AMatrixAccess& access, const AIMapGeometry& g, const ABitMatrix& mask) {
  AIAreaSums s;
  for (int r = g.rect.i0; r <= g.rect.i1; ++r)
    for (int c = g.rect.j0; c <= g.rect.j1; ++c) {
      if (r < 0 || c < 0 || r >= mask.Rows() || c >= mask.Columns() || !mask(r, c)) continue;
      // ReturnZ takes the column first, while the mask takes the row first.
      const double z = access.ReturnZ(c, r);
      // A single NaN or infinity would spoil every sum, so such cells are not even counted.
      if (!std::isfinite(z)) continue;
      const double x = access.MPXtoRPX(c), y = access.MPYtoRPY(r);
      s.sum += z;
      s.sumX += z * x;
      s.sumY += z * y;
      ++s.count;
      // The strict comparison keeps the first of several equal peaks, in row order.
      if (z > s.peak) {
        s.peak = z;
        s.peakX = x;
        s.peakY = y;
      }
    }
  return s;
}

// Returns 20 names followed by 20 values in the same order. The table pairs name i with text i +
// 20, so a value added, dropped or moved here needs the same change among the names.
std::vector<CString> MapParameterTexts(const AIMapGeometry& g, const AIAreaSums& s) {
  std::vector<CString> t;
  for (UINT id = 3000; id < 3020; ++id) t.push_back(MapWndText(id));
  const AMapHeader& h = g.header;
  CString freq;
  freq.Format("%g", h.freq * 1e-6);
  // A header date of 0 is replaced by a fixed day, so the row then does not show an observation
  // date; the dash appears when the conversion yields no text.
  const double jd = h.obsDate == 0 ? 2454466.5 : h.obsDate;
  CString date = jdToDateStrFull(jd, nullptr, nullptr, nullptr);
  if (date.IsEmpty()) date = "-";
  // the x of the rectangle's first and last column, the y of its first and last row
  const double x0 = g.whole.x.min + g.dx * g.rect.j0, x1 = g.whole.x.min + g.dx * g.rect.j1;
  const double y0 = g.whole.y.min + g.dy * g.rect.i0, y1 = g.whole.y.min + g.dy * g.rect.i1;
  const bool any = s.count > 0;
  t.push_back(h.Source());
  t.push_back(freq + "[MHz]");
  t.push_back(date);
  t.push_back(num((x1 - x0) / 2 + x0, 4, " [as]"));
  t.push_back(num((y1 - y0) / 2 + y0, 4, " [as]"));
  // Measured between the positions of the first and last column, so a region one column wide has a
  // width of 0.
  t.push_back(num(x1 - x0, 4, " [as]"));
  t.push_back(num(y1 - y0, 4, " [as]"));
  t.push_back(num(g.dx, 10, " [as]"));
  t.push_back(num(g.dy, 10, " [as]"));
  t.push_back(num(h.beam.bmaj, 3, " by ") + num(h.beam.bmin, 3, " [as] at ") +
              num(std::trunc(h.beam.bpa * 100) / 100, 4, "\xC2\xB0"));
  t.push_back(num(g.beamCells, 4, "[cells]"));
  t.push_back(num(s.sum, 4, "[Jy/Beam]"));
  t.push_back(num(s.Flux(g), 4) + LocalizeUnits("[Jy]"));
  // With no counted cell the peak still holds its starting value of -1e38, so a dash is shown
  // instead.
  t.push_back(any ? num(s.peak, 4) + LocalizeUnits(" [Jy/beam]") : CString("-"));
  t.push_back(any ? num(s.peakX, 9, " [as]") : CString("-"));
  t.push_back(any ? num(s.peakY, 9, " [as]") : CString("-"));
  // Weighted by intensity, unlike the region's centre further up; a sum of 0 gives 0 rather than a
  // division by zero.
  t.push_back(num(meanOf(s.sumX, s.sum), 4, " [as]"));
  t.push_back(num(meanOf(s.sumY, s.sum), 4, " [as]"));
  t.push_back(num(meanOf(s.sum, s.count), 4));
  t.push_back(cellsText(s.count));
  return t;
}

std::vector<CString> AreaParameterNames() {
  return {"Center X",      "Center Y",      "Integtrated intensity", "Integtrated flux", "Maximum value",
          "Maximum pos X", "Maximum pos Y", "Mean value",            "Area square"};
}

// The order has to match AreaParameterNames, since each area adds exactly nine texts to the list.
std::vector<CString> AreaParameterValues(const AIMapGeometry& g, const AIAreaSums& s, double cx, double cy) {
  const bool any = s.count > 0;
  return {num(cx, 5),
          num(cy, 5),
          num(s.sum, 4),
          num(s.Flux(g), 4),
          any ? num(s.peak, 4) : CString("-"),
          any ? num(s.peakX, 9) : CString("-"),
          any ? num(s.peakY, 9) : CString("-"),
          num(meanOf(s.sum, s.count), 4),
          cellsText(s.count)};
}

// ---------------------------------------------------------------- the text table
void AIStrsTbl::SetData(std::vector<CString>* t, int rows, int centre) {
  // Only the pointer is kept, so the vector must outlive the table's use of it.
  texts = t;
  rowCountR = rows;
  centred = centre;
  const int n = t ? (int)t->size() : 0;
  // The count includes the column of names: 40 texts in 20 rows make 2 columns, and 9 names with
  // three areas make 36 / 9 = 4.
  const int columns = rows > 0 ? n / rows : 0;
  int longest = 1;
  // Only the names, which are the first texts, decide the width of column 0.
  for (int i = 0; i < rows && i < n; ++i) longest = std::max(longest, (*t)[(size_t)i].GetLength());
  std::vector<ATableColumn> cols;
  cols.push_back(ATableColumn{(int16_t)(4 * longest), (uint16_t)cfQuarterUnits});
  if (centre)
    for (int c = 1; c < columns; ++c) cols.push_back(ATableColumn{50, (uint16_t)cfQuarterUnits});
  else
    cols.push_back(ATableColumn{50, (uint16_t)(cfQuarterUnits | cfStretch)});
  setColumnPar(cols.data(), (long)cols.size());
  setRows(rows);
  setOptions(centre ? 15 : 14);
}

CString AIStrsTbl::cellAsStr(int row, int col, void*) {
  if (!texts || row < 1 || row > rowCountR || col < 1) return CString();
  // Column 0 holds the names, so values start one block in: with 9 rows, row 3 of column 2 is text
  // 2 * 9 + 2 = 20.
  const size_t i = (size_t)(col * rowCountR + row - 1);
  return i < texts->size() ? (*texts)[i] : CString();
}

CString AIStrsTbl::hdrCellAsStr(int row, int col, void*) {
  if (row == 0 && col >= 1) return toStr(col, "Area %d");
  if (col == 0 && row >= 1 && texts && (size_t)(row - 1) < texts->size()) return (*texts)[(size_t)(row - 1)];
  return CString();
}

void AIStrsTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  dc.SetBkMode(TRANSPARENT);
  CRect r = rect;
  dc.DrawText(" " + cellAsStr(row, col, nullptr), &r, (centred ? DT_CENTER : DT_LEFT) | DT_VCENTER | DT_SINGLELINE);
}

void AIStrsTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  dc.SetBkMode(TRANSPARENT);
  CRect r = rect;
  r.left += 3;
  dc.DrawText(hdrCellAsStr(row, col, nullptr), &r, (col == 0 ? DT_LEFT : DT_CENTER) | DT_VCENTER | DT_SINGLELINE);
}

BOOL AIStrsTbl::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == 32808 && lParam == 0) {
    APrinter printer(AfxGetApp());
    APrintOut out("Map parameters table");
    out.SetPrintWindow(this);
    printer.Printing(&out);
    return TRUE;
  }
  return ATableWnd::OnCommand(wParam, lParam);
}

AIStrsDlg::~AIStrsDlg() {
  // The window goes while the table object is still whole; once the member's own destructor runs,
  // messages would no longer reach its overrides.
  if (table.m_hWnd) table.DestroyWindow();
}

BOOL AIStrsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  table.UpDateControl("", this, IDC_PLACE, WS_BORDER | WS_TABSTOP);
  return TRUE;
}

// ---------------------------------------------------------------- the area dialog
BOOL AIAreaDlg::OnInitDialog() {
  mode.SubclassDlgItem(IDC_MODE, this);
  // The entries are added before the base class initialises, so that they exist when the data
  // exchange selects one by index. Their order gives areaMode its meaning, 0 and then 1.
  mode.AddString("All arreas");
  mode.AddString("Every area");
  return AAreaSelectDlg::OnInitDialog();
}

void AIAreaDlg::DoDataExchange(CDataExchange* pDX) {
  AAreaSelectDlg::DoDataExchange(pDX);
  DDX_CBIndex(pDX, IDC_MODE, areaMode);
}

void AIAreaDlg::ReSizeChilds(int dx, int dy) {
  AAreaSelectDlg::ReSizeChilds(dx, dy);
  MoveChild(IDC_MODE, 0, dy);
}

// ---------------------------------------------------------------- the command
int RunAreaDialog(CWnd* parent, A2_3DAxis* axis, ATrackerArrayInAxis& areas, int& areaMode) {
  // The dialog edits a copy, so after Cancel both the areas and the mode are as before.
  ATrackerArrayInAxis work = areas;
  AIAreaDlg dlg(parent);
  dlg.areas = &work;
  dlg.areaMode = areaMode;
  dlg.SetParameters(axis, &work, 0);
  if (dlg.DoModal() != IDOK) return 0;
  areas = work;
  // The assignment replaced the whole array, so it is tied to the caller's axis again.
  areas.SetAxis(axis);
  areaMode = dlg.areaMode;
  return 1;
}

void ShowParameterTables(CWnd* parent, AMatrixAccess& access, const CString& file, TMinMax region,
                         ATrackerArrayInAxis& areas, int areaMode) {
  AIMapGeometry g;
  if (!MapGeometry(access, file, region, g)) return;
  std::vector<CString> texts;
  // Without areas the common table is shown even in mode 1, since there would be no columns to
  // fill.
  const bool every = areas.count() > 0 && areaMode == 1;
  if (every) {
    texts = AreaParameterNames();
    AMnMxMCTransform cells(g.whole, g.rows, g.columns);
    for (int i = 0; i < areas.count(); ++i) {
      // Each area gets a fresh mask, so a cell shared by two areas counts in both columns. The
      // common table uses one mask for all, where such a cell counts once.
      ABitMatrix mask(g.rows, g.columns);
      mask = 0;
      areas.FillMatrixForItem(i, mask, g.rows, g.columns, g.whole);
      const AIAreaSums s = SumCells(access, g, mask);
      const APoint<double> c = areas(i) ? areas(i)->GetCenter() : APoint<double>(0, 0);
      const double cx = cells.MPXtoRPX(cells.RPXtoMPX(c.x)), cy = cells.MPYtoRPY(cells.RPYtoMPY(c.y));
      for (const CString& v : AreaParameterValues(g, s, cx, cy)) texts.push_back(v);
    }
  } else {
    // with no area no cell counts
    ABitMatrix mask(g.rows, g.columns);
    mask = 0;
    if (areas.count() > 0) areas.FillMatrix(mask, g.rows, g.columns, g.whole);
    texts = MapParameterTexts(g, SumCells(access, g, mask));
  }
  // All results are plain texts by now, so the map need not stay open while the modal dialog runs.
  access.Close();
  AIStrsDlg dlg(every ? AIStrsDlg::IDD_EVERY : AIStrsDlg::IDD_ALL, parent);
  // The row counts must equal the number of names: 9 per area table, 20 for the common one.
  dlg.table.SetData(&texts, every ? 9 : 20, every ? 1 : 0);
  dlg.DoModal();
}
