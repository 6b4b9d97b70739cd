/*
 * Shows one gain file's array in two linked tables, changes it in memory and writes it back.
 * SetParameters loads header and array, and OnInitDialog then hands the array to both tables. The
 * averaging, graph and fringe-rate handlers change that same owned array in place, so each ends by
 * refreshing the tables. Saving goes through a scratch file, and the changed flag drives the reset
 * and save-and-exit buttons after averaging.
 */
#include "interaction/dialogs/SolpeekDlg.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include <foundation/AFile.h>
#include <foundation/Convert.h>
#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <gains/AGainArray.h>
#include <platcore/files.h>
#include <platcore/uihooks.h>
#include <platgui/winapi.h>

#include "interaction/dialogs/AGainGraphDlg.h"
#include "interaction/dialogs/AGainMeanInfoDlg.h"
#include "interaction/dialogs/AGanViewFRateDlg.h"

namespace {

// Writes through a scratch file created beside path, which replaces path only when every write succeeded.
int WriteReplacing(const CString& path, const std::function<bool(AFile&)>& write) {
  AFile f;
  CString scratch;
  if (!OpenScratchFile(path, f, scratch)) return 0;
  bool ok = write(f);
  // A failed close counts as a failed write, and the rename waits until the file is closed.
  if (!f.Close()) ok = false;
  if (ok && plat::renameFile(scratch, path) != 0) ok = false;
  if (!ok) plat::removeFile(scratch);
  return ok ? 1 : 0;
}

void SaveFailed(const CString& path) { AfxMessageBox("Error save file: " + path, MB_OK | MB_ICONEXCLAMATION); }

}  // namespace

BEGIN_MESSAGE_MAP(SolpeekDlg, CDialog)
  ON_CBN_SELCHANGE(IDC_VIEW, OnTypeChange)
  ON_BN_CLICKED(IDC_RESET, OnReset)
  ON_BN_CLICKED(IDC_SAVE_AS, OnSaveAs)
  ON_BN_CLICKED(IDC_SAVE_EXIT, OnSaveExit)
  ON_BN_CLICKED(IDC_AVERAGE, OnAverraging)
  ON_BN_CLICKED(IDC_GRAPH, OnGraph)
  ON_BN_CLICKED(IDC_AS_TEXT, OnAsText)
  ON_BN_CLICKED(IDC_FRATE, OnFRateTo)
END_MESSAGE_MAP()

SolpeekDlg::SolpeekDlg(CWnd* parent) : CDialog((UINT)IDD, parent) {}

// The dialog owns the array, so pointers obtained from GetGains end with it.
SolpeekDlg::~SolpeekDlg() { delete gains; }

int SolpeekDlg::SetParameters(const CString& p) {
  path = p;
  AFile f;
  if (!f.Open(p, 0x8000)) return 0;
  AGainFileHdr h;
  if (!h.Load(f)) return 0;
  // The tables keep showing the old array until the new one is read whole.
  auto g = std::make_unique<AGainArray>();
  if (!g->Load(f)) return 0;
  // Header and array are replaced together, only after both were read, so they stay a matching
  // pair.
  header = h;
  // Tables that were given the old array need SetGains again after this; OnReset does it through
  // ShowGains.
  delete gains;
  gains = g.release();
  return 1;
}

int SolpeekDlg::SaveData(const CString& p) {
  if (!gains) return 0;
  // The header goes first because SetParameters reads in that order.
  return WriteReplacing(p, [this](AFile& f) { return header.Store(f) && gains->Store(f); });
}

