// The page set-up of the kit: the platform's page set-up, whose sample page shows the text area as a plain
// rectangle of paper colour.
#pragma once
#include <platgui/CPageSetupDialog.h>

class APrnPageSetupDlg : public CPageSetupDialog {
public:
  explicit APrnPageSetupDlg(DWORD flags, CWnd* parent = nullptr) : CPageSetupDialog(flags, parent) {}
  UINT OnDrawPage(CDC* dc, UINT message, LPRECT rect) override;
};
