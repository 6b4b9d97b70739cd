#include "maps/AMapCrossSecDlg.h"

#include <cstdlib>

#include <platgui/drawing.h>

BEGIN_MESSAGE_MAP(AMapCrossSecDlg, CDialog)
ON_WM_CLOSE()
END_MESSAGE_MAP()

BOOL AMapCrossSecDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
  table.UpDateControl("", this, IDC_FK_PLACE, WS_BORDER);
  CheckDlgButton(IDC_FK_CHECK, BST_UNCHECKED);
  CString s;
  s.Format("%d", order);
  SetDlgItemText(IDC_FK_EDIT, s);
  return TRUE;
}

int AMapCrossSecDlg::GetOrder() {
  if (!IsOpen() || IsDlgButtonChecked(IDC_FK_CHECK) != BST_CHECKED) return -1;
  CString s;
  GetDlgItemText(IDC_FK_EDIT, s);
  return atoi(s);
}

// Closing, Esc and the system menu all cancel the line through the map window.
void AMapCrossSecDlg::OnClose() {
  if (CWnd* p = GetParent()) p->SendMessage(WM_COMMAND, ID_FK_CANCEL, 0);
}

void AMapCrossSecDlg::OnCancel() { OnClose(); }
