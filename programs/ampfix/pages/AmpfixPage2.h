// The page of task kind 2, "Tables (GC, TY) calibration" (template 130): only "Add task"; the task's
// parameters are the input's own gain-curve and system-temperature tables.
#pragma once
#include <platcore/CString.h>

#include "pages/AmpfixPage.h"

class AmpfixPage2 : public AmpfixPage {
public:
  AmpfixPage2();

  // Keeps the file; 1 when it has both a "GC" and a "TY" table.
  int Setup(AUVXFile* file, AUVXSources* sources) override;
  int Check();
  int CheckToAdd() override { return Check(); }
  int CheckToRun() override { return Check(); }

  AUVXFile* m_file = nullptr;
  AUVXSources* m_sources = nullptr;
};
