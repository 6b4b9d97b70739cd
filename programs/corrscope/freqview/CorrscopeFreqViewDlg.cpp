/*
 * Connects the parameter dialog's controls to the reader. Prepare sets the reader's defaults from
 * the file, OnInitDialog shows them, and ReadControls takes the edits back and checks them.
 * Prepare has to run before the dialog is shown, since the controls are filled from the reader.
 */
#include "freqview/CorrscopeFreqViewDlg.h"

#include <algorithm>

#include <platgui/commctrl.h>
#include <platgui/winapi.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXVisibility.h>

#include "res/resource.h"

namespace {
// The order is fixed: the list index is stored directly as visType, which the graphs use as the
// kind of value, with 2 standing for a phase and an amplitude panel.
const char* const kVisTypes[] = {"Amplitude", "Phase", "Phase+Ampl", "Real part", "Imag part"};
}  // namespace

BEGIN_MESSAGE_MAP(CorrscopeFreqViewDlg, CorrscopeReaderDlg<AFV_Reader>)
  ON_BN_CLICKED(IDC_FV_SET, OnSetTime)
END_MESSAGE_MAP()

CorrscopeFreqViewDlg::CorrscopeFreqViewDlg(CWnd* parent)
    : CorrscopeReaderDlg((UINT)IDD, parent, IDC_FV_INTERVAL, IDC_FV_PROGRESS) {}

CorrscopeFreqViewDlg::~CorrscopeFreqViewDlg() = default;

void CorrscopeFreqViewDlg::Prepare(AUVXFile& file, int source, const ABaseLine& baselines,
                                   const AUVXAntenns& an) {
  PrepareRead(file, source, baselines, an);
  reader.products.Free();
  reader.products.Add(AStokesMix(0, AStokesItem(0, stokes->count() > 0 ? (*stokes)(0) : 0), AStokesItem(-1, 0)));
  AUVXVisibility vis(file);
  // A file that reports no IFs counts as having one, as in Read, so that the default range passes
  // Check.
  reader.IFs = std::max(1, (int)vis.IFs());
  reader.channels = vis.channels();
  reader.firstIF = reader.firstChannel = 1;
  reader.lastIF = reader.IFs;
  reader.lastChannel = reader.channels;
  reader.visType = 1;
  reader.phaseRange = 0;
}

BOOL CorrscopeFreqViewDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const CRect bl = TakePlace(IDC_FV_BASELINES), st = TakePlace(IDC_FV_STOKES);
  CreateBaselines(bl, IDC_FV_BASELINES);
  if (stokes) stokesTbl_.SetParameters(reader.products, *stokes);
  stokesTbl_.CreateEx(WS_EX_CLIENTEDGE, nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, st, this, IDC_FV_STOKES);
  InitReadControls();
  SetDlgItemInt(IDC_FV_IF_FROM, reader.firstIF);
  SetDlgItemInt(IDC_FV_IF_TO, reader.lastIF);
  SetDlgItemInt(IDC_FV_CH_FROM, reader.firstChannel);
  SetDlgItemInt(IDC_FV_CH_TO, reader.lastChannel);
  for (const char* s : kVisTypes) ::SendDlgItemMessage(m_hWnd, IDC_FV_VISTYPE, CB_ADDSTRING, 0, (LPARAM)s);
  ::SendDlgItemMessage(m_hWnd, IDC_FV_VISTYPE, CB_SETCURSEL, (WPARAM)reader.visType, 0);
  CheckDlgButton(IDC_FV_PHASE_RANGE, reader.phaseRange ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

// The reader takes the values even when the check then fails. Text that is not a number reads as
// 0, which Check rejects because IFs and channels count from 1.
CString CorrscopeFreqViewDlg::ReadControls() {
  reader.firstIF = (int)GetDlgItemInt(IDC_FV_IF_FROM, nullptr, TRUE);
  reader.lastIF = (int)GetDlgItemInt(IDC_FV_IF_TO, nullptr, TRUE);
  reader.firstChannel = (int)GetDlgItemInt(IDC_FV_CH_FROM, nullptr, TRUE);
  reader.lastChannel = (int)GetDlgItemInt(IDC_FV_CH_TO, nullptr, TRUE);
  reader.phaseRange = IsDlgButtonChecked(IDC_FV_PHASE_RANGE) == BST_CHECKED ? 1 : 0;
  const int sel = (int)::SendDlgItemMessage(m_hWnd, IDC_FV_VISTYPE, CB_GETCURSEL, 0, 0);
  // Without a selection the list returns -1, and the earlier type stays.
  if (sel >= 0) reader.visType = sel;
  return reader.Check();
}
