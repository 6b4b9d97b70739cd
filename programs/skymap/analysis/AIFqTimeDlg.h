// "Set parameters" of a frequency-time map: the baseline, the channels of a setup, the Stokes combination, the
// map size, the axes, the map type and the visibility part.
#pragma once
#include <interaction/tables/ABLTable.h>
#include <interaction/tables/AMarkFqTable.h>
#include <platgui/CDialog.h>

#include "analysis/AFqTimeMap.h"

class AIFqTimeDlg : public CDialog {
public:
  enum {
    IDD = 180,
    IDC_BASELINES = 1011,
    IDC_CHANNELS = 1049,
    IDC_STOKES = 1015,
    IDC_FREQ_ID = 1066,
    IDC_SIZE_X = 1043,
    IDC_SIZE_Y = 1042,
    IDC_CORRECT = 1009,
    IDC_AXIS_X = 1084,
    IDC_AXIS_Y = 1085,
    IDC_MAP_TYPE = 1086,
    IDC_VIS_AS = 1065,
    IDC_USE_WEIGHT = 1058
  };
  AIFqTimeDlg(AIFqTimeParam& p, CWnd* parent = nullptr) : CDialog(IDD, parent), par(p) {}

  AIFqTimeParam& par;
  ABLTable baselineTable;
  AMarkFqTable channelTable;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  afx_msg void OnFreqID();
  afx_msg void OnCorrect();
  DECLARE_MESSAGE_MAP()

  // First and last marked channel of the mask; -1 without marks.
  void MarkSpan(int& first, int& last) const;
  int sizeX = 1, sizeY = 1;
};
