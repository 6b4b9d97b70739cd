/*
 * Builds the map windows and carries out their commands. Each SetParameters reads the map header,
 * makes an axis, hangs graphs with file accesses on it and passes it to SetAxis; the commands
 * later work from that axis and the access FirstAccess() returns. The real-map windows add
 * coordinate read-out, rescaling, window sizing and a comparison with a second map, while the
 * complex ones carry the chosen part through axis names, titles and projections. Cross sections
 * and projections are handed to the main frame, which opens their windows.
 */
#include "maps/AIMapWnd.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <axes/A2_3DAxis.h>
#include <axes/AMatrixAccess.h>
#include <foundation/AMatrix.h>
#include <foundation/Convert.h>
#include <foundation/FilePath.h>
#include <frames/AMDIChildFrame.h>
#include <frames/AMDIFrameWnd.h>
#include <frames/ASelRectBar.h>
#include <maps/AMapAccess.h>
#include <maps/AMapFile.h>
#include <maps/AMapGraph.h>
#include <maps/Framekit_CrossSecWnd.h>
#include <maps/Framekit_PrjMapWnd.h>
#include <platcore/CWinApp.h>
#include <platcore/uihooks.h>
#include <platgui/CFileDialog.h>
#include <platgui/CFrameWnd.h>
#include <platgui/CMenu.h>

#include "CMainFrame.h"
#include "CSkymapApp.h"
#include "maps/AIMapParams.h"
#include "maps/AIMapTables.h"

// Dynamic creation uses the default constructor, so a new window has no map until SetParameters is
// called.
IMPLEMENT_DYNCREATE(AIColorMapWnd, AIBaseMapWnd)
IMPLEMENT_DYNCREATE(AILevelMapWnd, AIColorMapWnd)
IMPLEMENT_DYNCREATE(AIColorLevelMapWnd, AIColorMapWnd)
IMPLEMENT_DYNCREATE(AICColorMapWnd, AIBaseMapWnd)
IMPLEMENT_DYNCREATE(AICLevelMapWnd, AICColorMapWnd)

namespace {

// Axis options of the colour maps and of the contour maps. The plot is drawn afresh each time: a cached picture
// would be reported as unreadable once the frame changes under it.
constexpr int kColorAxisStyle = ABAxis::afEqualScale | ABAxis::afDIB;
constexpr int kLevelAxisStyle = kColorAxisStyle | ABAxis::afGrid;

CString levelCount(int n) {
  CString s;
  s.Format("%d", n);
  return s;
}

// The cell size of a map from its range and size; a single row or column has size 1.
double cellSize(double lo, double hi, int n) { return n > 1 ? (hi - lo) / (n - 1) : 1.0; }

// The beam area in cells, 1 without a beam.
double beamCells(const AMapHeader& h, double dx, double dy) {
  // The division below needs nonzero cell sizes; cellSize returns 1 for a single row or column, so
  // such maps still work.
  if (h.beam.bmaj == 0) return 1;
  // Area of a Gaussian beam given by its widths at half maximum, divided by the area of one cell.
  // With bmaj = bmin = 2 and cells of 1 by 1 this is pi * 4 / 2.77, about 4.53 cells.
  return M_PI * h.beam.bmaj * h.beam.bmin / (4 * std::log(2.0) * dx * dy);
}

// A whole map held in memory, owning its matrix. Load gives 1 only when the file opened, the
// header was read and the matrix has at least one cell; after a 0 the members may be partly filled
// and must not be used.
struct LoadedMap {
  AMapHeader header;
  std::unique_ptr<AMatrix<float>> matrix;
  TMinMax range;
  int Load(const CString& path) {
    AMapFile f;
    if (!f.AFile::Open(path, 0x8000)) return 0;
    if (!header.Load(f)) return 0;
    range = f.GetMinMax();
    matrix.reset(f.GetMatrix());
    return matrix && matrix->rows() > 0 && matrix->columns() > 0 ? 1 : 0;
  }
};

// The pixel table of the tracker's rectangle (value pair 0, 1) in a modal dialog.
template <class Dialog>
void showTable(CWnd& owner, Framekit_RectTracker* t, AMatrixAccess* a) {
  // Without a finished rectangle or an access the command does nothing.
  if (!t || !t->IsReady() || !a) return;
  TMinMax r;
  // The rectangle may have been dragged in either direction, so each pair is put in order: left 8
  // and right 3 become 3 to 8.
  r.x = TMnMx(std::min(t->rect.left, t->rect.right), std::max(t->rect.left, t->rect.right));
  r.y = TMnMx(std::min(t->rect.top, t->rect.bottom), std::max(t->rect.top, t->rect.bottom));
  r.z = TMnMx(0, 1);
  Dialog dlg(&owner);
  // SetData takes ownership and the table deletes its access with the dialog, so it is given a
  // duplicate and the window's graph keeps its own. The table has to be filled before DoModal
  // creates its window.
  dlg.Table().SetData(a->Duplicate(), r);
  dlg.DoModal();
}

}  // namespace

