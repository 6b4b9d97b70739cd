/*
 * Paints an owner-drawn button and tracks the mouse over it. DrawItem is the entry for painting:
 * it fills the face first and then puts icon, caption and focus frame on top. The two mouse
 * handlers only flip highlighted_ and invalidate; the next DrawItem picks the colours from that
 * flag.
 */
#include "AMyBtn.h"

#include <platgui/CDC.h>
#include <platgui/gdi.h>
#include <platgui/winapi.h>

#include <colour/HLS.h>
#include <windows/AProgressCtrl.h>

BEGIN_MESSAGE_MAP(AMyBtn, CButton)
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

namespace {

constexpr int kIconSize = 32;
constexpr int kMargin = 6;

}  // namespace

void AMyBtn::FaceColors(bool highlighted, COLORREF& c0, COLORREF& c1, COLORREF& c2) {
  if (highlighted) {
    const COLORREF h = GetSysColor(COLOR_HIGHLIGHT);
    c0 = HLS_TRANSFORM(h, 80, 0);
    c2 = HLS_TRANSFORM(h, 95, 0);
  } else {
    const COLORREF f = GetSysColor(COLOR_BTNFACE);
    c0 = HLS_TRANSFORM(f, -10, 0);
    c2 = HLS_TRANSFORM(f, 80, 0);
  }
  // Integer mean per channel: 100 and 255 give 177.
  c1 = RGB((GetRValue(c0) + GetRValue(c2)) / 2, (GetGValue(c0) + GetGValue(c2)) / 2,
           (GetBValue(c0) + GetBValue(c2)) / 2);
}

void AMyBtn::OnFillBackground(CDC* dc, const CRect& client) {
  COLORREF c[3];
  FaceColors(highlighted_, c[0], c[1], c[2]);
  // Each band starts with the colour the one below ended with, so the face has no jump: c0 to c1,
  // c1 to c2, then back to c1.
  const COLORREF from[3] = {c[0], c[1], c[2]}, to[3] = {c[1], c[2], c[1]};
  const int h = client.bottom - client.top;
  for (int k = 0; k < 3; ++k) {
    // Multiplying before dividing leaves no gap or rest row: a height of 50 gives the bands 34-50,
    // 17-34 and 0-17.
    CRect band(client.left, client.bottom - (k + 1) * h / 3, client.right, client.bottom - k * h / 3);
    AProgressCtrl::DrawGradient(*dc, band, from[k], to[k], false);
  }
}

void AMyBtn::OnDraw(CDC* dc, const CRect& client, UINT state) {
  CRect inner = client;
  // A pressed button shifts icon and caption by one pixel; the focus frame below uses client and
  // stays put.
  if (state & ODS_SELECTED) inner.OffsetRect(1, 1);
  int x = inner.left + kMargin;
  if (HICON icon = GetIcon()) {
    DrawIconEx(dc->m_hDC, x, inner.top + (inner.Height() - kIconSize) / 2, icon, kIconSize, kIconSize, 0, nullptr,
               DI_NORMAL);
    x += kIconSize + kMargin;
  }
  CString text;
  GetWindowText(text);
  // With an icon the caption starts 6 + 32 + 6 = 44 pixels from the left, without one at 6.
  CRect t(x, inner.top, inner.right - 2, inner.bottom);
  CFont* font = GetFont();
  CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  // One line when it fits, else broken between words and centred as a block.
  CRect need = t;
  dc->DrawText(text, &need, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  if (need.Width() <= t.Width()) {
    dc->DrawText(text, &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  } else {
    // The first measurement overwrote need, so the full width is restored before measuring with
    // line breaks.
    need = t;
    dc->DrawText(text, &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    // DT_VCENTER works only with DT_SINGLELINE, hence the centring by hand.
    CRect block(t.left, t.top + (t.Height() - need.Height()) / 2, t.right, t.bottom);
    dc->DrawText(text, &block, DT_WORDBREAK | DT_LEFT | DT_NOPREFIX);
  }
  if (oldFont) dc->SelectObject(oldFont);
  if (state & ODS_FOCUS) {
    CRect f = client;
    f.DeflateRect(3, 3);
    dc->DrawFocusRect(&f);
  }
}

void AMyBtn::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  CRect client(dis->rcItem);
  OnFillBackground(dc, client);
  OnDraw(dc, client, dis->itemState);
}

void AMyBtn::OnMouseMove(UINT keys, CPoint point) {
  CButton::OnMouseMove(keys, point);
  // Only the first move after entering repaints.
  if (highlighted_) return;
  highlighted_ = true;
  Invalidate(FALSE);
}

void AMyBtn::OnMouseLeave() {
  CButton::OnMouseLeave();
  if (!highlighted_) return;
  highlighted_ = false;
  Invalidate(FALSE);
}
