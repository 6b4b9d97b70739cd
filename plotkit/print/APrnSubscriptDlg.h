// The caption editor of the print dialog: up to 1024 characters, several lines.
#pragma once
#include <platgui/CDialog.h>

class APrnSubscriptDlg : public CDialog {
public:
  enum { IDD = 10003, IDC_TEXT = 1019 };
  static constexpr int kMaxChars = 1024;
  explicit APrnSubscriptDlg(CWnd* parent = nullptr) : CDialog((UINT)IDD, parent) {}

  CString text;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
