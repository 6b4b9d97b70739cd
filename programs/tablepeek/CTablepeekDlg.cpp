/*
 * Builds a header view and a grid for each unit of the file when the dialog opens, then only shows
 * and hides them. List index, m_headers and m_grids share the unit's number, and m_shown holds the
 * unit on view. The check box decides which of a unit's two views ViewOf returns, so selection
 * changes go through ShowUnit.
 */
#include "CTablepeekDlg.h"

#include <algorithm>

#include <platgui/CFont.h>
#include <platgui/gdi.h>
#include <platgui/winapi.h>

#include "res/resource.h"

BEGIN_MESSAGE_MAP(CTablepeekDlg, AResizeDlg)
  ON_LBN_SELCHANGE(IDC_HDU_LIST, OnSelChangeList)
  ON_BN_CLICKED(IDC_SHOW_DATA, OnShowData)
END_MESSAGE_MAP()

CTablepeekDlg::CTablepeekDlg(CWnd* parent) : AResizeDlg(IDD_TABLEPEEK_DIALOG, parent) {
  icon_ = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
}

void CTablepeekDlg::DoDataExchange(CDataExchange* pDX) {
  AResizeDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_HDU_LIST, m_list);
}

BOOL CTablepeekDlg::OnInitDialog() {
  // The base call comes first because it binds m_list through DoDataExchange, and the list is
  // filled below.
  AResizeDlg::OnInitDialog();
  SetIcon(icon_, TRUE);
  SetIcon(icon_, FALSE);
  SetWindowText(m_path + " (tablepeek)");

  CRect place(0, 0, 0, 0);
  // The placeholder control only lends its rectangle to the views and is then removed.
  if (CWnd* stand = GetDlgItem(IDC_VIEW_PLACE)) {
    stand->GetWindowRect(&place);
    ScreenToClient(&place);
    stand->DestroyWindow();
  }
  const int units = m_file ? m_file->hdus.count() : 0;
  for (int i = 0; i < units; ++i) {
    const AIDIpie& hdu = *m_file->hdus(i);
    m_list.AddString(i == 0 ? CString("MAIN") : hdu.extName);

    auto* header = new CEdit;
    m_headers.Add(header);
    header->CreateEx(0, "EDIT", "",
                     WS_CHILD | WS_BORDER | WS_HSCROLL | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY |
                         ES_AUTOHSCROLL | ES_AUTOVSCROLL,
                     place, this, 1000 * (i + 1));
    CString text;
    for (int c = 0; c < hdu.cards.count(); ++c) text += *hdu.cards(c) + "\r\n";
    header->SetFont(CFont::FromHandle((HFONT)GetStockObject(SYSTEM_FIXED_FONT)));
    header->SetWindowText(text);

    auto* grid = new AIDIpieTbl;
    grid->SetHDU(m_file->source(), hdu);
    grid->SetFlag(ABWindow::wfInDialog, 1);
    if (!grid->CreateEx(0, nullptr, " ", WS_CHILD | WS_BORDER, place, this, IDC_GRID)) {
      AfxMessageBox("no create", MB_OK);
      delete grid;
      grid = nullptr;
    }
    // A null is added for a failed grid too, so that later grids keep their unit's index.
    m_grids.Add(grid);
  }
  m_shown = 0;
  m_list.SetCurSel(0);
  // The views are created without WS_VISIBLE, so the first one has to be shown here.
  ShowUnit(0, true);
  return TRUE;
}

CWnd* CTablepeekDlg::ViewOf(int i) {
  if (i < 0 || i >= m_headers.count()) return nullptr;
  return ShowingData() ? static_cast<CWnd*>(m_grids(i)) : static_cast<CWnd*>(m_headers(i));
}

bool CTablepeekDlg::ShowingData() { return IsDlgButtonChecked(IDC_SHOW_DATA) == BST_CHECKED; }

void CTablepeekDlg::ShowUnit(int i, bool show) {
  if (CWnd* w = ViewOf(i); w && w->m_hWnd) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CTablepeekDlg::OnSelChangeList() {
  const int i = m_list.GetCurSel();
  if (i < 0 || i == m_shown) return;
  // The old view is hidden while m_shown still names it.
  ShowUnit(m_shown, false);
  m_shown = i;
  ShowUnit(m_shown, true);
}

void CTablepeekDlg::OnShowData() {
  if (m_shown < 0 || m_shown >= m_headers.count()) return;
  const bool data = ShowingData();
  // ViewOf already follows the new state of the check box and would no longer find the view to
  // hide, so both are set directly.
  CWnd* header = m_headers(m_shown);
  CWnd* grid = m_grids(m_shown);
  if (header && header->m_hWnd) header->ShowWindow(data ? SW_HIDE : SW_SHOW);
  if (grid && grid->m_hWnd) grid->ShowWindow(data ? SW_SHOW : SW_HIDE);
}

void CTablepeekDlg::ReSizeChilds(int dx, int dy) {
  // Moves a window by mx, my and grows it by gw, gh, never below zero size. GetWindowRect gives
  // screen coordinates, while MoveWindow needs those of the dialog.
  auto change = [&](CWnd* w, int mx, int my, int gw, int gh) {
    if (!w || !w->m_hWnd) return;
    CRect r;
    w->GetWindowRect(&r);
    ScreenToClient(&r);
    w->MoveWindow(r.left + mx, r.top + my, std::max(0, r.Width() + gw), std::max(0, r.Height() + gh), TRUE);
  };
  change(GetDlgItem(IDC_HDU_LIST), 0, 0, 0, dy);
  change(GetDlgItem(IDC_SHOW_DATA), 0, dy, 0, 0);
  // Hidden views are resized as well, so they fit when they are shown later.
  for (int i = 0; i < m_headers.count(); ++i) {
    change(m_headers(i), 0, 0, dx, dy);
    change(m_grids(i), 0, 0, dx, dy);
  }
  Invalidate();
}
