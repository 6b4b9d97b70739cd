// The page of task kind 3, "Unresolved source calibration" (template 131). Until the kind is built it offers nothing: its
// Setup accepts no input.
#pragma once
#include <platcore/CString.h>

#include "pages/AmpfixPage.h"

class AmpfixPage3 : public AmpfixPage {
public:
  AmpfixPage3();

  int Setup(AUVXFile* file, AUVXSources* sources) override;
  int Check();
  int CheckToAdd() override { return Check(); }
  int CheckToRun() override { return Check(); }

  AUVXFile* m_file = nullptr;
  AUVXSources* m_sources = nullptr;
};
