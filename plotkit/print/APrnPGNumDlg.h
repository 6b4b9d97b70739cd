// The first page number of a print job: typed (1 to 100000) or stepped with the spin control (1 to 1000).
#pragma once
#include <platgui/CDialog.h>

class APrnPGNumDlg : public CDialog {
public:
  enum { IDD = 10004, IDC_NUMBER = 1019, IDC_SPIN = 1020 };
  explicit APrnPGNumDlg(CWnd* parent = nullptr) : CDialog((UINT)IDD, parent) {}

  int number = 1;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
};
