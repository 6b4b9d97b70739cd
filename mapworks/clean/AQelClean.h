// The CLEAN engine of the CLEAN dialog: every iteration refreshes the dialog that owns it.
#pragma once
#include "clean/AClean.h"

class ACleanDlg;

class AQelClean : public AClean {
public:
  explicit AQelClean(ACleanDlg* owner = nullptr) : dialog(owner) {}
  void OnIteration() override;

  ACleanDlg* dialog;
};
