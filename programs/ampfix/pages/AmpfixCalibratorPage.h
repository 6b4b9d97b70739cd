// A task page solved on a calibrator: the calibrator's combo, the solution interval and the table of the sources
// the solutions are applied to.
#pragma once
#include "pages/AmpfixPage.h"
#include "pages/AmpfixSrcSelTbl.h"

class AmpfixCalibratorPage : public AmpfixPage {
public:
  enum { IDC_INTERVAL = 1000, IDC_APPLY_TO = 1002, IDC_SOURCE = 1025 };
  AmpfixCalibratorPage(UINT templateId, int kind) : AmpfixPage(templateId, kind) {}

  // Keeps the file and its sources, the defaults (the first source as calibrator), every source checked; 1.
  int Setup(AUVXFile* file, AUVXSources* sources) override;

  AUVXFile* m_file = nullptr;
  AUVXSources* m_sources = nullptr;
  double m_interval = 120;  // seconds
  int m_sourceIndex = 0;
  int m_sourceID = -1;
  AmpfixSrcSelTbl m_table;

protected:
  BOOL OnInitDialog() override;
  // Reads the interval ("[days/]hh:mm:ss[.s]") and the calibrator; 0, without a message, when the interval does
  // not read, or with positiveOnly is not above 0.
  int ReadCalibrator(bool positiveOnly);
};
