// The launcher: eight picture buttons, each starting one of the suite's programs from the launcher's own folder.
#pragma once
#include <platgui/CDialog.h>

#include "AMyBtn.h"

class CStarterDlg : public CDialog {
public:
  explicit CStarterDlg(CWnd* parent = nullptr);

  // Starts the program of that file name beside the running launcher, without arguments.
  static bool StartTool(const char* name);

  AMyBtn m_buttons[8];

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg void OnImager();
  afx_msg void OnEditor();
  afx_msg void OnModel();
  afx_msg void OnSelfCalibration();
  afx_msg void OnCorrscope();
  afx_msg void OnTablepeek();
  afx_msg void OnImporter();
  afx_msg void OnExporter();
  DECLARE_MESSAGE_MAP()

private:
  HICON icon_ = nullptr;
};
