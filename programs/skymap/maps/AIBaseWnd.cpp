/*
 * Gives the picture windows their menu states, region statistics, FITS export and printing. Cut
 * and statistics take the region from the shared region bar through ReadRegionBar. Map statistics
 * and export both work on the axis' first access, reading cells between Assign and Close and
 * choosing them by their centres. Graph and map windows have separate base classes, so what they
 * have in common sits in free functions that the overrides of both call.
 */
#include "maps/AIBaseWnd.h"

#include <algorithm>
#include <cmath>

#include <axes/A2DAxis.h>
#include <axes/A2_3DAxis.h>
#include <axes/AMatrixAccess.h>
#include <axes/AStatHistGraph.h>
#include <foundation/AMatrix.h>
#include <foundation/FilePath.h>
#include <frames/AMDIFrameWnd.h>
#include <frames/ASelRectBar.h>
#include <kit/ConvKit.h>
#include <maps/AMapAccess.h>
#include <maps/AMapHeader.h>
#include <platcore/CWinApp.h>
#include <platcore/uihooks.h>
#include <platgui/CBitmap.h>
#include <platgui/CDC.h>
#include <platgui/CFileDialog.h>
#include <platgui/CFrameWnd.h>
#include <platgui/CMenu.h>
#include <platgui/CControlBar.h>
#include <platcore/threads.h>

#include <maps/Framekit_AreaTracker.h>

#include "CMainFrame.h"
#include "maps/AIMapTables.h"

IMPLEMENT_DYNCREATE(AIRectTracker, Framekit_RectTracker)
IMPLEMENT_DYNCREATE(AIBaseWnd, Framekit_BaseWnd)
IMPLEMENT_DYNCREATE(AIBaseMapWnd, Framekit_BaseMapWnd)
IMPLEMENT_DYNCREATE(AICPrjMapWnd, AIBaseWnd)
IMPLEMENT_DYNCREATE(AIAreaTracker, Framekit_AreaTracker)

// ---- shared parts

int ReadRegionBar(ASelRectBar* bar, TMinMax& r) {
  if (!bar) return 0;
  double x1, y1, x2, y2, z1, z2;
  // r is written after all checks have passed, so a 0 leaves it as it was.
  if (!bar->IsValidX1(x1) || !bar->IsValidY1(y1) || !bar->IsValidX2(x2) || !bar->IsValidY2(y2) ||
      !bar->IsValidZ1(z1) || !bar->IsValidZ2(z2))
    return 0;
  if (x1 == x2 || y1 == y2 || z1 == z2) return 0;
  // The ends may be typed in either order: 5 and 2 become 2 to 5.
  r.x = TMnMx(std::min(x1, x2), std::max(x1, x2));
  r.y = TMnMx(std::min(y1, y2), std::max(y1, y2));
  r.z = TMnMx(std::min(z1, z2), std::max(z1, z2));
  return 1;
}

// Counts by cell centre: the matrix rectangle narrows the loops, and a cell enters if its x, y and
// value all lie inside the region, ends included. With 0 returned, mean and variance are not
// written.
int RegionHistogram(AMatrixAccess& a, TMinMax& region, AArray<double>& histogram, double& mean, double& variance) {
  const int n = histogram.count();
  for (int i = 0; i < n; ++i) histogram(i) = 0;
  a.Assign(region);
  const AMatrixRect rect = a.GetMatrixRect(region);
  const double zmin = region.z.min, zmax = region.z.max, span = zmax - zmin;
  double sum = 0, sum2 = 0;
  int count = 0;
  if (a.IsValidWork() && n > 0 && span > 0)
    for (int r = rect.i0; r <= rect.i1; ++r) {
      const double y = a.MPYtoRPY(r);
      if (y < region.y.min || y > region.y.max) continue;
      for (int k = rect.j0; k <= rect.j1; ++k) {
        const double x = a.MPXtoRPX(k);
        if (x < region.x.min || x > region.x.max) continue;
        const double z = a.ReturnZ(k, r);
        // Written as a negated test so that a NaN cell, for which both comparisons are false, is
        // left out.
        if (!(z >= zmin && z <= zmax)) continue;
        // With 32 bins over 0 to 8, z = 2 gives 32 * 2 / 8 = 8; z = 8 gives 32, one past the end,
        // and goes into bin 31.
        int bin = (int)std::floor(n * (z - zmin) / span);
        if (bin >= n) bin = n - 1;
        histogram(bin) += 1;
        ++count;
        sum += z;
        sum2 += z * z;
      }
    }
  // Closes the access before the early return, so that an empty region releases it too.
  a.Close();
  if (count == 0) return 0;
  // Cells of 1, 2 and 3 give sum 6 and sum2 14, so the mean is 2 and the sample variance (14 - 12)
  // / 2 = 1.
  mean = sum / count;
  // One cell gives 0/0: no spread can be told.
  variance = (sum2 - sum * sum / count) / (count - 1);
  return count;
}

