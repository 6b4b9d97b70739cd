// The work of task 8 on "Progress": the calibrator's gains solved interval by interval for every setup, IF and
// polarisation combination, then the copy that corrects the phases of the checked sources.
#pragma once
#include <foundation/ABitArray.h>
#include <interaction/dialogs/AUVXTIntervalPM.h>

#include "tasks/AmpfixProgressDlg.h"

class AUVXFile;
class AUVXSources;

class AmpfixPage8WorkDlg : public AmpfixProgressDlg {
public:
  using AmpfixProgressDlg::AmpfixProgressDlg;

  AUVXFile* m_in = nullptr;
  AUVXFile* m_out = nullptr;
  int srcId = -1;
  ABitArray* m_checks = nullptr;
  AUVXSources* m_sources = nullptr;
  AUVXTIntervalPM m_interval;
  int avgType = 1;

protected:
  int Working() override;
};
