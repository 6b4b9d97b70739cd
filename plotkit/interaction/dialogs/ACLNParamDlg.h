// The CLEAN parameters: gain, threshold, iteration limit, the condition on the components' sign, the restoring
// beam and the CLEAN boxes drawn over the map. The boxes are edited in the caller's tracker array while the dialog
// is open; the numbers and the condition bits go into the caller's record on OK.
#pragma once
#include <cstdint>

#include "interaction/dialogs/AAreaSelectDlg.h"
#include "interaction/dialogs/ACLNSelectParameters.h"

class ACLNParamDlg : public AAreaSelectDlg {
  DECLARE_DYNAMIC(ACLNParamDlg)
public:
  enum {
    IDD = 10018,
    IDC_GAIN = 1010,
    IDC_THRESHOLD = 1014,
    IDC_ITERATIONS = 1022,
    IDC_BEAM_SHAPE = 1024,
    IDC_CONDITION = 1032
  };
  enum { kNone = 0, kNonNegative = 1, kTillNegative = 2 };
  explicit ACLNParamDlg(CWnd* parent = nullptr, UINT templateId = IDD);

  void SetParameters(ACLNSelectParameters& record);
  void ReSizeChilds(int dx, int dy) override;

  double gain = 0.1;
  double threshold = 0;
  int32_t iterations = 5000;
  ACLNSelectParameters* record = nullptr;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  afx_msg void OnBeamShape();
  DECLARE_MESSAGE_MAP()
};
