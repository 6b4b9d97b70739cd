/*
 * Limits the flux calibrator to sources found in the calibrator table. Setup loads that table and
 * looks up each source; OnInitDialog and Check repeat the lookup, so Setup must come first.
 */
#include "pages/AmpfixPage4.h"

#include <platcore/uihooks.h>
#include <zid/AUVXSources.h>

#include "amplitude/CalibratorTable.h"
#include "res/resource.h"

AmpfixPage4::AmpfixPage4() : AmpfixPage(IDD_PAGE4, 4) {}

int AmpfixPage4::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  LoadCalibratorTable();
  int known = 0;
  for (int k = 0; sources && k < sources->count(); ++k) known |= FindCalibrator((*sources)(k).Name()) >= 0;
  return known;
}

BOOL AmpfixPage4::OnInitDialog() {
  AmpfixPage::OnInitDialog();
  for (int k = 0; m_sources && k < m_sources->count(); ++k) {
    const CString name = (*m_sources)(k).Name();
    const int at = (int)SendDlgItemMessage(IDC_SOURCE, CB_ADDSTRING, 0, (LPARAM)(const char*)name);
    // Each known calibrator replaces the selection before it, so the last one in the source list
    // ends up selected; with none known, nothing is selected here.
    if (FindCalibrator(name) >= 0) SendDlgItemMessage(IDC_SOURCE, CB_SETCURSEL, at, 0);
  }
  return TRUE;
}

int AmpfixPage4::Check(int showMessages) {
  srcId = -1;
  const int k = m_hWnd ? (int)SendDlgItemMessage(IDC_SOURCE, CB_GETCURSEL, 0, 0) : -1;
  if (m_sources && k >= 0 && k < m_sources->count() && FindCalibrator((*m_sources)(k).Name()) >= 0)
    srcId = (*m_sources)(k).ID;
  if (srcId < 0 && showMessages) AfxMessageBox("Select correct calibrate source.", MB_OK);
  return srcId >= 0;
}

