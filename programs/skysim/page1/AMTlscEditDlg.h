// "Enter telescope parameters": name, ID name, kind and the eight parameters of one catalogue entry, with
// the entry's checks on OK.
#pragma once
#include <platgui/CDialog.h>

#include "model/AMTlscArray.h"

class AMTlscEditDlg : public CDialog {
public:
  enum { IDD = 148 };
  explicit AMTlscEditDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}

  AMTlscInfoItem item;  // in and out

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void LoadLabels();
  afx_msg void OnKindChange();
  DECLARE_MESSAGE_MAP()

  CString name, idName;
  int kind = 0;  // 0 ground, 1 orbital
  double par[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};
