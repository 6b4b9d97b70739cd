/*
 * Edits the caller's AIFqTimeParam in place through a reference. The two tables are created over
 * hidden placeholder controls and work on the record's own baseline list, frequency table and
 * channel mask. The combo boxes list their items in the order of the record's codes, so a
 * selection index is stored as the value itself. The map sizes go through the sizeX and sizeY
 * members, and OnOK copies them back and checks them against the marked channels and the chosen
 * axes before the dialog closes.
 */
#include "analysis/AIFqTimeDlg.h"

#include <platcore/uihooks.h>
#include <platgui/CButton.h>

BEGIN_MESSAGE_MAP(AIFqTimeDlg, CDialog)
  ON_CBN_SELCHANGE(IDC_FREQ_ID, OnFreqID)
  ON_BN_CLICKED(IDC_CORRECT, OnCorrect)
END_MESSAGE_MAP()

namespace {

void fillCombo(HWND combo, std::initializer_list<const char*> items, int sel) {
  for (const char* s : items) ::SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)s);
  ::SendMessage(combo, CB_SETCURSEL, sel, 0);
}

// Gives -1 when nothing is selected.
int comboSel(HWND combo) { return (int)::SendMessage(combo, CB_GETCURSEL, 0, 0); }

// A table window over the placeholder control, which is hidden.
void placeOver(CDialog& dlg, int id, CWnd& table) {
  CWnd* place = dlg.GetDlgItem(id);
  if (!place) return;
  CRect r;
  // The rectangle comes in screen coordinates, but a child window is placed in its parent's client
  // coordinates, hence the conversion before CreateEx.
  place->GetWindowRect(&r);
  dlg.ScreenToClient(&r);
  place->ShowWindow(SW_HIDE);
  table.CreateEx(WS_EX_CLIENTEDGE, nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL, r.left,
                 r.top, r.Width(), r.Height(), dlg.m_hWnd, nullptr);
}

}  // namespace

BOOL AIFqTimeDlg::OnInitDialog() {
  // Set before the base call, whose first data exchange writes them into the edit fields. A size
  // of 0 in the record means "compute" and is shown as 1, the least value DoDataExchange accepts.
  sizeX = par.mapSizeX < 1 ? 1 : par.mapSizeX;
  sizeY = par.mapSizeY < 1 ? 1 : par.mapSizeY;
  CDialog::OnInitDialog();
  baselineTable.SetParameters(&par.baselines, par.baselineIndex, 1);
  placeOver(*this, IDC_BASELINES, baselineTable);
  // The table gets the address of par.ifMask, the same mask that MarkSpan and OnOK read, so no
  // step copies the marks back.
  channelTable.SetParameters(&par.fqTable, par.freqSetupIndex, &par.ifMask);
  placeOver(*this, IDC_CHANNELS, channelTable);

  AArray<AStokesMix> list;
  par.GetStokesList(list);
  HWND stokes = ::GetDlgItem(m_hWnd, IDC_STOKES);
  for (int k = 0; k < list.count(); ++k) ::SendMessage(stokes, CB_ADDSTRING, 0, (LPARAM)(const char*)list(k).asString());
  ::SendMessage(stokes, CB_SETCURSEL, par.stokesIndex, 0);
  HWND ids = ::GetDlgItem(m_hWnd, IDC_FREQ_ID);
  for (int k = 0; k < par.fqTable.GetFreqSels(); ++k) {
    CString s;
    s.Format("Freq. ID %d", par.fqTable.GetFreqSelID(k));
    ::SendMessage(ids, CB_ADDSTRING, 0, (LPARAM)(const char*)s);
  }
  ::SendMessage(ids, CB_SETCURSEL, par.freqSetupIndex, 0);
  ::EnableWindow(ids, par.fqTable.GetFreqSels() >= 2);
  // Delay needs more than one point along frequency. With a single IF of one channel the list
  // holds Frequency alone and is disabled, which OnOK later reads as axisX = 0.
  const bool several = par.fqTable.GetIFs() > 1 || par.fqTable.GetChannels() > 1;
  if (several)
    fillCombo(::GetDlgItem(m_hWnd, IDC_AXIS_X), {"Frequency", "Delay"}, par.axisX);
  else
    fillCombo(::GetDlgItem(m_hWnd, IDC_AXIS_X), {"Frequency"}, 0);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_AXIS_X), several);
  fillCombo(::GetDlgItem(m_hWnd, IDC_AXIS_Y), {"Time", "Fringe Rate"}, par.axisY);
  fillCombo(::GetDlgItem(m_hWnd, IDC_MAP_TYPE), {"Color", "Gray scale", "Vector"}, par.mapType);
  fillCombo(::GetDlgItem(m_hWnd, IDC_VIS_AS), {"Real part", "Imaginary part", "Amplitude", "Phase"}, par.visibilityAs);
  CheckDlgButton(IDC_USE_WEIGHT, par.useWeight ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void AIFqTimeDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_SIZE_X, sizeX);
  DDV_MinMaxInt(pDX, sizeX, 1, 1000000);
  DDX_Text(pDX, IDC_SIZE_Y, sizeY);
  DDV_MinMaxInt(pDX, sizeY, 1, 8192);
}

