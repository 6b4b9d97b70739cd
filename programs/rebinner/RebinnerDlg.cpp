/*
 * Lets the user tick sources, set the averaging interval of each source and setup, and start the
 * run. The choices live in m_sources, which the table reads through a pointer; m_source and
 * m_setup tell which item the interval editor holds. Edits stay in the editor until SaveCurrent
 * stores them, so a move to another row or setup, and OK, save first and stop when that fails. OK
 * then opens the progress dialog, whose Working passes the owner's paths and choices to
 * RunRebinner.
 */
#include "RebinnerDlg.h"

#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <platcore/uihooks.h>
#include <platgui/winapi.h>

#include "res/resource.h"

namespace {
bool valid(RebinnerSourceArray* s, int i) { return s && i >= 0 && i < s->count(); }

CString Str(UINT id) {
  CString s;
  plat::LoadResourceString(id, s);
  return s;
}
}  // namespace

CString RebinnerSourceTbl::GetName(int index) { return valid(sources, index) ? CString((*sources)(index).name) : CString(); }

int RebinnerSourceTbl::GetID(int index) { return valid(sources, index) ? (*sources)(index).number : 0; }

int RebinnerSourceTbl::GetCheck(int index) { return valid(sources, index) ? (*sources)(index).ticked : 0; }

void RebinnerSourceTbl::SetCheck(int index, int on) {
  if (valid(sources, index)) (*sources)(index).ticked = on ? 1 : 0;
}

int RebinnerSourceTbl::IsValidSource(int index) { return valid(sources, index) && (*sources)(index).records > 0; }

void RebinnerSourceTbl::sendSelectionChange(ASelectRect& old, ASelectRect& current) {
  // Anchor rows count from 1 and onRow takes an index from 0, so anchor row 3 asks for source 2. A
  // refusal puts the old selection back and returns before the base class is told.
  if (onRow && current.anchorRow != old.anchorRow && !onRow(current.anchorRow - 1)) {
    ASelectRect back = old;
    SetSelectRect(back);
    Invalidate(FALSE);
    return;
  }
  ASourceViewTbl::sendSelectionChange(old, current);
}

BEGIN_MESSAGE_MAP(RebinnerDlg, ATimeIntervalPresent)
  ON_BN_CLICKED(IDC_OUTPUT_BROWSE, OnBrowse)
  ON_LBN_SELCHANGE(IDC_FREQ_IDS, OnSetupChange)
END_MESSAGE_MAP()

RebinnerDlg::RebinnerDlg(const CString& input) : ATimeIntervalPresent(IDD_REBINNER_DIALOG, 0) {
  if (!input.IsEmpty()) SetInput(input);
}

void RebinnerDlg::SetInput(const CString& path) {
  m_input = path;
  m_output = getfPath(path) + getfName(path) + "_tav.zid";
}

BOOL RebinnerDlg::OnInitDialog() {
  ATimeIntervalPresent::OnInitDialog();
  m_hIcon = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
  if (m_hIcon) {
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
  }
  // An input that cannot be opened leaves the list empty; the dialog still opens, with no current
  // source.
  m_sources.Build(m_input);
  m_table.sources = &m_sources;
  m_table.onRow = [this](int i) {
    if (!SaveCurrent()) return false;
    ShowSource(i);
    return true;
  };
  m_table.SetParameters(m_sources.count(), 7, 1);
  m_table.UpDateControl("", this, IDC_SOURCE_TABLE, WS_CHILD | WS_BORDER | WS_TABSTOP);
  SetDlgItemText(IDC_OUTPUT, m_output);
  CheckRadioButton(IDC_SCALAR, IDC_VECTOR, m_vector ? IDC_VECTOR : IDC_SCALAR);
  ShowSource(0);
  return TRUE;
}

void RebinnerDlg::DoDataExchange(CDataExchange* pDX) {
  ATimeIntervalPresent::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FREQ_IDS, m_setups);
  DDX_Text(pDX, IDC_OUTPUT, m_output);
  // Read only when saving; OnInitDialog sets the radio buttons from m_vector.
  if (pDX->m_bSaveAndValidate) m_vector = IsDlgButtonChecked(IDC_VECTOR) ? 1 : 0;
}

