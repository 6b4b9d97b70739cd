/*
 * Extends the area dialog with display options, and runs it over a map drawn in colour.
 * RunAreaStep builds the axis and graph, copies the options into the dialog and lets the user edit
 * a copy of the areas; areas and options are written back on OK alone.
 */
#include "views/ASelAreaDlg.h"

#include <axes/A2_3DAxis.h>
#include <clean/AMemColor.h>
#include <interaction/trackers/ATrackerArrayInAxis.h>

#include "res/resource.h"

BOOL ASelAreaDlg::OnInitDialog() {
  // The combos are filled before the base call, whose data exchange selects entries by index. The
  // order of the strings fixes the stored values: 0 logarithmic, 1 normal.
  xCombo.SubclassDlgItem(IDC_SA_XSCALE, this);
  yCombo.SubclassDlgItem(IDC_SA_YSCALE, this);
  for (CComboBox* c : {&xCombo, &yCombo}) {
    c->AddString("Logarifmic");
    c->AddString("Normal");
  }
  return AAreaSelectDlg::OnInitDialog();
}

void ASelAreaDlg::DoDataExchange(CDataExchange* pDX) {
  AAreaSelectDlg::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_SA_POINTS, points);
  // Must directly follow the exchange of points, so that a failed check returns the focus to that
  // field.
  DDV_MinMaxInt(pDX, points, 2, 128);
  DDX_CBIndex(pDX, IDC_SA_XSCALE, xScale);
  DDX_CBIndex(pDX, IDC_SA_YSCALE, yScale);
  DDX_Check(pDX, IDC_SA_INVERT, invert);
}

void ASelAreaDlg::ReSizeChilds(int dx, int dy) {
  AAreaSelectDlg::ReSizeChilds(dx, dy);
  for (int id : {IDC_SA_POINTS_LABEL, IDC_SA_POINTS, IDC_SA_XSCALE_LABEL, IDC_SA_XSCALE, IDC_SA_YSCALE_LABEL,
                 IDC_SA_YSCALE, IDC_SA_INVERT})
    MoveChild(id, 0, dy);
}

int RunAreaStep(CWnd* parent, AMatrix<float>& map, TMinMax mapRange, TMinMax axisRange, const CString& unit,
                ATrackerArrayInAxis& areas, AreaViewOptions& options) {
  TMinMax shown = axisRange;
  // The x and y limits are those common to all maps, but the values keep this map's own range.
  shown.z = mapRange.z;
  auto* axis = new A2_3DAxis(-1, 1, &shown, 304);
  axis->setNameOX("Right ascent [%sas]");
  axis->setNameOY("Declination [%sas]");
  axis->setNameOZ(unit.IsEmpty() ? CString() : "[" + unit + "]");
  auto* graph = new AMemColor(axis, 0);
  graph->SetParameters(&map, mapRange);
  ATrackerArrayInAxis work = areas;
  ASelAreaDlg dlg(parent);
  dlg.SetParameters(axis, &work, 1);
  dlg.SetMenuID(IDR_MFS_COLOR_MENU);
  dlg.points = options.points;
  dlg.xScale = options.xScale;
  dlg.yScale = options.yScale;
  dlg.invert = options.invert;
  if (dlg.DoModal() != IDOK) return 0;
  work.EndWorking();
  areas = work;
  // The kept areas outlast this call's axis, so they must not go on pointing to it.
  areas.SetAxis(nullptr);
  options.points = dlg.points;
  options.xScale = dlg.xScale;
  options.yScale = dlg.yScale;
  options.invert = dlg.invert;
  return 1;
}
