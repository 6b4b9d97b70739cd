/*
 * Edits the beam values in members of its own: SetParameters loads them from the record, the data
 * exchange moves them to and from the controls, and OnOK writes them back.
 */
#include "interaction/dialogs/ACleanBeamShapeDlg.h"

#include "interaction/dialogs/ABeamShapeGraphDlg.h"

BEGIN_MESSAGE_MAP(ACleanBeamShapeDlg, CDialog)
  ON_BN_CLICKED(IDC_GRAPH, OnGraph)
END_MESSAGE_MAP()

ACleanBeamShapeDlg::ACleanBeamShapeDlg(CWnd* parent) : CDialog(IDD, parent) {}

void ACleanBeamShapeDlg::SetParameters(ACleanBeamPar* beam) {
  record = beam;
  if (!beam) return;
  fwhm1 = beam->fwhm1;
  fwhm2 = beam->fwhm2;
  positionAngle = beam->positionAngle;
}

void ACleanBeamShapeDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SHAPE, shapeList);
  DDX_Text(pDX, IDC_FWHM1, fwhm1);
  DDV_MinMaxDouble(pDX, fwhm1, 1e-38, 1e10);
  DDX_Text(pDX, IDC_FWHM2, fwhm2);
  DDV_MinMaxDouble(pDX, fwhm2, 1e-38, 1e10);
  DDX_Text(pDX, IDC_ANGLE, positionAngle);
  DDV_MinMaxDouble(pDX, positionAngle, -180, 180);
}

BOOL ACleanBeamShapeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The names follow the order of the shape values in ACleanBeamPar, so the list index is the
  // stored shape: Hat is row 2 and has the value 2. The base call has to come first, since its
  // data exchange attaches shapeList to its control.
  for (const char* name : {"Gauss", "Lorentz", "Hat"}) shapeList.AddString(name);
  if (record) shapeList.SetCurSel(record->shape);
  return TRUE;
}

void ACleanBeamShapeDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (record) {
    record->fwhm1 = fwhm1;
    record->fwhm2 = fwhm2;
    record->positionAngle = positionAngle;
    // A list without a selection keeps the profile the record had.
    int k = shapeList.GetCurSel();
    if (k >= 0) record->shape = k;
  }
  EndDialog(IDOK);
}

void ACleanBeamShapeDlg::OnGraph() {
  ABeamShapeGraphDlg dlg(this);
  dlg.DoModal();
}
