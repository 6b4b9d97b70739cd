// "About multiband" (template 100): the icon, the version and OK.
#pragma once
#include <platgui/CDialog.h>

class CAboutDlg : public CDialog {
public:
  explicit CAboutDlg(CWnd* parent = nullptr);

protected:
  BOOL OnInitDialog() override;
};
