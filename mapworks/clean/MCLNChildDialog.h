// "CLEAN show" of the multi-scale CLEAN dialog: "Change parameters..." edits the multi-scale settings too.
#pragma once
#include "clean/ACleanChildDlg.h"

class MCLNDlg;

class MCLNChildDialog : public ACleanChildDlg {
public:
  explicit MCLNChildDialog(MCLNDlg* owner);
  void ChangeParameters(ABAxis* axis) override;
};
