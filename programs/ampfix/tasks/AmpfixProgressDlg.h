// The work dialog "Progress" (template 137) of the gain and bandpass tasks: bar 1010 for the frequency setups,
// bar 1011 for reading, solving and writing, both showing their texts; a hidden status and "Cancel".
#pragma once
#include <interaction/dialogs/AThreadDialog.h>
#include <platcore/CString.h>
#include <windows/AProgressCtrl.h>

class AmpfixProgressDlg : public AThreadDialog {
public:
  explicit AmpfixProgressDlg(CWnd* parent = nullptr);

  AProgressCtrl m_bar1;  // 1010
  AProgressCtrl m_bar2;  // 1011
  int m_writeErrno = 0;  // the system's reason of a failed write of the task's output

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // A bar's text and position, when the bar exists.
  static void Show(AProgressCtrl& bar, const CString& text, int pos = -1);
};
