/*
 * Gives a pane its window class, creation, painting and basic input, and leaves the content to
 * virtual hooks. WM_PAINT leads to DrawWindow, directly or through an off-screen bitmap, and then
 * to ServiceDraw; ScrollWnd calls DrawWindow too, but outside a paint. A context menu request runs
 * through amContextMenu, where amMenuParse can adjust the popup before it is shown. The flags word
 * links these parts: it picks the painting route, records the mouse capture and lets Tab leave a
 * pane that sits in a dialog.
 */
#include "windows/ABWindow.h"

#include <cstring>
#include <optional>
#include <vector>

#include <foundation/FileDialog.h>
#include <platcore/CWinApp.h>
#include <platgui/CMenu.h>
#include <platgui/CPaintDC.h>
#include <platgui/drawing.h>
#include <platgui/winapi.h>

#include "colour/Pictures.h"

IMPLEMENT_DYNCREATE(ABWindow, CWnd)

BEGIN_MESSAGE_MAP(ABWindow, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_GETDLGCODE()
  ON_WM_KEYDOWN()
  ON_WM_CONTEXTMENU()
  ON_COMMAND(ID_COPY_TO_CLIPBOARD, OnCopyToClipboard)
  ON_COMMAND(ID_COPY_TO_BMP, OnCopyToBMP)
END_MESSAGE_MAP()

ABWindow::ABWindow() = default;

ABWindow::~ABWindow() = default;

// ---- hooks

int ABWindow::GetPages(HDC) { return 1; }

CString ABWindow::GetSubscript() { return "Figure 1 ~C."; }

// Zero makes amContextMenu return at once, so a pane has no menu until a derived class returns a
// resource id.
int ABWindow::GetMenuID() { return 0; }

void ABWindow::amMenuParse(CMenu*) {}

int ABWindow::GetAWindowType() { return 0; }

void ABWindow::DrawWindow(CDC&, CRect&, CRect&) {}

// The page area serves as client and update rectangle alike, so the whole picture is drawn
// whatever the page.
void ABWindow::PrintWindow(CDC& dc, CRect& area, int) { DrawWindow(dc, area, area); }

void ABWindow::ServiceDraw(CDC&, CRect&, CRect&) {}

const char* ABWindow::GetWndClassName() { return "ABWindow"; }

// The background brush stays null, so Windows erases nothing and DrawWindow has to cover its area
// itself. CS_DBLCLKS is what makes double-click messages arrive.
int ABWindow::GetClassParms(WNDCLASS& wc) {
  wc = WNDCLASS{};
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = AfxWndProc;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = GetWndClassName();
  return 1;
}

void ABWindow::SetUpWindow() {}

// ---- creation

BOOL ABWindow::PreCreateWindow(CREATESTRUCT& cs) {
  const char* name = GetWndClassName();
  cs.lpszClass = name;
  WNDCLASS wc;
  // Registration happens once per class name. A derived class that changes GetClassParms therefore
  // needs its own GetWndClassName too, or it may get the settings already registered under the
  // shared name.
  if (!GetClassInfo(AfxGetInstanceHandle(), name, &wc)) {
    GetClassParms(wc);
    if (!RegisterClass(&wc)) return FALSE;
  }
  return CWnd::PreCreateWindow(cs);
}

int ABWindow::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  SetUpWindow();
  return 0;
}

