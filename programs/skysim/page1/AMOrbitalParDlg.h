// The orbital elements of the current orbiting telescope in a table; values change as they are typed.
#pragma once
#include <platgui/CDialog.h>

#include "page1/AMOrbParTbl.h"

class AMOrbitalParDlg : public CDialog {
public:
  enum { IDD = 144 };
  AMOrbitalParDlg(double* elements, CWnd* parent = nullptr) : CDialog(IDD, parent), par(elements) {}
  double* par;
  AMOrbParTbl table;

protected:
  BOOL OnInitDialog() override;
};
