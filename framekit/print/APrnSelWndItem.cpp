/*
 * Derives a place's list line and window from its frame at each call, so a changed title shows up
 * at the next refill. The frame object must still exist, since its handle is read; one without a
 * window counts as blank.
 */
#include "print/APrnSelWndItem.h"

#include <platgui/commctrl.h>

#include "frames/AMDIChildFrame.h"
#include "windows/ABWindow.h"

CString APrnSelWndItem::Line() const {
  if (!frame || !frame->m_hWnd) return "Blank window";
  CString title;
  frame->GetWindowText(title);
  return title;
}

ABWindow* APrnSelWndItem::Window() const {
  ABWindow* wnd = frame && frame->m_hWnd ? frame->GetChild() : nullptr;
  return wnd && wnd->m_hWnd ? wnd : nullptr;
}

void FillNumberedPlaces(HWND list, const APrnSelWndArray& places) {
  ::SendMessage(list, LB_RESETCONTENT, 0, 0);
  for (int i = 0; i < places.count(); ++i) {
    CString line;
    line.Format("%d %s", i + 1, places(i).Line().GetString());
    ::SendMessage(list, LB_ADDSTRING, 0, (LPARAM)line.GetString());
  }
}
