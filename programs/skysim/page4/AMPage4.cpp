/*
 * Runs the task that works from per-telescope SEFD values, a scan duration and a bandwidth, all
 * kept in sefds. Choosing an input derives the output path and updates the list; Apply then reads
 * the two edit fields back, checks the input and opens the work dialog. The table works on the
 * sefds member through a pointer, so Refresh follows when the list is reloaded.
 */
#include "page4/AMPage4.h"

#include <algorithm>
#include <cstdlib>

#include <foundation/Convert.h>
#include <foundation/FilePath.h>
#include <platcore/CWinApp.h>

#include "pages/AMFillWorkDlg.h"
#include "res/resource.h"

namespace {
CString Key(const char* fmt, int i) {
  CString s;
  s.Format(fmt, i);
  return s;
}
// Row 2, IF 0 gives "TLSC SEFD2_0"; the underscore keeps row 1, IF 11 apart from row 11, IF 1.
CString SefdKey(int row, int IF) {
  CString s;
  s.Format("TLSC SEFD%d_%d", row, IF);
  return s;
}
}  // namespace

BEGIN_MESSAGE_MAP(AMPage4, AMPageZID)
  ON_BN_CLICKED(IDC_IN_BROWSE, OnInBrowse)
  ON_BN_CLICKED(IDC_APPLY, OnApply)
END_MESSAGE_MAP()

AMPage4::AMPage4() : AMPageZID(IDD, IDS_TASK4, "-PROCESS4") {}

BOOL AMPage4::OnInitDialog() {
  AMPageZID::OnInitDialog();
  table.SetParameters(&sefds);
  table.UpDateControl("", this, IDC_TABLE, 0x810000 | WS_CHILD | WS_TABSTOP);
  Refresh();
  return TRUE;
}

void AMPage4::Refresh() {
  // Comes before the window test, so the table follows the list even while the page has no window.
  table.SetParameters(&sefds);
  if (!m_hWnd) return;
  ShowPaths();
  SetDlgItemText(IDC_DT, valToStr(sefds.scanDuration));
  SetDlgItemText(IDC_DF, valToStr(sefds.bandwidth));
}

CString AMPage4::OutputFor(const CString& input) {
  // The suffix goes before the extension, so the default output path differs from the input.
  return getfPath(input) + getfName(input) + "_snt" + getfExt(input);
}

int AMPage4::TakeInput(const CString& path) {
  AUVXFile f;
  if (!f.Open(path, 0)) return 0;
  zidIn = path;
  zidOut = OutputFor(path);
  sefds.Update(f);
  Refresh();
  if (m_hWnd && IsWindowVisible()) SetTitle();
  return 1;
}

void AMPage4::OnInBrowse() {
  const CString path = ChooseInput();
  if (!path.IsEmpty()) TakeInput(path);
}

int AMPage4::Apply() {
  // No message handler stores the two edit fields, so their text is fetched here; without a window
  // the numbers already in sefds are used.
  if (m_hWnd) {
    CString t;
    GetDlgItemText(IDC_DT, t);
    sefds.scanDuration = std::atof(t.GetString());
    GetDlgItemText(IDC_DF, t);
    sefds.bandwidth = std::atof(t.GetString());
  }
  if (!CheckInput(zidIn, sefds)) return 0;
  AMP4WorkDlg dlg(zidIn, zidOut, &sefds, this);
  return dlg.DoModal() == IDOK ? 1 : 0;
}

void AMPage4::OnApply() { Apply(); }

void AMPage4::LoadSettings() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  const CString sec = Section();
  zidIn = app->GetProfileString(sec, "IN ZID-FILE", "");
  zidOut = app->GetProfileString(sec, "OUT ZID-FILE", "");
  AUVXFile f;
  // An input that doesn't open leaves the list, duration and bandwidth as they were, though the
  // paths are still taken.
  if (!zidIn.IsEmpty() && f.Open(zidIn, 0)) {
    const double DT = std::atof(app->GetProfileString(sec, "DT", "0"));
    const double DF = std::atof(app->GetProfileString(sec, "DF", "0"));
    const int n = std::max(0, (int)app->GetProfileInt(sec, "NTLSCS", 0));
    const int ifs = std::max(0, (int)app->GetProfileInt(sec, "NIFS", 0));
    sefds.Free();
    for (int i = 0; i < n; ++i) {
      AMSfdItem s;
      s.name = app->GetProfileString(sec, Key("TLSC NAME%d", i), "");
      s.number = app->GetProfileInt(sec, Key("TLSC ID%d", i), i + 1);
      for (int j = 0; j < ifs; ++j) s.sefd.Add(std::atof(app->GetProfileString(sec, SefdKey(i, j), "0")));
      sefds.Add(s);
    }
    sefds.Update(f);
    // Assigned after Update, so the stored numbers are the ones that remain.
    sefds.scanDuration = DT;
    sefds.bandwidth = DF;
  }
  Refresh();
}

void AMPage4::StoreSettings() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  const CString sec = Section();
  app->WriteProfileString(sec, "IN ZID-FILE", zidIn);
  app->WriteProfileString(sec, "OUT ZID-FILE", zidOut);
  app->WriteProfileString(sec, "DT", valToStr(sefds.scanDuration));
  app->WriteProfileString(sec, "DF", valToStr(sefds.bandwidth));
  app->WriteProfileInt(sec, "NTLSCS", sefds.count());
  // LoadSettings reads this many SEFDs for each row, so the first row's count stands for the whole
  // list; an empty list stores 0.
  app->WriteProfileInt(sec, "NIFS", sefds.count() > 0 ? sefds(0).sefd.count() : 0);
  for (int i = 0; i < sefds.count(); ++i) {
    const AMSfdItem& s = sefds(i);
    app->WriteProfileString(sec, Key("TLSC NAME%d", i), s.name);
    app->WriteProfileInt(sec, Key("TLSC ID%d", i), s.number);
    for (int j = 0; j < s.sefd.count(); ++j) app->WriteProfileString(sec, SefdKey(i, j), valToStr(s.sefd(j)));
  }
}