CString MapUnitText(const AMapHeader& h) {
  const CString unit = h.Unit();
  return unit.IsEmpty() ? CString() : "[" + LocalizeUnits(unit) + "]";
}

AMapHeader ReadMapHeader(const CString& path) {
  AMapHeader h;
  AMapFile f;
  if (f.AFile::Open(path, 0x8000)) {
    // Read into a separate header so that a load failing halfway leaves the returned one empty.
    AMapHeader read;
    if (read.Load(f)) h = read;
  }
  return h;
}

CString SourceStokesText(const AMapHeader& h) { return h.Source() + " " + h.mix.asString() + " "; }

// Compares two maps cell by cell over their common part of the shown ranges. *opened stays 0 when
// either file fails to load, which lets the caller tell that from a result text; the maps are
// loaded afresh from disk, not taken from the window.
CString FidelityText(const CString& shownPath, const CString& referencePath, const TMinMax& shown, int* opened) {
  if (opened) *opened = 0;
  LoadedMap ref, map;
  if (!ref.Load(referencePath) || !map.Load(shownPath)) return CString();
  if (opened) *opened = 1;
  TMinMax region = shown;
  // The shown ranges are cut to the reference map: shown -50 to 50 with a reference of -30 to 80
  // leaves -30 to 50.
  region.x = TMnMx(std::max(ref.range.x.min, shown.x.min), std::min(ref.range.x.max, shown.x.max));
  region.y = TMnMx(std::max(ref.range.y.min, shown.y.min), std::min(ref.range.y.max, shown.y.max));
  // Declared after the two maps, so the accesses are destroyed before the matrices they were built
  // on.
  AMatrixAccess refAccess(ref.matrix.get(), ref.range), mapAccess(map.matrix.get(), map.range);
  // The same piece of sky can have different indices in each matrix, hence one rectangle for each
  // map and separate offsets in the loop.
  const AMatrixRect rr = refAccess.GetMatrixRect(region), mr = mapAccess.GetMatrixRect(region);
  const double rdx = cellSize(ref.range.x.min, ref.range.x.max, (int)ref.matrix->columns());
  const double rdy = cellSize(ref.range.y.min, ref.range.y.max, (int)ref.matrix->rows());
  const double mdx = cellSize(map.range.x.min, map.range.x.max, (int)map.matrix->columns());
  const double mdy = cellSize(map.range.y.min, map.range.y.max, (int)map.matrix->rows());
  // Cells are paired by index, which is valid only if both grids have the same spacing to one part
  // in a million. The negated form also rejects a NaN ratio.
  if (!(std::fabs(1 - mdx / rdx) <= 1e-6) || !(std::fabs(1 - mdy / rdy) <= 1e-6)) return "angular resolution not equal";
  const double refArea = beamCells(ref.header, rdx, rdy), mapArea = beamCells(map.header, mdx, mdy);
  // The two rectangles may differ in size, so the smaller count in each direction keeps both reads
  // inside their rectangles.
  const int rows = std::min(rr.i1 - rr.i0, mr.i1 - mr.i0) + 1, cols = std::min(rr.j1 - rr.j0, mr.j1 - mr.j0) + 1;
  double d2 = 0, m2 = 0, peak = -1e38;
  long n = 0;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      // Dividing by the beam area in cells brings maps with different beams to the same unit,
      // value per cell, before they are subtracted.
      const double m = refAccess.ReturnZ(rr.j0 + j, rr.i0 + i) / refArea;
      const double d = mapAccess.ReturnZ(mr.j0 + j, mr.i0 + i) / mapArea - m;
      d2 += d * d;
      m2 += m * m;
      peak = std::max(peak, m);
      ++n;
    }
  const double rms = n > 0 ? std::sqrt(d2 / n) : NAN;
  // Equal maps give RMS 0, and no compared cells give NAN; both stop here, ahead of the division
  // by rms.
  if (!std::isfinite(rms) || rms == 0) return "Fidelity = to mach (RMS = 0)";
  // Reference values 4 and 2 against 3 and 3, with beam areas of 1, give d2 = 2, m2 = 20, peak 4
  // and RMS 1: Fidelity 4 and Fidelity1 0.1.
  return "Fidelity = " + valToStr(peak / rms) + ", RMS = " + valToStr(rms) + ", Fidelity1 = " + valToStr(d2 / m2);
}