int SolpeekDlg::SaveText(const CString& p) {
  if (!gains) return 0;
  return WriteReplacing(p, [this](AFile& f) {
    for (int i = 0; i < gains->count(); ++i) {
      const AGainArrayItem& it = (*gains)(i);
      CString line, tail;
      line = timeToStr(it.time, 2) + "\t" + timeToStr(it.length, 2);
      // The casts give the variable arguments the int that %d expects. The time appears a second
      // time, as a plain number.
      tail.Format(",\t%d,\t%d,\t%d,\t%d,\t%g\n", (int)it.freqSel, (int)it.source, (int)it.antenna, (int)it.refAnt,
                  it.time);
      line += tail;
      if (!f.Write((LPCSTR)line, line.GetLength())) return false;
    }
    // An array without items gives an empty file and still counts as success.
    return true;
  });
}

int SolpeekDlg::FRateTo(AGainArray& g, int refIF, const CString& dest) {
  int d[16];
  // Parsing stops at the first entry that is not a number, and after 16 entries: "2,3,x" gives n =
  // 2. An empty text gives a negative result, which the next test turns into 0.
  const int n = std::sscanf(dest, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &d[0], &d[1], &d[2], &d[3],
                            &d[4], &d[5], &d[6], &d[7], &d[8], &d[9], &d[10], &d[11], &d[12], &d[13], &d[14], &d[15]);
  if (n <= 0) return 0;
  for (int i = 0; i < g.count(); ++i) {
    AGainArrayItem& it = g(i);
    if (it.model != 1) continue;
    for (int k = 0; k < n; ++k) {
      // Destinations outside the array are skipped but still counted in the result: "2,3,99" with
      // 8 IFs returns 3.
      if (d[k] < 1 || d[k] > g.GetIFs()) continue;
      for (int s = 0; s < g.GetStokes(); ++s) {
        // The reference is 0-based and the listed IFs are 1-based, hence the - 1 on one side only.
        const int from = g.Index(refIF, s), to = g.Index(d[k] - 1, s);
        if (from < 0 || to < 0 || from >= it.pars.count() || to >= it.pars.count()) continue;
        const AGainParItem& src = it.pars(from);
        AGainParItem& dst = it.pars(to);
        // With f0 of 8000 at the reference and 8400 at the destination the factor is 1.05, so a
        // value of 2 becomes 2.1.
        const float factor = (float)(dst.f0 / src.f0);
        const float re = src.c[2], im = src.c[3];
        dst.c[2] = factor * re;
        dst.c[3] = factor * im;
      }
    }
  }
  return n;
}

BOOL SolpeekDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText("Gain View: " + path);
  if (CWnd* view = GetDlgItem(IDC_VIEW)) {
    view->SendMessage(CB_ADDSTRING, 0, (LPARAM) "Real & Image");
    view->SendMessage(CB_ADDSTRING, 0, (LPARAM) "Amplitude & phase");
  }
  if (gains) {
    itemTable.SetGains(gains);
    valsTable.SetGains(gains);
    itemTable.UpDateControl("", this, IDC_ITEMS, WS_BORDER);
    valsTable.UpDateControl("", this, IDC_VALUES, WS_BORDER);
    itemTable.SetValsTable(&valsTable);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so OnTypeChange does not run here.
    if (CWnd* view = GetDlgItem(IDC_VIEW)) view->SendMessage(CB_SETCURSEL, 0, 0);
    // Nothing else leads to the text list.
    if (CWnd* text = GetDlgItem(IDC_AS_TEXT)) text->EnableWindow(TRUE);
  }
  return TRUE;
}

void SolpeekDlg::ShowGains() {
  itemTable.SetGains(gains);
  valsTable.SetGains(gains);
  const ASelectRect first{1, 1, 1, 1};
  // Before the windows exist only the array pointers are set.
  if (itemTable.m_hWnd) itemTable.ReConstruct(first);
  if (valsTable.m_hWnd) valsTable.ReConstruct(first);
  valsTable.SetItem(0);
}

void SolpeekDlg::EnableSave(int on) {
  for (int id : {IDC_SAVE_EXIT, IDC_RESET})
    if (CWnd* b = GetDlgItem(id)) b->EnableWindow(on ? TRUE : FALSE);
}

