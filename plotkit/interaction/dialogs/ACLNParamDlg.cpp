/*
 * Adds the CLEAN numbers and the sign condition to the map dialog of the base class. SetParameters
 * copies the numbers into members and keeps a pointer to the record, which must therefore outlive
 * the dialog. Data exchange works on the members, and OnOK writes them back with the condition
 * bits. The beam takes another path: its dialog is given the record's own beam.
 */
#include "interaction/dialogs/ACLNParamDlg.h"

#include "interaction/dialogs/DlgItems.h"
#include <platgui/CComboBox.h>

#include "interaction/dialogs/ACleanBeamShapeDlg.h"

IMPLEMENT_DYNAMIC(ACLNParamDlg, AAreaSelectDlg)

BEGIN_MESSAGE_MAP(ACLNParamDlg, AAreaSelectDlg)
  ON_BN_CLICKED(IDC_BEAM_SHAPE, OnBeamShape)
END_MESSAGE_MAP()

ACLNParamDlg::ACLNParamDlg(CWnd* parent, UINT templateId) : AAreaSelectDlg(parent, templateId) {}

void ACLNParamDlg::SetParameters(ACLNSelectParameters& r) {
  record = &r;
  AAreaSelectDlg::SetParameters(r.axis, r.trackers, 1);
  gain = r.gain;
  threshold = r.threshold;
  iterations = r.iterations;
}

void ACLNParamDlg::DoDataExchange(CDataExchange* pDX) {
  AAreaSelectDlg::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_GAIN, gain);
  // A range check has to follow its own field's exchange directly, because a rejected value is
  // reported against the control exchanged last.
  DDV_MinMaxDouble(pDX, gain, 1e-38, 1.0);
  DDX_Text(pDX, IDC_THRESHOLD, threshold);
  DDV_MinMaxDouble(pDX, threshold, 0, 1e38);
  DDX_Text(pDX, IDC_ITERATIONS, iterations);
  DDV_MinMaxInt(pDX, iterations, 1, 1000000);
}

BOOL ACLNParamDlg::OnInitDialog() {
  AAreaSelectDlg::OnInitDialog();
  const int32_t flags = record ? record->flags : 0;
  if (CWnd* b = GetDlgItem(IDC_BEAM_SHAPE); b && !(flags & ACLNSelectParameters::kShowBeamShape))
    b->ShowWindow(SW_HIDE);
  // The template id is a constructor argument, so a template without the condition box is allowed
  // for here and in OnOK.
  if (dlgitem::Exists(this, IDC_CONDITION)) {
    dlgitem::FillItems(this, IDC_CONDITION, {"None", "Non-negativity", "till first negative component"});
    // If both condition bits are set, non-negativity wins.
    dlgitem::SetSel(this, IDC_CONDITION,
                    (flags & ACLNSelectParameters::kPositiveOnly)     ? kNonNegative
                    : (flags & ACLNSelectParameters::kStopAtNegative) ? kTillNegative
                                                                      : kNone);
    if (flags & ACLNSelectParameters::kHideCondition) GetDlgItem(IDC_CONDITION)->ShowWindow(SW_HIDE);
  }
  return TRUE;
}

void ACLNParamDlg::OnOK() {
  // When a field is rejected the dialog stays open and the record is untouched.
  if (!UpdateData(TRUE)) return;
  if (record) {
    record->gain = gain;
    record->threshold = threshold;
    record->iterations = iterations;
    if (dlgitem::Exists(this, IDC_CONDITION)) {
      // Both bits are cleared first, so at most one is set afterwards and the other options
      // survive: 0x1004 with the third choice becomes 0x1000, then 0x1008.
      record->flags &= ~(ACLNSelectParameters::kPositiveOnly | ACLNSelectParameters::kStopAtNegative);
      const int k = dlgitem::Sel(this, IDC_CONDITION);
      if (k == kNonNegative) record->flags |= ACLNSelectParameters::kPositiveOnly;
      if (k == kTillNegative) record->flags |= ACLNSelectParameters::kStopAtNegative;
    }
  }
  EndDialog(IDOK);
}

void ACLNParamDlg::ReSizeChilds(int dx, int dy) {
  AAreaSelectDlg::ReSizeChilds(dx, dy);
  // These controls move down with the bottom edge but keep their horizontal place, unlike OK and
  // Cancel, which the base moves both ways. Ids that a template lacks are passed over by
  // MoveChild.
  for (int id : {1005, (int)IDC_GAIN, 1007, (int)IDC_THRESHOLD, 1035, (int)IDC_ITERATIONS, 1036, (int)IDC_CONDITION,
                 (int)IDC_BEAM_SHAPE})
    MoveChild(id, 0, dy);
}

void ACLNParamDlg::OnBeamShape() {
  if (!record) return;
  ACleanBeamShapeDlg dlg(this);
  dlg.SetParameters(&record->beam);
  dlg.DoModal();
}
