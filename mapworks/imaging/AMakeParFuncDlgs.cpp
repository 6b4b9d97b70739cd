/*
 * Lets the user edit the weighting, taper, kernel and regularisation of a make-map record and look
 * at them as line graphs or UV pictures. An edit dialog copies its values from the record when
 * constructed and writes them back only in OnOK, after UpdateData has accepted the fields. The
 * graph buttons also run UpdateData first, but draw from an edited copy, so looking at a graph and
 * then cancelling leaves the record alone. List positions count from 0 and the record's types from
 * 1, and the code converts between them at each crossing.
 */
#include "imaging/AMakeParFuncDlgs.h"

#include <numbers>
#include <algorithm>
#include <cmath>
#include <memory>

#include <axes/A2DAxis.h>
#include <axes/A2_3DAxis.h>
#include <axes/AGraph.h>
#include <interaction/dialogs/AMapViewDlg.h>
#include <platcore/uihooks.h>

#include "clean/AMemColor.h"
#include "imaging/AB3DFunc.h"
#include "imaging/AMakeParGraphs.h"
#include "imaging/AMakeWork.h"
#include "import/ImportDlgItems.h"

namespace {

constexpr int kMapSide = 2048;  // cells per side of a picture at most

// Entry i of each of these lists stands for type i + 1 in the record. Reordering or inserting
// names would relabel the types of existing records and shift what the dialogs store.
const char* const kWeightingNames[] = {"Natural", "Uniform gridded"};
const char* const kTaperNames[] = {"Uniform", "Gaussian", "Lorentz", "Hyper tangent"};
// Must keep the order of the AGridPar constants, kAveraging = 1 to kHat = 4.
const char* const kKernelNames[] = {"Averaging", "Gaussian", "Lorentz", "Hat"};

// A type outside the list gives an empty string rather than a read past the array, so a record
// with an unknown type can still be displayed.
template <size_t N>
CString nameOf(const char* const (&names)[N], int type) {
  return type >= 1 && type <= (int)N ? CString(names[type - 1]) : CString();
}

// The list box must not sort its entries, because its position is taken as the type less one.
template <size_t N>
void fillList(CWnd* dlg, int id, const char* const (&names)[N]) {
  for (const char* n : names) dlg->SendDlgItemMessage(id, LB_ADDSTRING, 0, (LPARAM)n);
}

void showItem(CWnd* dlg, int id, bool on) {
  if (CWnd* w = dlg->GetDlgItem(id)) w->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

// A line graph's axis.
A2DAxis* lineAxis(const char* x, const char* y) {
  auto* a = new A2DAxis(1, 1, nullptr, 0);
  a->setNameOX(x);
  a->setNameOY(y);
  return a;
}

// n samples of f from -e to e as a line graph.
void addLine(ABAxis* axis, int n, double e, const std::function<double(double)>& f) {
  double* y = new double[(size_t)n];
  // n samples span n - 1 steps, so n must be at least 2. An odd n puts the middle sample at 0:
  // with n = 129, sample 64 lies at -e + 64 * 2e / 128 = 0.
  const double dx = 2 * e / (n - 1);
  for (int i = 0; i < n; ++i) y[i] = f(-e + i * dx);
  new AGraphYLine(axis, y, n, nullptr, 0, -e, dx, 1, RGB(0, 0, 0), 0);  // owned by the axis
}

// f on the UV grid, shown in the map view dialog on a U, V frame.
void showUVMap(CWnd* parent, const ABMakeParameters& p, const CString& title,
               const std::function<double(double, double)>& f) {
  AMatrix<float> map;
  TMinMax range;
  // Without a grid or a UV extent there is nothing to draw, and no dialog appears.
  if (!UVGridMap(p, f, map, range)) return;
  auto* axis = new A2_3DAxis(1, 1, nullptr, ABAxis::afDIB);
  axis->setNameOX("U");
  axis->setNameOY("V");
  axis->setNameOZ("");
  auto* graph = new AMemColor(axis, 0);  // owned by the axis
  // The graph gets the address of the local map. That holds because DoModal returns only when the
  // dialog is closed, and dlg, declared after the map, is destroyed before it.
  graph->SetParameters(&map, range);
  axis->getMinMax() = range;
  axis->setUpParameters();
  AMapViewDlg dlg(parent);
  dlg.title = title;
  dlg.mapWnd.SetAxis(axis);
  dlg.DoModal();
}

}  // namespace

CString WeightingName(int type) { return nameOf(kWeightingNames, type); }
CString TaperName(int type) { return nameOf(kTaperNames, type); }
CString KernelName(int type) { return nameOf(kKernelNames, type); }

// Samples f at the cells of the gridder's UV grid, row j along v and column i along u. When it
// returns 0, map and range are left as they were.
int UVGridMap(const ABMakeParameters& p, const std::function<double(double, double)>& f, AMatrix<float>& map,
              TMinMax& range) {
  const int nx = p.mapNX, ny = p.mapNY;
  // Written as !(x > 0) so that a NaN extent is refused along with zero and negative ones.
  if (nx < 1 || ny < 1 || !(p.uMax > 0) || !(p.vMax > 0)) return 0;
  // The grid spans twice the extent times the oversampling: uMax = 1000, ovrX = 2 and 512 cells
  // give du = 4000 / 512 = 7.8125 wavelengths.
  const double du = 2 * p.uMax * p.ovrX / nx, dv = 2 * p.vMax * p.ovrY / ny;
  if (!(du > 0) || !(dv > 0)) return 0;
  // Large grids are thinned by taking every sx-th cell, without averaging: 8192 cells give a step
  // of 4 and 2048 columns, while 1024 cells give a step of 1 and keep them all.
  const int sx = std::max(1, nx / kMapSide), sy = std::max(1, ny / kMapSide);
  const int cols = nx / sx, rows = ny / sy;
  map = AMatrix<float>((unsigned)rows, (unsigned)cols);
  range.init();
  // The origin lies on cell nx / 2, not between two cells. For 512 cells of 7.8125 the first is at
  // -2000 and the last at 1992.1875, so the range set below is not symmetric.
  const double u0 = -(nx / 2) * du, v0 = -(ny / 2) * dv;
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < cols; ++i) {
      const float z = (float)f(u0 + (double)i * sx * du, v0 + (double)j * sy * dv);
      map((unsigned)j, (unsigned)i) = z;
      // A value that is not finite stays in the map but is kept out of the range, where it would
      // spoil the colour scale for all other cells.
      if (std::isfinite(z)) range.z.check(z);
    }
  range.x = TMnMx(u0, u0 + (double)(cols - 1) * sx * du);
  range.y = TMnMx(v0, v0 + (double)(rows - 1) * sy * dv);
  // With no finite value at all, 0 to 1 gives the axis a usable range.
  if (range.z.isEmpty()) range.z = TMnMx(0, 1);
  return 1;
}

