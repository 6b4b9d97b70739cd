// The page of task kind 9, "Page 9" (template 147). Until the kind is built it offers nothing: its
// Setup accepts no input.
#pragma once
#include <platcore/CString.h>

#include "pages/AmpfixPage.h"

class AmpfixPage9 : public AmpfixPage {
public:
  AmpfixPage9();

  int Setup(AUVXFile* file, AUVXSources* sources) override;
  int Check();
  int CheckToAdd() override { return Check(); }
  int CheckToRun() override { return Check(); }

  AUVXFile* m_file = nullptr;
  AUVXSources* m_sources = nullptr;
};