// ---------------------------------------------------------------- AIColorMapWnd

BEGIN_MESSAGE_MAP(AIColorMapWnd, AIBaseMapWnd)
ON_COMMAND(ID_AI_TABLE, OnTable)
ON_COMMAND(ID_AI_SCALE_TO_REGION, OnScaleToRegion)
ON_COMMAND(ID_AI_FIDELITY, OnFidelity)
ON_COMMAND(ID_AI_ALL_WINDOW_SIZE, OnAllWindowSize)
ON_COMMAND(ID_AI_PARAMETERS, OnParameters)
END_MESSAGE_MAP()

A2_3DAxis* AIColorMapWnd::newSkyAxis(int options, const AAxisColorOP* colorOP, const AAxisLevelOP* levelOP) {
  // No range is passed here, unlike in the overlay window, which works out its own. The header
  // must already be read, because the unit in the value axis name comes from it; null operators
  // are skipped.
  auto* a = new A2_3DAxis(-1, 1, nullptr, options);
  a->setNameOX(MapWndText(IDS_AI_RA));
  a->setNameOY(MapWndText(IDS_AI_DEC));
  a->setNameOZ(MapUnitText(header));
  if (colorOP) a->SetColorOP(*colorOP);
  if (levelOP) a->SetLevelOP(*levelOP);
  return a;
}

void AIColorMapWnd::SetParameters(const CString& path, int grey, const AAxisColorOP* colorOP) {
  header = ReadMapHeader(path);
  A2_3DAxis* a = newSkyAxis(kColorAxisStyle, colorOP, nullptr);
  auto* g = new AMapGraph(a, 0);
  g->SetColorType(grey);
  g->SetAccess(new AMapAccess(path));
  SetAxis(a);
  title = SourceStokesText(header) + (grey ? "(Grey scale)" : " (Color)");
}

// Empty as well when the first access is not a file-based map access, so callers need only test
// the text.
CString AIColorMapWnd::mapPath() {
  auto* a = dynamic_cast<AMapAccess*>(FirstAccess());
  return a ? a->GetfName() : CString();
}

void AIColorMapWnd::SetSelRectInfo() {
  ASelRectBar* bar = SelRectBar();
  if (!bar) return;
  bar->SetX1Info("Right ascension [as] (Left)");
  bar->SetX2Info("Right ascension [as] (Right)");
  bar->SetY1Info("Declination [as] (Top)");
  bar->SetY2Info("Declination [as] (Bottom)");
  bar->SetZ1Info("Flux (Min)");
  bar->SetZ2Info("Flux (Max)");
  bar->EnableZ(1);
}

