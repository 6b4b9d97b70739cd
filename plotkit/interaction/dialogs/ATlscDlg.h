// "Select telescopes": the telescopes of a list with a check box each; the marks are set in the list's items
// while the dialog is open, whichever button closes it.
#pragma once
#include <platgui/CDialog.h>

#include "interaction/tables/AMarkTlscTable.h"

class ATelescopes;

class ATlscDlg : public CDialog {
public:
  enum { IDD = 10008, IDC_TLSC_TABLE = 1008 };
  explicit ATlscDlg(CWnd* parent = nullptr) : CDialog((UINT)IDD, parent) {}

  void SetParameters(ATelescopes* list) { table.SetParameters(list); }
  AMarkTlscTable& Table() { return table; }

protected:
  BOOL OnInitDialog() override;

  AMarkTlscTable table;
};
