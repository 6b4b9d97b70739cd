// Window device contexts: a paint context for WM_PAINT, a client-area and a whole-window context.
#pragma once
#include "platcore/CWnd.h"
#include "platgui/CDC.h"
#include "platgui/winapi.h"

class CPaintDC : public CDC {
public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};

protected:
  HWND m_hWnd = nullptr;
};

class CClientDC : public CDC {
public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;

protected:
  HWND m_hWnd = nullptr;
};

class CWindowDC : public CDC {
public:
  explicit CWindowDC(CWnd* wnd);
  ~CWindowDC() override;

protected:
  HWND m_hWnd = nullptr;
};

// Paints a minimised window as its icon, centred (a dialog program's WM_PAINT); FALSE when the window is not
// minimised and paints as usual.
BOOL PaintIconic(CWnd* wnd, HICON icon);

// The wait cursor while the object lives (GUI thread; nested objects stack).
class CWaitCursor {
public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  void Restore();

private:
  bool on_ = false;
};
