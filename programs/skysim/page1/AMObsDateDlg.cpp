/*
 * Shows the date as day.month.year and, on OK, takes it back if ParseDate accepts it.
 */
#include "page1/AMObsDateDlg.h"

#include <cstdio>

#include <platcore/CDataExchange.h>
#include <platcore/uihooks.h>

int AMObsDateDlg::ParseDate(const CString& text, int& d, int& m, int& y) {
  int dd = 0, mm = 0, yy = 0;
  char rest = 0;
  // The final %c catches leftover text: "1.2.2000x" yields 4 items and is refused.
  if (std::sscanf(text.GetString(), " %d.%d.%d %c", &dd, &mm, &yy, &rest) != 3) return 0;
  if (yy < 1900 || yy > 9999 || mm < 1 || mm > 12 || dd < 1) return 0;
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (yy % 4 == 0 && yy % 100 != 0) || yy % 400 == 0;
  // 29.02.2000 passes, 29.02.1900 does not.
  if (dd > days[mm - 1] + (mm == 2 && leap ? 1 : 0)) return 0;
  d = dd;
  m = mm;
  y = yy;
  return 1;
}

void AMObsDateDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  CString text;
  if (!pDX->m_bSaveAndValidate) {
    text.Format("%02d.%02d.%d", day, month, year);
    DDX_Text(pDX, 1006, text);
    return;
  }
  DDX_Text(pDX, 1006, text);
  // ParseDate writes its results after the last check, so a refused text leaves the old date.
  if (!ParseDate(text, day, month, year)) {
    AfxMessageBox("Invalid date.", MB_OK);
    pDX->Fail();
  }
}
