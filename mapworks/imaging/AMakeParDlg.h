// "Make map parameters": the property sheet on which a make-map record is edited before a map is made. Page 1
// holds the field of view, map size, angular resolution, oversampling and shift; page 3 the weighting, taper,
// kernel, regularisation, grid corrector, SNR weight and the beam estimate. Every change goes straight into
// the record; the sheet has no Apply button. Imaging programs derive their own sheets from it.
#pragma once
#include <interaction/dialogs/APropertySheet.h>
#include <windows/AProgressCtrl.h>
#include <windows/AStatic.h>

#include "imaging/AMakeParSizeDlgs.h"

class ABMakeParameters;

class AMakeParPage1 : public CPropertyPage {
  DECLARE_DYNCREATE(AMakeParPage1)
public:
  enum {
    IDD = IDD_MAKE_PAGE1, IDC_FOV = 1005, IDC_FOV_RA = 1003, IDC_FOV_DEC = 1004, IDC_SIZE_RA = 1006,
    IDC_SIZE_DEC = 1007, IDC_ANGULAR = 1014, IDC_PIXEL_RA = 1012, IDC_PIXEL_DEC = 1013, IDC_OVR = 1020,
    IDC_OVR_RA = 1018, IDC_OVR_DEC = 1019, IDC_SHIFT = 1023, IDC_SHIFT_RA = 1021, IDC_SHIFT_DEC = 1022
  };
  AMakeParPage1();

  // Keeps the record, copies its values and shows them when the page exists.
  void SetParameters(ABMakeParameters& p);
  virtual void ShowParameters();

  ABMakeParameters* params = nullptr;
  double ovrX = 1, ovrY = 1, uMax = 0, vMax = 0, shiftX = 0, shiftY = 0;
  int mapNX = 512, mapNY = 512;
  AStatic values[10];

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnFOV();
  afx_msg void OnAngular();
  afx_msg void OnOVR();
  afx_msg void OnShift();
  DECLARE_MESSAGE_MAP()

  // A UV extent to divide by; else one message and 0.
  int hasExtent();
  // The sizes and factors into the record.
  void takeSizes(int kx, int ky);
  double pixelX() const;
  double pixelY() const;
};

class AMakeParPage3 : public CPropertyPage {
  DECLARE_DYNCREATE(AMakeParPage3)
public:
  enum {
    IDD = IDD_MAKE_PAGE3, IDC_WEIGHTING = 1028, IDC_WEIGHTING_NAME = 1043, IDC_SNR = 1058, IDC_TAPER = 1013,
    IDC_TAPER_NAME = 1044, IDC_KERNEL = 1014, IDC_KERNEL_NAME = 1045, IDC_GRID_CORRECTOR = 1039,
    IDC_BEAM_REG = 1048, IDC_BEAM_REG_SET = 1046, IDC_MAP_REG = 1038, IDC_MAP_REG_SET = 1047,
    IDC_ESTIMATE_BEAM = 1015, IDC_NON_NEGATIVE = 1012, IDC_PROGRESS = 1011
  };
  AMakeParPage3();

  // Keeps the record and shows it when the page exists.
  void SetParameters(ABMakeParameters& p);
  // The names of the weighting, taper and kernel, the switches and the controls they enable.
  void ShowParameters();

  ABMakeParameters* params = nullptr;
  int estimateBeamButton = 0;  // a derived sheet sets it to show "Estimate beam..."
  AProgressCtrl progress;
  AStatic values[3];

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnWeighting();
  afx_msg void OnTaper();
  afx_msg void OnKernel();
  afx_msg void OnGridCorrector();
  afx_msg void OnBeamReg();
  afx_msg void OnMapReg();
  afx_msg void OnSNR();
  afx_msg void OnBeamRegSet();
  afx_msg void OnMapRegSet();
  afx_msg void OnEstimateBeam();
  DECLARE_MESSAGE_MAP()

  void showGridState();
  int checked(int id);
};

// An empty page that derived sheets may fill; the base sheet does not show it.
class AMakeParPage4 : public CPropertyPage {
  DECLARE_DYNCREATE(AMakeParPage4)
public:
  enum { IDD = IDD_MAKE_PAGE4 };
  AMakeParPage4() : CPropertyPage((UINT)IDD) {}
};

class AMakeParDlg : public APropertySheet {
  DECLARE_DYNAMIC(AMakeParDlg)
public:
  explicit AMakeParDlg(CWnd* parent = nullptr);
  ~AMakeParDlg() override;

  // Hands the record to page 1 and page 3.
  void SetParameters(ABMakeParameters& p);
  // "Estimate beam..." of page 3; derived sheets call the exported ShowEstimateBeam with their selection.
  virtual void ShowEstimateBeam();

  AMakeParPage1 page1;
  AMakeParPage3 page3;
  AMakeParPage4 page4;
  ABMakeParameters* params = nullptr;
};
