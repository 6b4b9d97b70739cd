/*
 * Puts windows and dialogs around the UV graphs and runs the three editors. Each editor loads a
 * session from the file once, then alternates between a parameter dialog and a graph dialog until
 * the parameters are cancelled. In the graph, menu commands turn the rubber-band rectangle into
 * axis values and call the Flag, Table or Beam of the derived window, which work on the graph
 * found as the axis's first child. Flagging and table edits go into the file, after which the
 * window is refreshed. The graphs get plain pointers to the mask, the baseline set and the
 * progress bar, so these must outlive the graph dialog's run.
 */
#include "AEUVWindows.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <platcore/CWinApp.h>
#include <platgui/CMenu.h>
#include <platgui/CPaintDC.h>

#include "AEUVPlane.h"
#include "AEUVRadius.h"
#include "AEUVTables.h"
#include "ARandSearch.h"
#include "axes/A2DAxis.h"
#include "axes/A2_3DAxis.h"
#include "colour/Pictures.h"
#include "foundation/ABitArray.h"
#include "foundation/Convert.h"
#include "interaction/tables/MarkTableDraw.h"
#include "numerics/AMeanIntervals.h"
#include "print/APrintOut.h"
#include "print/APrinter.h"
#include "zid/ABaseLine.h"
#include "zid/AStokesMix.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXFreqs.h"
#include "zid/AUVXTable.h"

namespace {

constexpr int kGraphId = 1010;

void PrintPane(ABWindow* w) {
  APrintOut out("privet");
  out.SetPrintWindow(w);
  APrinter(AfxGetApp()).Printing(&out);
}

void Move(CWnd* dlg, int id, int dx, int dy, int grow = 0, int growY = 0) {
  CWnd* w = dlg->GetDlgItem(id);
  if (!w) return;
  // GetWindowRect answers in screen coordinates while MoveWindow expects those of the dialog's
  // client area, hence the conversion.
  CRect r;
  w->GetWindowRect(&r);
  dlg->ScreenToClient(&r);
  w->MoveWindow(r.left + dx, r.top + dy, r.Width() + grow, r.Height() + growY);
}

void FillStokes(CComboBox& combo, AUVXStokes* stokes, int index) {
  combo.ResetContent();
  const int n = stokes ? stokes->count() : 0;
  for (int k = 0; k < n; ++k) combo.AddString(AStokesItem(k + 1, (*stokes)(k)).asString());
  // An index kept from before is pulled into the list: 6 with four entries selects 3. An empty
  // list gets no selection, and the dialogs then store index 0.
  if (n > 0) combo.SetCurSel(std::min(std::max(index, 0), n - 1));
}

}  // namespace

// ---- shared selection window
BEGIN_MESSAGE_MAP(AEUVSelWnd, AAxisWnd)
ON_COMMAND(ID_UV_SEL_ON, OnSelOn)
ON_COMMAND(ID_UV_SEL_CLEAR, OnSelClear)
ON_COMMAND(ID_UV_FLAG_POINTS, OnFlag)
ON_COMMAND(ID_UV_UNFLAG_POINTS, OnUnflag)
ON_COMMAND(ID_UV_ZOOM, OnZoom)
ON_COMMAND(ID_UV_UNZOOM, OnUnzoom)
ON_COMMAND(ID_UV_TABLE, OnTable)
ON_COMMAND(ID_UV_BEAM, OnBeam)
ON_COMMAND(ID_UV_COPY, OnCopy)
END_MESSAGE_MAP()

AEUVSelWnd::AEUVSelWnd() {
  for (TMinMax& z : zoom) z.init();
}

int AEUVSelWnd::HasSelection(int width) const {
  // A left edge of -1 stands for no rectangle. Only the width is tested, in pixels; the height may
  // be anything.
  return IsFlagSet(wfRubberBand) && region.left >= 0 && std::abs(region.right - region.left) >= width;
}

int AEUVSelWnd::RealSelection(double& x0, double& y0, double& x1, double& y1) {
  if (!axis || !HasSelection(2)) return 0;
  x0 = axis->GPXtoRPX(region.left);
  x1 = axis->GPXtoRPX(region.right);
  y0 = axis->GPYtoRPY(region.top);
  y1 = axis->GPYtoRPY(region.bottom);
  // The rectangle may have been dragged in either direction, and pixel rows count downwards while
  // values usually grow upwards, so both pairs are put in ascending order.
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  return 1;
}

void AEUVSelWnd::EraseSelection() {
  if (!m_hWnd || region.left < 0) return;
  CClientDC dc(this);
  DrawRect(dc, region);
}

// Drawing and erasing are the same DrawRect call, so an erase before other drawing has to be
// paired with one redraw after it.
void AEUVSelWnd::RedrawSelection() { EraseSelection(); }

