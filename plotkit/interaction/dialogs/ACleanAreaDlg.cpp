/*
 * Binds the CLEAN parameters and the box commands to dialog controls, while the embedded area
 * window keeps the box geometry, the editing state and the zoom levels. SetParameters has to run
 * before DoModal, because the area window copies the caller's boxes when it is set up. The button
 * handlers forward to that window, and OnOK makes it hand the boxes back; closing the dialog in
 * another way leaves the caller's array as it was.
 */
#include "interaction/dialogs/ACleanAreaDlg.h"

#include "interaction/dialogs/DlgItems.h"
#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <platgui/CComboBox.h>

namespace {
const char kFilter[] = "CLEAN area files (*.cma)|*.cma";
constexpr DWORD kOpenFlags = 4100;  // hide read-only, the file must exist
constexpr DWORD kSaveFlags = 4;     // hide read-only: a new name is welcome
}  // namespace

BEGIN_MESSAGE_MAP(ACleanAreaDlg, CDialog)
  ON_BN_CLICKED(IDC_NEW_BOX, OnNewBox)
  ON_CBN_SELCHANGE(IDC_BOX_LIST, OnSelectBox)
  ON_BN_CLICKED(IDC_DELETE_BOX, OnDeleteBox)
  ON_BN_CLICKED(IDC_MAKE_CONTOUR, OnMakeContour)
  ON_BN_CLICKED(IDC_ZOOM, OnZoom)
  ON_BN_CLICKED(IDC_EXECUTE_ZOOM, OnExecuteZoom)
  ON_BN_CLICKED(IDC_CANCEL_ZOOM, OnCancelZoom)
  ON_BN_CLICKED(IDC_UNZOOM, OnUnzoom)
  ON_BN_CLICKED(IDC_LOAD_BOXES, OnLoadBoxes)
  ON_BN_CLICKED(IDC_SAVE_BOXES, OnSaveBoxes)
END_MESSAGE_MAP()

ACleanAreaDlg::ACleanAreaDlg(CWnd* parent, int templateId) : CDialog((UINT)templateId, parent) {}

void ACleanAreaDlg::SetParameters(A2_3DAxis* a, AAreaArray* boxes) {
  axis = a;
  area.axis = a;
  area.caller = boxes;
}

// Each range check directly follows the exchange of its own field, because a failing check returns
// the focus to the control exchanged last.
void ACleanAreaDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_GAIN, gain);
  DDV_MinMaxDouble(pDX, gain, 1e-38, 1.0);
  DDX_Text(pDX, IDC_THRESHOLD, threshold);
  DDV_MinMaxDouble(pDX, threshold, 0, 1e38);
  DDX_Text(pDX, IDC_ITERATIONS, iterations);
  DDV_MinMaxInt(pDX, iterations, 1, 1000000);
}

BOOL ACleanAreaDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  area.UpDateControl("", this, IDC_AREA, WS_BORDER);
  // Without an axis there is no map to draw on, so the surface is hidden.
  if (!axis && area.m_hWnd) area.ShowWindow(SW_HIDE);
  return TRUE;
}

void ACleanAreaDlg::OnNewBox() { area.NewBox(); }

void ACleanAreaDlg::OnSelectBox() {
  area.SelectBox(dlgitem::Sel(this, IDC_BOX_LIST));
}

void ACleanAreaDlg::OnDeleteBox() { area.DeleteBox(); }
void ACleanAreaDlg::OnMakeContour() { area.MakeContour(); }
void ACleanAreaDlg::OnZoom() { area.Zoom(); }
void ACleanAreaDlg::OnExecuteZoom() { area.ExecuteZoom(); }
void ACleanAreaDlg::OnCancelZoom() { area.CancelZoom(); }
void ACleanAreaDlg::OnUnzoom() { area.Unzoom(); }

void ACleanAreaDlg::OnLoadBoxes() {
  CString path = getExePath();
  if (!fnFileDialog1(path, kFilter, "Input CLEAN area file", true, "cma", kOpenFlags)) return;
  area.LoadBoxes(path);
}

void ACleanAreaDlg::OnSaveBoxes() {
  CString path = getExePath();
  if (!fnFileDialog1(path, kFilter, "Save CLEAN area(s) in file", false, "cma", kSaveFlags)) return;
  area.SaveBoxes(path);
}

// A value out of range keeps the dialog open with the boxes still in the area window. HandBack
// gives its list away, so it must come after the validation.
void ACleanAreaDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  area.HandBack();
  EndDialog(IDOK);
}
