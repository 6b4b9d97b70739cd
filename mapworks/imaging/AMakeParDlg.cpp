/*
 * Edits one make-map record through a two-page property sheet. The sheet hands the same record to
 * both pages. Page 1 works on its own copies of the sizes, oversampling, extents and shift and
 * writes them back once a sub-dialog is accepted, while page 3 reads and writes the record
 * directly. The pages hold plain pointers, so the record must outlive their use of it. It may
 * arrive before a page has a window: the setters then only store it, and OnInitDialog does the
 * first display.
 */
#include "imaging/AMakeParDlg.h"

#include <algorithm>

#include <colour/HLS.h>
#include <foundation/Convert.h>
#include <platcore/uihooks.h>

#include "imaging/ABMakeParameters.h"
#include "imaging/AMakeParFuncDlgs.h"
#include "import/ImportDlgItems.h"

namespace {

COLORREF valueBackground() { return HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 70, 0); }

CString number(double v) { return " " + nValToStr(v, 4); }
CString arcsec(double v) { return number(v) + " [as]"; }

}  // namespace

// ---------------------------------------------------------------- page 1

IMPLEMENT_DYNCREATE(AMakeParPage1, CPropertyPage)

BEGIN_MESSAGE_MAP(AMakeParPage1, CPropertyPage)
ON_BN_CLICKED(AMakeParPage1::IDC_FOV, OnFOV)
ON_BN_CLICKED(AMakeParPage1::IDC_ANGULAR, OnAngular)
ON_BN_CLICKED(AMakeParPage1::IDC_OVR, OnOVR)
ON_BN_CLICKED(AMakeParPage1::IDC_SHIFT, OnShift)
END_MESSAGE_MAP()

namespace {
// The order is that of the array values: DoDataExchange binds entry i to values[i], so a new field
// needs its place here, in the array size and in the loop there.
const int kPage1Values[10] = {AMakeParPage1::IDC_FOV_RA,    AMakeParPage1::IDC_FOV_DEC,   AMakeParPage1::IDC_SIZE_RA,
                              AMakeParPage1::IDC_SIZE_DEC,  AMakeParPage1::IDC_PIXEL_RA,  AMakeParPage1::IDC_PIXEL_DEC,
                              AMakeParPage1::IDC_OVR_RA,    AMakeParPage1::IDC_OVR_DEC,   AMakeParPage1::IDC_SHIFT_RA,
                              AMakeParPage1::IDC_SHIFT_DEC};
}  // namespace

AMakeParPage1::AMakeParPage1() : CPropertyPage((UINT)IDD) {
  for (AStatic& s : values) s.SetBkColor(valueBackground());
}

void AMakeParPage1::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  for (int i = 0; i < 10; ++i) DDX_Control(pDX, kPage1Values[i], values[i]);
}

// The page shows these copies, not the record. If the record is changed from elsewhere, this has
// to be called again, or the page keeps the old numbers and the next accepted dialog writes them
// back. uMax and vMax are only read here; the page never writes them to the record.
void AMakeParPage1::SetParameters(ABMakeParameters& p) {
  params = &p;
  ovrX = p.ovrX;
  ovrY = p.ovrY;
  uMax = p.uMax;
  vMax = p.vMax;
  shiftX = p.shiftX;
  shiftY = p.shiftY;
  mapNX = p.mapNX;
  mapNY = p.mapNY;
  if (m_hWnd) ShowParameters();
}

// Depends on the current ovrX, so the pixel shown changes as soon as a dialog sets a new
// oversampling. OnAngular applies the inverse relation.
double AMakeParPage1::pixelX() const { return ABMakeParameters::PixelSize(uMax, ovrX); }

double AMakeParPage1::pixelY() const { return ABMakeParameters::PixelSize(vMax, ovrY); }

