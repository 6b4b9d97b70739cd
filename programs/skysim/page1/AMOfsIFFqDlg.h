// An IF's offset or the step between IFs in MHz, titled by the caller; the label reads "Enter " + title + " [MHz]: ".
#pragma once
#include <platgui/CDialog.h>

class AMOfsIFFqDlg : public CDialog {
public:
  enum { IDD = 134 };
  AMOfsIFFqDlg(const CString& caption, CWnd* parent = nullptr) : CDialog(IDD, parent), title(caption) {}
  CString title;
  double value = 0;  // MHz

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
};