void AEUVSelWnd::ClearSelection() {
  // Must run while region still holds the rectangle on the screen; afterwards the empty region is
  // reported, which lets a derived window blank its readouts.
  EraseSelection();
  region = CRect(-1, -1, -1, -1);
  SendAboutRect(region);
}

void AEUVSelWnd::SelectionOn() {
  SetSelRectAltMode();
  if (axis) bounds = axis->getGraphRect();
  region = CRect(-1, -1, -1, -1);
}

void AEUVSelWnd::SetUpWindow() {
  AAxisWnd::SetUpWindow();
  SelectionOn();
}

void AEUVSelWnd::DrawWindow(CDC& dc, CRect& client, CRect& update) {
  AAxisWnd::DrawWindow(dc, client, update);
  // The graph rectangle can change with the window's size, so the limits of the selection are
  // taken again after each drawing.
  if (axis) bounds = axis->getGraphRect();
  if (!IsFlagSet(wfRubberBand)) SelectionOn();
}

void AEUVSelWnd::PrintWindow(CDC& dc, CRect& area, int page) {
  if (!axis) return;
  int* stop = axis->getStopFlag();
  // While printing, the axis watches the printer's abort flag, so cancelling the print job stops
  // the drawing. The window's own flag is put back afterwards.
  axis->setStopFlag(GetAPrinterAbort());
  AAxisWnd::PrintWindow(dc, area, page);
  axis->setStopFlag(stop);
}

