/*
 * Paints a progress bar with gradients and a text over it. The style methods do no more than
 * choose colours, inset and text; the position and range stay with the base control. OnPaint draws
 * the optional rounded outline and passes a buffered DC to DrawWindow, which fills the background,
 * works out the filled part and calls DrawBar and DrawPercentText. The bar colours run along the
 * bar and the cross colours give its middle, and equal pairs of colours select the simpler ways of
 * drawing.
 */
#include "windows/AProgressCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <platgui/CPaintDC.h>
#include <platgui/commctrl.h>
#include <platgui/drawing.h>
#include <platgui/winapi.h>

#include "colour/HLS.h"
#include "windows/ABWindow.h"

namespace {

const int kMaxText = 127;

int Channel(COLORREF c, int k) { return k == 0 ? GetRValue(c) : k == 1 ? GetGValue(c) : GetBValue(c); }

// Gives the number of steps a gradient needs: with that many, neighbouring steps differ by about
// one level in the channel that changes most.
int LargestDifference(COLORREF a, COLORREF b) {
  int d = 0;
  for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(Channel(b, k) - Channel(a, k)));
  return d;
}

// a + (b - a) * i / n per channel, truncated.
COLORREF Mix(COLORREF a, COLORREF b, int i, int n) {
  int c[3];
  // Multiplying before dividing keeps the precision: from 0 to 255 with i 1 of 2 gives 127. At i 0
  // the result is a itself, and b is not reached while i is below n.
  for (int k = 0; k < 3; ++k) c[k] = Channel(a, k) + (Channel(b, k) - Channel(a, k)) * i / n;
  return RGB(c[0], c[1], c[2]);
}

COLORREF Mean(COLORREF a, COLORREF b) {
  return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2, (GetBValue(a) + GetBValue(b)) / 2);
}

// The part [from, to) of r counted from its bottom (horizontal bars, across) or its right (vertical bars).
CRect Slice(const CRect& r, int from, int to, bool vertical) {
  // For a horizontal bar from y 0 to 30, the part 0 to 10 is the rows from 20 to 30, the lowest
  // third.
  if (vertical) return CRect(r.right - to, r.top, r.right - from, r.bottom);
  return CRect(r.left, r.bottom - to, r.right, r.bottom - from);
}

}  // namespace

BEGIN_MESSAGE_MAP(AProgressCtrl, CProgressCtrl)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(PBM_SETPOS, OnSetPos)
  ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

AProgressCtrl::AProgressCtrl() { Set_NG_G_StyleBar(HLS_TRANSFORM(GetSysColor(COLOR_HIGHLIGHT), 30, -5)); }

AProgressCtrl::~AProgressCtrl() = default;

void AProgressCtrl::PreSubclassWindow() {
  CProgressCtrl::PreSubclassWindow();
  // The window text serves as the format of the text on the bar, so clearing it means no text is
  // drawn until one is set.
  SetWindowText("");
  plat::PaintControlItself(m_hWnd);
}

int AProgressCtrl::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  plat::PaintControlItself(m_hWnd);
  return 0;
}

// ---------------------------------------------------------------- styles

void AProgressCtrl::Redraw() {
  if (m_hWnd) Invalidate(FALSE);
}

void AProgressCtrl::SetColours(COLORREF bk, COLORREF start, COLORREF end, COLORREF cStart, COLORREF cEnd,
                               int barInset) {
  bkColour = bk;
  barStart = start;
  barEnd = end;
  crossStart = cStart;
  crossEnd = cEnd;
  // Both text colours are set anew with each style, so a style that wants others must set them
  // after this call.
  textOnColour = GetSysColor(COLOR_HIGHLIGHTTEXT);
  textOffColour = GetSysColor(COLOR_BTNTEXT);
  inset = barInset;
  Redraw();
}

void AProgressCtrl::Set_G_G_StyleBar(COLORREF base) {
  COLORREF l50 = HLS_TRANSFORM(base, 50, 0);
  // Start, end and cross colours are given separately, so DrawBar blends along the bar and across
  // it.
  SetColours(GetSysColor(COLOR_3DFACE), base, l50, l50, HLS_TRANSFORM(l50, 70, 0), 1);
}

