/*
 * Draws two maps side by side, each in its own axis window, when the dialog opens. SetMaps must
 * come before DoModal, as the windows are filled during initialisation, and only the map pointers
 * are kept.
 */
#include "MultibandClnShowDlg.h"

#include <algorithm>
#include <cmath>

#include <axes/A2_3DAxis.h>
#include <clean/AMemColor.h>

MultibandClnShowDlg::MultibandClnShowDlg(CWnd* parent) : CDialog(IDD_MFS_CLEAN_SHOW, parent) {}

void MultibandClnShowDlg::SetMaps(AMatrix<float>* restored, AMatrix<float>* residual, const TMinMax& range) {
  restored_ = restored;
  residual_ = residual;
  range_ = range;
}

namespace {

// A null map leaves the axes empty but still scaled to range.
void Show(MultibandAxisWnd& wnd, CWnd* dlg, UINT id, AMatrix<float>* map, TMinMax& range) {
  auto* axis = new A2_3DAxis(-1, 1, nullptr, 48);
  axis->setNameOX("Right ascent [%sas]");
  axis->setNameOY("Declination [%sas]");
  if (map) {
    auto* graph = new AMemColor(axis, 0);  // owned by the axis
    graph->SetParameters(map, range);
  }
  axis->getMinMax() = range;
  axis->setUpParameters();
  wnd.SetAxis(axis);
  wnd.UpDateControl("", dlg, id, WS_CHILD | WS_VISIBLE | WS_BORDER);
}

}  // namespace

BOOL MultibandClnShowDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Starts as a copy of the given ranges; only z is replaced below.
  TMinMax own = range_;
  if (restored_ && restored_->size() > 0) {
    float lo = INFINITY, hi = -INFINITY;
    for (unsigned r = 0; r < restored_->rows(); ++r) {
      const float* p = restored_->row(r);
      for (unsigned c = 0; c < restored_->columns(); ++c)
        if (std::isfinite(p[c])) {
          lo = std::min(lo, p[c]);
          hi = std::max(hi, p[c]);
        }
    }
    // With no finite pixel lo stays above hi and the given z range is kept. A flat map of 0.5 gets
    // 0.5 to 1.5, so the range is never empty.
    if (lo <= hi) own.z = TMnMx(lo, hi > lo ? hi : lo + 1);
  }
  Show(left, this, IDC_CLN_LEFT, restored_, own);
  Show(right, this, IDC_CLN_RIGHT, residual_, range_);
  return TRUE;
}
