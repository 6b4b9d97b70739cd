/*
 * Holds the calibrator and solution interval shared by pages solved on a calibrator. Setup gives
 * defaults that are usable before any window exists, OnInitDialog shows them, and ReadCalibrator
 * takes the controls back into the members.
 */
#include "pages/AmpfixCalibratorPage.h"

#include <foundation/Convert.h>
#include <zid/AUVXSources.h>

int AmpfixCalibratorPage::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  m_interval = 120;
  m_sourceIndex = 0;
  // The source the combo shows first, so that a run without a visit to the page has a calibrator.
  m_sourceID = sources && sources->count() > 0 ? (*sources)(0).ID : -1;
  m_table.SetParameters(file, sources);
  return 1;
}

BOOL AmpfixCalibratorPage::OnInitDialog() {
  AmpfixPage::OnInitDialog();
  if (m_sources)
    for (int k = 0; k < m_sources->count(); ++k)
      SendDlgItemMessage(IDC_SOURCE, CB_ADDSTRING, 0, (LPARAM)(const char*)(*m_sources)(k).Name());
  SendDlgItemMessage(IDC_SOURCE, CB_SETCURSEL, m_sourceIndex, 0);
  SetDlgItemText(IDC_INTERVAL, timeToStr(m_interval, -1));
  m_table.UpDateControl("", this, IDC_APPLY_TO, WS_CHILD | WS_TABSTOP | WS_BORDER);
  return TRUE;
}

int AmpfixCalibratorPage::ReadCalibrator(bool positiveOnly) {
  // Without a window there is nothing to read, and the values already held stand.
  if (!m_hWnd) return 1;
  CString text;
  GetDlgItemText(IDC_INTERVAL, text);
  double t = 0;
  // The members change only after this test, so a refused interval leaves the earlier one in
  // place. Zero passes unless positiveOnly is set.
  if (!strToTime(text, t) || (positiveOnly && !(t > 0))) return 0;
  m_interval = t;
  m_sourceIndex = (int)SendDlgItemMessage(IDC_SOURCE, CB_GETCURSEL, 0, 0);
  // With no selection the combo gives -1, and m_sourceID keeps its earlier value.
  if (m_sources && m_sourceIndex >= 0 && m_sourceIndex < m_sources->count())
    m_sourceID = (*m_sources)(m_sourceIndex).ID;
  return 1;
}
