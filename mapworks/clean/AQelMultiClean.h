// The multi-scale CLEAN engine of the multi-scale CLEAN dialog: every iteration refreshes the
// dialog that owns it.
#pragma once
#include "clean/MultiClean.h"

class MCLNDlg;

class AQelMultiClean : public MultiClean {
public:
  explicit AQelMultiClean(MCLNDlg* owner = nullptr) : dialog(owner) {}
  void OnIteration() override;

  MCLNDlg* dialog;
};
