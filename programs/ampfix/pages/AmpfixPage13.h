// The page of task kind 13, "Amplitude calibration" (template 151): the digitiser-level correction with its
// solution interval and scan breaks, the Van Vleck correction (with an "AI" table only) and the flux calibration
// from an ANTAB file.
#pragma once
#include <platcore/CString.h>

#include "pages/AmpfixPage.h"

class AmpfixPage13 : public AmpfixPage {
public:
  enum {
    IDC_INTERVAL = 1000,
    IDC_ANTAB_PATH = 1002,
    IDC_DIGITAL = 1003,
    IDC_VANFLAKE = 1004,
    IDC_BROWSE_ANTAB = 1005,
    IDC_FLUX = 1006,
    IDC_SCAN_BREAK = 1010,
    IDC_INTERVAL_LABEL = 1015,
    IDC_FILE_LABEL = 1019
  };
  AmpfixPage13();

  // Keeps the file and notes its "AI" and "SL" tables; 1.
  int Setup(AUVXFile* file, AUVXSources* sources) override;
  // Reads the controls; 0 (with showMessages, the reason in a box) when nothing is ticked or a ticked
  // correction lacks its interval or file.
  int Check(int showMessages);
  int CheckToAdd() override { return Check(1); }
  int CheckToRun() override { return Check(0); }

  AUVXFile* m_file = nullptr;
  AUVXSources* m_sources = nullptr;
  bool m_useScanList = false;  // the input has an "SL" table
  bool m_hasAI = false;
  bool m_digital = false, m_vanFlake = false, m_antab = false;
  CString m_antabPath;
  double m_interval = 0;  // seconds; 0 unless the digitiser correction is on
  bool m_scanBreak = false;

protected:
  BOOL OnInitDialog() override;
  void ApplyDigitalRule();
  void ApplyFluxRule();
  afx_msg void OnDigital();
  afx_msg void OnFlux();
  afx_msg void OnBrowseAntab();
  afx_msg void OnAddTask13();
  DECLARE_MESSAGE_MAP()
};
