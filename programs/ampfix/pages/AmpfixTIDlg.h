// "Set time parameters" (template 141): the time-interval page as a modal dialog, whose "Default" proposes
// intervals of the whole span but at most 600 s.
#pragma once
#include <interaction/dialogs/ATimeIntervalPresent.h>

class AmpfixTIDlg : public ATimeIntervalPresent {
public:
  explicit AmpfixTIDlg(CWnd* parent = nullptr);  // the parent is not used

  static constexpr double kLongestDefault = 600.0;  // seconds

  void Default(double& start, double& stop, double& step) override;

protected:
  void OnOK() override;      // closes with IDOK only when SaveTime takes the edits
  void OnCancel() override;  // closes with IDCANCEL
};
