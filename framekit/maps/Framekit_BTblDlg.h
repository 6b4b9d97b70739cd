// "Table": a table shown in place of the dialog's static 1004 (or a program's template and place), printed with
// "Print..." (1011). The dialog owns the table and deletes it.
#pragma once
#include <platgui/CDialog.h>
#include <tables/ATableWnd.h>

#include "maps/MapIds.h"

class Framekit_BTblDlg : public CDialog {
public:
  enum { IDD = IDD_FK_TABLE };
  Framekit_BTblDlg() : CDialog(IDD, nullptr) {}
  Framekit_BTblDlg(UINT templateId, int placeId, CWnd* parent) : CDialog(templateId, parent), place(placeId) {}
  ~Framekit_BTblDlg() override;

  ATableWnd* table = nullptr;
  CString jobName = "Table";  // the print-out's name
  int place = IDC_FK_PLACE;

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnPrint();
  DECLARE_MESSAGE_MAP()
};