// Gaps do not matter: marks at 3, 4 and 7 give first 3 and last 7.
void AIFqTimeDlg::MarkSpan(int& first, int& last) const {
  first = last = -1;
  for (int k = 0; k < par.ifMask.count(); ++k)
    if (par.ifMask(k)) {
      if (first < 0) first = k;
      last = k;
    }
}

void AIFqTimeDlg::OnFreqID() {
  par.freqSetupIndex = comboSel(::GetDlgItem(m_hWnd, IDC_FREQ_ID));
  channelTable.SetParameters(&par.fqTable, par.freqSetupIndex, &par.ifMask);
  channelTable.Invalidate();
}

void AIFqTimeDlg::OnCorrect() {
  int first, last;
  MarkSpan(first, last);
  if (first < 0) return;
  // Channels 8 to 23 give 23 - 8 + 1 = 16. The member, the record and the edit field are set
  // together, and the other fields are left as typed.
  par.mapSizeX = sizeX = last - first + 1;
  SetDlgItemInt(IDC_SIZE_X, sizeX);
}

void AIFqTimeDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  par.baselineIndex = baselineTable.Selection();
  if (par.ifMask.GetMarks() < 1) {
    AfxMessageBox("Can`t find selected frequency.", MB_OK);
    return;
  }
  // The enabled state set in OnInitDialog tells whether Delay was on offer.
  const int several = ::IsWindowEnabled(::GetDlgItem(m_hWnd, IDC_AXIS_X));
  par.axisX = several ? comboSel(::GetDlgItem(m_hWnd, IDC_AXIS_X)) : 0;
  par.axisY = comboSel(::GetDlgItem(m_hWnd, IDC_AXIS_Y));
  par.mapSizeX = sizeX;
  // A delay transform needs at least two columns; the test on mapSizeY below is its counterpart
  // for fringe rate and rows.
  if (par.mapSizeX < 2 && par.axisX == 1) {
    AfxMessageBox("Please select <Frequence> for axis X.", MB_OK);
    return;
  }
  // The map may not have more columns than marked channels: with 16 marks a size of 32 is refused,
  // while 16 or 8 passes.
  if (par.ifMask.GetMarks() < par.mapSizeX) {
    AfxMessageBox("Please correct value for <Map size X>", MB_OK);
    return;
  }
  par.mapSizeY = sizeY;
  if (par.mapSizeY < 2 && par.axisY == 1) {
    AfxMessageBox("Please select Time for axis Y.", MB_OK);
    return;
  }
  par.mapType = comboSel(::GetDlgItem(m_hWnd, IDC_MAP_TYPE));
  par.stokesIndex = comboSel(::GetDlgItem(m_hWnd, IDC_STOKES));
  par.freqSetupIndex = comboSel(::GetDlgItem(m_hWnd, IDC_FREQ_ID));
  par.visibilityAs = comboSel(::GetDlgItem(m_hWnd, IDC_VIS_AS));
  par.useWeight = IsDlgButtonChecked(IDC_USE_WEIGHT) == BST_CHECKED;
  EndDialog(IDOK);
}
