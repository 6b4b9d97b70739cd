// The page of task kind 14, "Bandpass" (template 153): the calibrator, the start time and solution interval,
// the bandpass method and the gain type, and whether the channel ranges beside the input are used.
#pragma once
#include <cstdint>

#include <platcore/CString.h>

#include "pages/AmpfixPage.h"

class AmpfixPage14 : public AmpfixPage {
public:
  enum {
    IDC_START = 1000,
    IDC_INTERVAL = 1003,
    IDC_RANGES = 1006,
    IDC_SOURCE = 1025,
    IDC_METHOD = 1026,
    IDC_GAIN_TYPE = 1027
  };
  AmpfixPage14();

  // Keeps the file and its sources; 1.
  int Setup(AUVXFile* file, AUVXSources* sources) override;
  // Reads the controls; 0 (with showMessages: "Invalid start time") when the start time cannot be read.
  int Check(int showMessages);
  int CheckToAdd() override { return Check(1); }
  int CheckToRun() override { return Check(0); }

  double m_tStart = 0;     // seconds of the file's time axis
  double m_tInterval = 0;  // seconds
  int32_t m_method = 0;
  int32_t m_gainType = 0;
  int32_t m_sourceId = 0;
  bool m_oneSource = false;
  bool m_useRanges = false;
  AUVXFile* m_file = nullptr;
  AUVXSources* m_sources = nullptr;

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnAddTask14();
  DECLARE_MESSAGE_MAP()
};
