// A list box with a check box in front of each item. The control keeps the checks with its items; a click on an
// item's box or the space bar on the current item turns it, and the parent hears of that as CLBN_CHKCHANGE.
// The list must be owner-drawn with strings (LBS_OWNERDRAWFIXED | LBS_HASSTRINGS); the adapter draws the items.
// A right click reaches the parent as WM_CONTEXTMENU, as for any child window.
//
//   CCheckListBox m_list;            // DDX_Control(pDX, 1063, m_list)
//   m_list.SetCheck(m_list.AddString(" Map"), 1);
#pragma once
#include "platgui/CListBox.h"

#define CLBN_CHKCHANGE 40

// Messages of the LISTBOX class behind the adapter: wParam the item; lParam the new state.
#define PLAT_LB_SETCHECK 0x03A2
#define PLAT_LB_GETCHECK 0x03A3

class CCheckListBox : public CListBox {
  DECLARE_DYNAMIC(CCheckListBox)
public:
  CCheckListBox();
  ~CCheckListBox() override;

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetCheck(int index, int check);
  int GetCheck(int index) const;
  // The box's place in an item's rectangle.
  CRect CheckRect(const CRect& item) const;

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;

protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  DECLARE_MESSAGE_MAP()

private:
  // Turns the check of the item and tells the parent; false when no item is there.
  bool toggle(int index);
};
