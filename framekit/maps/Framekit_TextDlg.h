// "Statistics": a read-only text with a title of the caller's.
#pragma once
#include <platgui/CDialog.h>

#include "maps/MapIds.h"

class Framekit_TextDlg : public CDialog {
public:
  enum { IDD = IDD_FK_STATISTICS };
  explicit Framekit_TextDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}

  CString title;
  CString text;

protected:
  BOOL OnInitDialog() override;
};
