// "Undocumented": whether the model compares with the input file or with the last iteration's corrected data.
#pragma once
#include <platgui/CDialog.h>

class ZorFFUnDocDlg : public CDialog {
public:
  explicit ZorFFUnDocDlg(CWnd* parent = nullptr);
  int m_correctInput = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
