/*
 * Exchanges the angle and the mean flag through DDX, but takes the projection kind straight from
 * the list on each selection change and enables or hides the other controls to suit it.
 */
#include "maps/Framekit_ProjectiveDlg.h"


BEGIN_MESSAGE_MAP(Framekit_ProjectiveDlg, CDialog)
ON_CBN_SELCHANGE(IDC_FK_PRJ_KIND, OnSelChangeKind)
END_MESSAGE_MAP()

void Framekit_ProjectiveDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_FK_PRJ_ANGLE, angle);
  DDV_MinMaxDouble(pDX, angle, -180, 180);
  DDX_Check(pDX, (int)meanID, mean);
}

BOOL Framekit_ProjectiveDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // A template that brings its own entries keeps them; their order must match the values of kind.
  if (SendDlgItemMessage(IDC_FK_PRJ_KIND, CB_GETCOUNT, 0, 0) == 0)
    for (const char* s : {"Axis X", "Axis Y", "Radius", "Rotate axis"})
      SendDlgItemMessage(IDC_FK_PRJ_KIND, CB_ADDSTRING, 0, (LPARAM)s);
  SendDlgItemMessage(IDC_FK_PRJ_KIND, CB_SETCURSEL, (WPARAM)kind, 0);
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the controls are brought into line by hand.
  OnSelChangeKind();
  return TRUE;
}

void Framekit_ProjectiveDlg::OnSelChangeKind() {
  const LRESULT sel = SendDlgItemMessage(IDC_FK_PRJ_KIND, CB_GETCURSEL, 0, 0);
  // With nothing selected the list answers CB_ERR (-1), and the previous kind stays.
  if (sel >= 0) kind = (int)sel;
  const BOOL rotate = kind == 3;
  if (CWnd* w = GetDlgItem(labelID)) w->EnableWindow(rotate);
  if (CWnd* w = GetDlgItem(IDC_FK_PRJ_ANGLE)) w->EnableWindow(rotate);
  if (CWnd* w = GetDlgItem(meanID)) w->ShowWindow(kind == 0 || kind == 1 ? SW_SHOW : SW_HIDE);
}
