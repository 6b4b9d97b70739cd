// Button wrapper (push, check, radio, group box): every call is a BM_* message.
#pragma once
#include "platcore/CWnd.h"
#include "platgui/commctrl.h"

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)
public:
  CButton() = default;
  BOOL Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, WC_BUTTON, caption, style | WS_CHILD, rect, parent, id);
  }
  int GetCheck() const { return (int)SendMessage(BM_GETCHECK); }
  void SetCheck(int check) { SendMessage(BM_SETCHECK, (WPARAM)check); }
  // Check state and highlight come back combined in one value, so mask out the bit wanted instead
  // of comparing the whole.
  UINT GetState() const { return (UINT)SendMessage(BM_GETSTATE); }
  void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, (WPARAM)highlight); }
  // The button's own style sits in the low word, below the general window styles: 0x50010003 gives
  // 0x0003.
  UINT GetButtonStyle() const { return (UINT)GetStyle() & 0xFFFF; }
  void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, (LPARAM)redraw); }
  // Returns the handle of the image set before, so the caller can dispose of it if it owns it.
  HBITMAP SetBitmap(HBITMAP bmp) { return (HBITMAP)SendMessage(BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bmp); }
  HBITMAP GetBitmap() const { return (HBITMAP)SendMessage(BM_GETIMAGE, IMAGE_BITMAP); }
  void Click() { SendMessage(BM_CLICK); }
  // Owner-drawn buttons draw here (reflected WM_DRAWITEM).
  virtual void DrawItem(LPDRAWITEMSTRUCT) { m_bDefaultDraw = TRUE; }
  // An override that does not call this base version leaves m_bDefaultDraw untouched, and so
  // counts as having handled the message.
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) { m_bDefaultDraw = TRUE; }
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  BOOL m_bDefaultDraw = FALSE;  // the base DrawItem/MeasureItem ran: the parent draws
};
