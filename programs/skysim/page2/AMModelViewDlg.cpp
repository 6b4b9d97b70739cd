/*
 * Keeps a picture of the component list in step with two fields of view. BuildMap computes the
 * matrix and its ranges, and ShowMap puts them on a new axis, so a change of field runs the first
 * before the second. Saving writes the matrix as last built.
 */
#include "page2/AMModelViewDlg.h"

#include <axes/A2_3DAxis.h>
#include <clean/AMemColor.h>
#include <foundation/Convert.h>
#include <maps/AMapFile.h>
#include <maps/AMapHeader.h>
#include <platgui/CFileDialog.h>

#include "page2/AMFOVDlg.h"

BEGIN_MESSAGE_MAP(AMModelViewDlg, CDialog)
  ON_BN_CLICKED(IDC_CHANGE, OnChange)
  ON_BN_CLICKED(IDC_SAVE, OnSave)
END_MESSAGE_MAP()

void AMModelViewDlg::BuildMap() {
  map = AMatrix<float>(256, 256);
  map.Zero();
  // 256 pixels span 255 steps, and zero lies 128 steps from the lower end: a field of 255 gives
  // -128 to 127 in steps of 1.
  range.x = TMnMx(-128 * fovRA / 255, 127 * fovRA / 255);
  range.y = TMnMx(-128 * fovDec / 255, 127 * fovDec / 255);
  range.z = TMnMx(0, 0);
  if (comps) comps->ToMap(map, range);
  ++builds;
}

BOOL AMModelViewDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ShowFOV();
  BuildMap();
  ShowMap();
  return TRUE;
}

void AMModelViewDlg::ShowFOV() {
  SetDlgItemText(IDC_FOV_RA, valToStr(fovRA) + " [as]");
  SetDlgItemText(IDC_FOV_DEC, valToStr(fovDec) + " [as]");
}

void AMModelViewDlg::ShowMap() {
  auto* axis = new A2_3DAxis(-1, 1, nullptr, 48);
  axis->setNameOX("Right ascent [%sas]");
  axis->setNameOY("Declination [%sas]");
  axis->setNameOZ("[%sJy]");
  auto* graph = new AMemColor(axis, 0);  // owned by the axis
  // The graph is given the address of the member matrix, not a temporary.
  graph->SetParameters(&map, range);
  axis->getMinMax() = range;
  axis->setUpParameters();
  view.SetAxis(axis);
  if (!view.m_hWnd)
    view.UpDateControl("", this, IDC_MAP, WS_CHILD | WS_VISIBLE | WS_BORDER);
  else
    view.RefreshWindow(), view.Invalidate(FALSE);
}

void AMModelViewDlg::ChangeFOV(double ra, double dec) {
  if (ra == fovRA && dec == fovDec) return;
  fovRA = ra;
  fovDec = dec;
  BuildMap();
  // Without a window only the numbers and the matrix are renewed.
  if (m_hWnd) {
    ShowFOV();
    ShowMap();
  }
}

void AMModelViewDlg::OnChange() {
  AMFOVDlg dlg(this);
  dlg.fovRA = fovRA;
  dlg.fovDec = fovDec;
  if (dlg.DoModal() == IDOK) ChangeFOV(dlg.fovRA, dlg.fovDec);
}

int AMModelViewDlg::SaveMap(const CString& path) {
  // An empty matrix means BuildMap has not run yet. The header, the ranges and the matrix are then
  // written in that order, and a failure of one ends the save with 0.
  if (map.rows() == 0) return 0;
  AMapFile f;
  if (!f.Open(path, 1)) return 0;
  AMapHeader h;
  h.SetSource("MODEL");
  h.epoch = 2000;
  h.ra = h.dec = 0;
  h.SetUnit("Jy");
  h.freq = 1e9;
  h.obsDate = 0;
  if (!h.Store(f)) return 0;
  TMinMax r = range;
  return f.PutMinMax(r) && f.PutMatrix(map) ? 1 : 0;
}

void AMModelViewDlg::OnSave() {
  if (map.rows() == 0) return;
  CFileDialog dlg(FALSE, "exm", "*.exm", OFN_HIDEREADONLY, "Qel map files (*.EXM)|*.exm|All files (*.*)|*.*||", this);
  if (dlg.DoModal() == IDOK) SaveMap(dlg.GetPathName());
}
