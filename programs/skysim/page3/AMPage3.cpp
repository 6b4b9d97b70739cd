/*
 * Runs the telescope-error task: a chosen input supplies the telescope rows and time intervals,
 * the table and two switches edit the errors, and Apply passes both paths with errors and ti to a
 * work dialog. The table works on the errors member through a pointer, so Refresh follows when the
 * list or the intervals are reloaded. LoadSettings and StoreSettings carry the same state through
 * the application profile and must agree on keys.
 */
#include "page3/AMPage3.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <colour/HLS.h>
#include <foundation/Convert.h>
#include <interaction/dialogs/ATISetDlg.h>
#include <platcore/CWinApp.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXTable.h>

#include "pages/AMFillWorkDlg.h"
#include "res/resource.h"

namespace {
// Entry k belongs to entry k of kValueKeys; reordering one alone would load stored values into the
// wrong fields.
constexpr double AMTlscErrItem::*kValues[7] = {&AMTlscErrItem::phaseErr, &AMTlscErrItem::ampErr,
                                               &AMTlscErrItem::phase0,   &AMTlscErrItem::rate,
                                               &AMTlscErrItem::delay,    &AMTlscErrItem::rateAcc,
                                               &AMTlscErrItem::delayAcc};
const char* const kValueKeys[7] = {"TLSC PHASEERR%d", "TLSC AMPLERR%d", "TLSC PH0%d",     "TLSC FRATE%d",
                                   "TLSC DELAY%d",    "TLSC RATEACC%d", "TLSC DELAYACC%d"};

CString Key(const char* fmt, int i) {
  CString s;
  s.Format(fmt, i);
  return s;
}
}  // namespace

BEGIN_MESSAGE_MAP(AMPage3, AMPageZID)
  ON_BN_CLICKED(IDC_IN_BROWSE, OnInBrowse)
  ON_BN_CLICKED(IDC_TI_CHANGE, OnChange)
  ON_BN_CLICKED(IDC_APPLY, OnApply)
  ON_BN_CLICKED(IDC_USE_PHASE, OnSwitch)
  ON_BN_CLICKED(IDC_USE_AMPL, OnSwitch)
END_MESSAGE_MAP()

AMPage3::AMPage3() : AMPageZID(IDD, IDS_TASK3, "-PROCESS3") {}

void AMPage3::DoDataExchange(CDataExchange* pDX) {
  AMPageZID::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TI_TEXT, tiLabel);
}

BOOL AMPage3::OnInitDialog() {
  AMPageZID::OnInitDialog();
  tiLabel.SetBkColor(HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0));
  table.SetParameters(&errors);
  table.UpDateControl("", this, IDC_TABLE, 0x810000 | WS_CHILD | WS_TABSTOP);
  Refresh();
  return TRUE;
}

void AMPage3::Refresh() {
  table.SetParameters(&errors);
  if (!m_hWnd) return;
  ShowPaths();
  SetDlgItemText(IDC_TI_TEXT, IntervalText());
  CheckDlgButton(IDC_USE_PHASE, errors.usePhaseErrors ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_USE_AMPL, errors.useAmpErrors ? BST_CHECKED : BST_UNCHECKED);
}

CString AMPage3::IntervalText() const {
  // A partial last step counts as an interval: a span of 1000 with TD 300 gives ceil(3.33) = 4. A
  // TD of zero or less gives 0 instead of a division.
  const double n = ti.TD > 0 ? std::ceil((ti.TE - ti.TS) / ti.TD) : 0;
  return dateTimeToStr(ti.TS, -1) + " - " + dateTimeToStr(ti.TE, -1) + ", " + dateTimeToStr(ti.TD, -1) + " (" +
         valToStr(n) + ")";
}

int AMPage3::TakeInput(const CString& path) {
  AUVXFile f;
  // A file that doesn't open leaves the page untouched, since nothing has been assigned yet.
  if (!f.Open(path, 0)) return 0;
  zidIn = zidOut = path;
  errors.Update(f);
  // Stays 0 when the file has no SU table or an empty one; otherwise the first source selects the
  // frequency table and the intervals.
  int source = 0;
  if (std::unique_ptr<AUVXTable> su(f.GetTable("SU")); su) {
    AUVXSources s(*su);
    if (s.count() > 0) source = s(0).ID;
  }
  AUVXFqTbl fq(f, source);
  ti.Load(f, source, fq.GetFreqSelID(0));
  ti.AT = 0;
  // The step is at most 300 and doesn't exceed the span: a span of 120 gives one step of 120.
  ti.TD = std::min(ti.TE - ti.TS, 300.0);
  Refresh();
  if (m_hWnd && IsWindowVisible()) SetTitle();
  return 1;
}

