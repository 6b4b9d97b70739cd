/*
 * Lets the user edit a time selection on three pages: times and part, polarisation and baselines,
 * frequency. LoadSheet copies the selection into the pages and has to run before the dialog opens,
 * because each OnInitDialog fills its controls from those members. The pages check and take over
 * their controls in OnKillActive, and StoreSheet then copies the members back and takes the
 * baseline selection and antenna map from the table. StoreSheet also frees the baseline and
 * frequency lists, so it ends the use of what LoadSheet passed in.
 */
#include "time/AETimeDlg.h"

#include <cstdlib>

#include <platcore/uihooks.h>

#include "foundation/Convert.h"
#include "time/AETimeDialogs.h"
#include "time/TimeEditIds.h"
#include "zid/ABaseLine.h"
#include "zid/AUVXFreqs.h"

namespace {

// The position in the list is the part number stored in the selection, so the order here is fixed;
// EnableControls also relies on 3 and 6 being the phase entries.
const char* const kGraphParts[] = {"Re. part", "Im. part", "Amplitude", "Phase", "Weight", "Re.+Im.", "Ampl.+Phase"};
const char* const kTableParts[] = {"Amplitude", "Phase", "Real part", "Imaginary part", "Weight"};
// The same order as times: three fields the user sets, then the start, stop and native interval of
// the data that they are checked against.
const int kTimeIds[6] = {IDC_TE_START, IDC_TE_STOP, IDC_TE_INTERVAL, IDC_TE_DATA_START, IDC_TE_DATA_STOP, IDC_TE_NATIVE};

}  // namespace

// Format 0 is clock time, any other a plain number of seconds; FormatTimeText has to make the same
// choice for the text to be read back.
int ParseTimeText(const CString& text, int format, double& seconds) {
  return format == 0 ? strToTime(text, seconds) : ParseWholeNumber(text, seconds);
}

CString FormatTimeText(double seconds, int format) { return format == 0 ? timeToStr(seconds, 1) : valToStr(seconds); }

// ---------------------------------------------------------------- "Time"

BEGIN_MESSAGE_MAP(AETPage1, CPropertyPage)
ON_CONTROL_RANGE(BN_CLICKED, IDC_TE_FORMAT_HMS, IDC_TE_FORMAT_SEC, OnFormat)
ON_CBN_SELCHANGE(IDC_TE_PART, OnPartChange)
ON_BN_CLICKED(IDC_TE_APPROXIMATION, OnApproximation)
ON_BN_CLICKED(IDC_TE_PARAMETERS, OnParameters)
END_MESSAGE_MAP()

AETPage1::AETPage1() : CPropertyPage((UINT)IDD_TIME_PAGE1) {}

void AETPage1::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TE_PART, partCombo);
}

BOOL AETPage1::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  partCombo.ResetContent();
  // The list depends on the mode, so mode and part must be set before the page is created.
  if (mode == AETimeSelection::kGraph)
    for (const char* t : kGraphParts) partCombo.AddString(t);
  else
    for (const char* t : kTableParts) partCombo.AddString(t);
  partCombo.SetCurSel(part);
  CheckRadioButton(IDC_TE_FORMAT_HMS, IDC_TE_FORMAT_SEC, IDC_TE_FORMAT_HMS + (format ? 1 : 0));
  CheckDlgButton(IDC_TE_APPROXIMATION, approximation ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_TE_LEVELING, leveling ? BST_CHECKED : BST_UNCHECKED);
  if (mode != AETimeSelection::kGraph) {
    GetDlgItem(IDC_TE_LEVELING)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_TE_APPROXIMATION)->EnableWindow(FALSE);
  }
  ShowTimes();
  EnableControls();
  return TRUE;
}

void AETPage1::ShowTimes() {
  // The members can be set before the page has a window; OnInitDialog then shows them.
  if (!m_hWnd) return;
  for (int k = 0; k < 6; ++k) SetDlgItemText(kTimeIds[k], FormatTimeText(times[k], format));
}

void AETPage1::EnableControls() {
  if (!m_hWnd) return;
  int sel = partCombo.GetCurSel();
  // Leveling applies to phase only, whether shown alone or with the amplitude.
  bool phase = mode == AETimeSelection::kGraph && (sel == 3 || sel == 6);
  GetDlgItem(IDC_TE_LEVELING)->EnableWindow(phase);
  bool approx = mode == AETimeSelection::kGraph && IsDlgButtonChecked(IDC_TE_APPROXIMATION);
  GetDlgItem(IDC_TE_PARAMETERS)->EnableWindow(approx);
}

