// "Time Intervals" as a modal dialog with OK and Cancel (template 10024): the time-interval page with its
// record, whose "Default" proposes an interval of at most defaultInterval seconds.
#pragma once
#include "interaction/dialogs/ATimeIntervalPresent.h"

class ATISetDlg : public ATimeIntervalPresent {
public:
  enum { IDD = 10024 };
  explicit ATISetDlg(CWnd* parent = nullptr);  // the parent is not used

  double defaultInterval = 300.0;  // seconds

protected:
  void OnOK() override;      // closes with IDOK only when SaveTime takes the edits
  void OnCancel() override;  // closes with IDCANCEL without reading them
  // Start and stop stay; the step is the default length, at most the whole span; intervals of that length.
  void Default(double& start, double& stop, double& step) override;
};