// ---------------------------------------------------------------- weighting

BEGIN_MESSAGE_MAP(AMakeParWeightDlg, CDialog)
ON_LBN_SELCHANGE(AMakeParWeightDlg::IDC_LIST, OnSelChange)
END_MESSAGE_MAP()

AMakeParWeightDlg::AMakeParWeightDlg(ABMakeParameters* p, CWnd* parent) : CDialog(IDD, parent), params(p) {
  // A type outside the list is taken as the nearest entry, so 0 opens as "Natural". OK then stores
  // the type shown.
  selection = std::clamp(p->weighting.type, 1, 2) - 1;
  fovRA = p->weighting.fovRA;
  fovDEC = p->weighting.fovDEC;
}

BOOL AMakeParWeightDlg::OnInitDialog() {
  // The list is filled before the base call because that call runs DoDataExchange, which selects
  // an entry and needs it to exist. enableFields comes after it, since it asks the list for the
  // selection.
  fillList(this, IDC_LIST, kWeightingNames);
  CDialog::OnInitDialog();
  enableFields();
  return TRUE;
}

void AMakeParWeightDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_LBIndex(pDX, IDC_LIST, selection);
  // A list without a selection reports -1, which OnOK would turn into type 0; the first entry is
  // taken instead.
  if (pDX->m_bSaveAndValidate && selection < 0) selection = 0;
  // The fields count only for a weighting other than "Natural".
  if (pDX->m_bSaveAndValidate && selection == 0) return;
  DDX_Text(pDX, IDC_FOV_RA, fovRA);
  // Each range check directly follows the exchange of its field, as MFC puts the focus back on the
  // field exchanged last when a check fails.
  DDV_MinMaxDouble(pDX, fovRA, 1e-10, 1);
  DDX_Text(pDX, IDC_FOV_DEC, fovDEC);
  DDV_MinMaxDouble(pDX, fovDEC, 1e-10, 1);
}