CString AIColorMapWnd::CoordinateText(double x, double y) const {
  // x is an offset in arc seconds on the sky: seconds of time shrink with the cosine of the declination.
  const double c = std::cos(header.dec * M_PI / 180);
  // One degree of right ascension is 240 seconds of time, and 15 arc seconds are one second at the
  // equator. With ra = 10, dec = 60 and x = 15 this is 2400 + 15 / (15 * 0.5) = 2402 seconds. At
  // the poles the cosine vanishes, so the offset is dropped rather than divided by almost 0.
  const double seconds = header.ra * 240 + (std::fabs(c) > 1e-12 ? x / (15 * c) : 0.0);
  return "RA: " + timeToStr(seconds, -1) + ",  DEC: " + angleToStr(y + header.dec * 3600, -1);
}

void AIColorMapWnd::amShowCoordinateInStatus(const CPoint& point) {
  if (!IsActive() || !axis) return;
  // Pixels convert to coordinates only inside the plot; elsewhere a blank replaces the last
  // read-out.
  if (axis->getGraphRect().PtInRect(point))
    SetStatusPane(0, CoordinateText(axis->GPXtoRPX(point.x), axis->GPYtoRPY(point.y)));
  else
    SetStatusPane(0, " ");
}

int AIColorMapWnd::CreateCrossWindow(const CString& file, const CString& xName, const CString& yName,
                                     const CString& frameTitle, const CString& headerText, int order) {
  // Gives 0 when the main window is not a CMainFrame or opens nothing.
  auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
  return main && main->OpenCrossSection(file, frameTitle, xName, yName, headerText, order) ? 1 : 0;
}

int AIColorMapWnd::CreateProjectiveWnd(ABAxis* a, const CString& prjTitle) {
  auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
  return main && main->OpenProjection(a, prjTitle) ? 1 : 0;
}

void AIColorMapWnd::OnParameters() {
  auto* a = dynamic_cast<A2_3DAxis*>(axis);
  AMatrixAccess* access = a ? FirstAccess() : nullptr;
  if (!access) return;
  // A copy, since the dialog works on this same axis and may change its ranges. It is written back
  // afterwards, so the window shows what it did before whether the dialog was confirmed or not.
  const TMinMax noted = a->getMinMax();
  CFrameWnd* frame = GetParentFrame();
  if (frame) frame->ShowWindow(SW_HIDE);
  const int ok = RunAreaDialog(this, a, Areas(), areaMode);
  if (frame) frame->ShowWindow(SW_SHOW);
  // getMinMax returns a reference, so this assignment changes the axis itself. Clearing the cache
  // flag and the stored region then goes with a full redraw.
  a->getMinMax() = noted;
  a->setFlag(ABAxis::afCache, 0);
  region = CRect(-1, -1, -1, -1);
  if (m_hWnd) Invalidate(FALSE);
  if (ok) ShowParameterTables(this, *access, mapPath(), noted, Areas(), areaMode);
}

void AIColorMapWnd::OnTable() { showTable<AIMapTblDlg>(*this, tracker, FirstAccess()); }

