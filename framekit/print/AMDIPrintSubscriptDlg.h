// "Enter subscript text": the page caption format, several lines.
#pragma once
#include <platgui/CDialog.h>

class AMDIPrintSubscriptDlg : public CDialog {
public:
  enum { IDD = 12007, IDC_TEXT = 1000 };
  explicit AMDIPrintSubscriptDlg(CWnd* parent = nullptr) : CDialog((UINT)IDD, parent) {}

  CString text;

protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_TEXT, text); }
};
