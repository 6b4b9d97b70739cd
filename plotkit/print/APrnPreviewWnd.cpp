/*
 * Shows one page by letting the print-out draw in printer pixels through a mapping that scales
 * them to the screen. A change of page, zoom or window size drops the cached bitmap and asks for a
 * repaint, and DrawWindow works out the geometry again and redraws the page. Scrolling changes
 * just the offsets, so a zoomed page is copied from the cache without another PrintPage. The
 * clipboard copy runs PrintPage anew at its own resolution.
 */
#include "print/APrnPreviewWnd.h"

#include <algorithm>
#include <cmath>

#include <platcore/CWinApp.h>
#include <platgui/CBitmap.h>
#include <platgui/CComboBox.h>
#include <platgui/CDC.h>
#include <platgui/CPaintDC.h>
#include <platgui/clipboard.h>
#include <platgui/winapi.h>

#include "print/APrintOut.h"
#include "print/APrnPreviewDlg.h"
#include "print/APrnScopes.h"

namespace {

// Scroll steps in screen pixels, the same at each zoom and window size.
constexpr int kLine = 50, kPage = 500;

}  // namespace

IMPLEMENT_DYNCREATE(APrnPreviewWnd, ABWindow)

BEGIN_MESSAGE_MAP(APrnPreviewWnd, ABWindow)
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_SIZE()
END_MESSAGE_MAP()

APrnPreviewWnd::APrnPreviewWnd() { SetFlag(wfBuffered | wfNoWaitCursor, 1); }

APrnPreviewWnd::~APrnPreviewWnd() { forgetBitmap(); }

int APrnPreviewWnd::GetClassParms(WNDCLASS& wc) {
  ABWindow::GetClassParms(wc);
  // A window class takes a system colour as its index plus one in place of a brush handle.
  wc.hbrBackground = (HBRUSH)(UINT_PTR)(COLOR_APPWORKSPACE + 1);
  return 1;
}

// Without a window the values are just stored; with one, SetUpWindow also goes back to zoom 1 and
// refills the dialog's page list.
void APrnPreviewWnd::SetParameters(const APrnPreviewPar& p) {
  par = p;
  shownPage = par.firstPage;
  forgetBitmap();
  if (m_hWnd) SetUpWindow();
}

void APrnPreviewWnd::SetUpWindow() {
  InitializeFlatSB(m_hWnd);
  FlatSB_SetScrollProp(m_hWnd, WSB_PROP_VSTYLE, FSB_ENCARTA_MODE, FALSE);
  FlatSB_SetScrollProp(m_hWnd, WSB_PROP_HSTYLE, FSB_ENCARTA_MODE, FALSE);
  SetScrollRange(SB_HORZ, 0, 0, FALSE);
  SetScrollRange(SB_VERT, 0, 0, FALSE);
  zoom = 1;
  scrollX = scrollY = 0;
  SetFlag(wfBuffered, 0);
  forgetBitmap();
  HWND dlg = ::GetParent(m_hWnd);
  if (HWND pages = dlg ? ::GetDlgItem(dlg, APrnPreviewDlg::IDC_PAGES) : nullptr) {
    ::SendMessage(pages, CB_RESETCONTENT, 0, 0);
    for (int page = par.firstPage; page <= par.lastPage; ++page) {
      CString s;
      s.Format("%d", page);
      ::SendMessage(pages, CB_ADDSTRING, 0, (LPARAM)s.GetString());
    }
    ::SendMessage(pages, CB_SETCURSEL, (WPARAM)std::max(0, shownPage - par.firstPage), 0);
  }
  if (dlg) {
    CString total;
    // Both ends count: pages 3 to 7 give 5.
    total.Format("%d", par.lastPage - par.firstPage + 1);
    ::SetDlgItemText(dlg, APrnPreviewDlg::IDC_TOTAL, total);
  }
}

void APrnPreviewWnd::forgetBitmap() {
  delete pageBitmap;
  pageBitmap = nullptr;
}

