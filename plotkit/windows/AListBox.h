// A list box that shows an item whose text does not fit in a tip over the item, in the list's selection colours.
#pragma once
#include <platgui/CListBox.h>

#include "windows/AToolTip.h"

class AListBox : public CListBox {
public:
  AListBox();
  ~AListBox() override;

  virtual int GetItemFromPoint(CPoint point, int& item);
  // 1 when the text of item does not fit; r is then the item rectangle as wide as the text.
  virtual int GetTipRect(int item, CRect& r);
  virtual void ShowTipWnd(int item, CRect r);
  virtual void HideTipWnd();
  virtual int GetStringWidth(const CString& s);

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void PreSubclassWindow() override;
  BOOL DestroyWindow() override;

  // Takes tip (deleting the one held), creating its window when the list exists.
  void SetToolTip(AListToolTip* newTip);
  // A list tip whose colours without the focus are those with it.
  void CreateDefaultToolTip();
  AListToolTip* GetToolTip() const { return tip; }
  const CRect& GetCurrentTipRect() const { return tipRect; }
  int GetTipItem() const { return tipItem; }

protected:
  void CreateTipWindow();
  UINT ItemFlags(int item);

  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnKillFocus(CWnd* next);
  afx_msg void OnDestroy();
  afx_msg BOOL OnSelChange();
  DECLARE_MESSAGE_MAP()

  AListToolTip* tip = nullptr;
  CRect tipRect;
  CPoint lastCursor;
  int tipItem = -1;
};
