/*
 * Edits a frequency setup through two tables, one choosing the setup and one showing its IFs, with
 * text fields for the totals and the current IF. curRow and curIF count from 0, while the table
 * selections and ShowIF count from 1. Buttons and table commands end in the same editing methods.
 * After a change the order is to update the setup, refresh or repaint the tables, then rewrite the
 * texts, because the texts are read back from the setup.
 */
#include "page1/AMFreqDlg.h"

#include <algorithm>
#include <cmath>

#include <colour/HLS.h>
#include <foundation/Convert.h>
#include <platgui/CFileDialog.h>
#include <zid/AUVXFile.h>

#include "page1/AMChWidthDlg.h"
#include "page1/AMNumChannelsDlg.h"
#include "page1/AMNumIFsDlg.h"
#include "page1/AMOfsIFFqDlg.h"
#include "page1/AMRefFqDlg.h"
#include "res/resource.h"

namespace {
// The order must match the statics array, as DoDataExchange pairs the two by index.
const int kStaticIds[6] = {IDC_FQ_REF, IDC_FQ_IFS, IDC_FQ_CHANNELS, IDC_FQ_CUR_IF, IDC_FQ_OFFSET, IDC_FQ_WIDTH};
CString Number(int v) {
  CString s;
  s.Format("%d", v);
  return s;
}
}  // namespace

// Only the buttons arrive through this map; commands from the tables reach Command through their
// onCommand callbacks.
BEGIN_MESSAGE_MAP(AMFreqDlg, CDialog)
  ON_BN_CLICKED(IDC_FQ_REF_SET, OnRefSet)
  ON_BN_CLICKED(IDC_FQ_IFS_SET, OnIFsSet)
  ON_BN_CLICKED(IDC_FQ_CH_SET, OnChannelsSet)
  ON_BN_CLICKED(IDC_FQ_OFS_SET, OnOffsetSet)
  ON_BN_CLICKED(IDC_FQ_WIDTH_SET, OnWidthSet)
  ON_BN_CLICKED(IDC_FQ_LOAD, OnLoad)
END_MESSAGE_MAP()

void AMFreqDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  for (int i = 0; i < 6; ++i) DDX_Control(pDX, kStaticIds[i], statics[i]);
}

BOOL AMFreqDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (AStatic& s : statics) s.SetBkColor(HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0));
  curRow = 0;
  ShowCounts();
  idTable.SetParameters(&setup);
  idTable.onSelect = [this](int row) {
    // Table row 1 is setup 0. The clamp keeps the index on an existing setup, or at 0 when there
    // is none.
    curRow = std::clamp(row - 1, 0, std::max(setup.setups() - 1, 0));
    freqTable.setupRow = curRow;
    // This table's window is created before the frequency table's, so a selection reported in
    // between must not repaint a missing window.
    if (freqTable.m_hWnd) freqTable.Invalidate(FALSE);
    ShowIF(1);
  };
  idTable.onCommand = [this](UINT id) { Command(id); };
  idTable.UpDateControl("", this, IDC_FQ_IDTABLE, WS_CHILD | WS_BORDER | WS_TABSTOP | WS_VSCROLL);
  freqTable.SetParameters(&setup, 0);
  freqTable.onSelect = [this](int col) { ShowIF(col); };
  // Row 1 holds the offsets; activating any other row edits the channel width.
  freqTable.onActivate = [this](int row, int) {
    if (row == 1)
      SetOffset();
    else
      SetWidth();
  };
  freqTable.onCommand = [this](UINT id) { Command(id); };
  freqTable.UpDateControl("", this, IDC_FQ_TABLE, WS_CHILD | WS_BORDER | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL);
  ShowIF(1);
  return TRUE;
}

void AMFreqDlg::ShowCounts() {
  if (!m_hWnd) return;
  SetDlgItemText(IDC_FQ_REF, valToStr(setup.refFreq * 1e-6));
  SetDlgItemText(IDC_FQ_IFS, Number(setup.IFs));
  SetDlgItemText(IDC_FQ_CHANNELS, Number(setup.channels));
}