void AProgressCtrl::Set_G_NG_StyleBar(COLORREF base) {
  // The cross colour equals the start colour, which makes DrawBar fill plain bands along the bar.
  SetColours(GetSysColor(COLOR_3DFACE), base, HLS_TRANSFORM(base, 70, 0), base, base, 1);
}

void AProgressCtrl::Set_NG_G_StyleBar(COLORREF base) {
  COLORREF l50 = HLS_TRANSFORM(base, 50, 0);
  // Equal start and end colours leave just the gradient across the bar; DrawBar does not use the
  // end cross colour in this case.
  SetColours(GetSysColor(COLOR_3DFACE), base, base, l50, HLS_TRANSFORM(l50, 50, 0), 0);
}

void AProgressCtrl::Set_NG_NG_StyleBar(COLORREF base) {
  SetColours(GetSysColor(COLOR_3DFACE), base, base, base, base, 1);
}

void AProgressCtrl::Set_XP_StyleBar() {
  Set_NG_G_StyleBar(HLS_TRANSFORM(RGB(0, 192, 0), 5, 0));
  // This has to follow the style call, which sets the background to the face colour.
  bkColour = GetSysColor(COLOR_WINDOW);
  Redraw();
}

void AProgressCtrl::SetMSOldStyleBar() {
  COLORREF h = GetSysColor(COLOR_HIGHLIGHT);
  SetColours(GetSysColor(COLOR_WINDOW), h, h, h, h, 1);
  textOffColour = h;
  // The text is a format for PercentText: at position 45 it shows 45%.
  if (m_hWnd) SetWindowText("%d%%");
}

