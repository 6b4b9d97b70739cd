/*
 * Turns size messages into differences: OnSize subtracts the stored client rectangle from the
 * present one and hands the change to ReSizeChilds. Nothing is passed on until OnInitDialog has
 * taken the first rectangle.
 */
#include "interaction/dialogs/AResizeDlg.h"

IMPLEMENT_DYNAMIC(AResizeDlg, CDialog)

BEGIN_MESSAGE_MAP(AResizeDlg, CDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

AResizeDlg::AResizeDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent), lastClient(0, 0, 0, 0) {}

BOOL AResizeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  GetClientRect(&lastClient);
  initialised = true;
  return TRUE;
}

void AResizeDlg::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

void AResizeDlg::PostNcDestroy() {
  initialised = false;
  CDialog::PostNcDestroy();
}

void AResizeDlg::ReSizeChilds(int, int) {}

void AResizeDlg::OnSize(UINT, int, int) {
  Default();
  if (!initialised) return;
  CRect now;
  GetClientRect(&now);
  int dx = now.Width() - lastClient.Width(), dy = now.Height() - lastClient.Height();
  // Stored before the call, so that a size change set off inside ReSizeChilds is measured from
  // here and not counted twice.
  lastClient = now;
  ReSizeChilds(dx, dy);
}
