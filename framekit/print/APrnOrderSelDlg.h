// "Select window": the numbered places; a double click chooses like OK.
#pragma once
#include <platgui/CDialog.h>

#include "print/APrnSelWndItem.h"

class APrnOrderSelDlg : public CDialog {
public:
  enum { IDD = 12005, IDC_PLACES = 1017 };
  APrnOrderSelDlg(const APrnSelWndArray& places, int selected, CWnd* parent = nullptr)
      : CDialog((UINT)IDD, parent), places(places), selected(selected) {}

  const APrnSelWndArray& places;
  int selected;  // the place chosen, from 0

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnDoubleClick();
  DECLARE_MESSAGE_MAP()
};
