// The page of task kind 1, "Text file calibration" (template 129). Until the kind is built it offers nothing: its
// Setup accepts no input.
#pragma once
#include <platcore/CString.h>

#include "pages/AmpfixPage.h"

class AmpfixPage1 : public AmpfixPage {
public:
  AmpfixPage1();

  int Setup(AUVXFile* file, AUVXSources* sources) override;
  int Check(int showMessages);
  int CheckToAdd() override { return Check(1); }
  int CheckToRun() override { return Check(0); }

  AUVXFile* m_file = nullptr;
  AUVXSources* m_sources = nullptr;
};
