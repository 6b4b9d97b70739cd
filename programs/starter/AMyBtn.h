// The launcher's picture button: an owner-drawn push button whose face is three bands of gradients from the
// bottom up, light on the button face colour and lighter on the highlight colour while the mouse is over it; the
// icon stands left of the caption.
#pragma once
#include <platgui/CButton.h>
#include <platgui/gditypes.h>

class CDC;

class AMyBtn : public CButton {
public:
  // The icon drawn beside the caption (the button's image).
  HICON SetIcon(HICON icon) { return (HICON)SendMessage(BM_SETIMAGE, IMAGE_ICON, (LPARAM)icon); }
  HICON GetIcon() const { return (HICON)SendMessage(BM_GETIMAGE, IMAGE_ICON); }
  bool IsHighlighted() const { return highlighted_; }

  // The face colours: lower c0, middle c1 (their mean) and upper c2.
  static void FaceColors(bool highlighted, COLORREF& c0, COLORREF& c1, COLORREF& c2);
  virtual void OnFillBackground(CDC* dc, const CRect& client);
  virtual void OnDraw(CDC* dc, const CRect& client, UINT state);
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

protected:
  afx_msg void OnMouseMove(UINT keys, CPoint point);
  afx_msg void OnMouseLeave();
  DECLARE_MESSAGE_MAP()

private:
  bool highlighted_ = false;
};
