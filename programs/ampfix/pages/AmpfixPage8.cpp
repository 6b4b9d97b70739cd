/*
 * Holds the choice of a calibrator and of the intervals over which its phases are solved. Setup
 * and the source box both lead to SelectSource, which loads the span and scans of a newly chosen
 * source; OnChange then lets the user replace them. The result stays in m_interval and m_scans,
 * and IntervalText gives the scans precedence while there are any.
 */
#include "pages/AmpfixPage8.h"

#include <algorithm>
#include <cmath>

#include <colour/HLS.h>
#include <foundation/Convert.h>
#include <platcore/uihooks.h>
#include <platgui/gdi.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXSources.h>

#include "pages/AmpfixTIDlg.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(AmpfixPage8, AmpfixPage)
  ON_BN_CLICKED(AmpfixPage8::IDC_CHANGE, OnChange)
  ON_CBN_SELCHANGE(AmpfixPage8::IDC_SOURCE, OnSourceChanged)
END_MESSAGE_MAP()

AmpfixPage8::AmpfixPage8() : AmpfixPage(IDD_PAGE8, 8) {}

int AmpfixPage8::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  SelectSource(0);
  return m_table.SetParameters(file, sources);
}

// A repeat of the current source returns early, so the call made while the dialog opens does not
// discard intervals chosen before. The range test also turns away the -1 of a combo box without a
// selection.
void AmpfixPage8::SelectSource(int k) {
  if (!m_sources || k < 0 || k >= m_sources->count()) return;
  const int id = (*m_sources)(k).ID;
  if (id == srcId) return;
  srcId = id;
  if (m_file) m_interval.Load(*m_file, srcId, -1);
  m_interval.AT = 0;
  // A span of 3000 s gives steps of 600 s; a span of 240 s gives one interval of 240 s.
  m_interval.TD = std::min(m_interval.TE - m_interval.TS, AmpfixTIDlg::kLongestDefault);
  m_scans.clear();
  if (m_file) m_scans = SourceScans(*m_file, srcId);
  if (m_intervalText.m_hWnd) m_intervalText.SetWindowText(IntervalText());
}

CString AmpfixPage8::IntervalText() const {
  CString text;
  if (!m_scans.empty()) {
    text.Format("%s - %s, scans (%d)", dateTimeToStr(m_interval.TS, 0).str().c_str(),
                dateTimeToStr(m_interval.TE, 0).str().c_str(), (int)m_scans.size());
    return text;
  }
  const double span = m_interval.TE - m_interval.TS;
  // Counts a last, partial interval: 1900 s in steps of 600 s gives 4. The 1e-9 keeps rounding in
  // the quotient from turning an exact 3 into 4, and a step of 0 gives 0 instead of a division by
  // zero.
  const int n = m_interval.TD > 0 ? (int)std::max(0.0, std::ceil(span / m_interval.TD - 1e-9)) : 0;
  text.Format("%s - %s, %s (%d)", dateTimeToStr(m_interval.TS, 0).str().c_str(),
              dateTimeToStr(m_interval.TE, 0).str().c_str(), dateTimeToStr(m_interval.TD, 0).str().c_str(), n);
  return text;
}

BOOL AmpfixPage8::OnInitDialog() {
  AmpfixPage::OnInitDialog();
  m_intervalText.SubclassDlgItem(IDC_INTERVAL_TEXT, this);
  m_intervalText.SetBkColor(HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0));
  if (m_sources)
    for (int k = 0; k < m_sources->count(); ++k)
      SendDlgItemMessage(IDC_SOURCE, CB_ADDSTRING, 0, (LPARAM)(const char*)(*m_sources)(k).Name());
  SendDlgItemMessage(IDC_SOURCE, CB_SETCURSEL, 0, 0);
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the handler is called by hand. It uses the box index
  // as a position in m_sources, so the entries must stay in list order.
  OnSourceChanged();
  m_table.UpDateControl("", this, IDC_APPLY_TO, WS_CHILD | WS_TABSTOP | WS_BORDER);
  SendDlgItemMessage(IDC_AVERAGING, CB_ADDSTRING, 0, (LPARAM) "as Scalar (Ampl and Phase)");
  SendDlgItemMessage(IDC_AVERAGING, CB_ADDSTRING, 0, (LPARAM) "as Vector (Real and Imagenary part)");
  SendDlgItemMessage(IDC_AVERAGING, CB_SETCURSEL, avgType, 0);
  return TRUE;
}

void AmpfixPage8::OnSourceChanged() {
  SelectSource((int)SendDlgItemMessage(IDC_SOURCE, CB_GETCURSEL, 0, 0));
  if (m_intervalText.m_hWnd) m_intervalText.SetWindowText(IntervalText());
}

void AmpfixPage8::OnChange() {
  AmpfixTIDlg dlg(this);
  // The dialog edits a copy, so a cancel leaves m_interval and the scans as they were.
  dlg.params = m_interval;
  if (dlg.DoModal() == IDOK) {
    m_interval.TS = dlg.params.TS, m_interval.TE = dlg.params.TE, m_interval.TD = dlg.params.TD;
    m_interval.AT = dlg.params.AT;
    m_scans.clear();  // the intervals chosen replace the scans
  }
  if (m_intervalText.m_hWnd) m_intervalText.SetWindowText(IntervalText());
}

int AmpfixPage8::Check(int showMessages) {
  if (m_table.nSelected() < 1) {
    if (showMessages) AfxMessageBox("Can`t find selected source.", MB_OK);
    return 0;
  }
  // Without a window avgType keeps its last value. The box index is the value itself, so the order
  // of the two entries added in OnInitDialog matters.
  if (m_hWnd) avgType = (int)SendDlgItemMessage(IDC_AVERAGING, CB_GETCURSEL, 0, 0);
  return 1;
}

