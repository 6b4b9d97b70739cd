// A link pane: an underlined text that opens a web address in the user's browser when clicked, or an invisible
// window that only makes that call.
#pragma once
#include "windows/ABWindow.h"

class AHttpCallWnd : public ABWindow {
public:
  AHttpCallWnd();
  ~AHttpCallWnd() override;

  void SetHttp(const CString& address);
  const CString& GetHttp() const { return address; }
  void SetVisible(int on) { visible = on; }
  int GetVisible() const { return visible; }
  int Create(CWnd* parent, const RECT& rect);
  // Takes the place of the dialog's control id with its text as the link text; style is not used.
  int UpDateControl(const CString& text, CWnd* dialog, UINT id, DWORD style);
  // Opens the address through the desktop's handler (http and https only).
  void GotoURL();
  virtual void PaintText(CDC& dc, CRect& rect);

  const char* GetWndClassName() override;
  int GetClassParms(WNDCLASS& wc) override;
  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;

  // The address with blanks, control characters, quotes, angle brackets and bytes above 127 percent-encoded.
  static CString EncodeAddress(const CString& address);

protected:
  afx_msg void OnLButtonDown(UINT keys, CPoint point);
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()

  CString address;
  int visible = 0;
};
