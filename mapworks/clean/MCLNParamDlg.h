// The CLEAN parameters with the multi-scale settings: beta, the scale list in pixels or arcseconds, the mode, the
// adaptive-gain and the scale-truncation modes. The caller's record changes on OK only.
#pragma once
#include <cstdint>
#include <vector>

#include <interaction/dialogs/ACLNParamDlg.h>

#include "clean/MCLNSelectParameters.h"

class MCLNParamDlg : public ACLNParamDlg {
  DECLARE_DYNCREATE(MCLNParamDlg)
public:
  enum {
    IDD = 12345,
    IDC_BETA = 1085,
    IDC_SCALES = 1086,
    IDC_UNIT = 1031,
    IDC_MODE = 1029,
    IDC_ADAPTIVE_GAIN = 1008,
    IDC_TRUNCATION = 1030
  };
  enum { kPixels = 0, kArcsec = 1, kMilliArcsec = 2 };
  // The option bits of the multi-scale modes.
  enum : int32_t { kCasaMode = 0x30, kQelMode = 0x200, kCasaGain = 0x40, kCasaTruncation = 0x80 };

  MCLNParamDlg();
  MCLNParamDlg(CWnd* parent, UINT templateId);

  void SetMSParameters(MCLNSelectParameters& rec, double pixelX, double pixelY);
  void ReSizeChilds(int dx, int dy) override;

  // The scale list as shown in the unit, and read back; "auto" is the single value -1. A piece that is no number
  // gives an empty list.
  static CString ScalesText(const std::vector<double>& scales, double factor);
  static std::vector<double> ReadScales(const CString& text, double factor);
  // The first rule the list breaks, as its message; empty when the list is good.
  static CString ScalesError(const std::vector<double>& scales);
  // Pixels per shown unit; 0 for an unknown unit.
  double UnitFactor(int unit) const;

  double beta = 0.6;
  int32_t flags = 0;
  std::vector<double> scales{0, 1, 2, 4, 8, 16, 32};
  MCLNSelectParameters* record = nullptr;
  double pixelX = 1;
  double pixelY = 1;
  int32_t unitIndex = kPixels;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  afx_msg void OnChangeScaleUnits();
  DECLARE_MESSAGE_MAP()
};
