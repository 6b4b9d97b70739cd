/*
 * Moves a time-interval record between params and the page's edits. ShowAll writes the fields in
 * the format that showAsHMS selects and ReadEdit parses them in the same one, so a switch of
 * format has to rewrite the edits through ConvertTime. OnDefault and OnTimeInterval put their
 * results into the edits; SaveTime carries the edits into params, and only after its checks have
 * passed.
 */
#include "interaction/dialogs/ATimeIntervalPresent.h"

#include <cmath>

#include <foundation/Convert.h>
#include <platcore/uihooks.h>

#include "interaction/dialogs/ATITimeIntervalDlg.h"

IMPLEMENT_DYNCREATE(ATimeIntervalPresent, CPropertyPage)

BEGIN_MESSAGE_MAP(ATimeIntervalPresent, CPropertyPage)
  ON_BN_CLICKED(IDC_HMS, OnShowAsHMS)
  ON_BN_CLICKED(IDC_SECONDS, OnShowAsSecond)
  ON_BN_CLICKED(IDC_EVERY_POINT, OnAnyTime)
  ON_BN_CLICKED(IDC_SET_INTERVALS, OnTimeInterval)
  ON_BN_CLICKED(IDC_DEFAULT, OnDefault)
END_MESSAGE_MAP()

namespace {

const char* fieldName(int id) {
  switch (id) {
    case ATimeIntervalPresent::IDC_TS: return "Start time";
    case ATimeIntervalPresent::IDC_TE: return "Stop time";
    default: return "Time interval";
  }
}

}  // namespace

ATimeIntervalPresent::ATimeIntervalPresent(UINT templateId, UINT captionId) : CPropertyPage(templateId, captionId) {}

CString ATimeIntervalPresent::TimeText(double t, int hms) {
  if (!hms) return valToStr(t);
  // The day/time text is that of |t|.
  CString s = dateTimeToStr(t, -1);
  return t < 0 && std::isfinite(t) ? "-" + s : s;
}

int ATimeIntervalPresent::ParseTime(const CString& text, int hms, double& t) {
  int ok = hms ? strToTime(text, t) : IsSimpleFloatParse(text, t);
  // Infinity and NaN count as unreadable even if the parser takes them: a NaN interval would pass
  // both interval checks in SaveTime, as every such comparison with it is false.
  return ok && std::isfinite(t) ? 1 : 0;
}

void ATimeIntervalPresent::Default(double&, double&, double&) {}

void ATimeIntervalPresent::DoDataExchange(CDataExchange* pDX) { CPropertyPage::DoDataExchange(pDX); }

void ATimeIntervalPresent::ShowEdit(int id, double t) { SetDlgItemText(id, TimeText(t, showAsHMS)); }

void ATimeIntervalPresent::ShowAll() {
  ShowEdit(IDC_TSI, params.TSI);
  ShowEdit(IDC_TEI, params.TEI);
  ShowEdit(IDC_TDI, params.TDI);
  ShowEdit(IDC_TS, params.TS);
  ShowEdit(IDC_TE, params.TE);
  ShowEdit(IDC_TD, params.TD);
  CheckRadioButton(IDC_HMS, IDC_SECONDS, showAsHMS ? IDC_HMS : IDC_SECONDS);
  CheckDlgButton(IDC_EVERY_POINT, params.AT ? BST_CHECKED : BST_UNCHECKED);
  // Setting the box from code sends no click, so the interval controls are enabled or disabled
  // here.
  OnAnyTime();
}

BOOL ATimeIntervalPresent::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  ShowAll();
  return TRUE;
}

void ATimeIntervalPresent::SetParameters(AUVXTIntervalPM& p) {
  params = p;
  // Before the window exists only the record is kept; OnInitDialog shows it later.
  if (!m_hWnd) return;
  UpdateData(FALSE);
  ShowAll();
}

void ATimeIntervalPresent::FocusEdit(int id) {
  if (CWnd* e = GetDlgItem(id)) {
    e->SetFocus();
    e->SendMessage(EM_SETSEL, 0, -1);
  }
}

int ATimeIntervalPresent::ReadEdit(int id, double& t) {
  CString s;
  GetDlgItemText(id, s);
  if (ParseTime(s, showAsHMS, t)) return 1;
  CString msg;
  msg.Format("Can`t read the %s \"%s\".", fieldName(id), (LPCSTR)s);
  AfxMessageBox(msg, MB_OK);
  FocusEdit(id);
  return 0;
}

