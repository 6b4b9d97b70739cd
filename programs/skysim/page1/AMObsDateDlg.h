// "Observation date": the calendar date of the observation, typed as day.month.year.
#pragma once
#include <platgui/CDialog.h>

class AMObsDateDlg : public CDialog {
public:
  enum { IDD = 139 };
  explicit AMObsDateDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
  int day = 1, month = 1, year = 2000;

  // A real calendar date from 1900 on: 1 and its parts.
  static int ParseDate(const CString& text, int& day, int& month, int& year);

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