void AMFreqDlg::ShowIF(int n) {
  // With 4 IFs, n = 6 selects index 3 and n = 0 selects index 0. Callers can therefore pass an old
  // number after IFs were removed. The index is set even when there is no window to show it.
  curIF = std::clamp(n - 1, 0, std::max<int>(setup.IFs - 1, 0));
  if (!m_hWnd || curRow >= setup.setups() || setup.IFs < 1) return;
  SetDlgItemText(IDC_FQ_CUR_IF, Number(curIF + 1));
  SetDlgItemText(IDC_FQ_OFFSET, valToStr(setup.offset(curRow, curIF) * 1e-6));
  SetDlgItemText(IDC_FQ_WIDTH, valToStr(setup.width(curRow, curIF) * 1e-6));
}

void AMFreqDlg::RefreshTables(int freqCol) {
  // Deleting the last setup can leave curRow past the end, so it is brought back before either
  // table uses it.
  curRow = std::clamp(curRow, 0, std::max(setup.setups() - 1, 0));
  idTable.Refresh(curRow + 1);
  freqTable.setupRow = curRow;
  freqTable.Refresh(freqCol);
}

void AMFreqDlg::OnRefSet() {
  AMRefFqDlg dlg(this);
  dlg.freq = setup.refFreq;
  if (dlg.DoModal() != IDOK) return;
  setup.refFreq = dlg.freq;
  ShowCounts();
  freqTable.Invalidate(FALSE);
}

void AMFreqDlg::OnIFsSet() {
  AMNumIFsDlg dlg(this);
  dlg.value = setup.IFs;
  // An unchanged count returns early, leaving the setup and the table selection alone.
  if (dlg.DoModal() != IDOK || dlg.value == setup.IFs) return;
  setup.SetIFCount(dlg.value);
  RefreshTables();
  ShowCounts();
  ShowIF(curIF + 1);
}

void AMFreqDlg::OnChannelsSet() {
  AMNumChannelsDlg dlg(this);
  dlg.value = setup.channels;
  if (dlg.DoModal() != IDOK || dlg.value == setup.channels) return;
  setup.channels = dlg.value;
  RefreshTables();
  ShowCounts();
}

// The dialog works in MHz and the setup in Hz: an entry of 16 is stored as 16000000. Cancelling
// changes nothing.
void AMFreqDlg::SetOffset() {
  if (curRow >= setup.setups() || curIF >= setup.IFs) return;
  AMOfsIFFqDlg dlg("Offset IF frequency", this);
  dlg.value = setup.offset(curRow, curIF) * 1e-6;
  if (dlg.DoModal() != IDOK) return;
  setup(curRow, curIF).start = dlg.value * 1e6;
  freqTable.Invalidate(FALSE);
  ShowIF(curIF + 1);
}

void AMFreqDlg::SetWidth() {
  if (curRow >= setup.setups() || curIF >= setup.IFs) return;
  AMChWidthDlg dlg(this);
  dlg.value = setup.width(curRow, curIF) * 1e-6;
  if (dlg.DoModal() != IDOK) return;
  setup(curRow, curIF).step = dlg.value * 1e6;
  freqTable.Invalidate(FALSE);
  ShowIF(curIF + 1);
}

void AMFreqDlg::SetStep() {
  if (curRow >= setup.setups() || curIF >= setup.IFs) return;
  double proposed = 0;
  // Proposes the distance to the previous IF, or for the first IF the distance to the second.
  // Offsets of 0, 16 and 32 MHz with the third IF current propose 16. A lone IF proposes 0.
  if (curIF > 0)
    proposed = setup.offset(curRow, curIF) - setup.offset(curRow, curIF - 1);
  else if (setup.IFs > 1)
    proposed = setup.offset(curRow, 1) - setup.offset(curRow, 0);
  AMOfsIFFqDlg dlg("Offset IF step", this);
  // Offsets may fall from one IF to the next, so the proposal drops the sign.
  dlg.value = std::fabs(proposed) * 1e-6;
  if (dlg.DoModal() != IDOK) return;
  setup.SetIFStep(curRow, curIF, dlg.value * 1e6);
  freqTable.Invalidate(FALSE);
  ShowIF(curIF + 1);
}