int ATimeIntervalPresent::SaveTime() {
  const int every = IsDlgButtonChecked(IDC_EVERY_POINT) == BST_CHECKED ? 1 : 0;
  double start = 0, end = 0, interval = 0;
  // Evaluation stops at the first field that does not read, so the user gets one message at a
  // time.
  if (!ReadEdit(IDC_TS, start) || !ReadEdit(IDC_TE, end)) return 0;
  if (every) {
    // The interval edit is off: whatever it holds is not used.
    CString s;
    GetDlgItemText(IDC_TD, s);
    // An unreadable text falls back to the stored interval instead of blocking the save.
    if (!ParseTime(s, showAsHMS, interval)) interval = params.TD;
  } else if (!ReadEdit(IDC_TD, interval)) {
    return 0;
  }
  auto refuse = [this](const char* text, int id) {
    AfxMessageBox(text, MB_OK);
    FocusEdit(id);
    return 0;
  };
  if (!every && interval == 0) return refuse("Time interval can not be equevalence 0.", IDC_TD);
  if (!every && interval < 0) return refuse("Time interval must be > 0.", IDC_TD);
  if (!(start < end)) return refuse("Start time must be <= stop time.", IDC_TE);
  // A range that begins at or after the end of the data is refused; TSI is not compared.
  if (!(start < params.TEI)) return refuse("Invalid start time.", IDC_TS);
  params.TS = start;
  params.TE = end;
  params.TD = interval;
  params.AT = every;
  return 1;
}

void ATimeIntervalPresent::ConvertTime() {
  for (int id : {IDC_TS, IDC_TE, IDC_TD}) {
    CString s;
    GetDlgItemText(id, s);
    double t = 0;
    // Callers change showAsHMS first, so its opposite is the format the text is still in, and
    // ShowEdit writes the new one.
    if (ParseTime(s, !showAsHMS, t)) ShowEdit(id, t);
  }
}

void ATimeIntervalPresent::OnShowAsHMS() {
  // A click on the format already shown must not convert: ConvertTime would read the text in the
  // wrong format.
  if (showAsHMS) return;
  showAsHMS = 1;
  ConvertTime();
}

void ATimeIntervalPresent::OnShowAsSecond() {
  if (!showAsHMS) return;
  showAsHMS = 0;
  ConvertTime();
}

void ATimeIntervalPresent::OnAnyTime() {
  const BOOL free = IsDlgButtonChecked(IDC_EVERY_POINT) != BST_CHECKED;
  if (CWnd* e = GetDlgItem(IDC_TD)) e->EnableWindow(free);
  if (CWnd* b = GetDlgItem(IDC_SET_INTERVALS)) b->EnableWindow(free);
}

void ATimeIntervalPresent::OnDefault() {
  // The data's own values go in and an override of Default may change them; the chosen TS, TE and
  // TD stay as they are until SaveTime.
  double start = params.TSI, end = params.TEI, step = params.TDI;
  Default(start, end, step);
  ShowEdit(IDC_TS, start);
  ShowEdit(IDC_TE, end);
  ShowEdit(IDC_TD, step);
}

void ATimeIntervalPresent::OnTimeInterval() {
  double start = 0, end = 0, interval = 0;
  if (!ReadEdit(IDC_TS, start) || !ReadEdit(IDC_TE, end) || !ReadEdit(IDC_TD, interval)) return;
  ATITimeIntervalDlg dlg(this);
  // A range or interval that gives no count proposes one interval.
  const double n = interval > 0 ? (end - start) / interval + 0.5 : 1;
  // The added 0.5 rounds to the nearest count: a range of 100 with interval 30 gives 3.83, cut to
  // 3. The limits are tested before the cast, so a huge quotient becomes 1000000 instead of
  // overflowing, and a negative range gives 1.
  dlg.count = n >= 1 && n <= 1000000 ? (int32_t)n : n > 1000000 ? 1000000 : 1;
  if (dlg.DoModal() != IDOK) return;
  // A range of 600 cut into 4 shows 150; params does not change yet.
  ShowEdit(IDC_TD, (end - start) / dlg.count);
}
