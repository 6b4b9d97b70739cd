// "Table": a table window in place of control 1002, owned and freed with the dialog, printed with "Print...".
#pragma once
#include <maps/Framekit_BTblDlg.h>

class ABTBLDlg : public Framekit_BTblDlg {
public:
  enum { IDD = 145, IDC_PLACE = 1002, IDC_PRINT = IDC_FK_PRINT };
  explicit ABTBLDlg(ATableWnd* t = nullptr, CWnd* parent = nullptr) : Framekit_BTblDlg(IDD, IDC_PLACE, parent) {
    table = t;
  }
};

// The cross-spectrum table in the same dialog, printed as "Print job".
class Corrscope_CSCCTbl : public ABTBLDlg {
public:
  explicit Corrscope_CSCCTbl(ATableWnd* t = nullptr, CWnd* parent = nullptr) : ABTBLDlg(t, parent) {
    jobName = "Print job";
  }
};