// The outputs may be partly filled when this returns 0, so callers read into locals first.
int AETPage1::ReadTimeFields(int fmt, double& start, double& stop, double& interval) {
  CString text[3];
  for (int k = 0; k < 3; ++k) GetDlgItemText(kTimeIds[k], text[k]);
  if (!ParseTimeText(text[0], fmt, start) || !ParseTimeText(text[1], fmt, stop) ||
      !ParseTimeText(text[2], fmt, interval))
    return 0;
  double dataStart = times[3], dataStop = times[4], native = times[5];
  // The range only has to overlap the data, not lie inside it: with data from 100 to 500, 50 to
  // 120 passes and 510 to 600 fails. An interval shorter than the native one is refused.
  return start <= dataStop && start <= stop && stop >= dataStart && interval >= native ? 1 : 0;
}

// The framework calls this when the page is left and on OK while it is active; FALSE keeps the
// user here. No member changes until all the fields have passed.
BOOL AETPage1::OnKillActive() {
  double start, stop, interval;
  if (!ReadTimeFields(format, start, stop, interval)) {
    AfxMessageBox("Invalid parameter(s)", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  times[0] = start, times[1] = stop, times[2] = interval;
  // GetCurSel gives -1 without a selection, which becomes the first part.
  part = partCombo.GetCurSel() < 0 ? 0 : partCombo.GetCurSel();
  // Table mode stores 0 for both, whatever the check boxes hold.
  leveling = mode == AETimeSelection::kGraph && IsDlgButtonChecked(IDC_TE_LEVELING) ? 1 : 0;
  approximation = mode == AETimeSelection::kGraph && IsDlgButtonChecked(IDC_TE_APPROXIMATION) ? 1 : 0;
  return TRUE;
}

void AETPage1::OnFormat(UINT id) {
  int next = id == IDC_TE_FORMAT_SEC ? 1 : 0;
  if (next == format) return;
  double start, stop, interval;
  CString text[3];
  for (int k = 0; k < 3; ++k) GetDlgItemText(kTimeIds[k], text[k]);
  // The fields still hold text in the old format, so they are read with it before format changes.
  // Only the syntax matters here; the ranges are checked when the page is left.
  if (!ParseTimeText(text[0], format, start) || !ParseTimeText(text[1], format, stop) ||
      !ParseTimeText(text[2], format, interval)) {
    MessageBeep(MB_OK);
    // The click has already moved the radio button, so it is set back to the format still in use.
    CheckRadioButton(IDC_TE_FORMAT_HMS, IDC_TE_FORMAT_SEC, IDC_TE_FORMAT_HMS + format);
    return;
  }
  times[0] = start, times[1] = stop, times[2] = interval;
  format = next;
  ShowTimes();
}

void AETPage1::OnPartChange() { EnableControls(); }
void AETPage1::OnApproximation() { EnableControls(); }

void AETPage1::OnParameters() {
  AETApr1Dlg dlg(this);
  dlg.power = power;
  dlg.type = type;
  // The dialog works on copies, so Cancel leaves the power and kind as they were.
  if (dlg.DoModal() != IDOK) return;
  power = dlg.power;
  type = dlg.type;
}

// ---------------------------------------------------------------- "Polarization&&Baselines"

BEGIN_MESSAGE_MAP(AETPage2, CPropertyPage)
ON_LBN_SELCHANGE(IDC_TE_POLARISATION, OnPolarisationChange)
END_MESSAGE_MAP()

AETPage2::AETPage2() : CPropertyPage((UINT)IDD_TIME_PAGE2) {}

// Position 0 means that Stokes is absent. A pair is shown by its two short names joined by a dash,
// a single one by its full name.
CString AETPage2::EntryText(const AEPolarisation& p) {
  if (p.A.pos && p.B.pos) return p.A.asShortString() + "-" + p.B.asShortString();
  return p.A.pos ? p.A.asString() : p.B.asString();
}

void AETPage2::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TE_POLARISATION, list);
}

BOOL AETPage2::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  list.ResetContent();
  for (int k = 0; k < polarisations.count; ++k) list.AddString(EntryText(polarisations.items[k]));
  list.SetCurSel(polarisations.selected);
  table.UpDateControl("", this, IDC_TE_TABLE, WS_CHILD | WS_BORDER | WS_VISIBLE);
  return TRUE;
}

// Remembers the choice and relabels the table for it. The range check also covers the -1 that the
// list box returns without a selection.
void AETPage2::ShowEntry(int k) {
  if (k < 0 || k >= polarisations.count) return;
  polarisations.selected = k;
  const AEPolarisation& p = polarisations.items[k];
  table.SetStokes(p.A, p.B);
  table.Rebuild();
}

