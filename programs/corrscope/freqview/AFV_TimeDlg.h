// "Set time parameters" (template 11111) of the spectrum and RR/LL views; "Default" proposes the file's own
// span in steps of 300 s.
#pragma once
#include <interaction/dialogs/ATimeIntervalPresent.h>

class AFV_TimeDlg : public ATimeIntervalPresent {
public:
  enum { IDD = 11111 };
  AFV_TimeDlg();

  static constexpr double kDefaultStep = 300.0;  // seconds

  void Default(double& start, double& stop, double& step) override;

protected:
  void OnOK() override;  // closes with IDOK only when SaveTime takes the edits
  void OnCancel() override;
};

// The interval line: start, " - ", stop, ", ", step, " (", number of intervals, ")".
CString IntervalText(const AUVXTIntervalPM& p);
