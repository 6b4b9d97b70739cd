/*
 * Collects the calibrator, times, method and gain type of the bandpass task. Setup has to run
 * before the window is made, because OnInitDialog fills the source list and the default start time
 * from the file and sources it kept. Check turns the controls back into members, and the Add
 * button hands the task over only when Check accepts them.
 */
#include "pages/AmpfixPage14.h"

#include <cmath>
#include <cstdlib>

#include <foundation/Convert.h>
#include <platcore/uihooks.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXSources.h>

#include "CAmpfixDlg.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(AmpfixPage14, AmpfixPage)
  ON_BN_CLICKED(IDC_ADD_TASK, OnAddTask14)
END_MESSAGE_MAP()

AmpfixPage14::AmpfixPage14() : AmpfixPage(IDD_PAGE14, 14) {}

int AmpfixPage14::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  return 1;
}

BOOL AmpfixPage14::OnInitDialog() {
  AmpfixPage::OnInitDialog();
  auto add = [this](int id, const char* text) { SendDlgItemMessage(id, CB_ADDSTRING, 0, (LPARAM)text); };
  // Check stores the selected position itself as the value, so the order of these entries matters:
  // in an unsorted list "Phase only" is position 2 and gives m_gainType 2.
  add(IDC_METHOD, "Auto+cross spectr");
  add(IDC_METHOD, "Cross spectr (aprox.)");
  add(IDC_GAIN_TYPE, "Amplitude+Phase");
  add(IDC_GAIN_TYPE, "Amplitude only");
  add(IDC_GAIN_TYPE, "Phase only");
  if (m_sources)
    for (int k = 0; k < m_sources->count(); ++k) add(IDC_SOURCE, (*m_sources)(k).Name());
  for (int id : {IDC_METHOD, IDC_GAIN_TYPE, IDC_SOURCE}) SendDlgItemMessage(id, CB_SETCURSEL, 0, 0);
  double t0 = 0;
  if (m_file && m_file->count() > 0 && m_file->SeekUVGroup(0)) {
    AUVXGroup g;
    if (g.load(*m_file) && std::isfinite(g.time)) t0 = g.time;
  }
  // Cut to the whole minute: a first group at 125.7 s gives 120 s. When no group can be read, t0
  // is still 0.
  SetDlgItemText(IDC_START, timeToStr(std::trunc(t0 / 60) * 60, 0));
  SetDlgItemText(IDC_INTERVAL, valToStr(m_tInterval));
  return TRUE;
}

int AmpfixPage14::Check(int showMessages) {
  if (!m_hWnd) return 1;
  CString text;
  GetDlgItemText(IDC_START, text);
  double t = 0;
  if (!strToTime(text, t)) {
    if (showMessages) AfxMessageBox("Invalid start time", MB_OK);
    return 0;
  }
  // Stored only after the text was read, so a refused start time leaves the earlier value.
  m_tStart = t;
  GetDlgItemText(IDC_INTERVAL, text);
  m_tInterval = std::atof(text);
  auto sel = [this](int id) { return (int)SendDlgItemMessage(id, CB_GETCURSEL, 0, 0); };
  m_method = sel(IDC_METHOD);
  m_gainType = sel(IDC_GAIN_TYPE);
  const int s = sel(IDC_SOURCE);
  if (m_sources && s >= 0 && s < m_sources->count()) m_sourceId = (*m_sources)(s).ID;
  m_oneSource = m_sources && m_sources->count() == 1;
  return 1;
}

void AmpfixPage14::OnAddTask14() {
  CAmpfixDlg* dlg = MainDialog();
  if (!dlg || !Check(1)) return;
  dlg->AddTask(14);
  m_useRanges = IsDlgButtonChecked(IDC_RANGES) != 0;
}