void AMakeParPage1::ShowParameters() {
  // The field is measured from the centre of the first pixel to that of the last, hence mapNX - 1
  // steps: 512 pixels of 0.5 arcseconds give 255.5, not 256. OnFOV passes the same measure to its
  // dialog.
  SetDlgItemText(IDC_FOV_RA, arcsec(pixelX() * (mapNX - 1)));
  SetDlgItemText(IDC_FOV_DEC, arcsec(pixelY() * (mapNY - 1)));
  SetDlgItemText(IDC_SIZE_RA, " " + toStr(mapNX, "%d"));
  SetDlgItemText(IDC_SIZE_DEC, " " + toStr(mapNY, "%d"));
  SetDlgItemText(IDC_PIXEL_RA, arcsec(pixelX()));
  SetDlgItemText(IDC_PIXEL_DEC, arcsec(pixelY()));
  SetDlgItemText(IDC_OVR_RA, number(ovrX));
  SetDlgItemText(IDC_OVR_DEC, number(ovrY));
  SetDlgItemText(IDC_SHIFT_RA, number(shiftX));
  SetDlgItemText(IDC_SHIFT_DEC, number(shiftY));
}

BOOL AMakeParPage1::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  ShowParameters();
  return TRUE;
}

// Guards the two handlers that turn an angle into an oversampling factor, which takes a division
// by the extent. OnOVR and OnShift take their values as entered and do without it.
int AMakeParPage1::hasExtent() {
  if (uMax > 0 && vMax > 0) return 1;
  AfxMessageBox("The parameters have no UV extent yet: set them up from the data file first.",
                MB_OK | MB_ICONEXCLAMATION);
  return 0;
}

// kx and ky are positions in the size list, not cell counts; SizeOf turns them into counts. ovrX
// and ovrY go into the record from the members, so a caller must set both before calling this.
void AMakeParPage1::takeSizes(int kx, int ky) {
  mapNX = AMakeParSizeDlg::SizeOf(kx);
  mapNY = AMakeParSizeDlg::SizeOf(ky);
  if (params) {
    params->mapNX = mapNX;
    params->mapNY = mapNY;
    params->ovrX = ovrX;
    params->ovrY = ovrY;
  }
  if (m_hWnd) ShowParameters();
}

void AMakeParPage1::OnFOV() {
  if (!hasExtent()) return;
  AMakeFOVDlg dlg(this);
  dlg.uMax = uMax;
  dlg.vMax = vMax;
  dlg.sizeX = AMakeParSizeDlg::SizeIndex(mapNX);
  dlg.sizeY = AMakeParSizeDlg::SizeIndex(mapNY);
  dlg.fovX = pixelX() * (mapNX - 1);
  dlg.fovY = pixelY() * (mapNY - 1);
  // Cancel leaves both the page's copies and the record as they were, since nothing has been
  // assigned yet.
  if (dlg.DoModal() != IDOK) return;
  // The dialog refused oversampling below 1 up to rounding; what rounding leaves below 1 becomes 1.
  ovrX = std::max(1.0, AMakeFOVDlg::Oversampling(dlg.fovX, AMakeParSizeDlg::SizeOf(dlg.sizeX), uMax));
  ovrY = std::max(1.0, AMakeFOVDlg::Oversampling(dlg.fovY, AMakeParSizeDlg::SizeOf(dlg.sizeY), vMax));
  takeSizes(dlg.sizeX, dlg.sizeY);
}

void AMakeParPage1::OnAngular() {
  if (!hasExtent()) return;
  AMakeParAngularDlg dlg(this);
  dlg.uMax = uMax;
  dlg.vMax = vMax;
  dlg.sizeX = AMakeParSizeDlg::SizeIndex(mapNX);
  dlg.sizeY = AMakeParSizeDlg::SizeIndex(mapNY);
  dlg.pixelX = pixelX();
  dlg.pixelY = pixelY();
  if (dlg.DoModal() != IDOK) return;
  // Solves pixel = kArcsecPerRadian / (2 uMax ovrX) for the factor. With uMax = 100000 wavelengths
  // and a pixel of 0.5 arcseconds this is 206265 / 0.5 / 200000, about 2.06. The extent stays
  // fixed; a finer pixel is had by a larger factor.
  ovrX = ABMakeParameters::kArcsecPerRadian / dlg.pixelX / (2 * uMax);
  ovrY = ABMakeParameters::kArcsecPerRadian / dlg.pixelY / (2 * vMax);
  takeSizes(dlg.sizeX, dlg.sizeY);
}

