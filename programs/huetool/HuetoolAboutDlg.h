// The About box of the palette editor.
#pragma once
#include <platgui/CDialog.h>

class HuetoolAboutDlg : public CDialog {
public:
  explicit HuetoolAboutDlg(CWnd* parent = nullptr);

protected:
  BOOL OnInitDialog() override;
};
