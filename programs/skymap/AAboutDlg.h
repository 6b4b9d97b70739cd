// The About box: the program's name and version, credits, and the change log in the desktop's text editor.
#pragma once
#include <platgui/CDialog.h>

class AAboutDlg : public CDialog {
public:
  explicit AAboutDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  // "qel_changelog.txt" beside the program.
  static CString ChangeLogPath();

protected:
  afx_msg void OnChangeLog();
  DECLARE_MESSAGE_MAP()
};
