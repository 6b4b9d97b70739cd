// The work of task 11 on "Progress": the search pass (a gain for every antenna, channel, IF and parallel hand
// of the calibrator, interval by interval and setup by setup) and the apply pass that corrects the phases of
// the checked sources.
#pragma once
#include <foundation/AArray.h>
#include <foundation/ABitArray.h>
#include <zid/AStokesMix.h>

#include "tasks/AmpfixPage11GainItem.h"
#include "tasks/AmpfixProgressDlg.h"

class AUVXFile;
class AUVXSources;

class AmpfixPage11WorkDlg : public AmpfixProgressDlg {
public:
  using AmpfixProgressDlg::AmpfixProgressDlg;

  // The search pass into m_gains; 0 when stopped.
  int SearchGains();

  AUVXFile* m_in = nullptr;
  AUVXFile* m_out = nullptr;
  int m_sourceID = -1;
  AArray<AStokesMix> m_mixes;  // the parallel hands
  double m_start = 0, m_interval = 120, m_end = 0;
  ABitArray* m_applyTo = nullptr;
  AUVXSources* m_sources = nullptr;
  APtrArray<AmpfixPage11GainItem*> m_gains;

protected:
  int Working() override;
};
