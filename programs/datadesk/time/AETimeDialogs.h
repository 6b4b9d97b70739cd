// The small dialogs of time editing: an offset for the graph's points and the approximation parameters.
#pragma once
#include <platgui/CDialog.h>

// 1 when the whole text is one number (as strtod reads it), which goes to v.
int ParseWholeNumber(const CString& text, double& v);

// "Offset": a value added to the selected points.
class AEOfsDlg : public CDialog {
public:
  explicit AEOfsDlg(CWnd* parent = nullptr);
  double offset = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

// "Approximation parameters": the power (3 to 200) and the kind (Chebyshev, Fourier, LMS, Auto).
class AETApr1Dlg : public CDialog {
public:
  explicit AETApr1Dlg(CWnd* parent = nullptr);
  int power = 5;
  int type = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
