// The base of the suite's self-drawn panes: a window that paints through DrawWindow (directly or through an
// off-screen bitmap), adds overlays in ServiceDraw, scrolls by copying pixels, offers a context menu and the
// commands that copy the pane as a picture, and can take the place of a placeholder control of a dialog.
#pragma once
#include <functional>

#include <platcore/CWnd.h>

class CDC;
class CMenu;

class ABWindow : public CWnd {
  DECLARE_DYNCREATE(ABWindow)
public:
  // Window flags; bits above these are free for derived classes.
  enum {
    wfBuffered = 4,       // paint through an off-screen bitmap
    wfNoWaitCursor = 8,   // no wait cursor while painting
    wfInDialog = 16,      // created by UpDateControl in place of a dialog control
    wfCaptured = 0x800,   // the left button is down and the pane holds the mouse
  };

  ABWindow();
  ~ABWindow() override;

  int IsFlagSet(int mask) const { return (flags & mask) == mask ? 1 : 0; }
  void SetFlag(int mask, int on) { flags = on ? (flags | mask) : (flags & ~mask); }

  // Moves the pixels of area of wnd by (dx, dy) and lets DrawWindow repaint the strip the move uncovers.
  static void ScrollWnd(ABWindow* wnd, int dx, int dy, CRect& area);
  // Runs draw on an off-screen bitmap of the client's size and copies the update rectangle to dc; draws on dc
  // itself when no bitmap can be made.
  static void DrawBuffered(CDC& dc, const CRect& client, const CRect& update, const std::function<void(CDC&)>& draw);
  // Creates the pane in place of the control id of dialog, with its rectangle, extended style and id; the text
  // is not used. Non-zero on success.
  int UpDateControl(const CString& text, CWnd* dialog, UINT id, DWORD style);

  virtual int GetPages(HDC printer);
  virtual CString GetSubscript();
  virtual int GetMenuID();
  virtual void amContextMenu(CPoint point, UINT menuId);
  virtual void amMenuParse(CMenu* popup);
  virtual int GetAWindowType();
  virtual void DrawWindow(CDC& dc, CRect& client, CRect& update);
  virtual void PrintWindow(CDC& dc, CRect& area, int page);
  virtual void ServiceDraw(CDC& dc, CRect& client, CRect& update);
  virtual const char* GetWndClassName();
  virtual int GetClassParms(WNDCLASS& wc);
  virtual void SetUpWindow();

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT keys, CPoint point);
  afx_msg void OnLButtonUp(UINT keys, CPoint point);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT keyFlags);
  afx_msg void OnContextMenu(CWnd* wnd, CPoint point);
  afx_msg void OnCopyToClipboard();
  afx_msg void OnCopyToBMP();
  DECLARE_MESSAGE_MAP()

  int flags = 0;
};

// Commands of the pane's picture menus (menu resources 10011 and 10004).
#define ID_COPY_TO_CLIPBOARD 10104
#define ID_COPY_TO_BMP 10105
#define IDR_PANE_COPY_MENU 10011
#define IDR_PANE_COPY_BMP_MENU 10004
