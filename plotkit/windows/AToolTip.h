// Tip windows: a topmost tool window that shows a text over a rectangle of its owner, moved into the desktop's
// work area, and its list form that paints a list item in the list's selection colours.
#pragma once
#include <platcore/CWnd.h>
#include <platgui/gditypes.h>

class CDC;

class AToolTip : public CWnd {
public:
  AToolTip();
  ~AToolTip() override;

  virtual const char* GetWndClassName();
  virtual int GetClassParms(WNDCLASS& wc);
  virtual void Draw(CDC& dc, CRect client);
  // Shows text over rect (owner client coordinates); flags are kept for the drawing.
  virtual void Show(const CRect& rect, const CString& text, UINT flags);
  // A popup owned by owner (the two top bits of style are dropped), topmost and without a task-bar button.
  virtual BOOL Create(CWnd* owner, DWORD style);

  void PreSubclassWindow() override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  void Hide();
  // The mouse button messages a tip passes on: presses, releases and double clicks but the right button's release.
  static bool IsButtonMessage(UINT message);
  int GetTextFormat() const { return textFormat; }
  void SetTextFormat(int format) { textFormat = format; }
  CRect GetTextOffset() const { return textOffset; }
  void SetTextOffset(const CRect& offset) { textOffset = offset; }
  int GetEnablePreTranslate() const { return enablePreTranslate; }
  void SetEnablePreTranslate(int on) { enablePreTranslate = on; }
  COLORREF GetBkColor() const { return bkColour; }
  void SetBkColor(COLORREF c);
  const CString& GetText() const { return text; }
  const CRect& GetPlaceRect() const { return placeRect; }
  UINT GetShowFlags() const { return showFlags; }
  int IsBuffered() const { return buffered; }
  void SetBuffered(int on) { buffered = on; }

protected:
  int RegisterIfMissing();
  // The text rectangle inside client after the margins.
  CRect TextRect(const CRect& client) const;
  HFONT TipFont() const;

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
  afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  CWnd* owner = nullptr;
  CString text;
  CRect placeRect;
  UINT showFlags = 0;
  int textFormat = 36;  // DT_SINGLELINE | DT_VCENTER
  int buffered = 0;
  CRect textOffset;
  int enablePreTranslate = 1;
  HFONT font = nullptr;
  COLORREF bkColour, textColour, borderColour;
};

// The tip of a list box: a selected item (show flag 2) in the selection colours of a focused or unfocused list,
// the focused item (flag 1) of a focused list with a focus frame; clicks go to the list under the tip.
class AListToolTip : public AToolTip {
public:
  AListToolTip();

  BOOL PreTranslateMessage(MSG* msg) override;
  void Draw(CDC& dc, CRect client) override;

  COLORREF selBkFocus, selTextFocus;      // selected item while the list has the focus
  COLORREF selBkNoFocus, selTextNoFocus;  // and while it has not
};