// Greys out what cannot run now. Zooming in needs a rectangle and fewer than 8 saved levels;
// zooming out needs a saved level and no rectangle. Derived windows set their own items through
// EnableOwn.
void AEUVSelWnd::amMenuParse(CMenu* popup) {
  if (!popup) return;
  auto enable = [popup](UINT id, bool on) { popup->EnableMenuItem(id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  const bool sel = HasSelection(1) != 0;
  for (UINT id : {ID_UV_FLAG_POINTS, ID_UV_UNFLAG_POINTS, ID_UV_TABLE}) enable(id, sel);
  enable(ID_UV_ZOOM, sel && depth < 8);
  enable(ID_UV_UNZOOM, !sel && depth > 0);
  enable(ID_UV_BEAM, true);
  enable(ID_UV_COPY, true);
  EnableOwn(popup);
}

void AEUVSelWnd::Report(int result, const CString& path) {
  if (result != kWalkDone) AfxMessageBox(AEUVWalkFailure(result, path), MB_OK);
}

void AEUVSelWnd::OnSelOn() { SelectionOn(); }
void AEUVSelWnd::OnSelClear() { ClearSelection(); }
void AEUVSelWnd::OnFlag() { Flag(0); }
void AEUVSelWnd::OnUnflag() { Flag(1); }
void AEUVSelWnd::OnTable() { Table(); }
void AEUVSelWnd::OnBeam() { Beam(); }

void AEUVSelWnd::OnCopy() {
  // Finishes any pending repaint first, so that the copy shows the current graph.
  UpdateWindow();
  CClientDC dc(this);
  CRect client;
  GetClientRect(&client);
  if (!CopyToClipboard(this, dc, client)) AfxMessageBox("Sorry. Can`t copy this window to Clipboard", MB_OK);
}

void AEUVSelWnd::OnZoom() {
  double x0, y0, x1, y1;
  if (!axis || depth >= 8 || !RealSelection(x0, y0, x1, y1)) return;
  // Saves the whole range, z included, before x and y are narrowed; OnUnzoom takes the levels back
  // in reverse order.
  zoom[depth++] = axis->getMinMax();
  axis->getMinMax().x = TMnMx(x0, x1);
  axis->getMinMax().y = TMnMx(y0, y1);
  ClearSelection();
  RefreshWindow();
}

void AEUVSelWnd::OnUnzoom() {
  if (!axis || HasSelection(1) || depth <= 0) return;
  const TMinMax& z = zoom[--depth];
  axis->getMinMax().x = z.x;
  axis->getMinMax().y = z.y;
  // z is restored only on request; otherwise the range the axis has now stays in force.
  if (ZoomKeepsZ()) axis->getMinMax().z = z.z;
  RefreshWindow();
}

// ---- UV plane window
AEUVPlane* AEUVGraphWnd::Plane() const {
  // The graph is the axis's first child. The result is null before an axis is set or when the
  // child is another kind of graph, and callers test for it.
  return axis && axis->childCount() > 0 ? dynamic_cast<AEUVPlane*>(axis->child(0)) : nullptr;
}

void AEUVGraphWnd::Flag(int unflag) {
  AEUVPlane* p = Plane();
  double x0, y0, x1, y1;
  if (!p || !RealSelection(x0, y0, x1, y1)) return;
  // The rectangle is taken off before the graph draws into the window and put back afterwards, so
  // the two drawings do not mix.
  EraseSelection();
  // The inner block ends the wait cursor and releases the device context before Report may open a
  // message box.
  int result;
  {
    CWaitCursor wait;
    CClientDC dc(this);
    result = p->FlagInRect(dc, x0, y0, x1, y1, unflag);
  }
  RedrawSelection();
  if (p->changedRecords) lastFrame = CRect(-1, -1, -1, -1);
  Report(result, p->path);
}

void AEUVGraphWnd::Table() {
  AEUVPlane* p = Plane();
  double x0, y0, x1, y1;
  if (!p || !RealSelection(x0, y0, x1, y1)) return;
  // Declared outside the dialog's block because the table keeps a plain pointer to the list; the
  // dialog is destroyed first.
  std::unique_ptr<AEUVRPosArray> list;
  {
    CWaitCursor wait;
    list.reset(p->PointsInRect(x0, y0, x1, y1));
  }
  int changed = 0;
  {
    AEUVTblDlg dlg(this);
    if (!dlg.Table().SetParameters(list.get(), p->path, p->stokes, p->type, p->snr)) return;
    dlg.DoModal();
    // Stores the last edited record before the answer is read. The block then ends the dialog and
    // its open file before the window is refreshed from the same data.
    dlg.Table().Flush();
    changed = dlg.Table().IsChanged();
  }
  if (changed) {
    // The rectangle is only forgotten, not erased, since the refresh repaints the window.
    region = CRect(-1, -1, -1, -1);
    RefreshWindow();
  }
}

void AEUVGraphWnd::Beam() {
  AEUVPlane* p = Plane();
  if (!p) return;
  double major = 0, minor = 0, angle = 0;
  EstimateBeam(p->path, p->source, p->setup, p->stokes, p->mask, p->baselines, &major, &minor, &angle, p->progress);
}

// ---- UV radius window
BEGIN_MESSAGE_MAP(AEUVRWnd, AEUVSelWnd)
ON_COMMAND(ID_UV_SIGMA, OnSigma)
ON_COMMAND(ID_UV_INTEGRAL, OnIntegral)
ON_COMMAND(ID_UV_RMS_TABLE, OnRmsTable)
END_MESSAGE_MAP()

AEUVRadius* AEUVRWnd::Radius() const {
  return axis && axis->childCount() > 0 ? dynamic_cast<AEUVRadius*>(axis->child(0)) : nullptr;
}

int AEUVRWnd::FitCommands() const {
  AEUVRadius* g = Radius();
  // Sigma flagging and the RMS table need an amplitude graph with both the fit and its error bars
  // switched on, a fit that exists, and at least 10 bins.
  return g && g->type == kUVAmplitude && g->gauss && g->errors && g->fit && g->BinCount() >= 10;
}

void AEUVRWnd::EnableOwn(CMenu* popup) {
  AEUVRadius* g = Radius();
  const UINT fit = FitCommands() ? MF_ENABLED : MF_GRAYED;
  popup->EnableMenuItem(ID_UV_SIGMA, MF_BYCOMMAND | fit);
  popup->EnableMenuItem(ID_UV_RMS_TABLE, MF_BYCOMMAND | fit);
  // The integral asks for a rectangle instead, as it is taken over the selected radii.
  const bool integral = HasSelection(1) && g && g->type == kUVAmplitude;
  popup->EnableMenuItem(ID_UV_INTEGRAL, MF_BYCOMMAND | (integral ? MF_ENABLED : MF_GRAYED));
}

void AEUVRWnd::SendAboutRect(CRect& r) {
  CWnd* parent = GetParent();
  if (!parent) return;
  // An empty or zero-width rectangle blanks both readouts in the parent dialog; otherwise they
  // show the smaller and the larger radius.
  if (!axis || r.left < 0 || r.left == r.right) {
    parent->SetDlgItemText(1003, " ");
    parent->SetDlgItemText(1005, " ");
    return;
  }
  double x0 = axis->GPXtoRPX(r.left), x1 = axis->GPXtoRPX(r.right);
  if (x0 > x1) std::swap(x0, x1);
  parent->SetDlgItemText(1003, toStr(x0, "%.1f"));
  parent->SetDlgItemText(1005, toStr(x1, "%.1f"));
}

void AEUVRWnd::Flag(int unflag) {
  AEUVRadius* g = Radius();
  double x0, y0, x1, y1;
  if (!g || !RealSelection(x0, y0, x1, y1)) return;
  EraseSelection();
  int result;
  {
    CWaitCursor wait;
    CClientDC dc(this);
    result = g->FlagInRect(dc, &x0, &y0, &x1, &y1, unflag);
  }
  RedrawSelection();
  // An amplitude graph is refreshed after every flagging; the other types only when a record was
  // really changed.
  if (g->type == kUVAmplitude || g->changedRecords) RefreshWindow();
  Report(result, g->path);
}

void AEUVRWnd::Table() {
  AEUVRadius* g = Radius();
  double x0, y0, x1, y1;
  if (!g || !RealSelection(x0, y0, x1, y1)) return;
  std::unique_ptr<AEUVRPosArray> list;
  {
    CWaitCursor wait;
    list.reset(g->PointsInRect(&x0, &y0, &x1, &y1));
  }
  // The graph and the table number their abscissas differently. Kinds 0 to 2 agree, but 3 is R(u,
  // v, w) in the graph and U in the table, so it is mapped to kAbsRuvw.
  const int kind = g->kind == 3 ? kAbsRuvw : g->kind;
  int changed = 0;
  {
    AEUVRTableDlg dlg(g->fit != nullptr, this);
    // The graph's fit goes along, which gives the table its model column and the commands that
    // replace values by the model. No projection angle applies to radii, so 0 is passed.
    if (!dlg.rtable.SetParameters(list.get(), g->path, g->stokes, g->type, kind, g->snr, 0, g->fit)) return;
    dlg.DoModal();
    dlg.rtable.Flush();
    changed = dlg.rtable.IsChanged();
  }
  if (changed) RefreshWindow();
}

void AEUVWWnd::Table() {
  auto* g = dynamic_cast<AEUVWGraph*>(Radius());
  double x0, y0, x1, y1;
  if (!g || !RealSelection(x0, y0, x1, y1)) return;
  std::unique_ptr<AEUVRPosArray> list;
  {
    CWaitCursor wait;
    list.reset(g->PointsInRect(&x0, &y0, &x1, &y1));
  }
  int changed = 0;
  {
    AEUVRTableDlg dlg(false, this);
    // The graph's kinds start at U = 0 and the table's at kAbsU = 3, so adding 3 matches them:
    // Time, 4, becomes kAbsTime, 7. The null fit leaves out the model column.
    if (!dlg.rtable.SetParameters(list.get(), g->path, g->stokes, g->type, g->kind + 3, g->snr, g->theta, nullptr))
      return;
    dlg.DoModal();
    dlg.rtable.Flush();
    changed = dlg.rtable.IsChanged();
  }
  if (changed) RefreshWindow();
}

void AEUVRWnd::Beam() {
  AEUVRadius* g = Radius();
  if (!g) return;
  double major = 0, minor = 0, angle = 0;
  EstimateBeam(g->path, g->source, g->setup, g->stokes, g->mask, g->baselines, &major, &minor, &angle, nullptr);
}

void AEUVRWnd::OnSigma() {
  AEUVRadius* g = Radius();
  if (!g || !FitCommands()) return;
  int result;
  {
    CWaitCursor wait;
    result = g->FlagOutOfSigma();
  }
  // Refreshes before reporting, so that the graph behind a failure message already shows the new
  // state.
  RefreshWindow();
  Report(result, g->path);
}

void AEUVRWnd::OnIntegral() {
  AEUVRadius* g = Radius();
  double x0, y0, x1, y1;
  if (!g || g->type != kUVAmplitude || !RealSelection(x0, y0, x1, y1)) return;
  // Only the radius range counts; the height of the rectangle has no effect.
  AfxMessageBox("Integral = " + toStr(g->Integral(x0, x1), "%.5E"), MB_OK);
}

void AEUVRWnd::OnRmsTable() {
  AEUVRadius* g = Radius();
  if (!g || !FitCommands()) return;
  AEUVRErrDlg dlg(this);
  // The table reads the graph and its fit through plain pointers, which hold because both live on
  // while this modal dialog is open.
  dlg.table.SetParameters(g->fit, g);
  dlg.DoModal();
}

// ---- graph dialogs
BEGIN_MESSAGE_MAP(AEUVGraphDlg, AResizeDlg)
ON_CBN_SELCHANGE(1017, OnTypeChange)
ON_BN_CLICKED(1026, OnPrint)
END_MESSAGE_MAP()

BOOL AEUVGraphDlg::OnInitDialog() {
  AResizeDlg::OnInitDialog();
  graph.UpDateControl("", this, kGraphId, 0x30000);
  progress.SubclassDlgItem(1008, this);
  progress.ShowWindow(SW_HIDE);
  typeCombo.SubclassDlgItem(1017, this);
  for (const char* t : {"Real part", "Imaginary part", "Amplitute", "Phase", "None"}) typeCombo.AddString(t);
  // Entry 2 is the amplitude. The value types count from 1, so OnTypeChange adds 1 to the index.
  typeCombo.SetCurSel(2);
  return TRUE;
}

void AEUVGraphDlg::ReSizeChilds(int dx, int dy) {
  // The graph takes up the whole change in size, the buttons follow the lower right corner, the
  // type controls only move down, and the progress bar moves down and widens.
  Move(this, kGraphId, 0, 0, dx, dy);
  Move(this, 1026, dx, dy);
  Move(this, IDOK, dx, dy);
  Move(this, 1017, 0, dy);
  Move(this, 1016, 0, dy);
  Move(this, 1008, 0, dy, dx);
}

void AEUVGraphDlg::OnTypeChange() {
  AEUVPlane* p = graph.Plane();
  // When the graph does not take the type, the selection and the picture stay as they are.
  if (!p || !p->SetType(typeCombo.GetCurSel() + 1)) return;
  graph.ClearSelection();
  graph.RefreshWindow();
}

void AEUVGraphDlg::OnPrint() { PrintPane(&graph); }

BEGIN_MESSAGE_MAP(AEUVRDlg, AResizeDlg)
ON_BN_CLICKED(1021, OnManual)
ON_BN_CLICKED(1026, OnPrint)
END_MESSAGE_MAP()

BOOL AEUVRDlg::OnInitDialog() {
  AResizeDlg::OnInitDialog();
  Graph().UpDateControl("", this, kGraphId, 0x30000);
  progress.SubclassDlgItem(1007, this);
  progress.ShowWindow(SW_HIDE);
  return TRUE;
}

// Does not call the base class, so pressing Enter leaves the graph dialog open.
void AEUVRDlg::OnOK() { UpdateData(TRUE); }

void AEUVRDlg::ReSizeChilds(int dx, int dy) {
  Move(this, kGraphId, 0, 0, dx, dy);
  Move(this, IDCANCEL, dx, dy);
  Move(this, 1026, dx, dy);
  for (int id : {1021, 1002, 1004, 1003, 1005}) Move(this, id, 0, dy);
  Move(this, 1007, 0, dy, dx);
}

void AEUVRDlg::OnManual() {
  AEUVRadius* g = Graph().Radius();
  ABAxis* axis = Graph().GetAxis();
  if (!g || !axis) return;
  TMinMax& v = axis->getMinMax();
  AEUVRManualDlg dlg(this);
  // The proposed limits are rounded inwards to two decimals, so that they stay inside the axis
  // range checked below: 0.123 becomes 0.13 and 45.678 becomes 45.67.
  dlg.left = std::ceil(100 * v.x.min) / 100;
  dlg.right = std::floor(100 * v.x.max) / 100;
  if (dlg.DoModal() != IDOK) return;
  // The axis may run in either direction, so the limits are ordered before the test.
  const double lo = std::min(v.x.min, v.x.max), hi = std::max(v.x.min, v.x.max);
  if (dlg.left < lo || dlg.left > hi || dlg.right < lo || dlg.right > hi) {
    AfxMessageBox("Radius out of valid range", MB_OK);
    return;
  }
  // The radii come from the dialog and the values from the axis's current y range, so after
  // zooming, points above or below the visible part are not touched.
  double x0 = dlg.left, x1 = dlg.right, y0 = std::min(v.y.min, v.y.max), y1 = std::max(v.y.min, v.y.max);
  Graph().EraseSelection();
  int result;
  {
    CWaitCursor wait;
    CClientDC dc(&Graph());
    result = g->FlagInRect(dc, &x0, &y0, &x1, &y1, dlg.unflag);
  }
  Graph().RedrawSelection();
  if (g->type == kUVAmplitude || g->changedRecords) Graph().RefreshWindow();
  if (result != kWalkDone) AfxMessageBox(AEUVWalkFailure(result, g->path), MB_OK);
}

void AEUVRDlg::OnPrint() { PrintPane(&Graph()); }

// ---- parameter dialogs
void AEUVPlaneDlg::SetParameters(AUVXAntenns* a, ABaseLine* b, AUVXFreqs* f, ABitArray* m, AUVXStokes* s, int* si) {
  // Only pointers are kept. The objects belong to the caller, and the Stokes choice is written
  // through its pointer when the dialog is accepted.
  antennas = a;
  baselines = b;
  freqs = f;
  mask = m;
  stokes = s;
  stokesIndex = si;
}

BOOL AEUVPlaneDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!title.IsEmpty()) SetWindowText(title);
  // This table marks frequencies directly in the caller's mask, whereas the radius dialog works on
  // a copy.
  freqTable.SetParameters(freqs, mask);
  freqTable.UpDateControl("", this, 1021, 0x800000);
  blWnd.SetParameters(baselines, antennas);
  blWnd.UpDateControl("", this, 1010, 0x30000);
  stokesCombo.SubclassDlgItem(1017, this);
  FillStokes(stokesCombo, stokes, stokesIndex ? *stokesIndex : 0);
  return TRUE;
}

void AEUVPlaneDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, 1018, snr);
}

void AEUVPlaneDlg::OnOK() {
  // The baseline window is asked first, then the mask; on any refusal the dialog stays open with
  // the Stokes index unchanged.
  if (!blWnd.IsValidClose(1)) return;
  if (!mask || mask->GetMarks() == 0) {
    AfxMessageBox("Not selected frequency", MB_OK);
    return;
  }
  if (!UpdateData(TRUE)) return;
  // GetCurSel returns -1 when nothing is selected, which would not do as an index, so it is raised
  // to 0.
  if (stokesIndex) *stokesIndex = std::max(0, stokesCombo.GetCurSel());
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(AEUVRParDlg, CDialog)
ON_CBN_SELCHANGE(1017, OnTypeChange)
ON_BN_CLICKED(1031, OnFitChange)
ON_BN_CLICKED(1032, OnFitChange)
END_MESSAGE_MAP()

AEUVRParDlg::~AEUVRParDlg() = default;

void AEUVRParDlg::SetParameters(AUVXStokes* s, int* si, int* ti, ABaseLine* b, AUVXAntenns* a, AUVXFreqs* f,
                                ABitArray* m) {
  stokes = s;
  stokesIndex = si;
  typeIndex = ti;
  baselines = b;
  antennas = a;
  freqs = f;
  mask = m;
  // The frequency table edits this copy, so cancelling leaves the caller's mask alone. Without a
  // mask the copy is empty.
  work = std::make_unique<ABitArray>(m ? *m : ABitArray(0));
}

BOOL AEUVRParDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!title.IsEmpty()) SetWindowText(title);
  freqTable.SetParameters(freqs, work.get());
  freqTable.UpDateControl("", this, 1010, 0x800000);
  blWnd.SetParameters(baselines, antennas);
  blWnd.UpDateControl("", this, 1021, 0x30000);
  stokesCombo.SubclassDlgItem(1025, this);
  FillStokes(stokesCombo, stokes, stokesIndex ? *stokesIndex : 0);
  typeCombo.SubclassDlgItem(1017, this);
  for (const char* t : {"Real part", "Imaginary part", "Amplitude", "Phase"}) typeCombo.AddString(t);
  // The stored type index is held within the four entries; without one the amplitude is proposed.
  typeCombo.SetCurSel(typeIndex ? std::min(std::max(*typeIndex, 0), 3) : 2);
  kindCombo.SubclassDlgItem(1029, this);
  for (const char* t : {"R (u, v)", "R (u, w)", "R (v, w)", "R (u, v, w)"}) kindCombo.AddString(t);
  kindCombo.SetCurSel(kind);
  // Must come before EnableFit, which reads the check boxes that this call fills.
  UpdateData(FALSE);
  EnableFit();
  return TRUE;
}

void AEUVRParDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, 1018, snr);
  DDX_Check(pDX, 1031, gauss);
  DDX_Check(pDX, 1032, errors);
  DDX_Text(pDX, 1037, rmsFactor);
  DDV_MinMaxInt(pDX, rmsFactor, 0, 20);
}

// The controls depend on each other in a chain: the fit needs the amplitude type, the error bars
// need the fit, and the RMS factor needs the error bars. Clearing the fit box therefore greys the
// two after it but keeps their settings.
void AEUVRParDlg::EnableFit() {
  const bool amplitude = typeCombo.GetCurSel() == 2;
  const bool g = amplitude && IsDlgButtonChecked(1031), e = g && IsDlgButtonChecked(1032);
  if (CWnd* w = GetDlgItem(1031)) w->EnableWindow(amplitude);
  if (CWnd* w = GetDlgItem(1032)) w->EnableWindow(g);
  for (int id : {1037, 1038})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(e);
}

void AEUVRParDlg::OnTypeChange() { EnableFit(); }
void AEUVRParDlg::OnFitChange() { EnableFit(); }

void AEUVRParDlg::OnOK() {
  if (!work || work->GetMarks() == 0) {
    AfxMessageBox("Not mark frequences", MB_OK);
    return;
  }
  if (!UpdateData(TRUE)) return;
  // The caller's mask and indices are changed only after every check has passed.
  if (mask) *mask = *work;
  if (stokesIndex) *stokesIndex = std::max(0, stokesCombo.GetCurSel());
  if (typeIndex) *typeIndex = std::max(0, typeCombo.GetCurSel());
  kind = std::max(0, kindCombo.GetCurSel());
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(AEUVWParDlg, AEUVRParDlg)
ON_CBN_SELCHANGE(1029, OnKindChange)
END_MESSAGE_MAP()

BOOL AEUVWParDlg::OnInitDialog() {
  const CString own = title;
  AEUVRParDlg::OnInitDialog();
  // The base class has just filled the list with radii, which are replaced by the kinds of this
  // graph.
  kindCombo.ResetContent();
  for (const char* t : {"U", "V", "W", "Angle", "Time"}) kindCombo.AddString(t);
  // Selects again because the kind may be 4, Time, which had no entry in the base class's list of
  // four.
  kindCombo.SetCurSel(std::min(std::max(kind, 0), 4));
  // The fit controls are hidden, not removed, since the base class's data exchange still reads and
  // writes them.
  for (int id : {1031, 1032, 1037, 1038})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  if (!own.IsEmpty()) SetWindowText(own);
  OnKindChange();
  return TRUE;
}

void AEUVWParDlg::DoDataExchange(CDataExchange* pDX) {
  AEUVRParDlg::DoDataExchange(pDX);
  DDX_Text(pDX, 1003, angle);
  // The range is checked on every accepted dialog, even when the angle field is greyed for another
  // kind.
  DDV_MinMaxDouble(pDX, angle, 0, 360);
}

void AEUVWParDlg::OnKindChange() {
  // Entry 3 is the projection on an angle, the one kind that uses the field.
  const bool on = kindCombo.GetCurSel() == 3;
  for (int id : {1003, 1012})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
}

void AEUVRManualDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, 1003, left);
  DDX_Text(pDX, 1005, right);
  // DDX_Radio gives the zero-based number of the chosen button, and OnManual passes it on as the
  // unflag argument: the first button flags, the second unflags.
  DDX_Radio(pDX, 1015, unflag);
}

void AEUVRManualDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Equal limits are refused too, so an accepted range has a width.
  if (left >= right) {
    AfxMessageBox("Invalid parameters", MB_OK);
    return;
  }
  EndDialog(IDOK);
}

// ---- RMS table
void AEUVRErrTbl::SetParameters(ARSearch* f, AEUVRadius* g) {
  fit = f;
  graph = g;
  ATableColumn cols[5] = {{4, cfUnits}, {16, cfUnits}, {16, cfUnits}, {16, cfUnits}, {16, cfUnits}};
  setColumnPar(cols, 5);
  // One row for each bin of the graph; without bins the table is empty.
  setRows(g && g->bins ? g->bins->n : 0);
  setOptions(263);
}

CString AEUVRErrTbl::hdrCellAsStr(int row, int col, void*) {
  static const char* const kNames[] = {"", "Radius", "Gauss Approx.", "RMS value", "Derivation"};
  if (row == 0) return col >= 1 && col <= 4 ? kNames[col] : "";
  return col == 0 ? toStr(row, "%d") : CString();
}

CString AEUVRErrTbl::cellAsStr(int row, int col, void*) {
  if (!fit || !graph || !graph->bins || row < 1 || row > graph->bins->n) return "";
  // counts supplies the bin's radius here, and the model and its slope are both evaluated at it.
  // Rows count from 1 and bins from 0.
  const double x = graph->bins->counts[row - 1];
  switch (col) {
    case 1: return valToStr(x);
    case 2: return valToStr(GaussModel(fit, x));
    case 3: return valToStr(graph->BinRms(row - 1));
    case 4: return valToStr(GaussModelSlope(fit, x) + 0.0);  // the slope at radius 0 reads 0, not -0
    default: return "";
  }
}

void AEUVRErrTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  if (row == 0)
    marktables::DrawCentred(dc, rect, hdrCellAsStr(row, col, nullptr));
  else
    marktables::DrawRowHeader(dc, rect, hdrCellAsStr(row, col, nullptr));
}

void AEUVRErrTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}

BEGIN_MESSAGE_MAP(AEUVRErrDlg, CDialog)
ON_BN_CLICKED(1026, OnPrint)
END_MESSAGE_MAP()

BOOL AEUVRErrDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  table.UpDateControl("", this, kGraphId, 0x30000);
  return TRUE;
}

void AEUVRErrDlg::OnPrint() { PrintPane(&table); }

// ---- the editors
namespace {

// What every editor reads from the file before its dialogs: frequencies, baselines of the source, antennas,
// Stokes list.
struct AEUVSession {
  std::unique_ptr<AUVXFreqs> freqs;
  ABaseLine baselines;
  std::unique_ptr<AUVXAntenns> antennas;
  AUVXStokes stokes;
  std::unique_ptr<ABitArray> mask;

  // Reports a file that cannot be opened and returns 0, and the editor then ends without showing a
  // dialog. A missing baseline or antenna table is no failure.
  int Load(const CString& path, int source, int setup) {
    AUVXFile f;
    if (!f.Open(path, 0)) {
      AfxMessageBox("Can`t open file: " + path, MB_OK);
      return 0;
    }
    freqs = std::make_unique<AUVXFreqs>(f, setup);
    if (std::unique_ptr<AUVXTable> bl(f.GetTable("BL")); bl) {
      AUVXBaseLines all(*bl);
      // Takes the baselines of this source and drops the unmarked ones, so the dialogs list only
      // what remains.
      baselines.Init(all, source);
      baselines.deleteUnMarkItem();
    }
    if (std::unique_ptr<AUVXTable> an(f.GetTable("AN")); an)
      antennas = std::make_unique<AUVXAntenns>(*an);
    else
      antennas = std::make_unique<AUVXAntenns>();
    // Without an antenna table an empty object stands in, so the dialogs always get a valid
    // pointer.
    stokes = AUVXStokes(f);
    // One bit for each channel of each IF, and at least one IF is assumed: 4 IFs of 16 channels
    // give 64 bits, 0 IFs give 16. All frequencies start out selected.
    const int n = std::max(freqs->IFs(), 1) * freqs->channels();
    mask = std::make_unique<ABitArray>(n);
    for (int k = 0; k < n; ++k) (*mask)(k, 1);
    return 1;
  }
  // The baselines selected in the dialog.
  ABaseLine* Selected() const {
    // The caller owns the new set. A baseline flag of 0 means selected, and the session's own list
    // stays complete for the next round.
    auto* set = new ABaseLine(0, 64);
    for (int k = 0; k < baselines.count(); ++k)
      if (baselines(k).flag == 0) set->Add(baselines(k));
    return set;
  }
};

}  // namespace

