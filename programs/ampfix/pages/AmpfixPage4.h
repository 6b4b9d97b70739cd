// The page of task kind 4, "Compact arrays calibration" (template 132). Until the kind is built it offers nothing: its
// Setup accepts no input.
#pragma once
#include <platcore/CString.h>

#include "pages/AmpfixPage.h"

class AmpfixPage4 : public AmpfixPage {
public:
  AmpfixPage4();

  int Setup(AUVXFile* file, AUVXSources* sources) override;
  int Check(int showMessages);
  int CheckToAdd() override { return Check(1); }
  int CheckToRun() override { return Check(0); }

  AUVXFile* m_file = nullptr;
  AUVXSources* m_sources = nullptr;
};