void AMakeParWeightDlg::enableFields() {
  // Position 0 is "Natural", and -1 means no selection; both disable the fields.
  const bool on = SendDlgItemMessage(IDC_LIST, LB_GETCURSEL) > 0;
  for (int id : {IDC_FOV_RA, IDC_FOV_DEC, IDC_LABEL_RA, IDC_LABEL_DEC}) EnableItem(this, id, on);
}

void AMakeParWeightDlg::OnSelChange() { enableFields(); }

void AMakeParWeightDlg::OnOK() {
  // If a field is refused, MFC has already told the user; the dialog stays open and the record is
  // unchanged. The other OnOK handlers here rely on the same order.
  if (!UpdateData(TRUE)) return;
  params->weighting.fovRA = fovRA;
  params->weighting.fovDEC = fovDEC;
  params->weighting.type = selection + 1;
  EndDialog(IDOK);
}

// ---------------------------------------------------------------- taper

BEGIN_MESSAGE_MAP(AMakeParTaperDlg, CDialog)
ON_LBN_SELCHANGE(AMakeParTaperDlg::IDC_LIST, OnSelChange)
ON_BN_CLICKED(AMakeParTaperDlg::IDC_GRAPH2D, OnGraph2D)
ON_BN_CLICKED(AMakeParTaperDlg::IDC_GRAPH3D, OnGraph3D)
END_MESSAGE_MAP()

AMakeParTaperDlg::AMakeParTaperDlg(ABMakeParameters* p, CWnd* parent) : CDialog(IDD, parent), params(p) {
  const ATaperPar& t = p->taper;
  selection = std::clamp(t.type, 1, 4) - 1;
  widths[0] = t.width0;
  widths[1] = t.width1;
  widths[2] = t.width2;
  widths[3] = t.width3;
  // The dialog shows degrees while the record holds radians; Edited converts back, so 45 is stored
  // as about 0.785.
  angle = t.angle * 180 / std::numbers::pi;
}

// Works from the members, not the controls, so UpdateData(TRUE) must have succeeded just before.
// Everything except the taper comes from the record, which the graphs need for extents and map
// sizes.
ABMakeParameters AMakeParTaperDlg::Edited() const {
  ABMakeParameters q = *params;
  q.taper.width0 = widths[0];
  q.taper.width1 = widths[1];
  q.taper.width2 = widths[2];
  q.taper.width3 = widths[3];
  q.taper.angle = angle * std::numbers::pi / 180;
  q.taper.type = selection + 1;
  return q;
}

BOOL AMakeParTaperDlg::OnInitDialog() {
  fillList(this, IDC_LIST, kTaperNames);
  CDialog::OnInitDialog();
  picture.UpDateControl("", this, IDC_PICTURE, 0);
  showSelection();
  return TRUE;
}

void AMakeParTaperDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_LBIndex(pDX, IDC_LIST, selection);
  if (pDX->m_bSaveAndValidate && selection < 0) selection = 0;
  const int ids[4] = {IDC_WIDTH0, IDC_WIDTH1, IDC_WIDTH2, IDC_WIDTH3};
  // All four widths and the angle are read and checked whichever taper is chosen, including fields
  // that are hidden at the time.
  for (int k = 0; k < 4; ++k) {
    DDX_Text(pDX, ids[k], widths[k]);
    DDV_MinMaxDouble(pDX, widths[k], 0, 1e38);
  }
  DDX_Text(pDX, IDC_ANGLE, angle);
  DDV_MinMaxDouble(pDX, angle, -180, 180);
}

// Follows the list box itself, not the member selection, which changes only on a data exchange.
// "Uniform" hides every field, the two FWHM tapers show two widths and the angle, and the
// hyperbolic tangent shows four widths and no angle.
void AMakeParTaperDlg::showSelection() {
  int sel = (int)SendDlgItemMessage(IDC_LIST, LB_GETCURSEL);
  if (sel < 0) sel = 0;
  const bool widthsShown = sel == 1 || sel == 2, tanh = sel == 3;
  if (widthsShown) {
    SetDlgItemText(IDC_LABEL0, "FWHM of U (wavelengths)");
    SetDlgItemText(IDC_LABEL1, "FWHM of V (wavelengths)");
  } else if (tanh) {
    SetDlgItemText(IDC_LABEL0, "Alpha U");
    SetDlgItemText(IDC_LABEL1, "Beta U");
    SetDlgItemText(IDC_LABEL2, "Alpha V");
    SetDlgItemText(IDC_LABEL3, "Beta V");
  }
  for (int id : {IDC_LABEL0, IDC_LABEL1, IDC_WIDTH0, IDC_WIDTH1}) showItem(this, id, widthsShown || tanh);
  for (int id : {IDC_LABEL2, IDC_LABEL3, IDC_WIDTH2, IDC_WIDTH3}) showItem(this, id, tanh);
  for (int id : {IDC_ANGLE_LABEL, IDC_ANGLE}) showItem(this, id, widthsShown);
  // The bitmaps are found by list position, so their resource ids must be consecutive from
  // IDB_MAKE_TAPER_FIRST and in the order of kTaperNames.
  picture.SetNewList(IDB_MAKE_TAPER_FIRST + sel, 0, 1, RGB(255, 0, 255));
}

