// The About box of the launcher.
#pragma once
#include <platgui/CDialog.h>

class StarterAboutDlg : public CDialog {
public:
  explicit StarterAboutDlg(CWnd* parent = nullptr);

protected:
  BOOL OnInitDialog() override;
};
