/*
 * Offers the caller's baselines for marking one by one or by telescope. The table works on the
 * baseline set given to SetParameters, while OnTelescope runs a dialog over a temporary telescope
 * list and translates its flags into baseline flags. Both routes end in the same set, which the
 * caller owns.
 */
#include "interaction/tables/ABLSelectCmnWnd.h"

#include <platcore/uihooks.h>
#include <platgui/CDC.h>
#include <zid/ABaseLine.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXBaseLines.h>

#include "interaction/dialogs/ATlscDlg.h"
#include "interaction/tables/ATelescopes.h"
#include "interaction/tables/KitControls.h"

BEGIN_MESSAGE_MAP(ABLSelectCmnWnd, ABWindow)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_BN_CLICKED(IDC_TELESCOPES, OnTelescope)
END_MESSAGE_MAP()

ABLSelectCmnWnd::ABLSelectCmnWnd() = default;

ABLSelectCmnWnd::~ABLSelectCmnWnd() {
  if (m_hWnd) DestroyWindow();
}

void ABLSelectCmnWnd::SetParameters(ABaseLine* set, AUVXAntenns* ants) {
  baselines = set;
  antennas = ants;
  table.SetParameters(set, 1);
}

void ABLSelectCmnWnd::ReConstruct(const ASelectRect&) { table.ReConstruct(ASelectRect{1, 1, 1, 1}); }

int ABLSelectCmnWnd::IsValidClose(int showMessages) {
  if (table.nSelected() > 0) return 1;
  if (showMessages) AfxMessageBox("No baselines selected.", MB_OK);
  return 0;
}

void ABLSelectCmnWnd::DrawWindow(CDC& dc, CRect& client, CRect&) {
  dc.FillSolidRect(&client, GetSysColor(COLOR_3DFACE));
}

int ABLSelectCmnWnd::OnCreate(LPCREATESTRUCT cs) {
  if (ABWindow::OnCreate(cs) == -1) return -1;
  HFONT font = AdoptParentFont(*this);
  if (!tlscButton.Create("Telescopes...", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_TELESCOPES)) return -1;
  if (font) tlscButton.SendMessage(WM_SETFONT, (WPARAM)font, FALSE);
  // framed is read only here, so it must be set before the window is created.
  return CreatePaneTable(table, *this, IDC_BASELINES, framed) ? 0 : -1;
}

void ABLSelectCmnWnd::OnSize(UINT type, int cx, int cy) {
  ABWindow::OnSize(type, cx, cy);
  if (!table.m_hWnd || !tlscButton.m_hWnd) return;
  // The button is 1.4 cells high, rounded down: a cell of 17 gives 23. One pixel stays free above
  // it.
  int h = table.GetCellHeight() * 14 / 10;
  tlscButton.MoveWindow(0, cy - h, cx, h);
  table.MoveWindow(0, 0, cx, cy - h - 1);
  table.Invalidate(FALSE);
  table.ReConstruct(ASelectRect{1, 1, 1, 1});
}

void ABLSelectCmnWnd::OnTelescope() {
  if (!baselines) return;
  // Without an antenna table the telescopes go by the names the baselines give them.
  AUVXBaseLines own;
  own.setSource(*baselines, 0);
  AUVXAntenns numbered(own);
  // The list is built on own, numbered and the baselines, which therefore stay in scope until the
  // flags are read.
  ATelescopes list(*baselines, antennas ? *antennas : numbered);
  ATlscDlg dlg(this);
  dlg.SetParameters(&list);
  if (dlg.DoModal() != IDOK) return;
  auto leftOut = [&list](int number) {
    int at = 0;
    // A telescope not found in the list counts as kept.
    return list.HasTelescop(number, at) && list(at).flag != 0;
  };
  for (int k = 0; k < baselines->count(); ++k) {
    ABaseLineItem& b = (*baselines)(k);
    // Every flag is rewritten, so earlier single choices are lost: leaving out only telescope 3
    // sets 1-3 and 2-3 to 1 and 1-2 to 0.
    b.flag = leftOut(b.ant1) || leftOut(b.ant2) ? 1 : 0;
  }
  if (table.m_hWnd) table.Invalidate(FALSE);
}
