// A tool bar with the library's look: a warm grey gradient picture behind it, a dotted gripper, and a greyed
// copy of its image list for the disabled buttons.
#pragma once
#include <memory>

#include <platgui/CBitmap.h>
#include <platgui/CControlBar.h>
#include <platgui/CDC.h>

class AToolBar : public CToolBar {
  DECLARE_DYNAMIC(AToolBar)
public:
  AToolBar();
  ~AToolBar() override;

  // Stretches the picture of the bar's orientation over r.
  virtual bool FillRectFromBmp(CDC& dc, const CRect& r);
  // The dotted gripper in r.
  virtual void DrawMyGripper(CDC& dc, const CRect& r);
  // A new cx x cy bitmap with the bar's background; the caller deletes it.
  CBitmap* GetBkBMP(int cx, int cy);
  // Installs list and a greyed copy of it for the disabled buttons (the bar keeps the copy).
  void SetImageListA(CImageList* list, COLORREF mask);

  // The buttons are enabled and checked by the programs, not by the command-UI pass.
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

  // Docked at a side.
  bool IsVertical() const { return (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) != 0; }

  int m_bBkBitmap = 0;  // the client area shows the picture too

protected:
  afx_msg void OnNMCustomdraw(NMHDR* hdr, LRESULT* result);
  afx_msg void OnNcPaint();
  DECLARE_MESSAGE_MAP()

  CBitmap m_bmpHorz;  // 6 x 30, rows
  CBitmap m_bmpVert;  // 30 x 6, columns
  std::unique_ptr<CImageList> m_pGreyed;  // the disabled buttons' list made by SetImageListA
};

// The greyed copy of an image list that SetImageListA installs: every image on the largest image size, its
// mask-coloured pixels kept and the others washed to a pale grey of their own hue. The caller owns the result.
CImageList* MakeGreyedImageList(CImageList& list, COLORREF mask);
