// The work dialog of the amplitude calibration (template 152, "Amplitude calibration..."): the interval pass of
// its worker on the dialog's worker thread, with the progress bar and "Cancel".
#pragma once
#include <interaction/dialogs/AThreadDialog.h>
#include <platcore/CString.h>
#include <windows/AProgressCtrl.h>

#include "amplitude/AmpfixPg13TimeWorks.h"

class AUVXFile;

class AmpfixPage13WorkDlg : public AThreadDialog {
public:
  explicit AmpfixPage13WorkDlg(CWnd* parent = nullptr);

  AUVXFile* m_in = nullptr;
  AUVXFile* m_out = nullptr;
  CString m_outPath;  // m_out's, for the message of a failed write
  double m_tStart = 0;
  double m_interval = 0;
  bool m_digital = false, m_vanFlake = false, m_antab = false, m_scanBreak = false;
  AmpfixPg13TimeWorks m_works;
  AProgressCtrl m_progress;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  int Working() override;
};
