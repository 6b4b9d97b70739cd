/*
 * Collects a source and a solution interval for task kind 9. The source box writes srcId as soon
 * as it changes, while the interval is read from its edit only in Check, which OnAddTask9 runs
 * before it hands the task to the main dialog.
 */
#include "pages/AmpfixPage9.h"

#include <colour/HLS.h>
#include <foundation/Convert.h>
#include <platcore/uihooks.h>
#include <platgui/gdi.h>
#include <zid/AUVXSources.h>

#include "CAmpfixDlg.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(AmpfixPage9, AmpfixPage)
  ON_CBN_SELCHANGE(AmpfixPage9::IDC_SOURCE, OnSourceChanged)
  ON_BN_CLICKED(AmpfixPage9::IDC_CHANGE, OnChange)
  ON_BN_CLICKED(IDC_ADD_TASK, OnAddTask9)
END_MESSAGE_MAP()

AmpfixPage9::AmpfixPage9() : AmpfixPage(IDD_PAGE9, 9) {}

int AmpfixPage9::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  return 0;
}

void AmpfixPage9::DoDataExchange(CDataExchange* pDX) {
  AmpfixPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_NOTE, m_note);
}

BOOL AmpfixPage9::OnInitDialog() {
  AmpfixPage::OnInitDialog();
  // Must follow the base call, which in MFC runs DoDataExchange and so binds m_note to its
  // control.
  m_note.SetBkColor(HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0));
  if (m_sources)
    for (int k = 0; k < m_sources->count(); ++k)
      SendDlgItemMessage(IDC_SOURCE, CB_ADDSTRING, 0, (LPARAM)(*m_sources)(k).Name().GetString());
  SendDlgItemMessage(IDC_SOURCE, CB_SETCURSEL, 0, 0);
  OnSourceChanged();
  SetDlgItemText(IDC_INTERVAL, timeToStr(interval, 0));
  return TRUE;
}

void AmpfixPage9::OnSourceChanged() {
  const int s = (int)SendDlgItemMessage(IDC_SOURCE, CB_GETCURSEL, 0, 0);
  // With an empty list the index is -1 and srcId keeps its value.
  if (m_sources && s >= 0 && s < m_sources->count()) srcId = (*m_sources)(s).ID;
}

int AmpfixPage9::Check() {
  if (!m_hWnd) return 1;
  CString text;
  GetDlgItemText(IDC_INTERVAL, text);
  double t = 0;
  // The text is parsed into a local, so a failed read leaves the last good interval in place.
  if (!strToTime(text, t)) {
    AfxMessageBox("Time Err", MB_OK);
    return 0;
  }
  interval = t;
  return 1;
}

void AmpfixPage9::OnAddTask9() {
  CAmpfixDlg* dlg = MainDialog();
  if (dlg && Check()) dlg->AddTask(9);
}
