// The About box: the program's icon, its name and version.
#pragma once
#include <platgui/CDialog.h>

class ZorFFAboutDlg : public CDialog {
public:
  explicit ZorFFAboutDlg(CWnd* parent = nullptr);

protected:
  BOOL OnInitDialog() override;
};