// An unchanged zoom returns early and so keeps the scroll position and the bitmap. Otherwise the
// bitmap has the wrong size and must go.
void APrnPreviewWnd::SetZoom(int z) {
  z = std::clamp(z, 1, 3);
  if (z == zoom) return;
  zoom = z;
  forgetBitmap();
  scrollX = scrollY = 0;
  SetScrollPos(SB_HORZ, 0, FALSE);
  SetScrollPos(SB_VERT, 0, FALSE);
  SetFlag(wfBuffered, zoom > 1);
  Invalidate();
}

void APrnPreviewWnd::ShowPage(int page) {
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires, when lastPage is less than firstPage.
  page = std::clamp(page, (int)par.firstPage, std::max((int)par.firstPage, (int)par.lastPage));
  if (page == shownPage) return;
  shownPage = page;
  forgetBitmap();
  Invalidate();
}

void APrnPreviewWnd::OnSize(UINT type, int cx, int cy) {
  ABWindow::OnSize(type, cx, cy);
  // The fitted size follows the client area, so a bitmap made for the old size no longer matches.
  forgetBitmap();
  Invalidate();
}

// ---------------------------------------------------------------- scrolling
bool APrnPreviewWnd::fitBar(int bar, int pageSize, int clientSize, int32_t& offset) {
  SCROLLINFO old{};
  old.cbSize = sizeof old;
  old.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  GetScrollInfo(bar, &old);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE;
  // With the range left at 0 to 0 the system hides the bar.
  if (pageSize <= clientSize) {
    offset = 0;
    SetScrollInfo(bar, &si, TRUE);
    return false;
  }
  int maxOffset = pageSize - clientSize;
  // For a client size of 500, a page that shrinks from 1200 to 1000 pixels has its greatest offset
  // go from 700 to 500, and position 350 becomes 250.
  if (old.nMax > 0 && old.nMax != pageSize - 1) {
    // the view keeps its place in proportion to the new scroll range
    int oldMaxOffset = std::max(1, old.nMax - (int)old.nPage + 1);
    offset = (int32_t)((double)old.nPos * maxOffset / oldMaxOffset);
  }
  offset = std::clamp((int)offset, 0, maxOffset);
  // Windows lets a bar reach nMax - nPage + 1. A page of 1200 in 500 pixels gives 1199 - 500 + 1 =
  // 700, which is maxOffset.
  si.nMax = pageSize - 1;
  si.nPage = (UINT)clientSize;
  SetScrollInfo(bar, &si, TRUE);
  return true;
}

void APrnPreviewWnd::scroll(int bar, UINT code, UINT pos) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE;
  GetScrollInfo(bar, &si);
  // The limit is read back from the bar as fitBar set it, so the scrolling code needs no page
  // geometry.
  int maxOffset = std::max(0, si.nMax - (int)si.nPage + 1);
  int32_t& offset = bar == SB_HORZ ? scrollX : scrollY;
  int now = offset;
  switch (code) {
    case SB_LINEUP: now -= kLine; break;
    case SB_LINEDOWN: now += kLine; break;
    case SB_PAGEUP: now -= kPage; break;
    case SB_PAGEDOWN: now += kPage; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: now = (int)pos; break;
    case SB_TOP: now = 0; break;
    case SB_BOTTOM: now = maxOffset; break;
    default: return;
  }
  now = std::clamp(now, 0, maxOffset);
  if (now == offset) return;
  offset = now;
  SetScrollPos(bar, offset, TRUE);
  // No erasing is needed, as DrawWindow fills the whole client area first.
  Invalidate(FALSE);
}

void APrnPreviewWnd::OnHScroll(UINT code, UINT pos, CScrollBar*) { scroll(SB_HORZ, code, pos); }
void APrnPreviewWnd::OnVScroll(UINT code, UINT pos, CScrollBar*) { scroll(SB_VERT, code, pos); }

