/*
 * Collects the calibrator, reference antenna, solution intervals and gain file path of the
 * ionosphere task. Setup reads the antennas and selects the first source, so the interval is
 * loaded even when no window is made. Later changes of source run through SelectSource, which
 * reloads the time span, while OnChange lets a dialog edit the intervals. Check settles the source
 * ID and antenna number and refuses an interval length that is not positive.
 */
#include "pages/AmpfixPage5.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <colour/HLS.h>
#include <foundation/Convert.h>
#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <platcore/uihooks.h>
#include <platgui/gdi.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXTable.h>

#include "pages/AmpfixTIDlg.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(AmpfixPage5, AmpfixPage)
  ON_BN_CLICKED(AmpfixPage5::IDC_WRITE_GAIN, OnWriteGain)
  ON_BN_CLICKED(AmpfixPage5::IDC_CHANGE, OnChange)
  ON_BN_CLICKED(AmpfixPage5::IDC_GAIN_BROWSE, OnBrowse)
  ON_CBN_SELCHANGE(AmpfixPage5::IDC_SOURCE, OnSourceChanged)
END_MESSAGE_MAP()

AmpfixPage5::AmpfixPage5() : AmpfixPage(IDD_PAGE5, 5) {}

int AmpfixPage5::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  std::unique_ptr<AUVXTable> an(file ? file->GetTable("AN") : nullptr);
  if (!an) return 0;
  m_antennas.Init(*an);
  // Forgets the source of an earlier file; otherwise SelectSource(0) could return at once and keep
  // that file's span.
  m_lastSource = -1;
  SelectSource(0);
  return 1;
}

void AmpfixPage5::SelectSource(int k) {
  // Selecting the current source again does nothing, which preserves intervals the user has
  // edited.
  if (!m_sources || k < 0 || k >= m_sources->count() || k == m_lastSource) return;
  m_lastSource = k;
  sourceId = (*m_sources)(k).ID;
  if (m_file) m_interval.Load(*m_file, sourceId, -1);
  m_interval.AT = 0;
  // Needs the span just loaded. With the limit of 600 s, a span of 250 s becomes one interval of
  // 250 s, and one of 1500 s gets a length of 600 s.
  m_interval.TD = std::min(m_interval.TE - m_interval.TS, AmpfixTIDlg::kLongestDefault);
}

CString AmpfixPage5::IntervalText() const {
  const double span = m_interval.TE - m_interval.TS;
  // A part interval counts as a whole one: 1500 s in steps of 600 s gives ceil(2.5) = 3. The 1e-9
  // keeps rounding noise from adding one, as when an exact 3 comes out as 3.0000000001. A length
  // of 0 or below gives 0 instead of a division.
  const double n = m_interval.TD > 0 ? std::max(0.0, std::ceil(span / m_interval.TD - 1e-9)) : 0;
  return dateTimeToStr(m_interval.TS, -1) + " - " + dateTimeToStr(m_interval.TE, -1) + ", " +
         dateTimeToStr(m_interval.TD, -1) + " (" + valToStr(n) + ")";
}

BOOL AmpfixPage5::OnInitDialog() {
  AmpfixPage::OnInitDialog();
  m_intervalLabel.SubclassDlgItem(IDC_INTERVAL_TEXT, this);
  m_intervalLabel.SetBkColor(HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0));
  m_refCombo.SubclassDlgItem(IDC_REFERENCE, this);
  m_srcCombo.SubclassDlgItem(IDC_SOURCE, this);
  SetDlgItemText(IDC_GAIN_PATH, gainPath);
  CheckDlgButton(IDC_WRITE_GAIN, writeGain ? BST_CHECKED : BST_UNCHECKED);
  GetDlgItem(IDC_GAIN_PATH)->EnableWindow(writeGain ? TRUE : FALSE);
  CString autoText;
  if (!plat::LoadResourceString(IDS_AUTO, autoText)) autoText = "Auto";
  m_refCombo.AddString(autoText);
  for (int k = 0; k < m_antennas.count(); ++k) {
    CString number;
    number.Format(" (#%d)", m_antennas(k).number);
    m_refCombo.AddString(m_antennas(k).Name() + number);
  }
  m_refCombo.SetCurSel(0);
  const int sources = m_sources ? m_sources->count() : 0;
  for (int k = 0; k < sources; ++k) {
    CString number;
    number.Format(" (#%d)", (*m_sources)(k).ID);
    m_srcCombo.AddString((*m_sources)(k).Name() + number);
  }
  // Cleared so that OnSourceChanged reloads the first source's span although Setup has already
  // selected it.
  m_lastSource = -1;
  m_srcCombo.SetCurSel(0);
  OnSourceChanged();
  if (sources < 2) m_srcCombo.EnableWindow(FALSE);
  return TRUE;
}

void AmpfixPage5::OnSourceChanged() {
  SelectSource(m_srcCombo.GetCurSel());
  if (m_intervalLabel.m_hWnd) m_intervalLabel.SetWindowText(IntervalText());
}

void AmpfixPage5::OnWriteGain() {
  writeGain = IsDlgButtonChecked(IDC_WRITE_GAIN) == BST_CHECKED;
  GetDlgItem(IDC_GAIN_PATH)->EnableWindow(writeGain ? TRUE : FALSE);
}

void AmpfixPage5::OnChange() {
  AmpfixTIDlg dlg(this);
  // The dialog works on its own parameters, so cancelling leaves the page's intervals unchanged.
  dlg.params = m_interval;
  if (dlg.DoModal() == IDOK) m_interval = dlg.params;
  if (m_intervalLabel.m_hWnd) m_intervalLabel.SetWindowText(IntervalText());
}

void AmpfixPage5::OnBrowse() {
  CString path = getfPath(gainPath) + ".gnd";
  if (!fnFileDialog1(path, "Qel gain file (*.gnd)|*.gnd", "", false, ".gnd", 0)) return;
  gainPath = path;
  SetDlgItemText(IDC_GAIN_PATH, gainPath);
}

int AmpfixPage5::Check() {
  if (m_hWnd) {
    const int k = m_srcCombo.GetCurSel();
    if (m_sources && k >= 0 && k < m_sources->count()) sourceId = (*m_sources)(k).ID;
    const int r = m_refCombo.GetCurSel();
    // Position 0 is the automatic choice, so antennas are shifted by one: position 3 takes the
    // number of m_antennas(2). No selection (-1) also means automatic.
    refTlsc = r <= 0 || r - 1 >= m_antennas.count() ? -1 : m_antennas(r - 1).number;
  }
  // The negated comparison refuses a NaN length as well as 0 and negative ones.
  if (!(m_interval.TD > 0)) {
    AfxMessageBox("Interval length must be positive", MB_OK);
    return 0;
  }
  return 1;
}