void AMPage3::OnInBrowse() {
  const CString path = ChooseInput();
  if (!path.IsEmpty()) TakeInput(path);
}

void AMPage3::OnChange() {
  ATISetDlg dlg(this);
  dlg.SetParameters(ti);
  if (dlg.DoModal() != IDOK) return;
  ti = dlg.params;
  Refresh();
}

void AMPage3::OnSwitch() {
  errors.usePhaseErrors = IsDlgButtonChecked(IDC_USE_PHASE) == BST_CHECKED ? 1 : 0;
  errors.useAmpErrors = IsDlgButtonChecked(IDC_USE_AMPL) == BST_CHECKED ? 1 : 0;
  // The table reads the switches while painting, so a repaint is enough to grey or restore its
  // columns.
  if (table.m_hWnd) table.Invalidate(FALSE);
}

int AMPage3::Apply() {
  {
    // The enclosing block ends this file object's lifetime before the work dialog receives the
    // same path.
    AUVXFile f;
    if (!f.Open(zidIn, 0)) return AfxMessageBox(IDS_CANT_OPEN_INPUT, MB_OK), 0;
  }
  // One of the two switches must be on, even if the columns without a switch hold values.
  if (!errors.usePhaseErrors && !errors.useAmpErrors) return AfxMessageBox(IDS_NO_ERROR_KIND, MB_OK), 0;
  if (!CheckInput(zidIn, errors)) return 0;
  AMP3WorkDlg dlg(zidIn, zidOut, &errors, &ti, this);
  return dlg.DoModal() == IDOK ? 1 : 0;
}

void AMPage3::OnApply() { Apply(); }

void AMPage3::LoadSettings() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  const CString sec = Section();
  zidIn = app->GetProfileString(sec, "IN ZID-FILE", "");
  zidOut = app->GetProfileString(sec, "OUT ZID-FILE", "");
  AUVXFile f;
  // The paths are restored regardless, but rows and switches only when the input opens, as Update
  // needs the file.
  if (!zidIn.IsEmpty() && f.Open(zidIn, 0)) {
    errors.usePhaseErrors = app->GetProfileInt(sec, "USE PHASE ERR", 1);
    errors.useAmpErrors = app->GetProfileInt(sec, "USE AMPL ERR", 1);
    const int n = std::max(0, (int)app->GetProfileInt(sec, "NTLSCS", 0));
    errors.Free();
    for (int i = 0; i < n; ++i) {
      AMTlscErrItem e;
      e.name = app->GetProfileString(sec, Key("TLSC NAME%d", i), "");
      e.number = app->GetProfileInt(sec, Key("TLSC ID%d", i), i + 1);
      for (int k = 0; k < 7; ++k) e.*kValues[k] = std::atof(app->GetProfileString(sec, Key(kValueKeys[k], i), "0"));
      errors.Add(e);
    }
    // The stored rows go in first, so Update works on them together with the file.
    errors.Update(f);
  }
  ti.LoadFromINI(app, sec, 0);
  Refresh();
}

void AMPage3::StoreSettings() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  const CString sec = Section();
  app->WriteProfileString(sec, "IN ZID-FILE", zidIn);
  app->WriteProfileString(sec, "OUT ZID-FILE", zidOut);
  app->WriteProfileInt(sec, "USE PHASE ERR", errors.usePhaseErrors);
  app->WriteProfileInt(sec, "USE AMPL ERR", errors.useAmpErrors);
  app->WriteProfileString(sec, "PHASE ERR UNIT", "Deg/s");  // the unit of the TLSC PHASEERR values, for whoever reads the file
  // LoadSettings reads just this many rows, so entries left over from a longer earlier list are
  // ignored.
  app->WriteProfileInt(sec, "NTLSCS", errors.count());
  for (int i = 0; i < errors.count(); ++i) {
    const AMTlscErrItem& e = errors(i);
    app->WriteProfileString(sec, Key("TLSC NAME%d", i), e.name);
    app->WriteProfileInt(sec, Key("TLSC ID%d", i), e.number);
    for (int k = 0; k < 7; ++k) app->WriteProfileString(sec, Key(kValueKeys[k], i), valToStr(e.*kValues[k]));
  }
  ti.StoreToINI(app, sec, 0);
}