void AMakeParTaperDlg::OnSelChange() { showSelection(); }

void AMakeParTaperDlg::OnGraph2D() {
  if (!UpdateData(TRUE)) return;
  ABMakeParameters q = Edited();
  q.taper.angle = 0;  // the profiles along the axes, unrotated
  AMakeParTaperGraphDlg dlg(q, this);
  dlg.DoModal();
}

void AMakeParTaperDlg::OnGraph3D() {
  if (!UpdateData(TRUE)) return;
  ABMakeParameters q = Edited();
  // The taper belongs to this function. The lambda below borrows it, which holds since showUVMap
  // has finished with it before returning.
  std::unique_ptr<AB3DFunc> taper(AMakeWork::NewTaper(q));
  if (!taper) return;
  showUVMap(this, q, "UV-Taper", [&](double u, double v) { return taper->GetValue(u, v); });
}

void AMakeParTaperDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Only the taper part is taken over from the edited copy; the rest of the record is not written.
  params->taper = Edited().taper;
  EndDialog(IDOK);
}

// ---------------------------------------------------------------- kernel

BEGIN_MESSAGE_MAP(AMakeParKernelDlg, CDialog)
ON_LBN_SELCHANGE(AMakeParKernelDlg::IDC_LIST, OnSelChange)
ON_BN_CLICKED(AMakeParKernelDlg::IDC_GRAPH, OnGraph)
END_MESSAGE_MAP()

AMakeParKernelDlg::AMakeParKernelDlg(ABMakeParameters* p, CWnd* parent) : CDialog(IDD, parent), params(p) {
  selection = std::clamp(p->kernel.type, 1, 4) - 1;
  widthU = p->kernel.widthU;
  widthV = p->kernel.widthV;
}

ABMakeParameters AMakeParKernelDlg::Edited() const {
  ABMakeParameters q = *params;
  q.kernel.widthU = widthU;
  q.kernel.widthV = widthV;
  q.kernel.type = selection + 1;
  return q;
}

BOOL AMakeParKernelDlg::OnInitDialog() {
  fillList(this, IDC_LIST, kKernelNames);
  CDialog::OnInitDialog();
  showSelection();
  return TRUE;
}

void AMakeParKernelDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_LBIndex(pDX, IDC_LIST, selection);
  // Comes before the test for "Averaging", so a list without a selection also skips the width
  // fields. The widths then keep their last values, and OnOK writes those back.
  if (pDX->m_bSaveAndValidate && selection < 0) selection = 0;
  // "Averaging" has no widths.
  if (pDX->m_bSaveAndValidate && selection == 0) return;
  DDX_Text(pDX, IDC_WIDTH_U, widthU);
  DDV_MinMaxDouble(pDX, widthU, 1e-10, 1e10);
  DDX_Text(pDX, IDC_WIDTH_V, widthV);
  DDV_MinMaxDouble(pDX, widthV, 1e-10, 1e10);
}

void AMakeParKernelDlg::showSelection() {
  int sel = (int)SendDlgItemMessage(IDC_LIST, LB_GETCURSEL);
  if (sel < 0) sel = 0;
  if (sel == 1 || sel == 2) {
    SetDlgItemText(IDC_LABEL_U, "FWHM of U (cell unit)");
    SetDlgItemText(IDC_LABEL_V, "FWHM of V (cell unit)");
  } else if (sel == 3) {
    SetDlgItemText(IDC_LABEL_U, "Parameter A (cell unit)");
    SetDlgItemText(IDC_LABEL_V, "Parameter B (cell unit)");
  }
  // The labels for "Averaging" are not reset above because all four items are hidden for it.
  for (int id : {IDC_LABEL_U, IDC_LABEL_V, IDC_WIDTH_U, IDC_WIDTH_V}) showItem(this, id, sel != 0);
}

