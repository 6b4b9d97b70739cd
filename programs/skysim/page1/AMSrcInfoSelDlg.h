// "Select source": the source catalogue; OK takes the selected cell's name (column 1 or 2) and position.
#pragma once
#include <platgui/CDialog.h>

#include "page1/AMSrcInfoTbl.h"

class AMSrcInfoSelDlg : public CDialog {
public:
  enum { IDD = 141 };
  AMSrcInfoSelDlg(AObjArray<AMSourceInfoItem>* list, CWnd* parent = nullptr) : CDialog(IDD, parent), sources(list) {}

  AObjArray<AMSourceInfoItem>* sources;
  AMSrcInfoTbl table;
  int chosen = -1;        // 0-based entry
  int chosenColumn = 1;   // 1 first name, 2 second

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};