// Fits the value range to the finite extremes among the shown cells. It returns 0 and leaves the
// axis alone when there is no access, no finite value or no change, so a repeated call causes no
// redraw.
int AIColorMapWnd::ScaleToRegion() {
  AMatrixAccess* a = axis ? FirstAccess() : nullptr;
  if (!a) return 0;
  TMinMax shownRange = axis->getMinMax();
  const AMatrixRect rect = a->GetMatrixRect(shownRange);
  // Assign opens the access for reading over these ranges and Close below ends that, so the
  // ReturnZ calls must stay between them. Both returns after the loop come after Close.
  a->Assign(shownRange);
  double lo = 1e38, hi = -1e38;
  if (a->IsValidWork())
    for (int r = rect.i0; r <= rect.i1; ++r)
      for (int k = rect.j0; k <= rect.j1; ++k) {
        const double z = a->ReturnZ(k, r);
        // A NaN or infinite cell would spoil the scale, so it is left out.
        if (!std::isfinite(z)) continue;
        lo = std::min(lo, z);
        hi = std::max(hi, z);
      }
  a->Close();
  // A region without a finite value keeps the scale it has.
  if (lo > hi) return 0;
  TMinMax& shown = axis->getMinMax();
  // An exact comparison is enough: unchanged data yields the very same extremes.
  if (lo == shown.z.min && hi == shown.z.max) return 0;
  shown.z = TMnMx(lo, hi);
  axis->setFlag(ABAxis::afCache, 0);
  region = CRect(-1, -1, -1, -1);
  RefreshWindow();
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}

void AIColorMapWnd::OnScaleToRegion() { ScaleToRegion(); }

void AIColorMapWnd::AllWindowSizeToCurrent() {
  auto* main = dynamic_cast<AMDIFrameWnd*>(AfxGetMainWnd());
  CFrameWnd* mine = GetParentFrame();
  if (!main || !mine) return;
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (!mine->GetWindowPlacement(&wp)) return;
  // The normal position is the restored size, so the command works from a maximized or minimized
  // frame too.
  const int width = wp.rcNormalPosition.right - wp.rcNormalPosition.left;
  const int height = wp.rcNormalPosition.bottom - wp.rcNormalPosition.top;
  AChildWndList& list = main->GetChildList();
  for (int i = 0; i < list.count(); ++i) {
    AMDIChildFrame* f = list(i);
    if (!f || f == mine || !f->m_hWnd) continue;
    if (!f->IsZoomed() && !f->IsIconic()) {
      // A shown frame keeps its corner where it is.
      f->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      continue;
    }
    WINDOWPLACEMENT other{};
    other.length = sizeof other;
    if (!f->GetWindowPlacement(&other)) continue;
    // Changing only the normal rectangle leaves the frame maximized or minimized and takes effect
    // when it is restored. A left edge of 50 and a width of 600 put the right edge at 650.
    other.rcNormalPosition.right = other.rcNormalPosition.left + width;
    other.rcNormalPosition.bottom = other.rcNormalPosition.top + height;
    f->SetWindowPlacement(&other);
  }
}

void AIColorMapWnd::OnAllWindowSize() { AllWindowSizeToCurrent(); }

void AIColorMapWnd::OnFidelity() {
  if (!axis) return;
  const CString shownPath = mapPath();
  if (shownPath.IsEmpty()) return;
  const TMinMax shown = axis->getMinMax();
  CFileDialog dlg(TRUE, "*.exm", getfPath(shownPath) + ".exm", OFN_FILEMUSTEXIST,
                  "Qel external map file (*.EXM,*.AMAP)|*.exm;*.amap|All files (*.*)|*.*||", this);
  if (dlg.DoModal() != IDOK) return;
  int opened = 0;
  const CString text = FidelityText(shownPath, dlg.GetPathName(), shown, &opened);
  if (!opened) return;
  // This text must stay identical to the one FidelityText returns, or the message would appear in
  // the result dialog instead.
  if (text == "angular resolution not equal") {
    AfxMessageBox(text, MB_OK);
    return;
  }
  AIFidelDlg result(this);
  result.text = text;
  result.DoModal();
}

// ---------------------------------------------------------------- AILevelMapWnd, AIColorLevelMapWnd

