// The "Errors" page: per-telescope phase errors of an input ZID file over chosen time intervals, written to the
// output file (the input itself by default).
#pragma once
#include <interaction/dialogs/AUVXTIntervalPM.h>

#include "model/AMTlscErrors.h"
#include "page3/AMTlscErrTbl.h"
#include "pages/AMPageZID.h"

class AMPage3 : public AMPageZID {
public:
  enum { IDD = 149, IDC_TI_CHANGE = 1019, IDC_TI_TEXT = 1027, IDC_USE_PHASE = 1040, IDC_USE_AMPL = 1041 };
  AMPage3();

  void LoadSettings();
  void StoreSettings();
  // A chosen input: when it opens as ZID, output = input, the rows and the intervals from the file; 1 then.
  int TakeInput(const CString& path);
  // "Apply": the checks, then the work dialog; its result, or 0 when refused.
  int Apply();
  CString IntervalText() const;

  AMTlscErrors errors;
  AUVXTIntervalPM ti;
  AMTlscErrTbl table;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void Refresh();

  afx_msg void OnInBrowse();
  afx_msg void OnChange();
  afx_msg void OnApply();
  afx_msg void OnSwitch();
  DECLARE_MESSAGE_MAP()

  AStatic tiLabel;
};
