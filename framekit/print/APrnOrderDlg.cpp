/*
 * Edits the order and captions directly in the caller's array, so swaps stay however the dialog is
 * left. List, drawing and caption edit follow one index, current; before it moves, the typed
 * caption is stored in the old place, and showCurrent then updates all three.
 */
#include "print/APrnOrderDlg.h"

#include <utility>

#include <platgui/commctrl.h>

#include "print/APrnNewWndNum.h"
#include "print/APrnOrderSelDlg.h"

BEGIN_MESSAGE_MAP(APrnOrderDlg, CDialog)
  ON_LBN_SELCHANGE(IDC_PLACES, OnSelChange)
  ON_LBN_DBLCLK(IDC_PLACES, OnRenumber)
END_MESSAGE_MAP()

APrnOrderDlg::APrnOrderDlg(APrnSelWndArray& p, const CRect& pg, int h, CWnd* parent)
    : CDialog((UINT)IDD, parent), places(p), page(pg), horizontal(h) {}

BOOL APrnOrderDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  preview.SetParameters(this, page, horizontal);
  preview.UpDateControl("", this, IDC_PAGE, WS_BORDER);
  FillNumberedPlaces(::GetDlgItem(m_hWnd, IDC_PLACES), places);
  current = 0;
  showCurrent();
  return TRUE;
}

void APrnOrderDlg::storeSubscript() {
  if (current < 0 || current >= places.count()) return;
  CString text;
  GetDlgItemText(IDC_SUBSCRIPT, text);
  places(current).subscript = text;
}

void APrnOrderDlg::showCurrent() {
  SendDlgItemMessage(IDC_PLACES, LB_SETCURSEL, (WPARAM)current);
  SetDlgItemText(IDC_SUBSCRIPT, current >= 0 && current < places.count() ? places(current).subscript : CString());
  if (preview.m_hWnd) preview.Invalidate(FALSE);
}

void APrnOrderDlg::SetCurrent(int i) {
  if (i < 0 || i >= places.count()) return;
  storeSubscript();
  current = i;
  showCurrent();
}

// Storing the caption first lets the typed text travel with its place. Refilling the list drops
// its selection, which showCurrent restores. OnRenumber passes the new position as target, so the
// selection follows the place: with place 1 current and 3 entered, indexes 0 and 2 are swapped and
// 2 becomes current.
void APrnOrderDlg::SwapCurrent(int other, int target) {
  if (other < 0 || other >= places.count() || other == current) return;
  storeSubscript();
  std::swap(places(current), places(other));
  FillNumberedPlaces(::GetDlgItem(m_hWnd, IDC_PLACES), places);
  current = target;
  showCurrent();
}

// Here the target is the current index itself: the selected cell stays selected and receives the
// other place's contents.
void APrnOrderDlg::ChooseSwap(int i) {
  SetCurrent(i);
  APrnOrderSelDlg dlg(places, current, this);
  if (dlg.DoModal() == IDOK) SwapCurrent(dlg.selected, current);
}

void APrnOrderDlg::OnSelChange() { SetCurrent((int)SendDlgItemMessage(IDC_PLACES, LB_GETCURSEL)); }

void APrnOrderDlg::OnRenumber() {
  APrnNewWndNum dlg(current + 1, places.count(), this);
  if (dlg.DoModal() == IDOK) SwapCurrent(dlg.number - 1, dlg.number - 1);
}

void APrnOrderDlg::OnOK() {
  storeSubscript();
  EndDialog(IDOK);
}

// The places are edited in place; leaving by Esc keeps the typed caption as Close does.
void APrnOrderDlg::OnCancel() {
  storeSubscript();
  EndDialog(IDCANCEL);
}
