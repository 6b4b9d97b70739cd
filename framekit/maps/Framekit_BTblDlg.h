// "Table": a table shown in place of the dialog's static 1004, printed with "Print...". The dialog owns the
// table and deletes it.
#pragma once
#include <platgui/CDialog.h>
#include <tables/ATableWnd.h>

#include "maps/MapIds.h"

class Framekit_BTblDlg : public CDialog {
public:
  enum { IDD = IDD_FK_TABLE };
  Framekit_BTblDlg() : CDialog(IDD, nullptr) {}
  ~Framekit_BTblDlg() override;

  ATableWnd* table = nullptr;

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnPrint();
  DECLARE_MESSAGE_MAP()
};
