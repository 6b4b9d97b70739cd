/*
 * Prepares the progress window and passes reports on to it. The base OnInitDialog runs first, then
 * the caption and the bar's look are set; SetPos and SetText reach a control only while it has a
 * window.
 */
#include "interaction/dialogs/AThreadPrcDlg.h"

#include <platgui/gdi.h>

#include "colour/HLS.h"

IMPLEMENT_DYNAMIC(AThreadPrcDlg, AThreadDialog)

AThreadPrcDlg::AThreadPrcDlg(CWnd* parent) : AThreadDialog((UINT)IDD, parent) {}

void AThreadPrcDlg::DoDataExchange(CDataExchange* pDX) {
  AThreadDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PROGRESS, progress);
  DDX_Control(pDX, IDC_TEXT, text);
}

BOOL AThreadPrcDlg::OnInitDialog() {
  AThreadDialog::OnInitDialog();
  if (!title.IsEmpty()) SetWindowText(title);
  progress.DeleteBorderAround(FALSE);
  progress.inset = 1;
  progress.bkColour = HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0);
  progress.SetWindowText("%d%%");  // the label's format; repaints the bar
  return TRUE;
}

void AThreadPrcDlg::SetPos(int percent) {
  // Repeats are dropped because a message sent from the worker makes it wait until the dialog's
  // thread has handled it.
  if (percent == lastPos) return;
  lastPos = percent;
  if (progress.m_hWnd) progress.SendMessage(PBM_SETPOS, (WPARAM)percent, 0);
}

void AThreadPrcDlg::SetText(const CString& s) {
  if (text.m_hWnd) text.SetWindowText(s);
}
