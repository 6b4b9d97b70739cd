// The page of task kind 9, "Page 9" (template 147): the source whose autocorrelation spectra give the gains and
// the solution interval. Its Setup refuses every input, so the main dialog never offers the kind; the page, the
// executor and the work run when called.
#pragma once
#include <platcore/CString.h>
#include <windows/AStatic.h>

#include "pages/AmpfixPage.h"

class AmpfixPage9 : public AmpfixPage {
public:
  enum { IDC_INTERVAL = 1000, IDC_CHANGE = 1009, IDC_NOTE = 1015, IDC_SOURCE = 1025 };
  AmpfixPage9();

  // Keeps the file and its sources; 0.
  int Setup(AUVXFile* file, AUVXSources* sources) override;
  // The interval from its edit; 0 ("Time Err") when it cannot be read.
  int Check();
  int CheckToAdd() override { return Check(); }
  int CheckToRun() override { return Check(); }

  AUVXFile* m_file = nullptr;
  AUVXSources* m_sources = nullptr;
  double interval = 120.0;
  int srcId = 0;
  AStatic m_note;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSourceChanged();
  afx_msg void OnChange() {}
  afx_msg void OnAddTask9();
  DECLARE_MESSAGE_MAP()
};
