/*
 * Moves map sizes, fields of view, pixel sizes, oversamplings and shifts between controls and
 * members, and checks them on the way back. The dialogs with size selectors run the base exchange
 * first, then their own two fields. The caller sets uMax and vMax before running the field of view
 * or angular dialog, because their limits are computed from them.
 */
#include "imaging/AMakeParSizeDlgs.h"

#include <algorithm>
#include <cmath>

#include <foundation/Convert.h>
#include <platcore/uihooks.h>
#include <platgui/CEdit.h>

#include "imaging/ABMakeParameters.h"

// ---------------------------------------------------------------- size selectors

int AMakeParSizeDlg::SizeIndex(int n) {
  if (n < 1) return 0;
  // 1000 has log2 of 9.97, which rounds to 10 and gives index 6, or 1024 pixels. Sizes off either
  // end take the nearest entry.
  return std::clamp((int)std::lround(std::log2((double)n)) - 4, 0, kSizes - 1);
}

BOOL AMakeParSizeDlg::OnInitDialog() {
  for (int id : {IDC_SIZE_RA, IDC_SIZE_DEC})
    for (int k = 0; k < kSizes; ++k) SendDlgItemMessage(id, CB_ADDSTRING, 0, (LPARAM)(LPCSTR)toStr(SizeOf(k), "%d"));
  // The base call transfers the members to the controls, so the lists must be filled before it or
  // no index could be selected.
  return CDialog::OnInitDialog();
}

void AMakeParSizeDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_CBIndex(pDX, IDC_SIZE_RA, sizeX);
  DDX_CBIndex(pDX, IDC_SIZE_DEC, sizeY);
  if (pDX->m_bSaveAndValidate) {
    // A selector without a selection yields -1, which SizeOf would use as a shift count.
    sizeX = std::clamp(sizeX, 0, kSizes - 1);
    sizeY = std::clamp(sizeY, 0, kSizes - 1);
  }
}

// ---------------------------------------------------------------- field of view

namespace {
// Oversampling 1 up to the rounding of the field of view's own formula.
constexpr double kLeastOversampling = 1 - 1e-12;
}  // namespace

double AMakeFOVDlg::Oversampling(double fov, int n, double extent) {
  // The pixel is fov / (n - 1). A field of 1023 arcseconds over 1024 pixels has pixels of 1
  // arcsecond, reaching 206265 / 2 wavelengths, so an extent of 50000 is oversampled about 2.06
  // times.
  return ABMakeParameters::kArcsecPerRadian / (fov / (n - 1)) / (2 * extent);
}

void AMakeFOVDlg::DoDataExchange(CDataExchange* pDX) {
  AMakeParSizeDlg::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_RA, fovX);
  DDV_MinMaxDouble(pDX, fovX, 1e-10, 1e38);
  DDX_Text(pDX, IDC_DEC, fovY);
  DDV_MinMaxDouble(pDX, fovY, 1e-10, 1e38);
}

void AMakeFOVDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  struct Axis {
    double fov;
    int size;
    double extent;
    UINT text;
    int edit;
  };
  for (const Axis& a : {Axis{fovX, sizeX, uMax, IDS_MAKE_ERROR_FOVX, IDC_RA},
                        Axis{fovY, sizeY, vMax, IDS_MAKE_ERROR_FOVY, IDC_DEC}}) {
    // The first failing axis ends the loop, so one message appears and the dialog stays open with
    // that field selected.
    if (!(Oversampling(a.fov, SizeOf(a.size), a.extent) < kLeastOversampling)) continue;
    CString text;
    if (!text.LoadString(a.text)) text = a.text == IDS_MAKE_ERROR_FOVX ? "Error fovx" : "Error fovy";
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    if (CWnd* e = GetDlgItem(a.edit)) {
      e->SendMessage(EM_SETSEL, 0, -1);
      e->SetFocus();
    }
    return;
  }
  // The values were already read by UpdateData above, so the dialog is closed directly.
  EndDialog(IDOK);
}

// ---------------------------------------------------------------- angular resolution

void AMakeParAngularDlg::DoDataExchange(CDataExchange* pDX) {
  AMakeParSizeDlg::DoDataExchange(pDX);
  constexpr double kHalf = ABMakeParameters::kArcsecPerRadian / 2;
  DDX_Text(pDX, IDC_RA, pixelX);
  // With uMax of 100000 the largest pixel is about 1.03 arcseconds, and the smallest a thousandth
  // of it. uMax must not be 0 here.
  DDV_MinMaxDouble(pDX, pixelX, kHalf / uMax / 1000, kHalf / uMax);
  DDX_Text(pDX, IDC_DEC, pixelY);
  DDV_MinMaxDouble(pDX, pixelY, kHalf / vMax / 1000, kHalf / vMax);
}

// ---------------------------------------------------------------- oversampling

void AMakeParOVRDlg::DoDataExchange(CDataExchange* pDX) {
  AMakeParSizeDlg::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_RA, ovrX);
  DDV_MinMaxDouble(pDX, ovrX, 1, 1000);
  DDX_Text(pDX, IDC_DEC, ovrY);
  DDV_MinMaxDouble(pDX, ovrY, 1, 1000);
}

// ---------------------------------------------------------------- shift

void AMakeParShiftDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_RA, shiftX);
  DDV_MinMaxDouble(pDX, shiftX, -1000, 1000);
  DDX_Text(pDX, IDC_DEC, shiftY);
  DDV_MinMaxDouble(pDX, shiftY, -1000, 1000);
}
