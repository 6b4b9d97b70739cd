/*
 * Draws a link text and opens an address when clicked. The two are separate: the text is the
 * window text, while the address comes from SetHttp and has to be set before the click. A click
 * passes through GotoURL, which encodes the address and hands it to the desktop; a window not
 * marked visible then closes itself.
 */
#include "windows/AHttpCallWnd.h"

#include <cstring>

#include <platcore/CWinApp.h>
#include <platcore/uihooks.h>
#include <platgui/drawing.h>
#include <platgui/winapi.h>

#include "colour/Pictures.h"

namespace {
const int kLinkCursor = 10002;
const COLORREF kLinkColour = 0xC00000;
}  // namespace

BEGIN_MESSAGE_MAP(AHttpCallWnd, ABWindow)
  ON_WM_LBUTTONDOWN()
  ON_WM_CLOSE()
END_MESSAGE_MAP()

AHttpCallWnd::AHttpCallWnd() = default;

AHttpCallWnd::~AHttpCallWnd() = default;

const char* AHttpCallWnd::GetWndClassName() { return "AHTTPCALLWND_"; }

int AHttpCallWnd::GetClassParms(WNDCLASS& wc) {
  ABWindow::GetClassParms(wc);
  wc.hCursor = ALoadCursor(kLinkCursor);
  wc.hbrBackground = nullptr;
  return 1;
}

void AHttpCallWnd::SetHttp(const CString& a) { address = a; }

int AHttpCallWnd::Create(CWnd* parent, const RECT& rect) {
  // The visible mark is read here, so SetVisible has to come before Create to affect the style.
  DWORD style = WS_CHILD | WS_GROUP | WS_TABSTOP | (visible ? WS_VISIBLE : 0);
  return CreateEx(0, GetWndClassName(), "", style, rect, parent, 0) ? 1 : 0;
}

int AHttpCallWnd::UpDateControl(const CString&, CWnd* dialog, UINT id, DWORD) {
  CWnd* placeholder = dialog ? dialog->GetDlgItem((int)id) : nullptr;
  if (!placeholder) return 0;
  CString link;
  // Read now, because the base call destroys the placeholder and creates the pane with a blank
  // text.
  placeholder->GetWindowText(link);
  visible = 1;
  if (!ABWindow::UpDateControl(link, dialog, id, WS_GROUP | WS_TABSTOP)) return 0;
  SetWindowText(link);
  return 1;
}

CString AHttpCallWnd::EncodeAddress(const CString& a) {
  static const char kHex[] = "0123456789ABCDEF";
  CString out;
  for (const char* p = a.GetString(); *p; ++p) {
    // Unsigned, so that bytes above 127 give valid table indexes: 0xE9 becomes "%E9". A percent
    // sign is not encoded, which leaves "a%20b" unchanged, while "a b" turns into "a%20b".
    unsigned char c = (unsigned char)*p;
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += (char)c;
    }
  }
  return out;
}

void AHttpCallWnd::GotoURL() {
  plat::OpenUrl(EncodeAddress(address));
  // Posted rather than sent, so the window is destroyed after the current handler has returned.
  if (!visible && m_hWnd) PostMessage(WM_CLOSE);
}

void AHttpCallWnd::OnLButtonDown(UINT keys, CPoint point) {
  ABWindow::OnLButtonDown(keys, point);
  GotoURL();
}

void AHttpCallWnd::OnClose() {
  if (!visible) DestroyWindow();
  else Default();
}

void AHttpCallWnd::DrawWindow(CDC& dc, CRect& client, CRect&) {
  dc.FillSolidRect(&client, GetSysColor(COLOR_3DFACE));
  CFont font;
  // The height follows the client, so the pane's size sets the size of the text.
  font.CreateFont(client.Height(), 0, 0, 0, FW_NORMAL, FALSE, TRUE, FALSE, 204, OUT_TT_PRECIS, CLIP_STROKE_PRECIS,
                  PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
  CFont* old = dc.SelectObject(&font);
  dc.SetTextColor(kLinkColour);
  dc.SetBkMode(TRANSPARENT);
  CRect r = client;
  PaintText(dc, r);
  // The local font must be out of the DC before it is destroyed.
  dc.SelectObject(old);
}

void AHttpCallWnd::PaintText(CDC& dc, CRect& rect) {
  CString text;
  GetWindowText(text);
  dc.DrawText(text, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}
