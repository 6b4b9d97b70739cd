// "Select addition window": the titles of the open child frames, several of which may be chosen; OK appends
// those that are not yet places, each captioned "Figure %d".
#pragma once
#include <platgui/CDialog.h>

#include "print/APrnSelWndItem.h"

class AChildWndList;

class APrnAddDlg : public CDialog {
public:
  enum { IDD = 12002, IDC_FRAMES = 1017 };
  explicit APrnAddDlg(CWnd* parent = nullptr) : CDialog((UINT)IDD, parent) {}

  AChildWndList* frames = nullptr;    // the frames offered (not owned)
  APrnSelWndArray* places = nullptr;  // where the chosen ones go
  int added = 0;                      // places appended by OK

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};