void RebinnerDlg::ShowSource(int i) {
  if (!m_setups.m_hWnd) return;
  m_setups.ResetContent();
  // Cleared before the range check, so a bad row or a source without setups leaves nothing current
  // for SaveCurrent to overwrite.
  m_source = m_setup = -1;
  if (i < 0 || i >= m_sources.count()) return;
  m_source = i;
  for (int k = 0; k < m_sources(i).items.count(); ++k) {
    CString s;
    s.Format("  %d", m_sources(i).items(k).fqId);
    m_setups.AddString(s);
  }
  if (m_sources(i).items.count() < 1) return;
  m_setup = 0;
  m_setups.SetCurSel(0);
  SetParameters(m_sources(i).items(0).ti);
}

int RebinnerDlg::SaveCurrent() {
  // Nothing current counts as saved, so an empty list does not block the caller.
  if (m_source < 0 || m_setup < 0) return 1;
  if (!SaveTime()) {
    AfxMessageBox(Str(IDS_INVALID_TIME), MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  // Reached only after SaveTime succeeds; a refused time leaves the stored interval unchanged.
  m_sources(m_source).items(m_setup).ti = params;
  return 1;
}

int RebinnerDlg::SelectSetup(int k) {
  if (m_source < 0 || k < 0 || k >= m_sources(m_source).items.count()) return 0;
  // Reloading the current setup would replace unsaved edits with the stored interval.
  if (k == m_setup) return 1;
  if (!SaveCurrent()) {
    // The click has already moved the highlight; it goes back to the setup whose times the editor
    // still holds.
    m_setups.SetCurSel(m_setup);
    return 0;
  }
  m_setup = k;
  m_setups.SetCurSel(k);
  SetParameters(m_sources(m_source).items(k).ti);
  return 1;
}

void RebinnerDlg::OnSetupChange() { SelectSetup(m_setups.GetCurSel()); }

void RebinnerDlg::OnBrowse() {
  CString path = getfPath(m_output) + "*.zid";
  if (fnFileDialog1(path, "Qel files (*.ZID)|*.zid", "Output ZID file", false, "zid", 0)) {
    // Both are set because the next UpdateData(TRUE) reads m_output back from the control.
    m_output = path;
    SetDlgItemText(IDC_OUTPUT, path);
  }
}

INT_PTR RebinnerDlg::RunWork() {
  RebinnerWorkDlg work(this);
  return work.DoModal();
}

void RebinnerDlg::OnOK() {
  // UpdateData comes first to fetch the output path and the averaging mode that the run uses.
  if (!UpdateData(TRUE) || !SaveCurrent()) return;
  if (m_sources.TickedCount() < 1) {
    AfxMessageBox(Str(IDS_NO_SOURCES), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // A run that stopped or failed (its message told) leaves the dialog open for another try.
  if (RunWork() == IDOK) EndDialog(IDOK);
}

void RebinnerDlg::OnCancel() { EndDialog(IDCANCEL); }

RebinnerWorkDlg::RebinnerWorkDlg(RebinnerDlg* owner) : AThreadDialog(IDD_PROGRESS, owner), m_owner(owner) {}

void RebinnerWorkDlg::DoDataExchange(CDataExchange* pDX) {
  AThreadDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BAR_FILES, m_bars[0]);
  DDX_Control(pDX, IDC_BAR_SETUPS, m_bars[1]);
  DDX_Control(pDX, IDC_BAR_TIME, m_bars[2]);
}

BOOL RebinnerWorkDlg::OnInitDialog() {
  AThreadDialog::OnInitDialog();
  for (AProgressCtrl& b : m_bars) {
    b.Set_XP_StyleBar();
    b.DeleteBorderAround(0);
    b.SetRange(0, 100);
  }
  for (int id : {IDC_BAR_SETUPS, IDC_BAR_TIME}) GetDlgItem(id)->ShowWindow(SW_HIDE);
  return TRUE;
}

// The run works on the owner's sources and paths by reference, which the modal dialog keeps the
// user from editing meanwhile. The stop flag goes by address, so a stop set during the run is
// seen.
int RebinnerWorkDlg::Working() {
  RebinnerProgress p;
  p.files = &m_bars[0];
  p.setups = &m_bars[1];
  p.time = &m_bars[2];
  p.text = [this](int id, const CString& s) { SetDlgItemText(id, s); };
  p.show = [this](int id, bool on) {
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(on ? SW_SHOW : SW_HIDE);
  };
  p.message = [](const CString& m) { AfxMessageBox(m, MB_OK | MB_ICONEXCLAMATION); };
  return RunRebinner(m_owner->m_input, m_owner->m_output, m_owner->m_sources, m_owner->m_vector, &stopFlag, p);
}