int ABWindow::UpDateControl(const CString&, CWnd* dialog, UINT id, DWORD style) {
  if (!dialog) return 0;
  CWnd* placeholder = dialog->GetDlgItem((int)id);
  if (!placeholder) return 0;
  CRect r;
  placeholder->GetWindowRect(&r);
  dialog->ScreenToClient(&r);
  DWORD exStyle = placeholder->GetExStyle();
  // The neighbour has to be read while the placeholder still exists; it is null when the
  // placeholder comes first, and HWND_TOP then keeps that place.
  HWND previous = ::GetWindow(placeholder->m_hWnd, GW_HWNDPREV);
  placeholder->DestroyWindow();
  // Set before CreateEx, so that handlers running during the creation already see it.
  SetFlag(wfInDialog, 1);
  if (!CreateEx(exStyle, GetWndClassName(), " ", style | WS_CHILD | WS_VISIBLE, r, dialog, id)) return 0;
  // The placeholder's place in the tab order too.
  ::SetWindowPos(m_hWnd, previous ? previous : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return 1;
}

// ---- painting

void ABWindow::OnPaint() {
  std::optional<CWaitCursor> wait;
  if (!IsFlagSet(wfNoWaitCursor)) wait.emplace();
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CRect update(dc.m_ps.rcPaint);
  // Overlays from ServiceDraw go onto the window's own DC after this step, so they never enter the
  // bitmap.
  if (IsFlagSet(wfBuffered)) DrawBuffered(dc, client, update, [&](CDC& to) { DrawWindow(to, client, update); });
  else DrawWindow(dc, client, update);
  ServiceDraw(dc, client, update);
}

void ABWindow::DrawBuffered(CDC& dc, const CRect& client, const CRect& update,
                            const std::function<void(CDC&)>& draw) {
  // The bitmap is as large as the client, not the update rectangle, so draw uses the same
  // coordinates on either target.
  CDC mem;
  CBitmap bmp;
  if (client.Width() <= 0 || client.Height() <= 0 || !mem.CreateCompatibleDC(&dc) ||
      !bmp.CreateCompatibleBitmap(&dc, client.Width(), client.Height())) {
    draw(dc);
    return;
  }
  CBitmap* old = mem.SelectObject(&bmp);
  draw(mem);
  dc.BitBlt(update.left, update.top, update.Width(), update.Height(), &mem, update.left, update.top, SRCCOPY);
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back before bmp
  // is destroyed.
  mem.SelectObject(old);
}

// The uncovered strips are drawn from the pane's current state, so the caller has to update its
// scroll position before the call.
void ABWindow::ScrollWnd(ABWindow* wnd, int dx, int dy, CRect& area) {
  if (!wnd || !wnd->m_hWnd) return;
  int w = area.Width(), h = area.Height();
  if (w <= 0 || h <= 0 || (dx == 0 && dy == 0)) return;
  CClientDC dc(wnd);
  int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  bool moved = false;
  // A move by the full width or height leaves no pixel worth keeping; the whole area is then
  // redrawn.
  if (adx < w && ady < h) {
    CDC mem;
    CBitmap bmp;
    if (mem.CreateCompatibleDC(&dc) && bmp.CreateCompatibleBitmap(&dc, w, h)) {
      CBitmap* old = mem.SelectObject(&bmp);
      mem.BitBlt(0, 0, w, h, &dc, area.left, area.top, SRCCOPY);
      // With w = 100 and dx = 30, 70 columns go from bitmap column 0 to area.left + 30; with dx =
      // -30 they go from column 30 to area.left.
      dc.BitBlt(area.left + (dx > 0 ? dx : 0), area.top + (dy > 0 ? dy : 0), w - adx, h - ady, &mem,
                dx < 0 ? -dx : 0, dy < 0 ? -dy : 0, SRCCOPY);
      mem.SelectObject(old);
      moved = true;
    }
  }
  // The uncovered part: a band along each side the pixels left (both bands for a diagonal move).
  std::vector<CRect> strips;
  if (!moved) {
    strips.push_back(area);
  } else {
    // For an area of 100 by 50 at the origin, dx = 30 and dy = -10 give rows 40 to 50 at full
    // width, then columns 0 to 30 of rows 0 to 40, so no pixel is drawn twice.
    CRect rows = area;  // rows of the band of dy, across the whole width
    if (dy > 0) rows.bottom = area.top + dy;
    if (dy < 0) rows.top = area.bottom + dy;
    if (dy != 0) strips.push_back(rows);
    if (dx != 0) {
      CRect cols = area;  // the band of dx, less the rows done already
      if (dx > 0) cols.right = area.left + dx;
      if (dx < 0) cols.left = area.right + dx;
      if (dy > 0) cols.top = area.top + dy;
      if (dy < 0) cols.bottom = area.bottom + dy;
      strips.push_back(cols);
    }
  }
  CRect client;
  wnd->GetClientRect(&client);
  for (CRect& strip : strips) {
    // IntersectClipRect can only narrow the clip region, so it is restored after each strip;
    // otherwise the second strip would be cut down to its overlap with the first.
    int saved = dc.SaveDC();
    dc.IntersectClipRect(&strip);
    wnd->DrawWindow(dc, client, strip);
    dc.RestoreDC(saved);
  }
}

// ---- mouse and keys

void ABWindow::OnLButtonDown(UINT keys, CPoint point) {
  // The capture brings the button release to this pane even when the cursor has left it, and
  // wfCaptured pairs it with one ReleaseCapture.
  if (!IsFlagSet(wfCaptured)) SetCapture();
  SetFlag(wfCaptured, 1);
  SetFocus();
  CWnd::OnLButtonDown(keys, point);
}

void ABWindow::OnLButtonUp(UINT keys, CPoint point) {
  if (IsFlagSet(wfCaptured)) ReleaseCapture();
  SetFlag(wfCaptured, 0);
  CWnd::OnLButtonUp(keys, point);
}

// Claiming all keys also takes Tab away from the dialog manager, which is why OnKeyDown has to
// move the focus itself.
UINT ABWindow::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

void ABWindow::OnKeyDown(UINT ch, UINT repeat, UINT keyFlags) {
  CWnd::OnKeyDown(ch, repeat, keyFlags);
  if (ch != VK_TAB) return;
  // In a dialog (a pane put there by UpDateControl, or a child of a dialog window) Tab leaves the pane.
  HWND parent = ::GetParent(m_hWnd);
  char cls[16] = {0};
  if (parent) ::GetClassName(parent, cls, sizeof cls);
  // "#32770" is the window class name of standard Windows dialogs.
  if (!parent || !(IsFlagSet(wfInDialog) || strcmp(cls, "#32770") == 0)) return;
  bool back = GetKeyState(VK_SHIFT) < 0;
  HWND next = ::GetNextDlgTabItem(parent, m_hWnd, back);
  if (next && next != m_hWnd) ::SetFocus(next);
}

// ---- menus and pictures

void ABWindow::OnContextMenu(CWnd*, CPoint point) {
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  amContextMenu(point, (UINT)GetMenuID());
}

void ABWindow::amContextMenu(CPoint point, UINT menuId) {
  if (menuId == 0) return;
  CMenu menu;
  if (!menu.LoadMenu(menuId)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (popup) {
    amMenuParse(popup);
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
  }
  menu.DestroyMenu();
}

void ABWindow::OnCopyToClipboard() {
  // Pending painting is done first, so the window's pixels are current when its DC is handed over.
  UpdateWindow();
  CClientDC dc(this);
  CRect client;
  GetClientRect(&client);
  CopyToClipboard(this, dc, client);
}

void ABWindow::OnCopyToBMP() {
  CString path = ".png";
  // A save dialog: new names are welcome, an existing file is replaced only after asking.
  if (!fnFileDialog1(path, "PNG files (*.PNG)|*.png", "Save as", false, "png", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT))
    return;
  UpdateWindow();
  CClientDC dc(this);
  CRect client;
  GetClientRect(&client);
  if (CopyToBMP(dc, client, path) != 0) AfxMessageBox("Can`t write " + path, MB_ICONEXCLAMATION);
}
