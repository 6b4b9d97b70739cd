/*
 * Keeps two measurements up to date: the width of the dropped list, and whether the current choice
 * overruns the field. List changes and selections made by the program are caught in DefWindowProc,
 * the user's selections in OnSelChange and new sizes in OnSize. OnMouseMove shows the tip when the
 * choice does not fit; a timer, a key or a mouse button hides it again. Measuring relies on the
 * box's font and on fieldRect, so both must be set before the tip is judged.
 */
#include "windows/AComboBox.h"

#include <algorithm>

#include <platgui/CPaintDC.h>
#include <platgui/drawing.h>
#include <platgui/winapi.h>

namespace {
const UINT_PTR kComboTipTimer = 1;
const UINT kComboTipPeriod = 200;

bool HidesTip(UINT m) { return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || AToolTip::IsButtonMessage(m); }

int Frame() { return 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL); }
}  // namespace

BEGIN_MESSAGE_MAP(AComboBox, CComboBox)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_MOUSEMOVE()
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_CONTROL_REFLECT_EX(CBN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

AComboBox::AComboBox() = default;

AComboBox::~AComboBox() {
  if (tip.m_hWnd) tip.DestroyWindow();
}

BOOL AComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  tipShown = 1;  // the creation handler sets the box up, not PreSubclassWindow
  BOOL ok = CComboBox::Create(style, rect, parent, id);
  // Cleared even when the creation fails: left at 1, it would keep OnMouseMove from ever showing
  // the tip.
  tipShown = 0;
  return ok;
}

// Serves a box attached to an existing control, which may already hold items and a choice. The
// font comes first because each width depends on it, and the field rectangle precedes the tip
// check that compares against it.
void AComboBox::PreSubclassWindow() {
  CComboBox::PreSubclassWindow();
  if (tipShown) return;
  SetUpTip();
  if (CWnd* p = GetParent()) {
    HFONT f = (HFONT)p->SendMessage(WM_GETFONT);
    SendMessage(WM_SETFONT, (WPARAM)f, 0);
    if (tip.m_hWnd) tip.SendMessage(WM_SETFONT, (WPARAM)f, 0);
  }
  ComputeFieldRect();
  ApplyDroppedWidth(WidestExtent());
  ComputeTipNeeded();
}

int AComboBox::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  SetUpTip();
  return 0;
}

void AComboBox::SetUpTip() {
  if (!tip.m_hWnd) tip.Create(this, 0);
  tip.SetTextOffset(CRect(3, 0, -2, 0));
}

HFONT AComboBox::BoxFont() {
  HFONT f = m_hWnd ? (HFONT)SendMessage(WM_GETFONT) : nullptr;
  return f ? f : (HFONT)GetStockObject(DEFAULT_GUI_FONT);
}

int AComboBox::AverageCharWidth(HFONT f) {
  CClientDC dc(this);
  HGDIOBJ old = dc.SelectObject((HGDIOBJ)f);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  dc.SelectObject(old);
  return (int)tm.tmAveCharWidth;
}

int AComboBox::GetTextExtent(const CString& s) {
  if (!m_hWnd) return 0;
  HFONT f = BoxFont();
  CClientDC dc(this);
  HGDIOBJ old = dc.SelectObject((HGDIOBJ)f);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  int w = (int)dc.GetTextExtent(s).cx;
  dc.SelectObject(old);
  return w + (int)tm.tmAveCharWidth + Frame();
}

int AComboBox::WidestExtent() {
  int widest = 0, n = GetCount();
  for (int i = 0; i < n; ++i) {
    CString s;
    GetLBText(i, s);
    widest = std::max(widest, GetTextExtent(s));
  }
  return widest;
}

void AComboBox::ApplyDroppedWidth(int width) {
  droppedWidth = width;
  SendMessage(CB_SETDROPPEDWIDTH, (WPARAM)width);
}

// With a client width of 120 and a scroll bar of 17, the field runs from 1 to 101 and is 100 wide.
void AComboBox::ComputeFieldRect() {
  GetClientRect(&fieldRect);
  fieldRect.DeflateRect(1, 1, 2 + GetSystemMetrics(SM_CXVSCROLL), 1);
}