void SolpeekDlg::OnTypeChange() {
  CWnd* view = GetDlgItem(IDC_VIEW);
  const int k = view ? (int)view->SendMessage(CB_GETCURSEL) : -1;
  // The mode is the list index, so it depends on the order in which OnInitDialog adds the two
  // strings.
  if (k >= 0) valsTable.SetMode(k);
}

void SolpeekDlg::OnReset() {
  // When the file cannot be read again, the edited array and the buttons stay as they are.
  if (!SetParameters(path)) return;
  ShowGains();
  changed = 0;
  EnableSave(0);
}

void SolpeekDlg::OnSaveAs() {
  if (!gains) return;
  CString name = getfPath(path) + getfName(path) + "_ga.gnd";
  if (!fnFileDialog1(name, "Qel gain files (*.GND)|*.gnd", "Open File", false, "gnd", OFN_HIDEREADONLY)) return;
  // path keeps naming the loaded file; the copy does not become the file of the dialog.
  if (!SaveData(name)) {
    SaveFailed(name);
    return;
  }
  changed = 0;
  EnableSave(0);
}

void SolpeekDlg::OnSaveExit() {
  if (!SaveData(path)) {
    SaveFailed(path);
    return;
  }
  // Reached only after a successful save; a failure leaves the dialog open with the data intact.
  EndDialog(IDOK);
}

void SolpeekDlg::OnAverraging() {
  if (!gains) return;
  std::unique_ptr<AArray<AGainMeanInfo>> plan(GetGainMeanInfo(*gains));
  if (!plan) return;
  AGainMeanInfoDlg dlg(this);
  dlg.SetParameters(plan.get(), gains);
  if (dlg.DoModal() == IDOK) {
    std::unique_ptr<AGainArray> averaged(GainAverrage(*plan, *gains, nullptr));
    if (averaged) {
      // The counts are compared before the assignment, which would make them equal. A flag set by
      // an earlier averaging is kept.
      if (averaged->count() != gains->count()) changed = 1;
      *gains = *averaged;
      ShowGains();
    }
  }
  EnableSave(changed);
}

void SolpeekDlg::OnGraph() {
  if (!gains) return;
  {
    // The inner block ends the graph dialog before the array it was given is reordered.
    AGainGraphDlg dlg(this);
    dlg.SetParameters(gains);
    dlg.DoModal();
  }
  gains->SortByTime();
  if (itemTable.m_hWnd) itemTable.Invalidate(FALSE);
  if (valsTable.m_hWnd) valsTable.Invalidate(FALSE);
}

void SolpeekDlg::OnAsText() {
  if (!gains) return;
  CString name = getfPath(path) + getfName(path) + "_info.txt";
  if (!fnFileDialog1(name, "Text files (*.TXT)|*.txt", "Save File", false, "txt", OFN_HIDEREADONLY)) return;
  if (!SaveText(name)) SaveFailed(name);
}

void SolpeekDlg::OnFRateTo() {
  if (!gains) return;
  AGanViewFRateDlg dlg(this);
  dlg.IFs = std::max(gains->GetIFs(), 1);
  // A remembered reference may exceed this file's IFs: 7 remembered with 4 IFs becomes 3, the last
  // 0-based index.
  dlg.refIF = std::min(AGanViewFRateDlg::lastRefIF, dlg.IFs - 1);
  dlg.dest = AGanViewFRateDlg::lastDest;
  if (dlg.DoModal() != IDOK) return;
  // The choices are remembered only after OK, so a cancelled dialog does not alter the next
  // proposal.
  AGanViewFRateDlg::lastRefIF = dlg.refIF;
  AGanViewFRateDlg::lastDest = dlg.dest;
  FRateTo(*gains, dlg.refIF, dlg.dest);
  Invalidate(FALSE);
  if (itemTable.m_hWnd) itemTable.Invalidate(FALSE);
  if (valsTable.m_hWnd) valsTable.Invalidate(FALSE);
  UpdateWindow();
}
