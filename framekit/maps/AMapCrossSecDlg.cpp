#include "maps/AMapCrossSecDlg.h"

#include <cstdlib>

#include <platgui/drawing.h>

BEGIN_MESSAGE_MAP(AMapCrossSecDlg, CDialog)
ON_WM_CLOSE()
END_MESSAGE_MAP()

BOOL AMapCrossSecDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
  table.UpDateControl("", this, ids.place, WS_BORDER);
  CheckDlgButton(ids.check, BST_UNCHECKED);
  CString s;
  s.Format("%d", order);
  SetDlgItemText(ids.edit, s);
  return TRUE;
}

int AMapCrossSecDlg::GetOrder() {
  if (!IsOpen() || IsDlgButtonChecked(ids.check) != BST_CHECKED) return -1;
  CString s;
  GetDlgItemText(ids.edit, s);
  return atoi(s);
}

// Closing, Esc and the system menu all cancel the line through the map window it was created for (a popup's
// owner would be the top frame of an MDI program).
void AMapCrossSecDlg::OnClose() {
  CWnd* p = m_pParentWnd ? m_pParentWnd : GetParent();
  if (p) p->SendMessage(WM_COMMAND, ids.cancel, 0);
}

void AMapCrossSecDlg::OnCancel() { OnClose(); }
