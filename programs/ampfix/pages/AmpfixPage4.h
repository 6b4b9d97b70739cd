// The page of task kind 4, "Compact arrays calibration" (template 132): the flux calibrator, one of the sources
// that "VLASRC.DAT" names.
#pragma once
#include <platcore/CString.h>

#include "pages/AmpfixPage.h"

class AmpfixPage4 : public AmpfixPage {
public:
  enum { IDC_SOURCE = 1025 };
  AmpfixPage4();

  // Keeps the file and its sources and reads the calibrator table; 1 when a source is a known calibrator.
  int Setup(AUVXFile* file, AUVXSources* sources) override;
  // srcId of the selected source when it is a known calibrator, else -1 and 0 ("Select correct calibrate
  // source." with showMessages).
  int Check(int showMessages);
  int CheckToAdd() override { return Check(1); }
  int CheckToRun() override { return Check(0); }

  AUVXFile* m_file = nullptr;
  AUVXSources* m_sources = nullptr;
  int srcId = -1;

protected:
  BOOL OnInitDialog() override;
};
