/*
 * Shows the numbered places with the given one preselected and leaves the chosen line's index in
 * selected, which keeps its former value when no line is selected.
 */
#include "print/APrnOrderSelDlg.h"

#include <platgui/commctrl.h>

BEGIN_MESSAGE_MAP(APrnOrderSelDlg, CDialog)
  ON_LBN_DBLCLK(IDC_PLACES, OnDoubleClick)
END_MESSAGE_MAP()

BOOL APrnOrderSelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  FillNumberedPlaces(::GetDlgItem(m_hWnd, IDC_PLACES), places);
  SendDlgItemMessage(IDC_PLACES, LB_SETCURSEL, (WPARAM)selected);
  return TRUE;
}

void APrnOrderSelDlg::OnOK() {
  int sel = (int)SendDlgItemMessage(IDC_PLACES, LB_GETCURSEL);
  if (sel >= 0) selected = sel;
  EndDialog(IDOK);
}

void APrnOrderSelDlg::OnDoubleClick() { OnOK(); }
