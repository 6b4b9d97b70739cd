// "Beam information": a beam's two widths, position angle and area as text beside a sketch of its ellipse.
#pragma once
#include <platgui/CDialog.h>

#include "windows/AShowBeamWnd.h"
#include "windows/AStatic.h"

class ABeamInfoDlg : public CDialog {
public:
  enum { IDD = 10005, IDC_LARGE = 1009, IDC_SMALL = 1010, IDC_ANGLE = 1011, IDC_AREA = 1012, IDC_BEAM = 1008 };
  explicit ABeamInfoDlg(CWnd* parent = nullptr);

  // Widths in arcseconds, the angle in degrees.
  void SetParameters(double large, double small, double angle);

  // The texts the dialog shows for these values: widths and area with 3 significant digits, the angle cut
  // toward zero to a tenth of a degree.
  static CString WidthText(double fwhm);
  static CString AngleText(double angle);
  static CString AreaText(double large, double small);

  AStatic largeText, smallText, angleText, areaText;
  AShowBeamWnd beamWnd;
  double largeFWHM = 0;
  double smallFWHM = 0;
  double positionAngle = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
};