void AMakeParKernelDlg::OnSelChange() { showSelection(); }

void AMakeParKernelDlg::OnGraph() {
  if (!UpdateData(TRUE)) return;
  // The edited copy is a temporary that ends with this declaration, so the graph dialog must not
  // keep a reference to it.
  AMakeParGridGraphDlg dlg(Edited(), this);
  dlg.DoModal();
}

void AMakeParKernelDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  params->kernel = Edited().kernel;
  EndDialog(IDOK);
}

// ---------------------------------------------------------------- regularisation

BEGIN_MESSAGE_MAP(AMakeParRegularDlg, CDialog)
ON_BN_CLICKED(AMakeParRegularDlg::IDC_GRAPH2D, OnGraph2D)
ON_BN_CLICKED(AMakeParRegularDlg::IDC_GRAPH3D, OnGraph3D)
END_MESSAGE_MAP()

AMakeParRegularDlg::AMakeParRegularDlg(ABMakeParameters* p, ARegPar* r, CWnd* parent)
    : CDialog(IDD, parent), params(p), reg(r) {
  // The dialog edits five of the record's values: 0 to 3 in place, and the angle, which sits at
  // index 8 in the record but at 4 here.
  for (int k = 0; k < 4; ++k) values[k] = r->values[k];
  values[4] = r->values[8];
}

// Builds a complete set for drawing only: whatever the dialog does not edit is zero, except
// entries 4 and 5, which are 1. OnOK does not use it.
ARegPar AMakeParRegularDlg::Edited() const {
  ARegPar r;
  for (double& v : r.values) v = 0;
  for (int k = 0; k < 4; ++k) r.values[k] = values[k];
  r.values[4] = r.values[5] = 1;
  r.values[8] = values[4];
  return r;
}

void AMakeParRegularDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  const int ids[4] = {IDC_QU, IDC_RU, IDC_QV, IDC_RV};
  for (int k = 0; k < 4; ++k) {
    DDX_Text(pDX, ids[k], values[k]);
    DDV_MinMaxDouble(pDX, values[k], 0, 1e38);
  }
  DDX_Text(pDX, IDC_ANGLE, values[4]);
  DDV_MinMaxDouble(pDX, values[4], -180, 180);
}

void AMakeParRegularDlg::OnGraph2D() {
  if (!UpdateData(TRUE)) return;
  AMakeParRegularGraphDlg dlg(*params, Edited(), this);
  dlg.DoModal();
}

void AMakeParRegularDlg::OnGraph3D() {
  if (!UpdateData(TRUE)) return;
  // The taper comes from the record as it stands, since this dialog edits only the regularisation.
  // Its value at each point is an input to the regularisation function.
  std::unique_ptr<AB3DFunc> taper(AMakeWork::NewTaper(*params));
  if (!taper) return;
  ARegular3DFunc r(Edited());
  showUVMap(this, *params, "Regularization",
            [&](double u, double v) { return r.GetValue(u, v, taper->GetValue(u, v)); });
}

void AMakeParRegularDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Only the five edited values are written; the other entries of the record keep what they had,
  // unlike in Edited.
  for (int k = 0; k < 4; ++k) reg->values[k] = values[k];
  reg->values[8] = values[4];
  EndDialog(IDOK);
}

// ---------------------------------------------------------------- graph dialogs

AMakeParGraphDlg::AMakeParGraphDlg(UINT templateId, std::initializer_list<int> list, CWnd* parent)
    : CDialog(templateId, parent) {
  // Ids beyond kMaxWindows are dropped, which keeps the arrays in bounds.
  for (int id : list)
    if (count < kMaxWindows) ids[count++] = id;
}

BOOL AMakeParGraphDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // windows[i] goes with the i-th id of the list, so the SetAxis calls in the derived constructors
  // must follow the order of the ids they pass. Those calls come before this point, when the
  // windows do not exist yet.
  for (int i = 0; i < count; ++i) windows[i].UpDateControl("", this, (UINT)ids[i], WS_BORDER);
  return TRUE;
}

