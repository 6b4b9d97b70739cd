// The page of task kind 3, "Unresolved source calibration" (template 131): the calibrator and its flux density.
// The main dialog never offers the kind; the page, the executor and the work run when called.
#pragma once
#include <platcore/CString.h>

#include "pages/AmpfixPage.h"

class AmpfixPage3 : public AmpfixPage {
public:
  enum { IDC_FLUX = 1011, IDC_SOURCE = 1025 };
  AmpfixPage3();

  // Keeps the sources; non-zero when the file has more than one.
  int Setup(AUVXFile* file, AUVXSources* sources) override;
  // The calibrator from the combo box and the flux (1e-20 to 1e20 Jy) from its edit; 0 when the flux is refused.
  int Check();
  int CheckToAdd() override { return Check(); }
  int CheckToRun() override { return Check(); }

  AUVXFile* m_file = nullptr;
  AUVXSources* m_sources = nullptr;
  int srcId = 0;
  double flux = 1.0;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnAddTask3();
  DECLARE_MESSAGE_MAP()
};
