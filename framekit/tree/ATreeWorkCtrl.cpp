/*
 * Extends a tree control so that expanding, selection, right clicks, Delete, space and check box
 * clicks reach the ATreeWorkFrame that holds it. Handlers look the frame up at each call and pass
 * nothing on when the lookup fails. For check marks the base class runs first and the frame is
 * told afterwards, because the frame reads the mark back from the control instead of being given
 * it.
 */
#include "tree/ATreeWorkCtrl.h"

#include <platgui/winapi.h>

#include "tree/ATree.h"
#include "tree/ATreeWorkFrame.h"

IMPLEMENT_DYNAMIC(ATreeWorkCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(ATreeWorkCtrl, CTreeCtrl)
  ON_WM_CREATE()
  ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, OnItemExpanding)
  ON_NOTIFY_REFLECT(TVN_SELCHANGING, OnSelChanging)
  ON_NOTIFY_REFLECT(NM_RCLICK, OnRClick)
  ON_WM_KEYUP()
  ON_WM_KEYDOWN()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {
const COLORREF kBlue = RGB(0, 0, 255);
}

ATreeWorkCtrl::ATreeWorkCtrl() = default;
ATreeWorkCtrl::~ATreeWorkCtrl() = default;

BOOL ATreeWorkCtrl::PreCreateWindow(CREATESTRUCT& cs) {
  if (checkBoxes) cs.style |= TVS_CHECKBOXES;
  return CTreeCtrl::PreCreateWindow(cs);
}

ATreeWorkFrame* ATreeWorkCtrl::Frame() const {
  // The parent is the splitter and its parent the frame; the cast gives null when the control sits
  // anywhere else, so callers test the result.
  CWnd* pane = GetParent();
  return pane ? dynamic_cast<ATreeWorkFrame*>(pane->GetParent()) : nullptr;
}

int ATreeWorkCtrl::OnCreate(LPCREATESTRUCT cs) {
  if (CTreeCtrl::OnCreate(cs) == -1) return -1;
  if (normalImages.Create(12100, 16, 1, kBlue)) SetImageList(&normalImages, TVSIL_NORMAL);
  if (checkBoxes) {
    ModifyStyle(0, TVS_CHECKBOXES);
    if (stateImages.Create(12101, 16, 1, kBlue)) SetImageList(&stateImages, TVSIL_STATE);
  }
  return 0;
}

void ATreeWorkCtrl::OnItemExpanding(NMHDR* nm, LRESULT* result) {
  if (ATreeWorkFrame* f = Frame()) f->TvnItemexpanding(reinterpret_cast<NMTREEVIEW*>(nm));
  *result = 0;
}

void ATreeWorkCtrl::OnSelChanging(NMHDR* nm, LRESULT* result) {
  if (ATreeWorkFrame* f = Frame()) f->TvnSelchanging(reinterpret_cast<NMTREEVIEW*>(nm));
  *result = 0;
}

void ATreeWorkCtrl::OnRClick(NMHDR*, LRESULT* result) {
  *result = 0;
  CPoint screen;
  ::GetCursorPos(&screen);
  // A drop highlight marks the right-clicked item before it is selected; selecting it makes the
  // menu act on it. Otherwise the click must hit an item, so empty space opens no menu.
  if (HTREEITEM drop = GetDropHilightItem()) {
    SelectItem(drop);
  } else {
    CPoint client = screen;
    ScreenToClient(&client);
    UINT flags = 0;
    if (!HitTest(client, &flags)) return;
  }
  if (ATreeWorkFrame* f = Frame()) f->OnTreeMenu(screen);
}

void ATreeWorkCtrl::OnKeyUp(UINT ch, UINT repeat, UINT flags) {
  if (ch == VK_DELETE)
    if (ATreeWorkFrame* f = Frame()) f->OnDeleteTreeItem();
  CTreeCtrl::OnKeyUp(ch, repeat, flags);
}

void ATreeWorkCtrl::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  // The base class turns the mark over on space, so it must run before SendChangeStateItem reads
  // the mark.
  CTreeCtrl::OnKeyDown(ch, repeat, flags);
  if (ch != VK_SPACE) return;
  ATreeWorkFrame* f = Frame();
  ATree* tree = f ? f->GetTree() : nullptr;
  if (!tree) return;
  if (ATreeItem* item = tree->FindItem(GetSelectedItem())) f->SendChangeStateItem(item);
}

void ATreeWorkCtrl::OnLButtonDown(UINT flags, CPoint point) {
  CTreeCtrl::OnLButtonDown(flags, point);
  pressedCheck = nullptr;
  if (!(GetStyle() & TVS_CHECKBOXES)) return;
  UINT where = 0;
  HTREEITEM h = HitTest(point, &where);
  if (h && (where & TVHT_ONITEMSTATEICON)) pressedCheck = h;
}

void ATreeWorkCtrl::OnLButtonUp(UINT flags, CPoint point) {
  // Taken and cleared before the base call, so one press is reported once at most; ChangeState
  // follows that call because it reads the new mark.
  HTREEITEM h = pressedCheck;
  pressedCheck = nullptr;
  CTreeCtrl::OnLButtonUp(flags, point);
  if (h)
    if (ATreeWorkFrame* f = Frame()) f->ChangeState(h);
}
