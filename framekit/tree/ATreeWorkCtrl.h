// The tree control of a tree work frame: node, open-node and leaf images, optional check boxes, and its
// notifications handed to the frame two levels up (the control sits in a pane of the frame's splitter).
#pragma once
#include <platgui/CImageList.h>
#include <platgui/CTreeCtrl.h>

class ATreeWorkFrame;

class ATreeWorkCtrl : public CTreeCtrl {
  DECLARE_DYNAMIC(ATreeWorkCtrl)
public:
  ATreeWorkCtrl();
  ~ATreeWorkCtrl() override;

  // Set before creation: the control gets check boxes.
  int checkBoxes = 0;
  CImageList normalImages;
  CImageList stateImages;

protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  ATreeWorkFrame* Frame() const;

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnItemExpanding(NMHDR* nm, LRESULT* result);
  afx_msg void OnSelChanging(NMHDR* nm, LRESULT* result);
  afx_msg void OnRClick(NMHDR* nm, LRESULT* result);
  afx_msg void OnKeyUp(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

  // The item whose check box was pressed: the control turns the mark over at the release.
  HTREEITEM pressedCheck = nullptr;
};
