/*
 * Extends the box dialog with a stop condition and the beam shape, and ties it to one parameter
 * record. SetParameters passes the record's axis and box array to the base class and copies its
 * numbers into the members. OnOK writes the numbers and flags back, then lets the base class hand
 * over the boxes and close.
 */
#include "interaction/dialogs/ACleanSelectDlg.h"

#include "interaction/dialogs/ACLNSelectParameters.h"
#include "interaction/dialogs/ACleanBeamShapeDlg.h"

BEGIN_MESSAGE_MAP(ACleanSelectDlg, ACleanAreaDlg)
  ON_BN_CLICKED(IDC_BEAM_SHAPE, OnBeamShape)
END_MESSAGE_MAP()

ACleanSelectDlg::ACleanSelectDlg(CWnd* parent, UINT templateId) : ACleanAreaDlg(parent, (int)templateId) {
  gain = 0.1;
  threshold = 0;
  iterations = 5000;
}

void ACleanSelectDlg::SetParameters(ACLEANSelectPar& r) {
  record = &r;
  ACleanAreaDlg::SetParameters(r.axis, r.areas);
  gain = r.gain;
  threshold = r.threshold;
  iterations = r.iterations;
}

void ACleanSelectDlg::DoDataExchange(CDataExchange* pDX) {
  ACleanAreaDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CONDITION, condition);
}

BOOL ACleanSelectDlg::OnInitDialog() {
  ACleanAreaDlg::OnInitDialog();
  const int32_t flags = record ? record->flags : 0;
  if (!(flags & ACLNSelectParameters::kShowBeamShape))
    if (CWnd* b = GetDlgItem(IDC_BEAM_SHAPE)) b->ShowWindow(SW_HIDE);
  if (condition.GetCount() == 0)
    for (const char* item : {"None", "Non-negativity", "till first negative component"}) condition.AddString(item);
  // The positive-only flag is tested first, so it wins when both are set. The row numbers rely on
  // the order of the strings above.
  condition.SetCurSel((flags & ACLNSelectParameters::kPositiveOnly) ? 1 : (flags & ACLNSelectParameters::kStopAtNegative) ? 2 : 0);
  return TRUE;
}

void ACleanSelectDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (record) {
    record->gain = gain;
    record->threshold = threshold;
    record->iterations = iterations;
    // Both bits are cleared first, so that at most one is set afterwards; row 0 or no selection
    // leaves both clear.
    record->flags &= ~(ACLNSelectParameters::kPositiveOnly | ACLNSelectParameters::kStopAtNegative);
    const int k = condition.GetCurSel();
    if (k == 1) record->flags |= ACLNSelectParameters::kPositiveOnly;
    if (k == 2) record->flags |= ACLNSelectParameters::kStopAtNegative;
  }
  ACleanAreaDlg::OnOK();
}

void ACleanSelectDlg::OnBeamShape() {
  if (!record) return;
  ACleanBeamShapeDlg dlg(this);
  // The beam dialog writes into the record on its own OK, independently of how this dialog is
  // closed.
  dlg.SetParameters(&record->beam);
  dlg.DoModal();
}
