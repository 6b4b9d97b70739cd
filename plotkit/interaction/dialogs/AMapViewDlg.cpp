/*
 * Builds colour-map axes for float matrices and places them in one or two map windows that follow
 * the size of their dialog. NewMapAxis does the building for both dialogs: it creates the axis,
 * names its three directions and hangs a colour graph with the matrix and range on it.
 * SetParameters passes the result to a map window, which owns it from then on. On a resize,
 * ReSizeChilds shifts and stretches the controls by the change in size.
 */
#include "interaction/dialogs/AMapViewDlg.h"

#include <algorithm>

#include "axes/A2DAxis.h"
#include "axes/A2_3DAxis.h"
#include "axes/ABMapGraph.h"
#include "axes/AMatrixAccess.h"

namespace {

// The child's rectangle in the dialog's client coordinates; null when the dialog has no such child.
CWnd* childRect(CWnd* dlg, int id, CRect& r) {
  CWnd* c = dlg->GetDlgItem(id);
  if (!c) return nullptr;
  c->GetWindowRect(&r);
  dlg->ScreenToClient(&r);
  return c;
}

// dx and dy shift the control, grow and growY change its size. Sizes stop at 0, so a strongly
// shrunk dialog never asks for a negative width or height; a control that the template lacks is
// skipped.
void moveChild(CWnd* dlg, int id, int dx, int dy, int grow, int growY) {
  CRect r;
  if (CWnd* c = childRect(dlg, id, r))
    c->MoveWindow(r.left + dx, r.top + dy, std::max(0, r.Width() + grow), std::max(0, r.Height() + growY), TRUE);
}

// The colour map's access: the matrix, and the value name that the colour bar shows (it asks the graph, not the axis).
class MapViewValueAccess final : public AMatrixAccess {
public:
  explicit MapViewValueAccess(const CString& name) : name_(name) {}
  // The copy carries the same name, so a duplicated access still labels the colour bar.
  AMatrixAccess* Duplicate() override { return new MapViewValueAccess(*this); }
  CString GetOZName() override { return name_; }

private:
  CString name_;
};

CString loaded(UINT id, const char* otherwise) {
  CString s;
  // The built-in English text stands in when the string resource is missing.
  if (!s.LoadString(id)) s = otherwise;
  return s;
}

}  // namespace

// ---------------------------------------------------------------- one map

IMPLEMENT_DYNAMIC(AMapViewDlg, AResizeDlg)

AMapViewDlg::AMapViewDlg(CWnd* parent, int templateId) : AResizeDlg((UINT)templateId, parent) {}

void AMapViewDlg::DoDataExchange(CDataExchange* pDX) { AResizeDlg::DoDataExchange(pDX); }

BOOL AMapViewDlg::OnInitDialog() {
  AResizeDlg::OnInitDialog();
  // The title is read once, here, so it has to be set before the dialog is created.
  SetWindowText(title);
  mapWnd.UpDateControl("", this, IDC_MAP, WS_BORDER);
  mapWnd.menuId = IDR_MAP_VIEW_MENU;
  return TRUE;
}

CString AMapViewDlg::UnitLabel(const CString& unit) { return unit.IsEmpty() ? CString() : "[" + unit + "]"; }

A2_3DAxis* AMapViewDlg::NewMapAxis(AMatrix<float>& map, TMinMax& range, const CString& unit, int style) {
  // The caller's style is combined with the two flags, so these hold for any style passed in.
  auto* axis = new A2_3DAxis(-1, 1, nullptr, style | ABAxis::afDIB | ABAxis::afEqualScale);
  axis->setNameOX(loaded(IDS_AXIS_RIGHT_ASCENSION, "Right ascension [%sas]"));
  axis->setNameOY(loaded(IDS_AXIS_DECLINATION, "Declination [%sas]"));
  axis->setNameOZ(UnitLabel(unit));
  auto* graph = new AColorsGraph(axis, 0);  // owned by the axis
  graph->SetAccess(new MapViewValueAccess(UnitLabel(unit)));
  graph->SetParameters(&map, range);
  return axis;
}

void AMapViewDlg::SetParameters(AMatrix<float>& map, TMinMax& range, const CString& unit, int s) {
  mapWnd.SetAxis(NewMapAxis(map, range, unit, s));
}

void AMapViewDlg::ReSizeChilds(int dx, int dy) { moveChild(this, IDC_MAP, 0, 0, dx, dy); }

// ---------------------------------------------------------------- two maps

IMPLEMENT_DYNAMIC(AShow2MapDlg, AResizeDlg)

AShow2MapDlg::AShow2MapDlg(CWnd* parent, int templateId) : AResizeDlg((UINT)templateId, parent) {}

void AShow2MapDlg::DoDataExchange(CDataExchange* pDX) { AResizeDlg::DoDataExchange(pDX); }

BOOL AShow2MapDlg::OnInitDialog() {
  AResizeDlg::OnInitDialog();
  mapWnd1.UpDateControl("", this, IDC_MAP1, WS_BORDER);
  mapWnd2.UpDateControl("", this, IDC_MAP2, WS_BORDER);
  return TRUE;
}

void AShow2MapDlg::SetParameters(AMatrix<float>& map1, TMinMax& range1, const CString& unit1, AMatrix<float>& map2,
                                 TMinMax& range2, const CString& unit2) {
  // Both axes use the member style, which therefore has to be set before this call.
  mapWnd1.SetAxis(AMapViewDlg::NewMapAxis(map1, range1, unit1, style));
  mapWnd2.SetAxis(AMapViewDlg::NewMapAxis(map2, range2, unit2, style));
}

void AShow2MapDlg::ReSizeChilds(int dx, int dy) {
  // For dx = 100 each map becomes 50 wider and the right one also moves by 50, so its right edge
  // moves the full 100. Both maps take the whole height change.
  const int half = dx / 2;
  moveChild(this, IDCANCEL, dx, dy, 0, 0);
  moveChild(this, IDC_MAP1, 0, 0, half, dy);
  moveChild(this, IDC_MAP2, half, 0, half, dy);
}
