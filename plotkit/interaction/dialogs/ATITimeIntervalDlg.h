// "Time intervals": the number of intervals to cut a time range into, 1 to 1000000.
#pragma once
#include <cstdint>

#include <platgui/CDialog.h>
#include <platgui/CSpinButtonCtrl.h>

class ATITimeIntervalDlg : public CDialog {
public:
  enum { IDD = 10012, IDC_COUNT = 1019, IDC_COUNT_SPIN = 1020 };
  explicit ATITimeIntervalDlg(CWnd* parent = nullptr) : CDialog((UINT)IDD, parent) {}

  CSpinButtonCtrl spin;
  int32_t count = 1;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
};
