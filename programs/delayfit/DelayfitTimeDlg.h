// "Set time parameters" (template 130) over one source's interval of one setup; its "Default" proposes
// intervals of the whole span but at most 120 s.
#pragma once
#include <interaction/dialogs/ATimeIntervalPresent.h>

class DelayfitTimeDlg : public ATimeIntervalPresent {
public:
  DelayfitTimeDlg();

  static constexpr double kLongestDefault = 120.0;  // seconds

  void Default(double& start, double& stop, double& step) override;

protected:
  void OnOK() override;      // closes with IDOK only when SaveTime takes the edits
  void OnCancel() override;
};