void ShowRegionHistogram(CWnd* parent, AArray<double>& histogram, TMnMx& range, double mean, double variance,
                         const CString& xName) {
  auto* axis = new A2DAxis(1, 1, nullptr, 1);
  axis->setNameOX(xName);
  axis->setNameOY("Number of points");
  auto* g = new AStatHistGraph(axis, 0);
  g->SetParameters(&histogram, range, mean, variance, 0xE8FFFF, 0x0000C0);
  AIGraphViewDlg dlg(parent);
  dlg.SetAxis(axis);
  dlg.DoModal();
}

void SetStatusPane(int pane, const CString& text) {
  auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (!main) return;
  auto* bar = dynamic_cast<CStatusBar*>(main->GetMessageBar());
  if (bar && bar->m_hWnd) bar->SetPaneText(pane, text);
}

namespace {

void enable(CMenu* popup, UINT id, bool on) {
  popup->EnableMenuItem(id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

// The items of menu 198 that every picture window sets.
void parseBaseMenu(CMenu* popup, Framekit_BaseWnd& w) {
  Framekit_RectTracker* t = w.GetRectTracker();
  const bool zoom = w.IsFlagSet(Framekit_BaseWnd::wfZoom), waiting = w.IsFlagSet(Framekit_BaseWnd::wfRectMode);
  const bool ready = t && t->IsReady();
  // A new rectangle can start when no tracker exists and neither zoom nor rectangle mode is on;
  // cut, table and statistics wait for the tracker to be ready.
  enable(popup, ID_AI_RECTANGLE, !t && !zoom && !waiting);
  popup->CheckMenuItem(ID_AI_ZOOM, MF_BYCOMMAND | (zoom ? MF_CHECKED : MF_UNCHECKED));
  enable(popup, ID_AI_UNZOOM, w.GetZoomCount() > 0);
  enable(popup, ID_AI_CUT, ready);
  enable(popup, ID_AI_TABLE, ready);
  enable(popup, ID_AI_STATISTICS, ready);
  enable(popup, ID_AI_CANCEL, t || waiting);
}

// Level maps and screens are drawn directly; other targets get the picture through an off-screen bitmap, so
// that the palette pictures of the colour maps print as they are shown.
void printThroughBitmap(ABWindow& w, CDC& dc, CRect& area, int page, const std::function<void(CDC&, CRect&)>& direct) {
  // The last decimal digit of the type decides, so types 2 and 12 both count as level maps.
  if (w.GetAWindowType() % 10 == 2 || dc.GetDeviceCaps(TECHNOLOGY) == DT_RASDISPLAY) {
    direct(dc, area);
    return;
  }
  (void)page;
  CBitmap bmp;
  const int width = area.Width(), height = area.Height();
  if (width <= 0 || height <= 0 || !bmp.CreateCompatibleBitmap(&dc, width, height)) {
    SetStatusPane(1, "Print in DC");
    direct(dc, area);
  } else {
    SetStatusPane(1, "Print in BMP and copy to DC");
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(&bmp);
    // The bitmap has its own origin: an area at (100, 50) is drawn from (0, 0) and placed by
    // BitBlt.
    CRect local(0, 0, width, height);
    // A new bitmap's pixels are undefined, so the paper colour has to be laid down first.
    mem.FillSolidRect(&local, RGB(255, 255, 255));
    direct(mem, local);
    dc.BitBlt(area.left, area.top, width, height, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
  }
  SetStatusPane(1, "Success print window");
  ::Sleep(100);
  SetStatusPane(1, "");
}

// A text of the region bar: empty texts read 0, anything else must be a whole number.
void cutToBar(ABQelWnd& w, ABAxis* axis) {
  TMinMax r;
  if (!axis || !ReadRegionBar(ABQelWnd::SelRectBar(), r)) return;
  w.amSelRectExec(r);
}

}  // namespace

// ---- AIBaseWnd

BEGIN_MESSAGE_MAP(AIBaseWnd, Framekit_BaseWnd)
ON_COMMAND(ID_AI_RECTANGLE, OnRect)
ON_COMMAND(ID_AI_CUT, OnCut)
ON_COMMAND(ID_AI_STATISTICS, OnRegionStatistics)
ON_COMMAND(ID_AI_ZOOM, OnZoomPlus)
ON_COMMAND(ID_AI_UNZOOM, OnZoomMinus)
ON_COMMAND(ID_AI_CANCEL, OnOpCancel)
END_MESSAGE_MAP()

void AIBaseWnd::amMenuParse(CMenu* popup) {
  if (!popup) return;
  // The call names ABQelWnd, so a version in Framekit_BaseWnd would not run; the items are set
  // here instead.
  ABQelWnd::amMenuParse(popup);
  parseBaseMenu(popup, *this);
}

void AIBaseWnd::PrintWindow(CDC& dc, CRect& area, int page) {
  printThroughBitmap(*this, dc, area, page, [&](CDC& d, CRect& r) { Framekit_BaseWnd::PrintWindow(d, r, page); });
}

void AIBaseWnd::amCut(CString&, CString&, CString&, CString&, CString&, CString&) { cutToBar(*this, axis); }

int AIBaseWnd::GetRegionStatistics(TMinMax&, AArray<double>&, double&, double&) { return 1; }

void AIBaseWnd::OnRegionStatistics() {
  TMinMax r;
  if (!tracker || !axis || !ReadRegionBar(SelRectBar(), r)) return;
  AArray<double> histogram(kAIStatBins, 0, 256);
  // Needed because the base GetRegionStatistics returns 1 without touching the bins.
  for (int i = 0; i < kAIStatBins; ++i) histogram(i) = 0;
  double mean = 0, variance = 0;
  if (!GetRegionStatistics(r, histogram, mean, variance)) return;
  // In a graph window the value axis is Y, so the bins span r.y; the map window uses r.z.
  ShowRegionHistogram(this, histogram, r.y, mean, variance, axis->getNameOY());
}

// ---- AIBaseMapWnd

BEGIN_MESSAGE_MAP(AIBaseMapWnd, Framekit_BaseMapWnd)
ON_COMMAND(ID_AI_RECTANGLE, OnRect)
ON_COMMAND(ID_AI_CROSS_SECTIONS, OnCrossLine)
ON_COMMAND(ID_AI_CUT, OnCut)
ON_COMMAND(ID_AI_STATISTICS, OnRegionStatistics)
ON_COMMAND(ID_AI_ZOOM, OnZoomPlus)
ON_COMMAND(ID_AI_UNZOOM, OnZoomMinus)
ON_COMMAND(ID_AI_CANCEL, OnOpCancel)
ON_COMMAND(ID_AI_INTO_FITS, OnIntoFits)
ON_COMMAND(ID_AI_PROJECTIVE, OnProjective)
END_MESSAGE_MAP()

void AIBaseMapWnd::amMenuParse(CMenu* popup) {
  if (!popup) return;
  ABQelWnd::amMenuParse(popup);
  parseBaseMenu(popup, *this);
  // A cross-section line competes with the rectangle, so the rectangle, cut and cancel items set
  // by parseBaseMenu are set again here; the later call wins.
  const bool busy = crossTracker || tracker || IsFlagSet(wfCrossLine) || IsFlagSet(wfZoom) || IsFlagSet(wfRectMode);
  enable(popup, ID_AI_RECTANGLE, !busy);
  enable(popup, ID_AI_CROSS_SECTIONS, !busy);
  const bool rectReady = tracker && tracker->IsReady(), lineReady = crossTracker && crossTracker->IsReady();
  enable(popup, ID_AI_CUT, rectReady || lineReady);
  enable(popup, ID_AI_CANCEL, tracker || IsFlagSet(wfRectMode) || crossTracker || IsFlagSet(wfCrossLine));
}

void AIBaseMapWnd::PrintWindow(CDC& dc, CRect& area, int page) {
  printThroughBitmap(*this, dc, area, page, [&](CDC& d, CRect& r) { Framekit_BaseMapWnd::PrintWindow(d, r, page); });
}

void AIBaseMapWnd::amCut(CString&, CString&, CString&, CString&, CString&, CString&) { cutToBar(*this, axis); }

int AIBaseMapWnd::GetRegionStatistics(TMinMax& region, AArray<double>& histogram, double& mean, double& variance) {
  for (int i = 0; i < histogram.count(); ++i) histogram(i) = 0;
  AMatrixAccess* a = axis ? FirstAccess() : nullptr;
  if (!a) return 0;
  return RegionHistogram(*a, region, histogram, mean, variance) > 0 ? 1 : 0;
}

void AIBaseMapWnd::OnRegionStatistics() {
  TMinMax r;
  if (!tracker || !axis || !ReadRegionBar(SelRectBar(), r)) return;
  AArray<double> histogram(kAIStatBins, 0, 256);
  for (int i = 0; i < kAIStatBins; ++i) histogram(i) = 0;
  double mean = 0, variance = 0;
  if (!GetRegionStatistics(r, histogram, mean, variance)) return;
  // The cast tells whether the axis has a Z name; without one the graph's X axis stays unnamed.
  auto* a3 = dynamic_cast<A2_3DAxis*>(axis);
  ShowRegionHistogram(this, histogram, r.z, mean, variance, a3 ? a3->getNameOZ() : CString());
}

// Works in two passes: the first finds the rows and columns whose centres lie in the shown ranges,
// the second copies them. The access stays open between the two and is closed on each way out
// after Assign.
int AIBaseMapWnd::VisibleBlock(AMatrix<float>& block, TMinMax& range, AMapHeader& header) {
  auto* a = dynamic_cast<AMapAccess*>(axis ? FirstAccess() : nullptr);
  if (!a) return 0;
  TMinMax region = axis->getMinMax();
  a->Assign(region);
  const AMatrixRect rect = a->GetMatrixRect(region);
  a->GetHeader(header);
  int r0 = -1, r1 = -1, c0 = -1, c1 = -1;
  range.init();
  // A cell centre computed a rounding error beyond the region's edge (the last cell of a whole map, whose edge is
  // that centre) still lies on it.
  const double ex = 1e-6 * std::fabs(a->MPXtoRPX(1) - a->MPXtoRPX(0));
  // With centres 0.5 apart the slack is 5e-7, far too small to let in a neighbour; fabs covers
  // axes that run backwards.
  const double ey = 1e-6 * std::fabs(a->MPYtoRPY(1) - a->MPYtoRPY(0));
  if (a->IsValidWork())
    for (int r = rect.i0; r <= rect.i1; ++r) {
      const double y = a->MPYtoRPY(r);
      if (y < region.y.min - ey || y > region.y.max + ey) continue;
      for (int k = rect.j0; k <= rect.j1; ++k) {
        const double x = a->MPXtoRPX(k);
        if (x < region.x.min - ex || x > region.x.max + ex) continue;
        // Rows rise, so the first hit fixes r0 and the last r1; columns start over in each row and
        // have to be compared.
        if (r0 < 0) r0 = r;
        r1 = r;
        if (c0 < 0 || k < c0) c0 = k;
        if (k > c1) c1 = k;
        range.x.min = std::min(range.x.min, x);
        range.x.max = std::max(range.x.max, x);
        range.y.min = std::min(range.y.min, y);
        range.y.max = std::max(range.y.max, y);
      }
    }
  if (r0 < 0 || c0 < 0) {
    a->Close();
    return 0;
  }
  // Both ends count: rows 3 to 7 and columns 2 to 4 make a 5 x 3 block.
  if (!block.reSize((unsigned)(r1 - r0 + 1), (unsigned)(c1 - c0 + 1))) {
    a->Close();
    return 0;
  }
  for (int r = r0; r <= r1; ++r)
    for (int k = c0; k <= c1; ++k) {
      // ReturnZ takes column then row, the block row then column.
      const double z = a->ReturnZ(k, r);
      block((unsigned)(r - r0), (unsigned)(k - c0)) = (float)z;
      // NaN and infinite cells are copied to the block but kept out of the Z range, which they
      // would spoil.
      if (std::isfinite(z)) {
        range.z.min = std::min(range.z.min, z);
        range.z.max = std::max(range.z.max, z);
      }
    }
  a->Close();
  return 1;
}

int AIBaseMapWnd::WriteVisibleFits(const CString& path) {
  AMatrix<float> block;
  TMinMax range;
  AMapHeader header;
  if (!VisibleBlock(block, range, header)) {
    AfxMessageBox("No map cell is visible: nothing to write", MB_OK);
    return 0;
  }
  // MTRXtoFTS returns 0 for success, the reverse of this method.
  if (MTRXtoFTS(header, range, block, path, nullptr, nullptr) != 0) {
    AfxMessageBox("Can`t write FITS file: " + path, MB_OK);
    return 0;
  }
  return 1;
}

void AIBaseMapWnd::OnIntoFits() {
  // This check is what makes the static_cast below valid.
  if (!axis || !dynamic_cast<AMapAccess*>(FirstAccess())) return;
  AMapHeader header;
  static_cast<AMapAccess*>(FirstAccess())->GetHeader(header);
  CFileDialog dlg(FALSE, ".fit", header.Source() + ".fit", OFN_HIDEREADONLY,
                  "FITS image file (*.FIT, *.FITS, *.FTS, *.IMAP)|*.FIT;*.FITS;*.FTS;*.IMAP|All files (*.*)|*.*||", this);
  if (dlg.DoModal() != IDOK) return;
  WriteVisibleFits(dlg.GetPathName());
}

int AIBaseMapWnd::LButtonDown(CPoint point) {
  // the polyline of a cross section is skymap's own tracker
  if (axis && IsFlagSet(wfCrossLine) && !crossTracker && axis->getGraphRect().PtInRect(point)) {
    // Set up before the framekit handler runs, so that it finds an AIAreaTracker already in
    // crossTracker.
    auto* t = new AIAreaTracker;
    t->SetAxis(axis);
    t->range = axis->getMinMax();
    t->plot = axis->getGraphRect();
    t->pixels = rectPixels;
    t->owner = this;
    crossTracker = t;
  }
  return Framekit_BaseMapWnd::LButtonDown(point);
}

int AIBaseMapWnd::AskProjection(int& kind, double& angle, int& mean) {
  AIProjectiveDlg dlg(this);
  dlg.kind = kind;
  dlg.angle = angle;
  if (dlg.DoModal() != IDOK) return 0;
  kind = dlg.kind;
  angle = dlg.angle;
  mean = dlg.mean;
  return 1;
}

CString AIBaseMapWnd::GetFileNameForCross() {
  auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
  const CString folder = main ? main->WorkFolderPrefix() : CString();
  // Without a main frame or a work folder prefix the framekit name is used.
  return folder.IsEmpty() ? Framekit_BaseMapWnd::GetFileNameForCross() : folder + GetTempFileNameA();
}

// ---------------------------------------------------------------- AICPrjMapWnd
void AICPrjMapWnd::SetSelRectInfo() {
  ASelRectBar* bar = SelRectBar();
  if (!bar) return;
  // The bar is shared by the windows, so this one sets all six labels; the Z pair is emptied and
  // switched off.
  bar->SetX1Info("X (Left)");
  bar->SetX2Info("X (Right)");
  bar->SetY1Info("Y (Top)");
  bar->SetY2Info("Y (Bottom)");
  bar->SetZ1Info("");
  bar->SetZ2Info("");
  bar->EnableZ(0);
}