AMakeParTaperGraphDlg::AMakeParTaperGraphDlg(const ABMakeParameters& p, CWnd* parent)
    : AMakeParGraphDlg(IDD, {IDC_U, IDC_V}, parent) {
  AB3DFunc* taper = AMakeWork::NewTaper(p);
  A2DAxis* u = lineAxis("U", "Taper  (V=0)");
  A2DAxis* v = lineAxis("V", "Taper  (U=0)");
  new ATaperGraph(u, taper, p.uMax, p.vMax, 1, 1);  // the U graph owns the taper
  // Shares the taper without owning it; a second owner would delete it twice.
  new ATaperGraph(v, taper, p.uMax, p.vMax, 0, 0);
  for (A2DAxis* a : {u, v}) a->setUpParameters();
  windows[0].SetAxis(u);
  windows[1].SetAxis(v);
}

AMakeParGridGraphDlg::AMakeParGridGraphDlg(const ABMakeParameters& p, CWnd* parent)
    : AMakeParGraphDlg(IDD, {IDC_U, IDC_V, IDC_RA, IDC_DEC}, parent) {
  const double du = p.CellU(), dv = p.CellV();
  // Without positive cells there is no kernel, and the four axes are shown without curves.
  AB3DFunc* kernel = du > 0 && dv > 0 ? AMakeWork::NewKernel(p, du, dv) : nullptr;
  A2DAxis* u = lineAxis("U", "Kernel  (V=0)");
  A2DAxis* v = lineAxis("V", "Kernel  (U=0)");
  A2DAxis* ra = lineAxis("Right ascension ~[as]", "Brightness (y=0)");
  A2DAxis* dec = lineAxis("Declination ~[as]", "Brightness (x=0)");
  if (kernel) {
    new AKernelGraph(u, kernel, p.uMax, p.vMax, du, dv, 1, 1);  // the U graph owns the kernel
    new AKernelGraph(v, kernel, p.uMax, p.vMax, du, dv, 0, 0);
    struct Sky {
      ABAxis* axis;
      int n;
      double extent, cell;
    };
    for (int k = 0; k < 2; ++k) {
      const Sky s = k ? Sky{dec, p.mapNY, p.vMax * p.ovrY, dv} : Sky{ra, p.mapNX, p.uMax * p.ovrX, du};
      // n / (2 extent) is the width of the map in radians, here cut into 128 steps. With 512 cells
      // and an extent of 200000 wavelengths that is 0.00128 radians, and a step of 0.00001, about
      // 2.06 arcseconds.
      const double step = (s.n / (2 * s.extent)) / 128;
      std::vector<double> profile;
      KernelSkyProfile(*kernel, k, s.cell, step, profile);
      // The profile vector ends with this pass of the loop, so the graph gets an array of its own.
      double* y = new double[profile.size()];
      std::copy(profile.begin(), profile.end(), y);
      const double as = ABMakeParameters::kArcsecPerRadian;
      // The curve starts 64 steps left of the origin, half the map width, which puts sample 64 at
      // position 0.
      new AGraphYLine(s.axis, y, (int)profile.size(), nullptr, 0, -64 * step * as, step * as, 1, RGB(0, 0, 0), 0);
    }
  }
  for (A2DAxis* a : {u, v, ra, dec}) a->setUpParameters();
  windows[0].SetAxis(u);
  windows[1].SetAxis(v);
  windows[2].SetAxis(ra);
  windows[3].SetAxis(dec);
}

AMakeParRegularGraphDlg::AMakeParRegularGraphDlg(const ABMakeParameters& p, const ARegPar& reg, CWnd* parent)
    : AMakeParGraphDlg(IDD, {IDC_U, IDC_V}, parent) {
  // Owned locally, unlike in the taper graphs: addLine samples the function at once, so no graph
  // needs the taper after the constructor.
  std::unique_ptr<AB3DFunc> taper(AMakeWork::NewTaper(p));
  ARegular3DFunc r(reg);
  A2DAxis* u = lineAxis("U", "Brightness (v=0)");
  A2DAxis* v = lineAxis("V", "Brightness (u=0)");
  if (taper) {
    // Runs out to the edge of the oversampled grid, not just to uMax. With 129 samples the middle
    // one falls on the origin.
    addLine(u, 129, p.uMax * p.ovrX, [&](double x) { return r.GetValue(x, 0, taper->GetValue(x, 0)); });
    addLine(v, 129, p.vMax * p.ovrY, [&](double y) { return r.GetValue(0, y, taper->GetValue(0, y)); });
  }
  for (A2DAxis* a : {u, v}) a->setUpParameters();
  windows[0].SetAxis(u);
  windows[1].SetAxis(v);
}
