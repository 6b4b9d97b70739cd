// The work dialog of the bandpass task (template 152): the solution pass and the apply pass of its worker on
// the dialog's worker thread, with the progress bar and "Cancel".
#pragma once
#include <cstdint>

#include <interaction/dialogs/AThreadDialog.h>
#include <platcore/CString.h>
#include <windows/AProgressCtrl.h>

#include "bandpass/AmpfixPg14TimeWorks.h"

class AUVXFile;

class AmpfixPage14WorkDlg : public AThreadDialog {
public:
  explicit AmpfixPage14WorkDlg(CWnd* parent = nullptr);

  AUVXFile* m_in = nullptr;
  AUVXFile* m_out = nullptr;
  CString m_outPath;  // m_out's, for the message of a failed write
  double m_tStart = 0;
  double m_tInterval = 0;
  int32_t m_method = 0;
  int32_t m_gainType = 0;
  int32_t m_sourceId = 0;
  bool m_oneSource = false;
  bool m_useRanges = false;
  ABPass* m_bpass = nullptr;
  AmpfixPg14TimeWorks m_works;
  AProgressCtrl m_progress;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  int Working() override;
};