void AProgressCtrl::SetBorderAround(int redrawParent) {
  // The edge styles are removed first so that they do not add to the plain border.
  // SWP_FRAMECHANGED makes Windows work out the frame again, as a style change alone does not.
  ModifyStyleEx(WS_EX_STATICEDGE | WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
  ModifyStyle(0, WS_BORDER, SWP_FRAMECHANGED);
  if (redrawParent && GetParent()) GetParent()->Invalidate();
}

void AProgressCtrl::DeleteBorderAround(int redrawParent) {
  ModifyStyleEx(WS_EX_STATICEDGE | WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
  ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
  if (redrawParent && GetParent()) GetParent()->Invalidate();
}

// ---------------------------------------------------------------- messages

LRESULT AProgressCtrl::OnSetPos(WPARAM, LPARAM) {
  // The flag is raised before the default handling and cleared by OnPaint. If it is still up
  // afterwards, the control has not painted itself during the call and a repaint must be asked
  // for.
  posChanging = 1;
  LRESULT old = Default();
  if ((int)old != GetPos() && posChanging) Invalidate(FALSE);  // no paint has shown the new position yet
  posChanging = 0;
  return old;
}

LRESULT AProgressCtrl::OnSetText(WPARAM, LPARAM) {
  LRESULT r = Default();
  // The new text changes what is drawn over the bar, so the bar has to be painted again.
  Invalidate(FALSE);
  return r;
}

// Claiming the background as erased avoids flicker; DrawWindow fills it in the same buffered step
// as the bar.
BOOL AProgressCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void AProgressCtrl::OnPaint() {
  CPaintDC dc(this);
  posChanging = 0;
  CRect client;
  GetClientRect(&client);
  CRect update(dc.m_ps.rcPaint);
  if (client.IsRectEmpty()) return;
  CRgn corners;
  if (GetStyle() & PBS_SMOOTH) {
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
    CPen* oldPen = dc.SelectObject(&pen);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.RoundRect(client.left, client.top, client.right, client.bottom, 5, 5);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    // The clip region lies one pixel inside the outline, so the drawing that follows cannot paint
    // over the rounded frame.
    if (corners.CreateRoundRectRgn(client.left + 1, client.top + 1, client.right - 1, client.bottom - 1, 3, 3))
      dc.SelectClipRgn(&corners, RGN_AND);
  }
  ABWindow::DrawBuffered(dc, client, update, [&](CDC& to) { DrawWindow(to, client, update); });
}

// ---------------------------------------------------------------- drawing

void AProgressCtrl::DrawWindow(CDC& dc, const CRect& client, const CRect& update) {
  COLORREF face = GetSysColor(COLOR_3DFACE);
  dc.FillSolidRect(&update, face);
  if (bkColour != face) dc.FillSolidRect(&client, bkColour);
  CRect area = client;
  area.DeflateRect(inset, inset);
  int lo = 0, hi = 0;
  GetRange(lo, hi);
  int pos = GetPos();
  // An empty range or a position outside it leaves just the background, without bar or text. The
  // test also keeps the division below from having a zero divisor.
  if (hi <= lo || pos < lo || pos > hi || area.IsRectEmpty()) return;
  bool vertical = (GetStyle() & PBS_VERTICAL) != 0;
  int length = vertical ? area.Height() : area.Width();
  // The fraction is rounded to whole pixels: 200 pixels, range 0 to 100 and position 25 give 50.
  int filled = (int)(length * ((double)(pos - lo) / (hi - lo)) + 0.5);
  CRect bar = area;
  // A vertical bar grows upwards from the bottom, a horizontal one from the left.
  if (vertical) bar.top = area.bottom - filled;
  else bar.right = area.left + filled;
  if (filled > 0) DrawBar(dc, area, bar, vertical);
  DrawPercentText(dc, area, bar, pos, vertical);
}

void AProgressCtrl::DrawBar(CDC& dc, const CRect& area, const CRect& bar, bool vertical) {
  if (barStart == barEnd) {
    if (crossStart == barStart) dc.FillSolidRect(&bar, barStart);
    else DrawCenterGradient(dc, bar, barStart, crossStart, vertical);
    return;
  }
  // The bands are laid out over the full length, not the filled part. A colour thus keeps its
  // place while the bar grows, and the end colour comes near only when the bar is almost full.
  int length = vertical ? area.Height() : area.Width();
  int filled = vertical ? bar.Height() : bar.Width();
  int n = std::max({LargestDifference(barStart, barEnd), LargestDifference(crossStart, crossEnd), 1});
  for (int i = 0; i < n; ++i) {
    // Each band starts where the last one ended, so rounding leaves no gaps: length 10 in 4 bands
    // gives 0-2, 2-5, 5-7 and 7-10. The long long product cannot overflow here.
    int from = (int)((long long)length * i / n), to = (int)((long long)length * (i + 1) / n);
    if (from >= filled) break;
    to = std::min(to, filled);
    // With more bands than pixels some come out empty and are skipped.
    if (to <= from) continue;
    CRect band = vertical ? CRect(area.left, area.bottom - to, area.right, area.bottom - from)
                          : CRect(area.left + from, area.top, area.left + to, area.bottom);
    COLORREF c = Mix(barStart, barEnd, i, n);
    if (barStart == crossStart) dc.FillSolidRect(&band, c);
    else DrawCenterGradient(dc, band, c, Mix(crossStart, crossEnd, i, n), vertical);
  }
}

void AProgressCtrl::DrawCenterGradient(CDC& dc, const CRect& r, COLORREF edge, COLORREF centre, bool vertical) {
  COLORREF m = Mean(edge, centre);
  // The thickness is split in three: edge to mean, mean to centre, and centre back to mean. The
  // last part takes the rest of the division, so a thickness of 20 gives 6, 6 and 8.
  int thick = vertical ? r.Width() : r.Height(), third = thick / 3;
  DrawGradient(dc, Slice(r, 0, third, vertical), edge, m, vertical);
  DrawGradient(dc, Slice(r, third, 2 * third, vertical), m, centre, vertical);
  DrawGradient(dc, Slice(r, 2 * third, thick, vertical), centre, m, vertical);
}

void AProgressCtrl::DrawGradient(CDC& dc, const CRect& r, COLORREF a, COLORREF b, bool vertical) {
  if (r.IsRectEmpty()) return;
  int k = LargestDifference(a, b);
  // Equal colours give zero steps, and the loop below would draw nothing, so the area is filled in
  // one go.
  if (k == 0) {
    dc.FillSolidRect(&r, a);
    return;
  }
  int len = vertical ? r.Width() : r.Height();
  for (int j = 0; j < k; ++j) {
    int from = (int)((long long)len * j / k), to = (int)((long long)len * (j + 1) / k);
    if (to <= from) continue;
    CRect s = Slice(r, from, to, vertical);
    dc.FillSolidRect(&s, Mix(a, b, j, k));
  }
}

CString AProgressCtrl::PercentText(const CString& text, int pos) {
  const char* s = text.GetString();
  size_t n = strlen(s);
  CString out;
  for (size_t i = 0; i < n; ++i) {
    // The text is scanned by hand and not passed to a format function, so other percent signs stay
    // as plain characters. At position 40, "%d%% done" becomes "40% done". The number is the raw
    // position, which is a percentage only for a range of 0 to 100.
    if (s[i] == '%' && i + 1 < n && s[i + 1] == 'd') {
      out.AppendFormat("%d", pos);
      ++i;
    } else if (s[i] == '%' && i + 1 < n && s[i + 1] == '%') {
      out += "%";
      ++i;
    } else {
      out += s[i];
    }
    if (out.GetLength() >= kMaxText) break;
  }
  // One number can carry the text past the limit before the loop stops, so the end is cut once
  // more.
  return out.Left(kMaxText);
}

void AProgressCtrl::DrawPercentText(CDC& dc, const CRect& area, const CRect& bar, int pos, bool vertical) {
  CString format;
  GetWindowText(format);
  CString s = PercentText(format, pos);
  if (s.IsEmpty()) return;
  HFONT f = (HFONT)SendMessage(WM_GETFONT);
  // The control's own font comes first, then the parent's, then the default GUI font.
  if (!f && GetParent()) f = (HFONT)GetParent()->SendMessage(WM_GETFONT);
  if (!f) f = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
  CFont turned;
  if (vertical) {
    LOGFONT lf{};
    if (::GetObject(f, sizeof lf, &lf)) {
      // Angles are in tenths of a degree, so 900 turns the text to read upwards. Arial is put in
      // because raster fonts cannot be turned freely.
      lf.lfEscapement = lf.lfOrientation = 900;
      strncpy(lf.lfFaceName, "Arial", sizeof lf.lfFaceName - 1);
      if (turned.CreateFontIndirect(&lf)) f = (HFONT)turned.m_hObject;
    }
  }
  HGDIOBJ oldFont = dc.SelectObject((HGDIOBJ)f);
  int oldMode = dc.SetBkMode(TRANSPARENT);
  CSize ext = dc.GetTextExtent(s);
  int x, y;
  if (vertical) {
    // The extent is measured as if the text were level, so its height counts across the bar and
    // its width along it. Turned text starts at the bottom: with a height of 100 and a text width
    // of 40, it begins 30 above the lower edge.
    x = area.left + (area.Width() - ext.cy) / 2;
    y = area.bottom - (area.Height() - ext.cx) / 2;
  } else {
    x = area.left + (area.Width() - ext.cx) / 2;
    y = area.top + (area.Height() - ext.cy) / 2;
  }
  // The same text is drawn twice at the same place, first clipped to the bar and then to the rest
  // of the area. A letter crossing the end of the bar thus changes colour exactly there. Saving
  // and restoring the DC removes the first clip before the second is set.
  int saved = dc.SaveDC();
  dc.IntersectClipRect(&bar);
  dc.SetTextColor(textOnColour);
  dc.TextOut(x, y, s);
  dc.RestoreDC(saved);
  saved = dc.SaveDC();
  dc.IntersectClipRect(&area);
  dc.ExcludeClipRect(&bar);
  dc.SetTextColor(textOffColour);
  dc.TextOut(x, y, s);
  dc.RestoreDC(saved);
  dc.SetBkMode(oldMode);
  // The old font must be back in the DC before turned is destroyed at the end of the method.
  dc.SelectObject(oldFont);
}
