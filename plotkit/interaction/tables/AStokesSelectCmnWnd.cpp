/*
 * Builds a pane from a combo box and the table below it, and passes a change of the combo box on
 * to the table. OnCreate makes both children, and OnSize lays them out.
 */
#include "interaction/tables/AStokesSelectCmnWnd.h"

#include <platcore/uihooks.h>
#include <platgui/CDC.h>

BEGIN_MESSAGE_MAP(AStokesSelectCmnWnd, ABWindow)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_CBN_SELCHANGE(IDC_STOKES_AS, OnSelChangeAs)
END_MESSAGE_MAP()

AStokesSelectCmnWnd::AStokesSelectCmnWnd() = default;

AStokesSelectCmnWnd::~AStokesSelectCmnWnd() {
  // The window is destroyed while the combo box and the table, its children, still exist as
  // members.
  if (m_hWnd) DestroyWindow();
}

int AStokesSelectCmnWnd::IsValidClose(int showMessages) {
  if (table.nSelected() > 0) return 1;
  if (showMessages) AfxMessageBox("No Stokes or polarizations selected.", MB_OK);
  return 0;
}

void AStokesSelectCmnWnd::DrawWindow(CDC& dc, CRect& client, CRect&) {
  dc.FillSolidRect(&client, GetSysColor(COLOR_3DFACE));
}

int AStokesSelectCmnWnd::OnCreate(LPCREATESTRUCT cs) {
  if (ABWindow::OnCreate(cs) == -1) return -1;
  HFONT font = AdoptParentFont(*this);
  if (!asCombo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 0, 100), this, IDC_STOKES_AS)) return -1;
  if (font) asCombo.SendMessage(WM_SETFONT, (WPARAM)font, FALSE);
  // The order of the two entries must match kPolarisation (0) and kStokes (1), because the item
  // index is used directly as the kind.
  asCombo.AddString("As polarization");
  asCombo.AddString("As Stokes");
  return CreatePaneTable(table, *this, IDC_STOKES_TABLE, framed) ? 0 : -1;
}

void AStokesSelectCmnWnd::OnSize(UINT type, int cx, int cy) {
  ABWindow::OnSize(type, cx, cy);
  // A size message can arrive before the children are created.
  if (!asCombo.m_hWnd || !table.m_hWnd) return;
  int h = PlaceDropDown(asCombo, 0, 0, cx);
  // One pixel stays free between the two: with a combo box 20 high in a pane of 200, the table
  // starts at 21 and is 179 high.
  table.MoveWindow(0, h + 1, cx, cy - h - 1);
  table.Invalidate(FALSE);
  table.ReConstruct(ASelectRect{1, 1, 1, 1});
}

void AStokesSelectCmnWnd::OnSelChangeAs() { table.ChangeStokesAs(asCombo.GetCurSel()); }
