/*
 * Two dialogs for averaging a ZID file in frequency: one collects the settings, the other runs the
 * averaging and shows its progress. The settings dialog reads the channel and IF counts from the
 * input file, and these bound the group sizes and decide which checks can be used. Each check
 * enables its own fields, and the two together decide whether OK is available. The progress dialog
 * gets the settings through its constructor and passes them to AverageFrequency.
 */
#include "import/AChAvrgDlg.h"

#include <platgui/CDC.h>
#include <platgui/gdi.h>

#include "colour/HLS.h"
#include "foundation/Convert.h"
#include "foundation/FileDialog.h"
#include "foundation/FilePath.h"
#include "import/ImportDlgItems.h"
#include "zid/AUVXFile.h"
#include "zid/ZIDRewrite.h"

namespace {
constexpr int kLowest = 1;
}  // namespace

BEGIN_MESSAGE_MAP(AChAvrgDlg, CDialog)
ON_BN_CLICKED(AChAvrgDlg::IDC_CH_AVERAGE, OnChAverage)
ON_BN_CLICKED(AChAvrgDlg::IDC_IF_AVERAGE, OnIfAverage)
ON_CBN_SELCHANGE(AChAvrgDlg::IDC_MODE, OnModeChange)
ON_BN_CLICKED(AChAvrgDlg::IDC_BROWSE, OnBrowse)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CString AChAvrgDlg::DefaultOutput(const CString& in) { return getfPath(in) + getfName(in) + "_fav" + getfExt(in); }

AChAvrgDlg::AChAvrgDlg(const CString& in, CWnd* parent) : CDialog((UINT)IDD, parent), input(in) {
  output = DefaultOutput(in);
}

void AChAvrgDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_OUTPUT, output);
  DDV_MaxChars(pDX, output, 256);
  DDX_Check(pDX, IDC_CH_AVERAGE, chAverage);
  DDX_Check(pDX, IDC_IF_AVERAGE, ifAverage);
  // The checks are exchanged first, so on saving this tests the new state. A group size whose
  // check is off is neither read nor validated.
  if (chAverage) {
    DDX_Text(pDX, IDC_CH_GROUP, chGroup);
    // The lower limit drops with the count so that the range never inverts: 16 channels allow 2 to
    // 16, a single one 1 to 1.
    DDV_MinMaxInt(pDX, chGroup, channels < 2 ? channels : 2, channels);
  }
  if (ifAverage) {
    DDX_Text(pDX, IDC_IF_GROUP, ifGroup);
    DDV_MinMaxInt(pDX, ifGroup, ifs < 2 ? ifs : 2, ifs);
  }
  DDX_CBIndex(pDX, IDC_JUSTIFY, justify);
  DDX_CBIndex(pDX, IDC_MODE, mode);
}

BOOL AChAvrgDlg::OnInitDialog() {
  AUVXFile f;
  if (f.Open(input, 0)) {
    channels = f.channels();
    ifs = f.IFs();
    f.Close();
  }
  // By default a group spans the whole count, and averaging is on only where there is more than
  // one to average.
  chGroup = channels;
  ifGroup = ifs;
  chAverage = channels > 1;
  ifAverage = ifs > 1;
  // The lists are filled before the base call, whose data exchange selects entries by index; in an
  // empty list there would be nothing to select.
  for (const char* t : {"Start", "Center"}) SendDlgItemMessage(IDC_JUSTIFY, CB_ADDSTRING, 0, (LPARAM)t);
  for (const char* t : {"Scalar", "Vector"}) SendDlgItemMessage(IDC_MODE, CB_ADDSTRING, 0, (LPARAM)t);
  CDialog::OnInitDialog();
  values.Create();
  SetDlgItemText(IDC_CHANNELS, toStr(channels, "%d"));
  SetDlgItemText(IDC_IFS, toStr(ifs, "%d"));
  // Written directly because the data exchange skips a group size whose check is off.
  SetDlgItemText(IDC_CH_GROUP, toStr(chGroup, "%d"));
  SetDlgItemText(IDC_IF_GROUP, toStr(ifGroup, "%d"));
  EnableItem(this, IDC_CH_AVERAGE, channels > 1);
  EnableItem(this, IDC_IF_AVERAGE, ifs > 1);
  // Called for their enabling; they read back the checks just set by the data exchange.
  OnChAverage();
  OnIfAverage();
  // The output follows the checks: with neither there is nothing to write.
  return TRUE;
}

HBRUSH AChAvrgDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (HBRUSH b = values.For(dc, wnd, ctlColor)) return b;
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

void AChAvrgDlg::enableCommon() {
  BOOL any = chAverage || ifAverage;
  for (int id : {(int)IDOK, (int)IDC_JUSTIFY_LABEL, (int)IDC_JUSTIFY, (int)IDC_OUTPUT, (int)IDC_BROWSE})
    EnableItem(this, id, any);
}

void AChAvrgDlg::OnChAverage() {
  chAverage = IsDlgButtonChecked(IDC_CH_AVERAGE) ? 1 : 0;
  for (int id : {(int)IDC_CH_GROUP, (int)IDC_CHANNELS, (int)IDC_CH_LABEL, (int)IDC_CH_GROUP_LABEL})
    EnableItem(this, id, chAverage);
  enableCommon();
}

void AChAvrgDlg::OnIfAverage() {
  ifAverage = IsDlgButtonChecked(IDC_IF_AVERAGE) ? 1 : 0;
  for (int id : {(int)IDC_IF_GROUP, (int)IDC_IFS, (int)IDC_IFS_LABEL, (int)IDC_IF_GROUP_LABEL}) EnableItem(this, id, ifAverage);
  enableCommon();
}

void AChAvrgDlg::OnModeChange() {
  // With no selection this is CB_ERR (-1), and the previous mode stays.
  int k = (int)SendDlgItemMessage(IDC_MODE, CB_GETCURSEL, 0, 0);
  if (k >= 0) mode = k;
}

void AChAvrgDlg::OnBrowse() {
  CString text;
  GetDlgItemText(IDC_OUTPUT, text);
  CString path = getfPath(text) + "*.zid";
  // A new file may be named: the save dialog does not ask for an existing one.
  if (fnFileDialog1(path, "Qel files (*.ZID)|*.zid", "Output ZID file", false, "zid", OFN_HIDEREADONLY))
    SetDlgItemText(IDC_OUTPUT, path);
}

AAverageProgressDlg::AAverageProgressDlg(const CString& in, const CString& out, int ch, int ifg, int c, int m,
                                         CWnd* parent)
    : AThreadDialog((UINT)IDD, parent), input(in), output(out), chGroup(ch), ifGroup(ifg), centre(c), mode(m) {
  priority = GetPriorityConst(kLowest);
}

void AAverageProgressDlg::DoDataExchange(CDataExchange* pDX) {
  AThreadDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TEXT, text);
  DDX_Control(pDX, IDC_PROGRESS, progress);
}

BOOL AAverageProgressDlg::OnInitDialog() {
  // The base call comes first, as text and progress must be bound to their controls before use.
  AThreadDialog::OnInitDialog();
  text.SetWindowText("Averaging frequency for file: " + input);
  progress.DeleteBorderAround(0);
  progress.bkColour = HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0);
  progress.SetWindowText("%d%%");
  progress.SetRange(0, 100);
  return TRUE;
}

int AAverageProgressDlg::Working() {
  return AverageFrequency(input, output, chGroup, ifGroup, centre, mode, &progress, &stopFlag);
}