void AILevelMapWnd::SetParameters(const CString& path, int n, const AAxisLevelOP* levelOP,
                                  const AAxisColorOP* colorOP) {
  // Must come before newSkyAxis, which takes the unit from header.
  header = ReadMapHeader(path);
  A2_3DAxis* a = newSkyAxis(kLevelAxisStyle, colorOP, levelOP);
  auto* g = new AMapLevelGraph(a, 0);
  g->SetNLevels(n);
  g->colors = colorOP ? 1 : 0;
  g->SetAccess(new AMapAccess(path));
  SetAxis(a);
  title = header.Source() + " " + header.mix.asString() + (colorOP ? " (Color Contour" : " (Contour") + levelCount(n) +
          ")";
}

void AIColorLevelMapWnd::SetParameters(const AIColLevParam& given, int n, const AAxisColorOP* colorOP,
                                       const AAxisLevelOP* levelOP) {
  AIColLevParam par = given;
  // Puts the colour item (type 0) before the contour item (type 1), whichever way they were given.
  // It sorts a copy, so the caller's choice keeps its order.
  if (par.items[1].graphType < par.items[0].graphType) std::swap(par.items[0], par.items[1]);
  const AIColLevItem &colour = par.items[0], &contour = par.items[1];
  header = ReadMapHeader(colour.file);
  TMinMax cr, lr;
  {
    AMapFile f;
    // A file that does not open contributes a default range.
    cr = f.AFile::Open(colour.file, 0x8000) ? f.GetMinMax() : TMinMax();
  }
  {
    AMapFile f;
    lr = f.AFile::Open(contour.file, 0x8000) ? f.GetMinMax() : TMinMax();
  }
  // The value range is that of the colour map in both modes; only x and y are combined. For x of
  // -10 to 10 and -5 to 20, united gives -10 to 20 and intersect -5 to 10.
  TMinMax range = cr;
  if (par.coordMode == AIColLevParam::cmUnited) {
    range.x = TMnMx(std::min(cr.x.min, lr.x.min), std::max(cr.x.max, lr.x.max));
    range.y = TMnMx(std::min(cr.y.min, lr.y.min), std::max(cr.y.max, lr.y.max));
  } else {
    range.x = TMnMx(std::max(cr.x.min, lr.x.min), std::min(cr.x.max, lr.x.max));
    range.y = TMnMx(std::max(cr.y.min, lr.y.min), std::min(cr.y.max, lr.y.max));
  }
  auto* a = new A2_3D2ZAxis(-1, 1, &range, kColorAxisStyle);
  a->setNameOX(MapWndText(IDS_AI_RA));
  a->setNameOY(MapWndText(IDS_AI_DEC));
  a->setNameOZ(MapUnitText(header));
  if (colorOP) a->SetColorOP(*colorOP);
  if (levelOP) a->SetLevelOP(*levelOP);
  auto* g = new AMapGraph(a, 0);
  g->SetColorType(colour.grey == 1 ? 1 : 0);
  g->SetAccess(new AMapAccess(colour.file));
  auto* l = new AMapLevelGraph(a, 0);
  l->SetNLevels(n);
  l->colors = 0;
  // The clamp keeps the index within palette entries 226 to 235: colour 3 gives 229 and 12 gives
  // 235.
  const int c = 226 + std::clamp(contour.contourColor, 0, 9);
  l->SetColors(c, c);
  l->SetAccess(new AMapAccess(contour.file));
  SetAxis(a);
  title.Empty();
}

// ---------------------------------------------------------------- AICColorMapWnd, AICLevelMapWnd

BEGIN_MESSAGE_MAP(AICColorMapWnd, AIBaseMapWnd)
ON_COMMAND(ID_AI_TABLE, OnTable)
END_MESSAGE_MAP()

CString AICColorMapWnd::partTitle() const {
  // The closing bracket matches the one opened in the window titles, as in "(Color Phase)".
  static const char* const names[4] = {"Amplitude)", "Phase)", "Re. part)", "Im. part)"};
  return names[part >= 0 && part < 4 ? part : 0];
}

