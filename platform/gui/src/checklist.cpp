// The check list box adapter: checks kept by the list control, drawn by the adapter as owner-drawn items.
#include "platgui/CCheckListBox.h"

#include "platgui/CDC.h"
#include "platgui/gdi.h"

// Draws a list box whose rows carry a check box. The check states stay in the list control and are
// reached by messages, so painting and input read the same value. Mouse and space bar input both
// end in toggle, which flips the state and notifies the parent; SetCheck alone sends no such
// notice. CheckRect supplies the box geometry to drawing and to hit testing, so the clickable area
// matches what is painted.
IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)

BEGIN_MESSAGE_MAP(CCheckListBox, CListBox)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CCheckListBox::CCheckListBox() = default;
CCheckListBox::~CCheckListBox() = default;

BOOL CCheckListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // Both styles are forced in: the first has items drawn through DrawItem, the second keeps the
  // strings in the control, where DrawItem fetches them with GetText.
  return CListBox::Create(style | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, rect, parent, id);
}

void CCheckListBox::SetCheck(int index, int check) {
  if (m_hWnd) SendMessage(PLAT_LB_SETCHECK, (WPARAM)index, (LPARAM)check);
}

int CCheckListBox::GetCheck(int index) const {
  if (!m_hWnd) return LB_ERR;
  return (int)SendMessage(PLAT_LB_GETCHECK, (WPARAM)index);
}

CRect CCheckListBox::CheckRect(const CRect& item) const {
  // The side is the row height less 2, held between 7 and 13. A 16-pixel row gives 13 with 1 pixel
  // above; a 10-pixel row gives 8, also with 1 above.
  const int side = std::min(13, std::max(7, (int)item.Height() - 2));
  const int top = item.top + (item.Height() - side) / 2;
  return CRect(item.left + 2, top, item.left + 2 + side, top + side);
}

void CCheckListBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  if (mis && mis->itemHeight < 16) mis->itemHeight = 16;
}

void CCheckListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!dis || !dis->hDC) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  CRect item(dis->rcItem);
  const bool selected = (dis->itemState & ODS_SELECTED) != 0, enabled = !(dis->itemState & ODS_DISABLED);
  dc->FillSolidRect(&item, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // An ID outside the list, such as the -1 used for an empty list, gets the background only.
  if ((int)dis->itemID < 0 || (int)dis->itemID >= GetCount()) return;
  const CRect box = CheckRect(item);
  dc->FillSolidRect(&box, RGB(255, 255, 255));
  const COLORREF edge = ::GetSysColor(COLOR_BTNSHADOW);
  dc->FillSolidRect(box.left, box.top, box.Width(), 1, edge);
  dc->FillSolidRect(box.left, box.bottom - 1, box.Width(), 1, edge);
  dc->FillSolidRect(box.left, box.top, 1, box.Height(), edge);
  dc->FillSolidRect(box.right - 1, box.top, 1, box.Height(), edge);
  if (GetCheck((int)dis->itemID) > 0) {
    // A tick of three-pixel strokes: down from the left, then up to the right.
    const COLORREF ink = enabled ? RGB(0, 0, 0) : ::GetSysColor(COLOR_GRAYTEXT);
    const int s = box.Width(), x0 = box.left + s / 5, y0 = box.top + s / 2 - 1;
    // With a 13-pixel box the first stroke covers columns 2 to 5, and the second starts again at
    // column 5 and climbs to column 10, so the two join.
    for (int i = 0; i < s / 4 + 1; ++i) dc->FillSolidRect(x0 + i, y0 + i, 1, 3, ink);
    const int xm = x0 + s / 4, ym = y0 + s / 4;
    for (int i = 0; i <= s / 2 - 1; ++i) dc->FillSolidRect(xm + i, ym - i, 1, 3, ink);
  }
  CString text;
  GetText((int)dis->itemID, text);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(!enabled ? ::GetSysColor(COLOR_GRAYTEXT)
                            : ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  CRect t = item;
  t.left = box.right + 3;
  if (CFont* f = GetFont()) dc->SelectObject(f);
  dc->DrawText(text, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (dis->itemState & ODS_FOCUS) dc->DrawFocusRect(&item);
}

bool CCheckListBox::toggle(int index) {
  if (index < 0 || index >= GetCount() || !IsWindowEnabled()) return false;
  // LB_ERR is negative, so it counts as unchecked here as it does in DrawItem.
  SetCheck(index, GetCheck(index) > 0 ? 0 : 1);
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CLBN_CHKCHANGE), (LPARAM)m_hWnd);
  return true;
}

void CCheckListBox::OnLButtonDown(UINT flags, CPoint point) {
  BOOL outside = TRUE;
  const int index = GetCount() > 0 ? (int)ItemFromPoint(point, outside) : -1;
  Default();  // the click selects the item first
  if (index < 0 || outside) return;
  CRect item;
  GetItemRect(index, &item);
  if (CheckRect(item).PtInRect(point)) toggle(index);
  (void)flags;
}

// The second press of a double click arrives as this message, so without the forward two quick
// clicks would toggle once.
void CCheckListBox::OnLButtonDblClk(UINT flags, CPoint point) { OnLButtonDown(flags, point); }

void CCheckListBox::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  if (ch == VK_SPACE) {
    // The space key stops here and never reaches the base class; toggle rejects a caret index of
    // -1.
    toggle(GetCaretIndex());
    return;
  }
  CListBox::OnKeyDown(ch, repeat, flags);
}
