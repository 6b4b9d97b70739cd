/*
 * Shows the state of the frame's bars as check boxes and applies the boxes on OK. Both passes walk
 * kRows and look each bar up by its id, and the frame is not touched before OK, so cancelling
 * leaves the bars as they were.
 */
#include "AToolbarViewDlg.h"

#include <platgui/CButton.h>
#include <platgui/CFrameWnd.h>

#include "res/resource.h"

const AToolbarViewDlg::Row AToolbarViewDlg::kRows[6] = {
    {IDC_SHOW_ZID_BAR, ID_ZID_BAR}, {IDC_SHOW_DIR_BAR, ID_DIR_BAR},         {IDC_SHOW_UV_BAR, ID_UV_BAR},
    {IDC_SHOW_MAP_BAR, ID_MAP_BAR}, {IDC_SHOW_PALETTE_BAR, ID_PALETTE_BAR}, {IDC_SHOW_WORKSPACE, ID_VIEW_WORKSPACE},
};

AToolbarViewDlg::AToolbarViewDlg(CFrameWnd* frame) : CDialog(IDD_TOOLBAR_VIEW, frame), m_pFrame(frame) {}

BOOL AToolbarViewDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (const Row& r : kRows) {
    CControlBar* bar = m_pFrame ? m_pFrame->GetControlBar(r.bar) : nullptr;
    CheckDlgButton((int)r.box, bar && bar->IsVisible() ? BST_CHECKED : BST_UNCHECKED);
    // A bar the frame does not have gets a cleared, disabled box, and OnOK skips it.
    if (CWnd* box = GetDlgItem((int)r.box)) box->EnableWindow(bar != nullptr);
  }
  return TRUE;
}

void AToolbarViewDlg::OnOK() {
  for (const Row& r : kRows) {
    CControlBar* bar = m_pFrame ? m_pFrame->GetControlBar(r.bar) : nullptr;
    if (!bar) continue;
    const BOOL want = IsDlgButtonChecked((int)r.box) == BST_CHECKED;
    if (want != bar->IsVisible()) m_pFrame->ShowControlBar(bar, want, FALSE);
  }
  CDialog::OnOK();
}