void RunUVPlaneEditor(CWnd* parent, const CString& path, int source, int setup, const CString& name) {
  AEUVSession s;
  if (!s.Load(path, source, setup)) return;
  int stokesIndex = 0;
  for (;;) {
    // Made anew in each round, so its snr setting starts again from the default, while the mask,
    // the baseline flags and the Stokes index live on outside the loop.
    AEUVPlaneDlg pars(parent);
    pars.title = name + ",  UV-plane editing";
    pars.SetParameters(s.antennas.get(), &s.baselines, s.freqs.get(), s.mask.get(), &s.stokes, &stokesIndex);
    if (pars.DoModal() != IDOK) break;
    // Declared before the graph dialog so that it is destroyed after it; the graph keeps a plain
    // pointer to the set.
    std::unique_ptr<ABaseLine> set(s.Selected());
    AEUVGraphDlg dlg(parent);
    auto* axis = new A2_3DAxis(-1, 1, nullptr, 305);
    auto* plane = new AEUVPlane(axis);
    plane->title = name;
    plane->progress = &dlg.progress;
    plane->SetParameters(path, 0, stokesIndex, setup, s.mask.get(), set.get(), source, pars.snr);
    dlg.graph.SetAxis(axis);
    dlg.DoModal();
  }
}

void RunUVRadiusEditor(CWnd* parent, const CString& path, int source, int setup, const CString& name) {
  AEUVSession s;
  if (!s.Load(path, source, setup)) return;
  int stokesIndex = 0, typeIndex = 2;
  // Lives outside the loop, so the abscissa kind, the fit options and the RMS factor of one round
  // are proposed again in the next.
  AEUVRParDlg pars(parent);
  pars.title = name + ",  UV-radius editing";
  for (;;) {
    pars.SetParameters(&s.stokes, &stokesIndex, &typeIndex, &s.baselines, s.antennas.get(), s.freqs.get(),
                       s.mask.get());
    if (pars.DoModal() != IDOK) break;
    std::unique_ptr<ABaseLine> set(s.Selected());
    AEUVRDlg dlg(parent);
    auto* axis = new A2DAxis(1, 1, nullptr, 273);
    axis->setNameOX("Radius [%sWaveLengths]");
    auto* g = new AEUVRadius(axis);
    g->title = name;
    g->progress = &dlg.progress;
    // typeIndex counts the list entries from 0 and the value types count from 1, so the starting
    // index 2 gives type 3, the amplitude.
    g->SetParameters(path, typeIndex + 1, stokesIndex, setup, s.mask.get(), set.get(), source, pars.kind, pars.snr,
                     pars.gauss, pars.errors, pars.rmsFactor);
    dlg.graph.SetAxis(axis);
    dlg.DoModal();
  }
}

void RunUVWEditor(CWnd* parent, const CString& path, int source, int setup, const CString& name) {
  AEUVSession s;
  if (!s.Load(path, source, setup)) return;
  // This editor starts with the real part, for which the base dialog keeps the fit controls
  // disabled.
  int stokesIndex = 0, typeIndex = 0;
  AEUVWParDlg pars(parent);
  pars.title = name + ", UVW editing";
  for (;;) {
    pars.SetParameters(&s.stokes, &stokesIndex, &typeIndex, &s.baselines, s.antennas.get(), s.freqs.get(),
                       s.mask.get());
    if (pars.DoModal() != IDOK) break;
    std::unique_ptr<ABaseLine> set(s.Selected());
    AEUVWDlg dlg(parent);
    // Kind 4 is time, which needs another sort of horizontal axis than the lengths of the other
    // kinds.
    auto* axis = new A2DAxis(pars.kind == 4 ? 2 : 1, 1, nullptr, 273);
    auto* g = new AEUVWGraph(axis);
    g->title = name;
    g->progress = &dlg.progress;
    g->ownProgress = &dlg.progress;
    g->SetParameters(path, typeIndex + 1, stokesIndex, setup, s.mask.get(), set.get(), source, pars.kind, pars.angle,
                     pars.snr);
    dlg.wgraph.SetAxis(axis);
    dlg.DoModal();
  }
}
