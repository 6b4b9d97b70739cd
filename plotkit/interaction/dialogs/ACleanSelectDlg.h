// "CLEAN parameters": the CLEAN boxes as polygons with the loop parameters, the component condition and the
// restoring beam. The numbers and the condition bits go into the caller's record on OK.
#pragma once
#include <cstdint>

#include "interaction/dialogs/ACleanAreaDlg.h"
#include "interaction/dialogs/ACleanBeamPar.h"
#include "windows/AComboBox.h"

// The CLEAN parameter record with polygon boxes in map pixel indices.
struct ACLEANSelectPar {
  A2_3DAxis* axis = nullptr;
  AAreaArray* areas = nullptr;
  double gain = 0.1;
  double threshold = 0;
  int32_t iterations = 5000;
  int32_t flags = 0;
  ACleanBeamPar beam;
};

class ACleanSelectDlg : public ACleanAreaDlg {
public:
  enum { IDD = 10009, IDC_BEAM_SHAPE = 1024, IDC_CONDITION = 1032 };
  explicit ACleanSelectDlg(CWnd* parent = nullptr, UINT templateId = IDD);

  void SetParameters(ACLEANSelectPar& record);

  AComboBox condition;
  ACLEANSelectPar* record = nullptr;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  afx_msg void OnBeamShape();
  DECLARE_MESSAGE_MAP()
};
