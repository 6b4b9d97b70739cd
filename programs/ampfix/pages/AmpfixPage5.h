// The page of task kind 5, "Ionospere calibration" (template 135). Until the kind is built it offers nothing: its
// Setup accepts no input.
#pragma once
#include <platcore/CString.h>

#include "pages/AmpfixPage.h"

class AmpfixPage5 : public AmpfixPage {
public:
  AmpfixPage5();

  int Setup(AUVXFile* file, AUVXSources* sources) override;
  int Check();
  int CheckToAdd() override { return Check(); }
  int CheckToRun() override { return Check(); }

  AUVXFile* m_file = nullptr;
  AUVXSources* m_sources = nullptr;
  CString gainPath;  // the gain file the task writes; the main dialog presets it
};
