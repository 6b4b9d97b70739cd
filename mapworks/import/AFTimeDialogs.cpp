/*
 * Runs the import's small dialogs. The two with number fields read them through DoDataExchange,
 * check in OnOK how the values fit together, and stay open after a message when they do not. The
 * two with tables get their data before they are shown and create the table control in
 * OnInitDialog, once the dialog window exists. The tables work on the caller's objects, which must
 * outlive the dialog.
 */
#include "import/AFTimeDialogs.h"

#include <platcore/uihooks.h>

#include "import/AFSrcSelect.h"
#include "import/AFXFreqTable.h"
#include "import/ImportTexts.h"
#include "interaction/tables/AXFreqTable.h"

// ---------------------------------------------------------------- sampling

AFSample::AFSample(AFSourceItem* s, CWnd* parent) : CDialog((UINT)IDD, parent), source(s) {
  if (s) {
    first = s->firstSample;
    last = s->lastSample;
    step = s->step;
  }
}

int AFSample::Check(int f, int l, int s) {
  // The step must fit between first and last: 1 to 10 allows step 9 but not 10, and a range of one
  // sample is refused even with step 1.
  if (f > l || l - f < s) {
    AfxMessageBox(importtext::kInvalid);
    return 0;
  }
  return 1;
}

void AFSample::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_FIRST, first);
  DDV_MinMaxInt(pDX, first, 1, 1000000);
  DDX_Text(pDX, IDC_LAST, last);
  DDV_MinMaxInt(pDX, last, 1, 1000000);
  DDX_Text(pDX, IDC_STEP, step);
  DDV_MinMaxInt(pDX, step, 1, 1000000);
}

void AFSample::OnOK() {
  // The source is written only after both the field limits and the combined check pass, so a
  // refused or cancelled dialog leaves its sampling as it was.
  if (!UpdateData(TRUE) || !Check(first, last, step)) return;
  if (source) {
    source->firstSample = first;
    source->lastSample = last;
    source->step = step;
  }
  EndDialog(IDOK);
}

// ---------------------------------------------------------------- stepping

void AFTimeStepDlg::DoDataExchange(CDataExchange* pDX) {
  // An empty table still gets an upper limit of 1, which keeps the limits below from running from
  // 1 to 0.
  int top = rowCount < 1 ? 1 : rowCount;
  DDX_Text(pDX, IDC_START, start);
  DDV_MinMaxInt(pDX, start, 1, top);
  DDX_Text(pDX, IDC_END, end);
  DDV_MinMaxInt(pDX, end, 1, top);
  DDX_Text(pDX, IDC_STEP, step);
  DDV_MinMaxInt(pDX, step, 1, top);
}

void AFTimeStepDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (end < start) {
    AfxMessageBox(importtext::kStartEnd);
    return;
  }
  // At least one step from the start must land inside the range: rows 1 to 3 accept step 2, rows 1
  // to 2 do not.
  if (end - start < step) {
    AfxMessageBox(importtext::kStepRange);
    return;
  }
  EndDialog(IDOK);
}

// ---------------------------------------------------------------- times

AFTimeSelDlg::AFTimeSelDlg(std::vector<AFTBLItem*>* entries, CWnd* parent) : CDialog((UINT)IDD, parent) {
  table.SetParameters(entries);
}

BOOL AFTimeSelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  table.UpDateControl("", this, IDC_TABLE, WS_BORDER | WS_TABSTOP);
  return TRUE;
}

// ---------------------------------------------------------------- frequencies

AFFreqDlg::AFFreqDlg(CWnd* parent) : CDialog((UINT)IDD, parent) {}

// Defined here because the header only declares the two table classes, and unique_ptr needs the
// full types to delete them.
AFFreqDlg::~AFFreqDlg() = default;

// Call this or SetFITS before the dialog is shown, since OnInitDialog reads the mode once to
// choose the table; the later call decides.
void AFFreqDlg::SetZID(AUVXFile* f, int source, int* sel) {
  fitsMode = 0;
  file = f;
  sourceId = source;
  freqSel = sel;
}

void AFFreqDlg::SetFITS(AFITS* f, const std::vector<int>& s, int cur) {
  fitsMode = 1;
  fits = f;
  // The setup list is copied, so the caller's vector may go away, unlike the file behind the
  // pointer.
  setups = s;
  current = cur;
}

BOOL AFFreqDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (fitsMode) {
    fitsTable.reset(new AFXFreqTable);
    fitsTable->SetParameters(fits, setups, current);
    fitsTable->UpDateControl("", this, IDC_TABLE, WS_BORDER | WS_TABSTOP);
  } else {
    zidTable.reset(new AXFreqTable);
    zidTable->SetParameters(file, sourceId, freqSel, 0, 0);
    zidTable->UpDateControl("", this, IDC_TABLE, WS_BORDER | WS_TABSTOP);
  }
  return TRUE;
}