void AComboBox::ComputeTipNeeded() {
  int sel = GetCurSel();
  CString s;
  if (sel >= 0) GetLBText(sel, s);
  // Frame is taken off again, but the average character stays as a margin: a text of 80 with an
  // average of 6 counts as 86 and needs the tip in a field of 85.
  tipNeeded = (sel >= 0 && GetTextExtent(s) - Frame() > fieldRect.Width()) ? 1 : 0;
}

LRESULT AComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // An owner-drawn box without CBS_HASSTRINGS passes item data in lParam, which must not be read
  // as text.
  bool strings = !(GetStyle() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) || (GetStyle() & CBS_HASSTRINGS);
  switch (message) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
      if (strings && lParam) {
        int e = GetTextExtent(CString((LPCSTR)lParam));
        // Adding can only widen the list, so one comparison is enough.
        if (e > droppedWidth) ApplyDroppedWidth(e);
      }
      return CComboBox::DefWindowProc(message, wParam, lParam);
    case CB_DELETESTRING: {
      LRESULT r = CComboBox::DefWindowProc(message, wParam, lParam);
      // The deleted item may have been the widest, so the remaining ones are measured again after
      // the removal.
      if (strings) ApplyDroppedWidth(WidestExtent());
      return r;
    }
    case CB_RESETCONTENT:
      // Back to zero, so that the next added item sets the width afresh.
      ApplyDroppedWidth(0);
      return CComboBox::DefWindowProc(message, wParam, lParam);
    // Windows sends no CBN_SELCHANGE for a selection made by the program, so the tip check is
    // repeated here.
    case CB_SETCURSEL: {
      LRESULT r = CComboBox::DefWindowProc(message, wParam, lParam);
      ComputeTipNeeded();
      return r;
    }
  }
  return CComboBox::DefWindowProc(message, wParam, lParam);
}

BOOL AComboBox::OnSelChange() {
  ComputeTipNeeded();
  return FALSE;  // the parent hears of it as well
}

void AComboBox::OnSize(UINT, int, int) {
  Default();
  ComputeFieldRect();
  ComputeTipNeeded();
}

void AComboBox::OnMouseMove(UINT, CPoint point) {
  Default();
  if (!tipNeeded || tipShown || !tip.m_hWnd || !::GetActiveWindow() || !fieldRect.PtInRect(point)) return;
  CString s;
  GetLBText(GetCurSel(), s);
  HFONT f = BoxFont();
  int width;
  {
    CClientDC dc(this);
    HGDIOBJ old = dc.SelectObject((HGDIOBJ)f);
    width = (int)dc.GetTextExtent(s).cx;
    dc.SelectObject(old);
  }
  CRect r = fieldRect;
  // The tip may extend beyond the box to the right, as wide as the text plus an average character.
  r.right = r.left + width + AverageCharWidth(f);
  tip.SendMessage(WM_SETFONT, (WPARAM)f, 0);
  tip.Show(r, s, 0);
  tipShown = 1;
  // Once the cursor has left the box, no mouse moves arrive to report it, so the position is
  // polled.
  SetTimer(kComboTipTimer, kComboTipPeriod);
}

void AComboBox::HideTip() {
  if (!tipShown) return;
  KillTimer(kComboTipTimer);
  tip.Hide();
  tipShown = 0;
}

void AComboBox::OnTimer(UINT_PTR id) {
  if (id != kComboTipTimer) {
    Default();
    return;
  }
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(&p);
  // GetActiveWindow is null when no window of this thread is active, so the tip also goes when the
  // user switches to another program.
  if (!fieldRect.PtInRect(p) || !::GetActiveWindow()) HideTip();
}

BOOL AComboBox::PreTranslateMessage(MSG* msg) {
  // The message is still passed on, so the key or click that hides the tip keeps its normal
  // effect.
  if (tipShown && HidesTip(msg->message)) HideTip();
  return CComboBox::PreTranslateMessage(msg);
}

void AComboBox::OnDestroy() {
  // The timer has to be stopped while the box's window still exists.
  HideTip();
  if (tip.m_hWnd) tip.DestroyWindow();
  Default();
}
