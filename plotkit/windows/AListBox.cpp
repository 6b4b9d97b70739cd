/*
 * Watches the mouse, the selection and the focus of a list box and shows a tip for an item too
 * wide for it. GetTipRect decides whether an item needs one, ShowTipWnd records item, rectangle
 * and cursor position and starts a timer, and HideTipWnd undoes this. The timer notices a cursor
 * that has left the list, where no more mouse moves arrive. The box owns its tip object, whose
 * window can exist only once the list's own does.
 */
#include "windows/AListBox.h"

#include <platgui/CPaintDC.h>
#include <platgui/drawing.h>
#include <platgui/winapi.h>

namespace {
const UINT_PTR kListTipTimer = 1;
const UINT kListTipPeriod = 250;
// An empty rectangle contains no point, so the PtInRect tests fail while no tip is shown.
const CRect kNoTip(-1, -1, -1, -1);

CPoint Cursor() {
  POINT p{0, 0};
  GetCursorPos(&p);
  return CPoint(p.x, p.y);
}
}  // namespace

BEGIN_MESSAGE_MAP(AListBox, CListBox)
  ON_WM_MOUSEMOVE()
  ON_WM_TIMER()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_DESTROY()
  ON_CONTROL_REFLECT_EX(LBN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

AListBox::AListBox() : tipRect(kNoTip), lastCursor(-1, -1) {}

AListBox::~AListBox() {
  if (tip && tip->m_hWnd) tip->DestroyWindow();
  delete tip;
}

BOOL AListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CListBox::Create(style, rect, parent, id)) return FALSE;
  CreateTipWindow();
  return TRUE;
}

void AListBox::PreSubclassWindow() {
  CListBox::PreSubclassWindow();
  CreateTipWindow();
}

BOOL AListBox::DestroyWindow() {
  HideTipWnd();
  return CListBox::DestroyWindow();
}

void AListBox::CreateTipWindow() {
  // Both Create and PreSubclassWindow may get here for the same list; the test for an existing tip
  // window makes the second call do nothing.
  if (tip && !tip->m_hWnd && m_hWnd) tip->Create(this, 0);
}

void AListBox::SetToolTip(AListToolTip* newTip) {
  // Setting the tip already held must end here, as the code below would delete it and then keep
  // the dead pointer.
  if (newTip == tip) return;
  if (tip) {
    if (tip->m_hWnd) tip->DestroyWindow();
    delete tip;
  }
  tip = newTip;
  tipRect = kNoTip;
  tipItem = -1;
  CreateTipWindow();
}

void AListBox::CreateDefaultToolTip() {
  auto* t = new AListToolTip;
  t->selBkNoFocus = t->selBkFocus;
  t->selTextNoFocus = t->selTextFocus;
  SetToolTip(t);
}

int AListBox::GetItemFromPoint(CPoint point, int& item) {
  BOOL outside = TRUE;
  UINT i = ItemFromPoint(point, outside);
  if (outside || (int)i >= GetCount()) return 0;
  item = (int)i;
  return 1;
}

int AListBox::GetStringWidth(const CString& s) {
  CClientDC dc(this);
  HFONT f = (HFONT)SendMessage(WM_GETFONT);
  // A fresh DC carries the system font, so the list's own font is selected to get the width the
  // items really have.
  HGDIOBJ old = dc.SelectObject((HGDIOBJ)(f ? f : (HFONT)GetStockObject(DEFAULT_GUI_FONT)));
  int w = (int)dc.GetTextExtent(s).cx;
  dc.SelectObject(old);
  return w;
}

int AListBox::GetTipRect(int item, CRect& r) {
  if (GetItemRect(item, &r) == LB_ERR) return 0;
  CString s;
  GetText(item, s);
  int w = GetStringWidth(s);
  CRect client;
  GetClientRect(&client);
  // The text with 4 pixels added must fit both the item and the visible client width. A text of
  // 120 in an item of 100 needs a tip, and r then becomes 124 wide.
  if (w + 4 <= r.Width() && r.left + w + 4 <= client.Width()) return 0;
  r.right = r.left + w + 4;
  return 1;
}

UINT AListBox::ItemFlags(int item) {
  UINT flags = 0;
  // In a list without selection GetSel is not asked at all; LB_ERR is negative and so does not
  // count as selected either.
  if (!(GetStyle() & LBS_NOSEL) && GetSel(item) > 0) flags |= 2;
  if (GetCaretIndex() == item) flags |= 1;
  return flags;
}

void AListBox::ShowTipWnd(int item, CRect r) {
  if (!tip || !tip->m_hWnd) return;
  lastCursor = Cursor();
  tipItem = item;
  tipRect = r;
  CString s;
  GetText(item, s);
  tip->Show(r, s, ItemFlags(item));
  SetTimer(kListTipTimer, kListTipPeriod);
}

void AListBox::HideTipWnd() {
  tipRect = kNoTip;
  tipItem = -1;
  if (m_hWnd) KillTimer(kListTipTimer);
  if (tip) tip->Hide();
}

void AListBox::OnMouseMove(UINT, CPoint point) {
  Default();
  if (!tip || !tip->m_hWnd || tipRect.PtInRect(point) || !::GetActiveWindow()) return;
  // Windows can send a mouse move without any movement, for example when a window appears under
  // the cursor. Comparing with the position stored by ShowTipWnd keeps such a message from showing
  // or hiding a tip.
  bool still = Cursor() == lastCursor;
  int item = -1;
  CRect r;
  if (GetItemFromPoint(point, item) && GetTipRect(item, r)) {
    if (!still) ShowTipWnd(item, r);
  } else if (!still) {
    HideTipWnd();
  }
}

void AListBox::OnTimer(UINT_PTR id) {
  if (id != kListTipTimer) {
    Default();
    return;
  }
  CPoint p = Cursor();
  // A tip opened from the keyboard stays while the mouse rests, even when the cursor is outside
  // the list.
  if (p == lastCursor) return;
  CPoint c = p;
  ScreenToClient(&c);
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(c) && !tipRect.PtInRect(c)) HideTipWnd();
}

void AListBox::OnSetFocus(CWnd*) {
  Default();
  // Showing the same tip again passes on fresh item flags after the focus has come.
  if (tip && tip->m_hWnd && tip->IsWindowVisible() && tipItem >= 0 && tipItem == GetCaretIndex())
    ShowTipWnd(tipItem, tipRect);
}

void AListBox::OnKillFocus(CWnd*) {
  Default();
  if (tip && tip->m_hWnd && tip->IsWindowVisible()) HideTipWnd();
}

BOOL AListBox::OnSelChange() {
  if (!tip || !tip->m_hWnd) return FALSE;
  int c = GetCaretIndex();
  CRect r;
  int clipped = c >= 0 && GetTipRect(c, r);
  if (clipped && r == tipRect) ShowTipWnd(c, r);  // its look may have changed
  else if (c < 0 || GetSel(c) <= 0) return FALSE;
  else if (!clipped) HideTipWnd();
  else ShowTipWnd(c, r);
  return FALSE;  // the parent hears of it as well
}

void AListBox::OnDestroy() {
  // The timer and the tip window go while the list window still exists; the tip object itself
  // stays until the destructor or SetToolTip.
  HideTipWnd();
  if (tip && tip->m_hWnd) tip->DestroyWindow();
  Default();
}
