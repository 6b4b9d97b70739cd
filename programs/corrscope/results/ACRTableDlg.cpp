/*
 * Shows a table filled before the dialog opens and passes the combo box's choice on to it as the
 * time format.
 */
#include "results/ACRTableDlg.h"

#include <platcore/CWnd.h>

BEGIN_MESSAGE_MAP(ACRTableDlg, CDialog)
ON_CBN_SELCHANGE(IDC_TIME_AS, OnTimeAs)
END_MESSAGE_MAP()

ACRTableDlg::~ACRTableDlg() {
  if (table.m_hWnd) table.DestroyWindow();
}

BOOL ACRTableDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  table.UpDateControl("", this, IDC_PLACE, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP);
  // The order must match tfHMS, tfSeconds and tfDays, because the list index is used directly as
  // timeFormat.
  for (const char* s : {"HH:MM:SS.S", "Seconds", "Days"})
    ::SendDlgItemMessage(m_hWnd, IDC_TIME_AS, CB_ADDSTRING, 0, (LPARAM)s);
  ::SendDlgItemMessage(m_hWnd, IDC_TIME_AS, CB_SETCURSEL, table.timeFormat, 0);
  return TRUE;
}

void ACRTableDlg::OnTimeAs() {
  const int sel = (int)::SendDlgItemMessage(m_hWnd, IDC_TIME_AS, CB_GETCURSEL, 0, 0);
  if (sel < 0) return;
  table.SetTimeFormat(sel);
  if (table.m_hWnd) table.Invalidate(FALSE);
}
