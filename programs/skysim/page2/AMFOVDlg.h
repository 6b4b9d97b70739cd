// "Change field of view": the preview's fields of view in RA and DEC, 1e-9 to 1e6 arcseconds.
#pragma once
#include <platgui/CDialog.h>

class AMFOVDlg : public CDialog {
public:
  enum { IDD = 143 };
  explicit AMFOVDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
  double fovRA = 1, fovDec = 1;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
