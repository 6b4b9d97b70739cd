/*
 * Runs the interval pass of m_works and shows at most one message box if it fails. A stop returns
 * 0 without a message. Otherwise a write error takes precedence, and the worker's own text appears
 * only if it is not empty and not marked as shown.
 */
#include "tasks/AmpfixPage13WorkDlg.h"

#include <colour/HLS.h>
#include <platcore/uihooks.h>
#include <platgui/gdi.h>

#include "res/resource.h"
#include "tasks/TaskFiles.h"

AmpfixPage13WorkDlg::AmpfixPage13WorkDlg(CWnd* parent) : AThreadDialog(IDD_BPASS_RUN, parent) {
  m_progress.bkColour = HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 30, 0);
  m_progress.inset = 1;
}

void AmpfixPage13WorkDlg::DoDataExchange(CDataExchange* pDX) {
  AThreadDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RUN_PROGRESS, m_progress);
}

BOOL AmpfixPage13WorkDlg::OnInitDialog() {
  // The base call comes first because the bar must be attached to its control before it is set up
  // below.
  AThreadDialog::OnInitDialog();
  m_progress.SetBorderAround(0);
  m_progress.SetRange(0, 100);
  m_progress.SetWindowText("%d%%");
  m_works.m_progress = &m_progress;
  return TRUE;
}

int AmpfixPage13WorkDlg::Working() {
  if (stopFlag || !m_in) return 0;
  m_works.m_useScanList = m_scanBreak;
  if (m_works.IntervalsExec(m_in, m_out, m_tStart, m_interval, &stopFlag)) return 1;
  if (stopFlag) return 0;
  if (m_works.m_writeErrno) AfxMessageBox(WriteFailure(m_outPath, m_works.m_writeErrno), MB_OK | MB_ICONEXCLAMATION);
  else if (!m_works.m_shown && !m_works.m_errMsg.IsEmpty()) AfxMessageBox(m_works.m_errMsg, MB_OK);
  return 0;
}
