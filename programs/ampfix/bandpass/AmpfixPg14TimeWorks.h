// The interval worker of the bandpass task: a solution pass over the calibrator's records, interval by interval
// (the per-baseline mean, the antenna map, the amplitude and phase methods, the interval's gains kept), then an
// apply pass that divides every record of the input by its antennas' bandpasses and writes it.
#pragma once
#include <cstdint>

#include <bandpass/ABPass.h>
#include <intervals/AUVXTimeWorks.h>

class AProgressCtrl;

class AmpfixPg14TimeWorks : public AUVXTimeWorks {
public:
  bool Filter(AUVXVisibility& vis, AUVXGroup& group, int recNo) override;
  bool IntervalsExec_Calculate(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double tStart,
                               double tEnd) override;
  bool IntervalsExec_Finalize() override;
  void ShowPercent(int percent) override;
  bool DropTimeData(AUVXGroup& group, AUVXVisibility& vis, int recNo) override;

  AProgressCtrl* m_progress = nullptr;
  ABPass* m_bpass = nullptr;
  int32_t m_method = 0;    // 0 "Auto+cross spectr", 1 "Cross spectr (aprox.)"
  int32_t m_gainType = 0;  // 0 amplitude and phase, 1 amplitude only, 2 phase only
  int32_t m_sourceId = 0;
  // Records Calibrate refused (the first is said) and the cases of the methods, said once a run.
  int m_calibrateErrors = 0;
  int m_methodErrors = 0;
};
