// Run-time classes of the control wrappers and the reflected owner-draw messages.
#include "platgui/CButton.h"
#include "platgui/CComboBox.h"
#include "platgui/CEdit.h"
#include "platgui/CListBox.h"
#include "platgui/CListCtrl.h"
#include "platgui/CSliderCtrl.h"
#include "platgui/CSpinButtonCtrl.h"
#include "platgui/CTabCtrl.h"
#include "platgui/CTreeCtrl.h"

// Gives nine control wrappers their run-time class data, all based directly on CWnd, and routes
// reflected owner-draw messages for CButton, CListBox and CComboBox. The generated OnChildNotify
// clears m_bDefaultDraw, then calls the virtual DrawItem or MeasureItem with lParam cast to the
// matching structure. If the flag is still FALSE afterwards, the message counts as handled: the
// result, when the caller passed a place for it, becomes TRUE. If the flag came back set, or the
// message is a different one, CWnd::OnChildNotify decides. An override that sets m_bDefaultDraw
// therefore gives the message up, even after drawing.
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

// The owner-draw messages go to the wrapper's DrawItem/MeasureItem when it has its own; the base ones leave them
// to the parent.
#define PLAT_OWNER_DRAW_REFLECT(cls)                                                              \
  BOOL cls::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {          \
    if (message == WM_DRAWITEM || message == WM_MEASUREITEM) {                                    \
      m_bDefaultDraw = FALSE;                                                                     \
      if (message == WM_DRAWITEM) DrawItem((LPDRAWITEMSTRUCT)lParam);                              \
      else MeasureItem((LPMEASUREITEMSTRUCT)lParam);                                              \
      if (!m_bDefaultDraw) {                                                                      \
        if (result) *result = TRUE;                                                               \
        return TRUE;                                                                              \
      }                                                                                           \
    }                                                                                             \
    return CWnd::OnChildNotify(message, wParam, lParam, result);                                  \
  }

PLAT_OWNER_DRAW_REFLECT(CButton)
PLAT_OWNER_DRAW_REFLECT(CListBox)
PLAT_OWNER_DRAW_REFLECT(CComboBox)
