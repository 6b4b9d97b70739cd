// The "Sensitivity modeling" page: thermal noise from the telescopes' SEFDs, a scan duration and a bandwidth,
// added to an input ZID file and written to "<name>_snt<ext>" beside it by default.
#pragma once
#include "model/AMTlscErrors.h"
#include "page4/AMTlscSfdTbl.h"
#include "pages/AMPageZID.h"

class AMPage4 : public AMPageZID {
public:
  enum { IDD = 158, IDC_DT = 1000, IDC_DF = 1002 };
  AMPage4();

  void LoadSettings();
  void StoreSettings();
  // A chosen input: when it opens as ZID, the default output, the rows, DT and DF from the file; 1 then.
  int TakeInput(const CString& path);
  // "Apply": DT and DF from their fields, the checks, then the work dialog; its result, or 0 when refused.
  int Apply();
  // "<folder><name>_snt<ext>" of the input.
  static CString OutputFor(const CString& input);

  AMTlscSfd sefds;
  AMTlscSfdTbl table;

protected:
  BOOL OnInitDialog() override;
  void Refresh();

  afx_msg void OnInBrowse();
  afx_msg void OnApply();
  DECLARE_MESSAGE_MAP()
};
