/*
 * Passes the dialog's buttons and page list on to the preview window, which holds the zoom, the
 * shown page and the drawing. The dialog keeps the zoom buttons in step with the zoom the preview
 * accepted, and lays the controls out again from the change in its own window size.
 */
#include "print/APrnPreviewDlg.h"

#include <platcore/CWinApp.h>
#include <platgui/CDC.h>
#include <platgui/winapi.h>

#include "colour/HLS.h"

BEGIN_MESSAGE_MAP(APrnPreviewDlg, CDialog)
  ON_BN_CLICKED(IDC_ZOOM_IN, OnZoomIn)
  ON_BN_CLICKED(IDC_ZOOM_OUT, OnZoomOut)
  ON_BN_CLICKED(IDC_TO_CLIPBOARD, OnToClipboard)
  ON_CBN_SELCHANGE(IDC_PAGES, OnPageChosen)
  ON_WM_SIZE()
END_MESSAGE_MAP()

APrnPreviewDlg::APrnPreviewDlg(const APrnPreviewPar& p, CWnd* parent) : CDialog((UINT)IDD, parent), par(p) {}

BOOL APrnPreviewDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (HICON icon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDI_PREVIEW) : nullptr) SetIcon(icon, FALSE);
  pageCount.SubclassDlgItem(IDC_TOTAL, this);
  pageCount.SetBkColor(HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 70, 0));
  // The parameters must be in place before the control is set up, because the preview's
  // SetUpWindow fills the page list and the total from them.
  preview.SetParameters(par);
  preview.UpDateControl("", this, IDC_PREVIEW, WS_BORDER);
  if (CWnd* out = GetDlgItem(IDC_ZOOM_OUT)) out->EnableWindow(FALSE);
  // The starting size from which the first OnSize measures its change.
  GetWindowRect(&lastRect);
  return TRUE;
}

void APrnPreviewDlg::zoomBy(int step) {
  preview.SetZoom(preview.GetZoom() + step);
  int z = preview.GetZoom();
  CWnd* in = GetDlgItem(IDC_ZOOM_IN);
  CWnd* out = GetDlgItem(IDC_ZOOM_OUT);
  // the button that reached its end gives the focus to the other one
  if (in && out) {
    // The focus moves before the button is disabled, since a disabled window that keeps the focus
    // takes no keystrokes. The other button is enabled at that moment, because single steps
    // between 1 and 3 pass through 2.
    if (z >= 3 && ::GetFocus() == in->m_hWnd) out->SetFocus();
    if (z <= 1 && ::GetFocus() == out->m_hWnd) in->SetFocus();
    in->EnableWindow(z < 3);
    out->EnableWindow(z > 1);
  }
}

void APrnPreviewDlg::OnZoomIn() { zoomBy(1); }
void APrnPreviewDlg::OnZoomOut() { zoomBy(-1); }
void APrnPreviewDlg::OnToClipboard() { preview.CopyPageToClipboard(); }

void APrnPreviewDlg::OnPageChosen() {
  int sel = (int)SendDlgItemMessage(IDC_PAGES, CB_GETCURSEL);
  // The list index counts from the first page: with firstPage 3, index 2 shows page 5.
  if (sel >= 0) preview.ShowPage(par.firstPage + sel);
}

void APrnPreviewDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // A size message can come before the preview has a window; lastRect is not yet valid then.
  if (!preview.m_hWnd) return;
  CRect now;
  GetWindowRect(&now);
  int dw = now.Width() - lastRect.Width(), dh = now.Height() - lastRect.Height();
  lastRect = now;
  if (!dw && !dh) return;
  auto change = [this](int id, int dx, int dy, int grow, int growY) {
    CWnd* c = GetDlgItem(id);
    if (!c) return;
    CRect r;
    c->GetWindowRect(&r);
    ScreenToClient(&r);
    c->MoveWindow(r.left + dx, r.top + dy, r.Width() + grow, r.Height() + growY);
  };
  // A dialog made 50 pixels wider gives a preview 50 wider, and the buttons in the next line move
  // 50 to the right.
  change(IDC_PREVIEW, 0, 0, dw, dh);
  for (int id : {(int)IDOK, (int)IDC_ZOOM_IN, (int)IDC_ZOOM_OUT, (int)IDC_TO_CLIPBOARD}) change(id, dw, dh, 0, 0);
  for (int id : {(int)IDC_CURRENT_LABEL, (int)IDC_PAGES, (int)IDC_TOTAL_LABEL, (int)IDC_TOTAL}) change(id, 0, dh, 0, 0);
  change(IDC_GROUP, 0, dh, dw, 0);
  Invalidate();
}
