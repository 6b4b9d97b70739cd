/*
 * Lets the user choose a reference telescope and mark triangles built on it. SetParameters keeps
 * pointers to the caller's triangle list, reference number, baselines and antennas, so these must
 * outlive their use by the pane. It may be called before or after the window is created, since
 * OnCreate fills the combo box too. Combo positions and tlscIds must stay in step, because
 * OnSelChangeAs turns one into the other.
 */
#include "interaction/tables/A3TlscCmnWnd.h"

#include <platcore/uihooks.h>
#include <platgui/CDC.h>
#include <zid/A3Tlscs.h>
#include <zid/ABaseLine.h>
#include <zid/AUVXAntenns.h>

BEGIN_MESSAGE_MAP(A3TlscCmnWnd, ABWindow)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_CBN_SELCHANGE(IDC_REF_TLSC, OnSelChangeAs)
END_MESSAGE_MAP()

AArray<char>* UsableTelescopes(const ABaseLine* baselines) {
  // Without baselines the result is an empty list, never null.
  auto* ids = new AArray<char>(0, 0, 256);
  if (!baselines) return ids;
  AArray<char> ants, flags;
  int n = baselines->getScopeMap(ants, flags);
  for (int k = 0; k < n; ++k)
    if (flags(k) == 0) ids->Add(ants(k));
  return ids;
}

void FillTelescopeList(CComboBox& list, const AArray<char>& ids, AUVXAntenns* antennas, int reference) {
  list.ResetContent();
  for (int k = 0; k < ids.count(); ++k) {
    // The cast fixes the sign, which plain char leaves to the compiler.
    int number = (int8_t)ids(k);
    CString name;
    // An antenna missing from the table is listed by number alone, as " #5".
    if (antennas && antennas->IndexForID(number) >= 0) name = antennas->ForID(number).Name();
    CString entry;
    entry.Format(" #%d", number);
    list.AddString(name + entry);
    // The position equals k because the pane's combo box is created without CBS_SORT.
    if (number == reference) list.SetCurSel(k);
  }
}

A3TlscCmnWnd::A3TlscCmnWnd() : tlscIds(0, 0, 256) {}

A3TlscCmnWnd::~A3TlscCmnWnd() {
  // Destroying the window here lets its last messages still meet a whole object.
  if (m_hWnd) DestroyWindow();
}

void A3TlscCmnWnd::SetParameters(A3Tlscs& list, int& ref, ABaseLine* set, AUVXAntenns* ants) {
  triangles = &list;
  refTlsc = &ref;
  baselines = set;
  antennas = ants;
  AArray<char>* ids = UsableTelescopes(set);
  tlscIds = *ids;
  delete ids;
  table.SetParameters(&list);
  if (m_hWnd) {
    SetCBData();
    table.ReConstruct(ASelectRect{1, 1, 1, 1});
  }
}

void A3TlscCmnWnd::SetCBData() {
  if (refCombo.m_hWnd) FillTelescopeList(refCombo, tlscIds, antennas, refTlsc ? *refTlsc : 0);
}

int A3TlscCmnWnd::IsValidClose(int showMessages) {
  if (table.nSelected() > 0) return 1;
  if (showMessages) AfxMessageBox("No closure phases selected.", MB_OK);
  return 0;
}

void A3TlscCmnWnd::DrawWindow(CDC& dc, CRect& client, CRect&) { dc.FillSolidRect(&client, GetSysColor(COLOR_3DFACE)); }

int A3TlscCmnWnd::OnCreate(LPCREATESTRUCT cs) {
  if (ABWindow::OnCreate(cs) == -1) return -1;
  HFONT font = AdoptParentFont(*this);
  if (!label.Create("Reference telescope", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_REF_LABEL)) return -1;
  if (!refCombo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, 0, 200), this, IDC_REF_TLSC))
    return -1;
  if (!CreatePaneTable(table, *this, IDC_TRIANGLES, 1)) return -1;
  // Child controls do not take over the parent's font by themselves.
  if (font) {
    label.SendMessage(WM_SETFONT, (WPARAM)font, FALSE);
    refCombo.SendMessage(WM_SETFONT, (WPARAM)font, FALSE);
  }
  SetCBData();
  return 0;
}

void A3TlscCmnWnd::OnSize(UINT type, int cx, int cy) {
  ABWindow::OnSize(type, cx, cy);
  if (!refCombo.m_hWnd || !table.m_hWnd) return;
  // With an item height of 16, h is 22 and the label 17 high, so the table starts at 39.
  int h = refCombo.GetItemHeight(-1) + 6;
  int labelH = (int)(0.8 * h);
  label.MoveWindow(0, 0, cx, labelH);
  PlaceDropDown(refCombo, 0, labelH, cx);
  table.MoveWindow(0, labelH + h, cx, cy - labelH - h);
  table.Invalidate(FALSE);
  table.ReConstruct(ASelectRect{1, 1, 1, 1});
}

void A3TlscCmnWnd::OnSelChangeAs() {
  int k = refCombo.GetCurSel();
  if (k < 0 || k >= tlscIds.count() || !triangles || !refTlsc) return;
  int number = (int8_t)tlscIds(k);
  // Choosing the current reference again must not rebuild the list.
  if (number == *refTlsc) return;
  *refTlsc = number;
  triangles->Free();
  triangles->Create(baselines, number);
  // The table already points to this list; only its row count has to follow.
  table.setRows(triangles->count());
  table.ReConstruct(ASelectRect{1, 1, 1, 1});
}