void AMakeParPage1::OnOVR() {
  AMakeParOVRDlg dlg(this);
  dlg.ovrX = ovrX;
  dlg.ovrY = ovrY;
  dlg.sizeX = AMakeParSizeDlg::SizeIndex(mapNX);
  dlg.sizeY = AMakeParSizeDlg::SizeIndex(mapNY);
  if (dlg.DoModal() != IDOK) return;
  ovrX = dlg.ovrX;
  ovrY = dlg.ovrY;
  takeSizes(dlg.sizeX, dlg.sizeY);
}

// Needs neither extent nor sizes, so it bypasses takeSizes and writes only the two shift fields.
void AMakeParPage1::OnShift() {
  AMakeParShiftDlg dlg(this);
  dlg.shiftX = shiftX;
  dlg.shiftY = shiftY;
  if (dlg.DoModal() != IDOK) return;
  shiftX = dlg.shiftX;
  shiftY = dlg.shiftY;
  if (params) {
    params->shiftX = shiftX;
    params->shiftY = shiftY;
  }
  if (m_hWnd) ShowParameters();
}

// ---------------------------------------------------------------- page 3

IMPLEMENT_DYNCREATE(AMakeParPage3, CPropertyPage)

BEGIN_MESSAGE_MAP(AMakeParPage3, CPropertyPage)
ON_BN_CLICKED(AMakeParPage3::IDC_WEIGHTING, OnWeighting)
ON_BN_CLICKED(AMakeParPage3::IDC_TAPER, OnTaper)
ON_BN_CLICKED(AMakeParPage3::IDC_KERNEL, OnKernel)
ON_BN_CLICKED(AMakeParPage3::IDC_GRID_CORRECTOR, OnGridCorrector)
ON_BN_CLICKED(AMakeParPage3::IDC_BEAM_REG, OnBeamReg)
ON_BN_CLICKED(AMakeParPage3::IDC_MAP_REG, OnMapReg)
ON_BN_CLICKED(AMakeParPage3::IDC_SNR, OnSNR)
ON_BN_CLICKED(AMakeParPage3::IDC_BEAM_REG_SET, OnBeamRegSet)
ON_BN_CLICKED(AMakeParPage3::IDC_MAP_REG_SET, OnMapRegSet)
ON_BN_CLICKED(AMakeParPage3::IDC_ESTIMATE_BEAM, OnEstimateBeam)
END_MESSAGE_MAP()

AMakeParPage3::AMakeParPage3() : CPropertyPage((UINT)IDD) {
  for (AStatic& s : values) s.SetBkColor(valueBackground());
}

void AMakeParPage3::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_WEIGHTING_NAME, values[0]);
  DDX_Control(pDX, IDC_TAPER_NAME, values[1]);
  DDX_Control(pDX, IDC_KERNEL_NAME, values[2]);
  DDX_Control(pDX, IDC_PROGRESS, progress);
}

// The SNR box is set here and in OnInitDialog, not in ShowParameters, so the redisplay after a
// sub-dialog does not touch it.
void AMakeParPage3::SetParameters(ABMakeParameters& p) {
  params = &p;
  if (!m_hWnd) return;
  ShowParameters();
  CheckDlgButton(IDC_SNR, p.snrWeight ? BST_CHECKED : BST_UNCHECKED);
}

void AMakeParPage3::ShowParameters() {
  if (!params) return;
  SetDlgItemText(IDC_WEIGHTING_NAME, WeightingName(params->weighting.type));
  SetDlgItemText(IDC_TAPER_NAME, TaperName(params->taper.type));
  SetDlgItemText(IDC_KERNEL_NAME, KernelName(params->kernel.type));
  CheckDlgButton(IDC_GRID_CORRECTOR, params->useGridCorrector ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_BEAM_REG, params->useBeamReg ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_MAP_REG, params->useMapReg ? BST_CHECKED : BST_UNCHECKED);
  showGridState();
}

// Regularising the map is offered only together with the grid corrector. Switching the corrector
// off greys the map controls but leaves useMapReg as it is, so switching it on again brings back
// the earlier choice. The caller must have checked params.
void AMakeParPage3::showGridState() {
  if (params->useGridCorrector) {
    EnableItem(this, IDC_MAP_REG, TRUE);
    EnableItem(this, IDC_BEAM_REG_SET, params->useBeamReg != 0);
    EnableItem(this, IDC_MAP_REG_SET, params->useMapReg != 0);
  } else {
    EnableItem(this, IDC_MAP_REG_SET, FALSE);
    EnableItem(this, IDC_MAP_REG, FALSE);
  }
}

