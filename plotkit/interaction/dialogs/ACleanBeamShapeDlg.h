// "CLEAN beam shape": the profile of the restoring beam, its two widths and its position angle, stored into the
// caller's record on OK only.
#pragma once
#include <platgui/CDialog.h>
#include <platgui/CListBox.h>

#include "interaction/dialogs/ACleanBeamPar.h"

class ACleanBeamShapeDlg : public CDialog {
public:
  enum { IDD = 10010, IDC_SHAPE = 1026, IDC_FWHM1 = 1014, IDC_FWHM2 = 1016, IDC_ANGLE = 1017, IDC_GRAPH = 1025 };
  explicit ACleanBeamShapeDlg(CWnd* parent = nullptr);

  void SetParameters(ACleanBeamPar* beam);

  CListBox shapeList;
  double fwhm1 = 0;
  double fwhm2 = 0;
  double positionAngle = 0;
  ACleanBeamPar* record = nullptr;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  afx_msg void OnGraph();
  DECLARE_MESSAGE_MAP()
};
