// The work of task 8 on "Progress": the calibrator's gains solved interval by interval for every setup, IF and
// polarisation combination, then the copy that corrects the phases of the checked sources.
#pragma once
#include <vector>

#include <foundation/ABitArray.h>
#include <interaction/dialogs/AUVXTIntervalPM.h>

#include "tasks/AmpfixProgressDlg.h"
#include "tasks/AmpfixTask8TIRead.h"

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
  std::vector<AmpfixScan> m_scans;  // the calibrator's scans as its intervals; empty: those of m_interval
  int avgType = 1;

protected:
  int Working() override;
};