BOOL AMakeParPage3::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  ShowParameters();
  if (params) CheckDlgButton(IDC_SNR, params->snrWeight ? BST_CHECKED : BST_UNCHECKED);
  progress.SetBorderAround(0);
  // The flag is read only at this point, so a derived sheet has to set it before the page is
  // created.
  if (CWnd* b = GetDlgItem(IDC_ESTIMATE_BEAM)) b->ShowWindow(estimateBeamButton ? SW_SHOW : SW_HIDE);
  // With the grid corrector off, showGridState does not touch this button, so its first state is
  // set here. It also covers a page opened without a record, where the button is disabled.
  EnableItem(this, IDC_BEAM_REG_SET, params && params->useBeamReg);
  return TRUE;
}

int AMakeParPage3::checked(int id) { return IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0; }

void AMakeParPage3::OnGridCorrector() {
  if (!params) return;
  params->useGridCorrector = checked(IDC_GRID_CORRECTOR);
  showGridState();
}

void AMakeParPage3::OnBeamReg() {
  if (!params) return;
  params->useBeamReg = checked(IDC_BEAM_REG);
  EnableItem(this, IDC_BEAM_REG_SET, params->useBeamReg);
}

void AMakeParPage3::OnMapReg() {
  if (!params) return;
  params->useMapReg = checked(IDC_MAP_REG);
  EnableItem(this, IDC_MAP_REG_SET, params->useMapReg);
}

void AMakeParPage3::OnSNR() {
  if (params) params->snrWeight = checked(IDC_SNR);
}

// The dialog writes to the record itself when accepted; what remains is to refresh the names
// shown. OnTaper and OnKernel work the same way.
void AMakeParPage3::OnWeighting() {
  if (!params) return;
  AMakeParWeightDlg dlg(params, this);
  if (dlg.DoModal() == IDOK) ShowParameters();
}

void AMakeParPage3::OnTaper() {
  if (!params) return;
  AMakeParTaperDlg dlg(params, this);
  if (dlg.DoModal() == IDOK) ShowParameters();
}

void AMakeParPage3::OnKernel() {
  if (!params) return;
  AMakeParKernelDlg dlg(params, this);
  if (dlg.DoModal() == IDOK) ShowParameters();
}

// The result of DoModal is not needed: the dialog stores accepted values through the pointer to
// beamReg, and the page displays none of them. OnMapRegSet does the same with mapReg.
void AMakeParPage3::OnBeamRegSet() {
  if (!params) return;
  AMakeParRegularDlg dlg(params, &params->beamReg, this);
  dlg.DoModal();
}

void AMakeParPage3::OnMapRegSet() {
  if (!params) return;
  AMakeParRegularDlg dlg(params, &params->mapReg, this);
  dlg.DoModal();
}

void AMakeParPage3::OnEstimateBeam() {
  if (progress.m_hWnd) progress.SetPos(0);
  // The call is virtual, so the override of a derived sheet runs. In a sheet that is not an
  // AMakeParDlg the cast gives null and the click only resets the progress bar.
  if (auto* sheet = dynamic_cast<AMakeParDlg*>(GetSheet())) sheet->ShowEstimateBeam();
}

// ---------------------------------------------------------------- the sheet

IMPLEMENT_DYNCREATE(AMakeParPage4, CPropertyPage)
IMPLEMENT_DYNAMIC(AMakeParDlg, APropertySheet)

AMakeParDlg::AMakeParDlg(CWnd* parent) : APropertySheet("Property Sheet", parent) {
  SetTitle("Make map parameters");
  // The flag is read when the sheet is created, so it is set in the constructor.
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  // The sheet keeps pointers to its pages; as members they live as long as the sheet does. page1
  // and page3 are public, so a derived sheet can set them up before it is shown.
  AddPage(&page1);
  AddPage(&page3);
}

AMakeParDlg::~AMakeParDlg() = default;

void AMakeParDlg::SetParameters(ABMakeParameters& p) {
  params = &p;
  page1.SetParameters(p);
  page3.SetParameters(p);
}

// Does nothing in the base sheet, whose button stays hidden as long as estimateBeamButton is 0. A
// derived sheet overrides this and sets that flag on page3.
void AMakeParDlg::ShowEstimateBeam() {}
