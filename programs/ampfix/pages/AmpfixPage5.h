// The page of task kind 5, "Ionospere calibration" (template 135): the calibrator, the reference antenna (or
// "Auto"), the solution intervals, and whether the solved gains are also kept in a gain file.
#pragma once
#include <interaction/dialogs/AUVXTIntervalPM.h>
#include <platcore/CString.h>
#include <windows/AComboBox.h>
#include <windows/AStatic.h>
#include <zid/AUVXAntenns.h>

#include "pages/AmpfixPage.h"

class AmpfixPage5 : public AmpfixPage {
public:
  enum {
    IDC_WRITE_GAIN = 1003,
    IDC_GAIN_BROWSE = 1005,
    IDC_GAIN_PATH = 1007,
    IDC_CHANGE = 1009,
    IDC_SOURCE = 1011,
    IDC_INTERVAL_TEXT = 1015,
    IDC_REFERENCE = 1025,
  };
  AmpfixPage5();

  // Keeps the file and its sources and reads its antennas; 0 (the kind unavailable) without an "AN" table.
  int Setup(AUVXFile* file, AUVXSources* sources) override;
  // sourceId and refTlsc from the combo boxes; 0 ("Interval length must be positive") for an interval length
  // of 0 or below.
  int Check();
  int CheckToAdd() override { return Check(); }
  int CheckToRun() override { return Check(); }

  // The source at position k becomes the calibrator unless it is already: its span over every setup in intervals
  // of at most 600 s.
  void SelectSource(int k);
  // "<start> - <end>, <length> (<intervals>)".
  CString IntervalText() const;

  CString gainPath;  // the main dialog presets it to <input>.gnd
  int writeGain = 0;
  AUVXTIntervalPM m_interval;
  int refTlsc = -1;  // -1: chosen per interval
  int sourceId = -1;
  AUVXFile* m_file = nullptr;
  AUVXSources* m_sources = nullptr;
  AUVXAntenns m_antennas;
  int m_lastSource = -1;
  AComboBox m_refCombo;
  AComboBox m_srcCombo;
  AStatic m_intervalLabel;

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnSourceChanged();
  afx_msg void OnWriteGain();
  afx_msg void OnChange();
  afx_msg void OnBrowse();
  DECLARE_MESSAGE_MAP()
};
