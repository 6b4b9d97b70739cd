/*
 * Prepares the two-bar dialog: colours are set at construction, but border and range wait for
 * OnInitDialog, once the base class has bound the bars to their windows.
 */
#include "tasks/AmpfixProgressDlg.h"

#include <colour/HLS.h>
#include <platgui/gdi.h>

#include "res/resource.h"

AmpfixProgressDlg::AmpfixProgressDlg(CWnd* parent) : AThreadDialog(IDD_PROGRESS, parent) {
  for (AProgressCtrl* bar : {&m_bar1, &m_bar2}) {
    bar->bkColour = HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 30, 0);
    bar->inset = 1;
  }
}

void AmpfixProgressDlg::DoDataExchange(CDataExchange* pDX) {
  AThreadDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RUN_PROGRESS, m_bar1);
  DDX_Control(pDX, IDC_RUN_PROGRESS2, m_bar2);
}

BOOL AmpfixProgressDlg::OnInitDialog() {
  AThreadDialog::OnInitDialog();
  for (AProgressCtrl* bar : {&m_bar1, &m_bar2}) {
    bar->SetBorderAround(0);
    bar->SetRange(0, 100);
  }
  return TRUE;
}

void AmpfixProgressDlg::Show(AProgressCtrl& bar, const CString& text, int pos) {
  // Without a window nothing happens; a negative pos changes the text and leaves the bar's
  // position alone.
  if (!bar.m_hWnd) return;
  bar.SetWindowText(text);
  if (pos >= 0) bar.SetPos(pos);
}
