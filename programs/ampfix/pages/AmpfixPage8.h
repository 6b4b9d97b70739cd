// The page of task kind 8, "Unresolved source phase calibration" (template 146): the calibrator, the solution
// intervals over its span, the averaging kind and the sources whose phases are corrected.
#pragma once
#include <vector>

#include <interaction/dialogs/AUVXTIntervalPM.h>
#include <platcore/CString.h>
#include <windows/AStatic.h>

#include "pages/AmpfixPage.h"
#include "pages/AmpfixSrcSelTbl.h"
#include "tasks/AmpfixTask8TIRead.h"

class AmpfixPage8 : public AmpfixPage {
public:
  enum { IDC_APPLY_TO = 1002, IDC_CHANGE = 1009, IDC_AVERAGING = 1011, IDC_INTERVAL_TEXT = 1015, IDC_SOURCE = 1025 };
  AmpfixPage8();

  // Keeps the file and its sources, every source checked; 1.
  int Setup(AUVXFile* file, AUVXSources* sources) override;
  // 1 with avgType read when a source is checked; else 0 ("Can`t find selected source." with showMessages).
  int Check(int showMessages);
  int CheckToAdd() override { return Check(1); }
  int CheckToRun() override { return Check(0); }

  // The source at position k becomes the calibrator, unless it is already: its span over all setups, solved scan
  // by scan when the file's scan list has scans of it, else in intervals of at most 600 s.
  void SelectSource(int k);
  // "<start> - <end>, <step> (<intervals>)" of the interval parameters; "<start> - <end>, scans (<scans>)" when
  // the intervals are the calibrator's scans.
  CString IntervalText() const;

  AmpfixSrcSelTbl m_table;
  AUVXTIntervalPM m_interval;  // TS, TE, TD and the mode AT
  std::vector<AmpfixScan> m_scans;  // the calibrator's scans as its intervals; empty: those of m_interval
  int srcId = -1;
  int avgType = 1;  // 0 amplitudes and phases, 1 real and imaginary parts
  AStatic m_intervalText;
  AUVXFile* m_file = nullptr;
  AUVXSources* m_sources = nullptr;

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnSourceChanged();
  afx_msg void OnChange();
  DECLARE_MESSAGE_MAP()
};
