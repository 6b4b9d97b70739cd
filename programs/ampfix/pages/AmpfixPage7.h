// The page of task kind 7, "External gain file calibration" (template 144): a GND gain file, the source whose
// gain items are applied, the sources they are applied to and whether amplitudes, phases or both are corrected.
#pragma once
#include <foundation/AArray.h>
#include <platcore/CString.h>
#include <platgui/CComboBox.h>
#include <windows/AStatic.h>

#include "pages/AmpfixPage.h"
#include "pages/AmpfixSrcSelTbl.h"

class AmpfixPage7 : public AmpfixPage {
public:
  enum {
    IDC_APPLY_TO = 1002,
    IDC_GAIN_BROWSE = 1004,
    IDC_USE_PHASE = 1006,
    IDC_GAIN_VIEW = 1009,
    IDC_USE_AMPL = 1010,
    IDC_FILE_LABEL = 1019,
    IDC_REF_SOURCE = 1026,
  };
  AmpfixPage7();

  // Every source ticked; 1.
  int Setup(AUVXFile* file, AUVXSources* sources) override;
  // 1 with refSource, useAmpl and usePhase read from the controls; 0 (after a box where there is one) when no
  // source is ticked, the gain file does not open, no reference source is chosen or nothing is to be applied.
  int Check();
  int CheckToAdd() override { return Check(); }
  int CheckToRun() override { return Check(); }

  // The gain file chosen: its header's sources offered as reference sources; 0 ("Error open file.") when it
  // does not open for reading.
  int SetGainFile(const CString& path);

  AmpfixSrcSelTbl m_applyTo;
  CString gainPath;
  int useAmpl = 0;
  int usePhase = 1;
  int refSource = -1;
  AArray<int> gainSources;  // the sources of the gain file's header
  AUVXSources* m_sources = nullptr;
  AStatic m_fileLabel;
  CComboBox m_refCombo;

protected:
  BOOL OnInitDialog() override;
  // The gain file's sources in the combo box, entry select chosen; the combo box and "View..." enabled.
  void ShowGainSources(int select);
  afx_msg void OnBrowse();
  afx_msg void OnView();
  DECLARE_MESSAGE_MAP()
};