void AETPage2::OnPolarisationChange() { ShowEntry(list.GetCurSel()); }

BOOL AETPage2::OnKillActive() {
  // Without a baseline there would be nothing to load, so the page can't be left.
  if (table.CountSelected() > 0) return TRUE;
  AfxMessageBox("Not selected baselines", MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

// ---------------------------------------------------------------- "Frequencies"

AETPage3::AETPage3() : CPropertyPage((UINT)IDD_TIME_PAGE3) {}

BOOL AETPage3::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  table.UpDateControl("", this, IDC_TE_TABLE, WS_CHILD | WS_BORDER | WS_VISIBLE);
  return TRUE;
}

BOOL AETPage3::OnKillActive() {
  frequencyIndex = table.Selection();
  return TRUE;
}

// ---------------------------------------------------------------- the sheet

AETimeDlg::AETimeDlg(int mode, CWnd* parent) : CPropertySheet("Time editing parameters", parent) {
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  // Set before the pages are added, as page 1 chooses its part list by the mode. The order of the
  // AddPage calls is the order of the tabs.
  page1.mode = mode;
  AddPage(&page1);
  AddPage(&page2);
  AddPage(&page3);
}

BOOL AETimeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // On OK only the active page gets OnKillActive, so an empty baseline selection would pass
  // unnoticed from another page. The sheet then turns to page 2 and calls its check for the
  // message. If the current page refuses to be left, it has shown its own message and page 2 stays
  // silent.
  if (LOWORD(wParam) == IDOK && GetActivePage() != &page2 && page2.table.CountSelected() == 0) {
    if (SetActivePage(&page2)) page2.OnKillActive();
    return TRUE;
  }
  return CPropertySheet::OnCommand(wParam, lParam);
}

void LoadSheet(AETimeDlg& sheet, AETimeSelection& s, AUVXAntenns* antennas) {
  sheet.selection = &s;
  AETPage1& p1 = sheet.page1;
  // The order must match kTimeIds, with the three editable times first.
  double t[6] = {s.start, s.stop, s.interval, s.dataStart, s.dataStop, s.native};
  for (int k = 0; k < 6; ++k) p1.times[k] = t[k];
  p1.mode = s.mode;
  p1.part = s.part;
  p1.approximation = s.approximation;
  p1.leveling = s.leveling;
  p1.power = s.power;
  p1.type = s.type;
  AETPage2& p2 = sheet.page2;
  p2.polarisations = s.polarisations;
  int k = p2.polarisations.selected;
  // Falls back to the selection's current polarisation when the list has no valid choice.
  AEPolarisation entry = k >= 0 && k < p2.polarisations.count ? p2.polarisations.items[k] : s.polarisation;
  p2.table.antennas = antennas;
  p2.table.SetUp(s.baselines, entry.A, entry.B, s.matrix);
  sheet.page3.frequencyIndex = s.frequencyIndex;
  sheet.page3.table.SetParameters(s.frequencies, s.frequencyIndex, 1);
}

// Meant for after the dialog was accepted; without a loaded selection it does nothing. The data
// limits and the mode are not copied back, since the pages don't change them.
void StoreSheet(AETimeDlg& sheet) {
  AETimeSelection* sp = sheet.selection;
  if (!sp) return;
  AETimeSelection& s = *sp;
  const AETPage1& p1 = sheet.page1;
  s.start = p1.times[0];
  s.stop = p1.times[1];
  s.interval = p1.times[2];
  s.part = p1.part;
  s.approximation = p1.approximation;
  s.leveling = p1.leveling;
  s.power = p1.power;
  s.type = p1.type;
  AETPage2& p2 = sheet.page2;
  s.polarisations.selected = p2.polarisations.selected;
  if (p2.polarisations.selected >= 0 && p2.polarisations.selected < p2.polarisations.count)
    s.polarisation = p2.polarisations.items[p2.polarisations.selected];
  ABitMatrix* m = p2.table.HandOutSelection();
  // SetUp was given the selection's matrix, so one that already exists stays in place.
  if (!s.matrix) s.matrix = m;
  // The old map is freed before the table's map takes its place; the selection owns the new one
  // and frees it with delete[].
  delete[] s.antennaTable;
  s.antennaTable = p2.table.HandOutMap();
  s.frequencyIndex = (int32_t)sheet.page3.frequencyIndex;
  // The tables keep no pointer into what is freed here.
  p2.table.SetBaselines(nullptr);
  sheet.page3.table.SetParameters(nullptr, 0, 1);
  delete s.baselines;
  // Cleared after deletion so that a second call frees nothing twice.
  s.baselines = nullptr;
  delete s.frequencies;
  s.frequencies = nullptr;
}