A2_3DAxis* AICColorMapWnd::newUVAxis(int options, const AAxisColorOP* colorOP, const AAxisLevelOP* levelOP,
                                     const CString& path) {
  const AMapHeader h = ReadMapHeader(path);
  auto* a = new A2_3DAxis(-1, 1, nullptr, options);
  a->setNameOX("U [%sWaveLengths]");
  a->setNameOY("V [%sWaveLenghts]");
  a->setNameOZ(part == ACMapAccess::vtPhase ? MapWndText(IDS_AI_PHASE_UNIT) : MapUnitText(h));
  if (colorOP) a->SetColorOP(*colorOP);
  if (levelOP) a->SetLevelOP(*levelOP);
  return a;
}

void AICColorMapWnd::SetParameters(const CString& path, int grey, int p, const AAxisColorOP* colorOP) {
  // Set before newUVAxis and partTitle, which both read part.
  part = p;
  A2_3DAxis* a = newUVAxis(kColorAxisStyle, colorOP, nullptr, path);
  auto* g = new AMapGraph(a, 0);
  g->SetColorType(grey);
  g->SetAccess(new ACMapAccess(path, part));
  SetAxis(a);
  title = SourceStokesText(ReadMapHeader(path)) + (grey ? "(Grey scale " : " (Color ") + partTitle();
}

void AICColorMapWnd::amMenuParse(CMenu* popup) {
  if (!popup) return;
  AIBaseMapWnd::amMenuParse(popup);
  // After the base class, so that its state for this item does not win.
  popup->EnableMenuItem(ID_AI_PROJECTIVE, MF_BYCOMMAND | MF_ENABLED);
}

void AICColorMapWnd::SetSelRectInfo() {
  ASelRectBar* bar = SelRectBar();
  if (!bar) return;
  bar->SetX1Info("U (Left)");
  bar->SetX2Info("U (Right)");
  bar->SetY1Info("V (Top)");
  bar->SetY2Info("V (Bottom)");
  bar->SetZ1Info(partTitle() + " (Min)");
  bar->SetZ2Info(partTitle() + " (Max)");
  bar->EnableZ(1);
}

int AICColorMapWnd::CreateProjectiveWnd(ABAxis* a, const CString& prjTitle) {
  // the projection reads the shown part of the complex map, named by the part; radius and rotated axes unnamed
  auto* g = a && a->childCount() ? dynamic_cast<ABMapGraph*>(a->child(0)) : nullptr;
  auto* map = dynamic_cast<AMapAccess*>(FirstAccess());
  if (g && map) g->SetAccess(new ACMapAccess(map->GetfName(), part));
  static const UINT partNames[] = {15003, 15004, 15001, 15002};
  if (a && part >= 0 && part < 4) a->setNameOY(MapWndText(partNames[part]));
  // Both tests compare the whole name, so they work only while the code that names the axis uses
  // exactly these texts.
  if (a && a->getNameOX() == "Raduis [%sas]") a->setNameOX("Raduis ");
  if (a && a->getNameOX() == "[%sas]") a->setNameOX("");
  auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
  return main && main->OpenComplexProjection(a, prjTitle) ? 1 : 0;
}

void AICColorMapWnd::OnTable() { showTable<AICMapTblDlg>(*this, tracker, FirstAccess()); }

void AICLevelMapWnd::SetParameters(const CString& path, int n, int p, const AAxisLevelOP* levelOP,
                                   const AAxisColorOP* colorOP) {
  // As in the colour window, part must be stored before the axis and the title are made.
  part = p;
  A2_3DAxis* a = newUVAxis(kLevelAxisStyle, colorOP, levelOP, path);
  auto* g = new AMapLevelGraph(a, 0);
  g->SetNLevels(n);
  g->colors = colorOP ? 1 : 0;
  g->SetAccess(new ACMapAccess(path, part));
  SetAxis(a);
  title = SourceStokesText(ReadMapHeader(path)) + (colorOP ? " (Color Contour" : " (Contour") + levelCount(n) + " " +
          partTitle();
}