void AMFreqDlg::Command(UINT id) {
  switch (id) {
    case ID_IF_OFFSET: SetOffset(); return;
    case ID_CH_WIDTH: SetWidth(); return;
    case ID_IF_STEP: SetStep(); return;
    case ID_AUTO_ARRANGE:
      // Only the current setup's row is passed, so the IFs are arranged for that setup.
      setup.ArrangeIFs(curRow);
      freqTable.Invalidate(FALSE);
      ShowIF(curIF + 1);
      return;
    case ID_IF_ADD:
      setup.SetIFCount(setup.IFs + 1);
      // After the increase, setup.IFs is also the 1-based number of the new last IF, so the new
      // column gets selected and shown.
      RefreshTables(setup.IFs);
      ShowCounts();
      ShowIF(setup.IFs);
      return;
    case ID_IF_DELETE: {
      // The last remaining IF cannot be deleted; channels and setups have the same lower limit of
      // one below.
      if (setup.IFs <= 1) return;
      // The column is read before the deletion, while the selection still matches the setup. It is
      // read again after the refresh, since deleting the last column leaves no column of the old
      // number.
      const int col = freqTable.getSelectRect().anchorCol;
      setup.DeleteIF(col - 1);
      RefreshTables(col);
      ShowCounts();
      ShowIF(freqTable.getSelectRect().anchorCol);
      return;
    }
    case ID_CH_ADD:
    case ID_CH_DELETE:
      if (id == ID_CH_DELETE && setup.channels <= 1) return;
      setup.channels += id == ID_CH_ADD ? 1 : -1;
      RefreshTables();
      ShowCounts();
      return;
    case ID_FQID_INSERT:
    case ID_FQID_ADD: {
      // Adding goes behind the last setup, inserting goes to the selected row. With 3 setups and
      // row 2 selected, Add uses index 3 and Insert index 1.
      const int s = id == ID_FQID_ADD ? setup.setups() : std::max(idTable.getSelectRect().anchorRow - 1, 0);
      setup.InsertFreqID(s);
      // Must be set before RefreshTables, which selects curRow in the list and hands it to the
      // frequency table.
      curRow = s;
      RefreshTables();
      ShowIF(1);
      return;
    }
    case ID_FQID_DELETE:
      if (setup.setups() <= 1) return;
      setup.DeleteFreqID(std::max(idTable.getSelectRect().anchorRow - 1, 0));
      // Also pulls curRow back into range when the deleted setup was the last one.
      RefreshTables();
      ShowIF(curIF + 1);
      return;
    default: return;
  }
}

void AMFreqDlg::LoadFromZID(const CString& path) {
  AUVXFile f;
  // The setup is read only once the file is open, and a failure of either step leaves the tables
  // and texts as they were.
  if (!f.Open(path, 0) || !AMFreqSetup::FromZID(f, setup)) return;
  // The loaded setup may have fewer rows and IFs than the old one, so the selection restarts at
  // the first of each.
  curRow = 0;
  idTable.SetParameters(&setup);
  freqTable.SetParameters(&setup, 0);
  RefreshTables(1);
  ShowCounts();
  ShowIF(1);
}

void AMFreqDlg::OnLoad() {
  CFileDialog dlg(TRUE, nullptr, "*.zid", 4100, "Qel ZID-file (*.ZID)|*.zid|All files (*.*)|*.*||", this);
  if (dlg.DoModal() == IDOK) LoadFromZID(dlg.GetPathName());
}
