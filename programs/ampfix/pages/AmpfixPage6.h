// The page of task kind 6, "Atmosphere calibration" (template 143): a gain file of phase solutions, the
// calibration sources among the sources it lists, and the sources whose phases are corrected. Channel-averaged
// data only.
#pragma once
#include <foundation/ABitArray.h>
#include <platcore/CString.h>

#include "pages/AmpfixPage.h"
#include "pages/AmpfixPage6SrcTbl.h"

class AmpfixPage6 : public AmpfixPage {
public:
  enum { IDC_GAIN_PATH = 1000, IDC_CAL_TABLE = 1002, IDC_GAIN_BROWSE = 1003, IDC_APPLY_TABLE = 1015 };
  AmpfixPage6();

  // Every source marked in both tables; 1 for data of fewer than 2 channels per IF, else 0.
  int Setup(AUVXFile* file, AUVXSources* sources) override;
  // 1 when a source is marked in each table and a gain file is chosen; no messages.
  int Check();
  int CheckToAdd() override { return Check(); }
  int CheckToRun() override { return Check(); }

  // The gain file chosen: the calibration marks (and what may be marked) become the sources it lists; 0 when it
  // does not open for reading (only the path changes then).
  int SetGainFile(const CString& path);

  ABitArray m_calMarks;
  ABitArray m_applyMarks;
  CString gainPath;
  AmpfixPage6SrcTbl m_calTbl;
  AmpfixPage6SrcTbl m_applyTbl;
  ABitArray m_calValid;
  AUVXFile* m_file = nullptr;
  AUVXSources* m_sources = nullptr;

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnBrowse();
  DECLARE_MESSAGE_MAP()
};