// ---------------------------------------------------------------- drawing
void APrnPreviewWnd::drawFrame(CDC& dc, const CRect& area) {
  CPen dots(PS_DOT, 1, RGB(0, 0, 0));
  CPen* oldPen = dc.SelectObject(&dots);
  // The hollow brush leaves what lies inside the frame untouched. The old pen goes back before
  // dots is destroyed, since a selected pen must not be deleted.
  CGdiObject* oldBrush = dc.SelectStockObject(HOLLOW_BRUSH);
  dc.Rectangle(&area);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

void APrnPreviewWnd::DrawWindow(CDC& dc, CRect& client, CRect&) {
  APrnAttribDC attributes(dc, par.printerDC);
  dc.FillSolidRect(&client, GetSysColor(COLOR_APPWORKSPACE));
  if (!par.printerDC || !par.printOut || par.paperRect.Width() <= 0 || par.paperRect.Height() <= 0) return;
  if (client.Width() <= 0 || client.Height() <= 0) return;

  // the page on the screen
  int dpiX = std::max(1, ::GetDeviceCaps(par.printerDC, LOGPIXELSX));
  int dpiY = std::max(1, ::GetDeviceCaps(par.printerDC, LOGPIXELSY));
  int screenDpiY = std::max(1, ::GetDeviceCaps(dc.m_hDC, LOGPIXELSY));
  // The ratio is taken in inches, because a printer's horizontal and vertical resolutions may
  // differ.
  double aspect = ((double)par.paperRect.Width() / dpiX) / ((double)par.paperRect.Height() / dpiY);
  double fit = client.Height();
  // fit is the height of the largest page that shows whole. For paper of 8 by 10 inches, aspect
  // 0.8, a client area of 400 by 600 is too narrow, so fit becomes 400 / 0.8 = 500.
  if ((double)client.Width() / client.Height() < aspect) fit = client.Width() / aspect;
  double trueHeight = (double)par.paperRect.Height() * screenDpiY / dpiY;
  // Runs in a straight line from fit at zoom 1 to the true height at zoom 3. With fit 500 and a
  // true height of 960 the zooms give 500, 730 and 960.
  int ph = (int)(((zoom - 1) * (trueHeight / fit - 1) * 0.5 + 1) * fit + 0.5);
  int pw = (int)(ph * aspect);
  int ox = std::max(0, (client.Width() - pw) / 2), oy = std::max(0, (client.Height() - ph) / 2);

  // scroll bars; when their number changes the new client size brings another paint
  DWORD before = GetStyle() & (WS_HSCROLL | WS_VSCROLL);
  fitBar(SB_HORZ, pw, client.Width(), scrollX);
  fitBar(SB_VERT, ph, client.Height(), scrollY);
  if ((GetStyle() & (WS_HSCROLL | WS_VSCROLL)) != before) return;
  // fitBar sets range and page size but not the position, so the offsets it adjusted are written
  // to the bars here.
  SetScrollPos(SB_HORZ, scrollX, TRUE);
  SetScrollPos(SB_VERT, scrollY, TRUE);

  CRect paper(ox - scrollX, oy - scrollY, ox - scrollX + pw, oy - scrollY + ph);
  dc.FillSolidRect(&paper, kPaperColour);
  const CRect& pr = par.printRect;
  // These give positions without the scroll offset, which is subtracted when drawing; the size of
  // the bitmap therefore does not depend on scrolling.
  auto onScreenX = [&](LONG v) { return ox + (int)((double)v * pw / par.paperRect.Width() + 0.5); };
  auto onScreenY = [&](LONG v) { return oy + (int)((double)v * ph / par.paperRect.Height() + 0.5); };
  int left = onScreenX(pr.left), right = onScreenX(pr.right), top = onScreenY(pr.top), bottom = onScreenY(pr.bottom);
  CSize device(right - left, bottom - top), logical(pr.Width(), pr.Height());
  CRect area(0, 0, pr.Width(), pr.Height());
  if (device.cx <= 0 || device.cy <= 0 || logical.cx <= 0 || logical.cy <= 0) return;

  if (zoom == 1 && !pageBitmap) {
    APrnPageMapping mapping(dc, CPoint(left - scrollX, top - scrollY), device, logical);
    drawFrame(dc, area);
    par.printOut->PrintPage(dc, shownPage, area, par.printOut->addInfo);
  } else {
    if (!pageBitmap) {
      CDC mem;
      auto* bmp = new CBitmap;
      if (!mem.CreateCompatibleDC(&dc) || !bmp->CreateCompatibleBitmap(&dc, device.cx + 1, device.cy + 1)) {
        delete bmp;
        return;
      }
      CBitmap* old = mem.SelectObject(bmp);
      mem.FillSolidRect(0, 0, device.cx + 1, device.cy + 1, kPaperColour);
      {
        // The inner block ends the mapping and the attribute context while mem still exists; the
        // wait cursor ends there too.
        APrnAttribDC memAttributes(mem, par.printerDC);
        APrnPageMapping mapping(mem, CPoint(0, 0), device, logical);
        CWaitCursor wait;
        drawFrame(mem, area);
        par.printOut->PrintPage(mem, shownPage, area, par.printOut->addInfo);
      }
      // A bitmap can be selected into one context at a time, so it must leave this one before the
      // copy below selects it into another.
      mem.SelectObject(old);
      pageBitmap = bmp;
    }
    CDC mem;
    if (mem.CreateCompatibleDC(&dc)) {
      CBitmap* old = mem.SelectObject(pageBitmap);
      // No page mapping is active on dc here, so the position and size are plain pixels and the
      // copy is not scaled.
      dc.BitBlt(left - scrollX, top - scrollY, device.cx + 1, device.cy + 1, &mem, 0, 0, SRCCOPY);
      mem.SelectObject(old);
    }
  }
  // Draws the frame again over whatever PrintPage put across it.
  APrnPageMapping mapping(dc, CPoint(left - scrollX, top - scrollY), device, logical);
  drawFrame(dc, area);
}

// ---------------------------------------------------------------- the clipboard
void APrnPreviewWnd::CopyPageToClipboard() {
  if (!par.printerDC || !par.printOut) return;
  CSize logical(par.printRect.Width(), par.printRect.Height());
  if (logical.cx <= 0 || logical.cy <= 0) return;
  int w = logical.cx, h = logical.cy;
  int dpiX = ::GetDeviceCaps(par.printerDC, LOGPIXELSX), dpiY = ::GetDeviceCaps(par.printerDC, LOGPIXELSY);
  // Caps the resolution at 300 dots per inch: 4800 pixels at 600 become 2400. A printer at or
  // below 300 keeps its own pixels.
  if (dpiX > 300) w = w * 300 / dpiX;
  if (dpiY > 300) h = h * 300 / dpiY;
  CClientDC wdc(this);
  CDC mem;
  if (!mem.CreateCompatibleDC(&wdc)) {
    MessageBeep(0);
    return;
  }
  CBitmap bmp;
  // When a bitmap of this size cannot be made, each try takes 80 percent of both sides, such as
  // 2400 by 3000 and then 1920 by 2400, until one succeeds or a side falls below 1.
  while (!bmp.CreateCompatibleBitmap(&wdc, w, h)) {
    w = (int)(w * 0.8);
    h = (int)(h * 0.8);
    if (w < 1 || h < 1) {
      MessageBeep(0);
      return;
    }
  }
  CBitmap* old = mem.SelectObject(&bmp);
  mem.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
  {
    // the page as printed, scaled to the bitmap
    APrnAttribDC attributes(mem, par.printerDC);
    // The logical size stays that of the print area even if the bitmap shrank, so the layout is
    // the same and just the scale changes.
    APrnPageMapping mapping(mem, CPoint(0, 0), CSize(w, h), logical);
    CWaitCursor wait;
    par.printOut->PrintPage(mem, shownPage, CRect(0, 0, logical.cx, logical.cy), par.printOut->addInfo);
  }
  mem.SelectObject(old);
  if (!OpenClipboard(m_hWnd)) return;
  // After a successful call the system owns the bitmap, so Detach keeps bmp from deleting it. On
  // failure bmp still owns it and frees it.
  if (EmptyClipboard() && SetClipboardData(CF_BITMAP, bmp.m_hObject)) bmp.Detach();
  CloseClipboard();
}
