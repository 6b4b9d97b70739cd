// The interval worker of the amplitude calibration: per interval the digitiser-level correction, the Van Vleck
// correction and the ANTAB flux calibration of every record (each when set), then the records are written. A
// record earlier than its interval is corrected as an interval of its own and counted. BUNIT becomes "[Jy]".
#pragma once
#include <antab/AAntabData.h>
#include <digitiser/ADigErrCorrect.h>
#include <digitiser/AVanFlakeCorrect.h>
#include <intervals/AUVXTimeWorks.h>

class AProgressCtrl;

class AmpfixPg13TimeWorks : public AUVXTimeWorks {
public:
  bool IntervalsExec_Calculate(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double tStart,
                               double tEnd) override;
  bool IntervalsExec_Finalize() override;
  void ShowPercent(int percent) override;
  bool DropTimeData(AUVXGroup& group, AUVXVisibility& vis, int recNo) override;

  ADigErrCorrect* m_digErr = nullptr;
  AVanFlakeCorrect* m_vanFlake = nullptr;
  AAntabData* m_antab = nullptr;
  AProgressCtrl* m_progress = nullptr;
  int m_early = 0;     // records before their interval, corrected alone
  bool m_shown = false;  // the failure's text was shown in a box

private:
  bool Failed(const CString& text);
};
