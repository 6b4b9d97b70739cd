// The fringe-rate copy's question: the reference IF and the destination IFs ("2,3,5"). The last answer is kept
// for the whole process and offered by every gain view.
#pragma once
#include <cstdint>

#include <platcore/CString.h>
#include <platgui/CComboBox.h>
#include <platgui/CDialog.h>

class AGanViewFRateDlg : public CDialog {
public:
  enum { IDD = 10025, IDC_REF_IF = 1032, IDC_DEST = 1019 };
  explicit AGanViewFRateDlg(CWnd* parent = nullptr) : CDialog((UINT)IDD, parent) {}

  int32_t IFs = 1;
  int32_t refIF = 0;  // 0-based
  CString dest;
  CComboBox list;

  static int32_t lastRefIF;
  static CString lastDest;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
};
