// Static text wrapper; its text goes through WM_SETTEXT like any window's.
#pragma once
#include "CWnd.h"

// Creates a static control and sets or reads its icon or bitmap by message, holding no image
// itself. The setters return the handle shown before, so a caller that owns the old image can
// release it.
class CStatic : public CWnd {
public:
  CStatic() = default;
  BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xffff) {
    return CWnd::CreateEx(0, "STATIC", text, style | WS_CHILD, rect, parent, id);
  }
  HICON SetIcon(HICON icon) { return (HICON)SendMessage(STM_SETICON, (WPARAM)icon); }
  HICON GetIcon() const { return (HICON)SendMessage(STM_GETICON); }
  HBITMAP SetBitmap(HBITMAP bmp) { return (HBITMAP)SendMessage(STM_SETIMAGE, 0 /* IMAGE_BITMAP */, (LPARAM)bmp); }
  HBITMAP GetBitmap() const { return (HBITMAP)SendMessage(STM_GETIMAGE, 0); }
};
