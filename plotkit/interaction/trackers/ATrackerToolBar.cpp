/*
 * Runs the tool bar of the area tools and turns its commands into calls on a tracker array.
 * SetupButtons styles the buttons, places the area list among them and creates a hidden owner
 * window. That owner receives the bar's commands and notifications and passes them to the array in
 * trackers, with window as the host. Both pointers must be set before a command has an effect on
 * the shapes.
 */
#include "interaction/trackers/ATrackerToolBar.h"

#include <platgui/CMenu.h>
#include <platgui/gdi.h>

#include "interaction/trackers/ARPTrackerArray.h"
#include "interaction/trackers/TrackerIds.h"

IMPLEMENT_DYNAMIC(ATrackerToolBar, CToolBar)
IMPLEMENT_DYNAMIC(ATrackToolBarOwnerWnd, CWnd)

namespace {

constexpr int kAreaListItem = 9;
constexpr int kAreaListWidth = 90;
constexpr int kAreaListDrop = 200;

}  // namespace

// Passing null deletes an owner window that SetupButtons made, and leaves alone one the bar does
// not own.
ATrackerToolBar::~ATrackerToolBar() { SetOwnerWnd(nullptr, 0); }

void ATrackerToolBar::SetupButtons(int arg) {
  CToolBarCtrl& ctrl = GetToolBarCtrl();
  // Without this style the zoom button would show no separate arrow and a click on it would just
  // open the menu.
  ctrl.SetExtendedStyle(ctrl.GetExtendedStyle() | TBSTYLE_EX_DRAWDDARROWS);
  for (int i = 0; i <= 4; ++i) SetButtonStyle(i, TBBS_CHECKGROUP);
  // The group runs on over the separator to zoom in.
  SetButtonStyle(5, TBBS_SEPARATOR | TBBS_CHECKGROUP);
  SetButtonStyle(6, TBBS_CHECKGROUP | TBBS_DROPDOWN);
  // For a separator the last argument is its width, so this opens a 90 pixel gap for the list; it
  // must come before GetItemRect reads the place.
  SetButtonInfo(kAreaListItem, ID_TRK_AREA_LIST, TBBS_SEPARATOR, kAreaListWidth);

  CRect item;
  GetItemRect(kAreaListItem, &item);
  // The height given to a drop-down combo box includes its open list, hence the extra 200 pixels.
  CRect box(item.left, item.top, item.right, item.bottom + kAreaListDrop);
  if (!areaList.m_hWnd &&
      !areaList.Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE, box, this, ID_TRK_AREA_LIST))
    return;
  areaList.SendMessage(WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), 0);
  CRect field;
  areaList.GetWindowRect(&field);
  // Centres the closed field in the bar: in an item 30 high, a field 24 high starts 3 pixels down.
  const int top = item.top + (item.Height() - field.Height()) / 2;
  areaList.SetWindowPos(nullptr, item.left, top, item.Width(), field.Height() + kAreaListDrop,
                        SWP_NOZORDER | SWP_NOACTIVATE);

  ctrl.CheckButton(ID_TRK_SELECT, TRUE);
  ctrl.EnableButton(ID_TRK_ZOOM_BACK, FALSE);
  ctrl.EnableButton(ID_TRK_DELETE_AREA, FALSE);
  ctrl.EnableButton(ID_TRK_COPY_AREA, FALSE);
  setupArg = arg;

  // A later call keeps the owner it finds, so a second one is not created.
  if (ownerWnd) return;
  auto* owner = new ATrackToolBarOwnerWnd;
  owner->toolBar = this;
  if (owner->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 0, 0), GetParent(), 0))
    SetOwnerWnd(owner, 1);
  else
    delete owner;
}

void ATrackerToolBar::SetOwnerWnd(CWnd* owner, int deleteIt) {
  // The old owner is deleted before the pointer is replaced, but not when the same window is set
  // again.
  if (ownerWnd && ownerWnd != owner && deleteOwner) delete ownerWnd;
  ownerWnd = owner;
  deleteOwner = deleteIt;
  if (m_hWnd) SetOwner(owner);
}

BOOL ATrackToolBarOwnerWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  ARPTrackerArray* a = toolBar ? toolBar->trackers : nullptr;
  CWnd* w = toolBar ? toolBar->window : nullptr;
  const UINT id = LOWORD(wParam);
  if (!a || !w) return CWnd::OnCommand(wParam, lParam);
  switch (id) {
    case ID_TRK_SELECT: a->BeginMode(w, TRK_MODE_EDIT); return TRUE;
    case ID_TRK_RECT: a->BeginMode(w, TRK_MODE_RECT); return TRUE;
    case ID_TRK_AREA: a->BeginMode(w, TRK_MODE_AREA); return TRUE;
    case ID_TRK_ROTATE_RECT: a->BeginMode(w, TRK_MODE_ROTATE_RECT); return TRUE;
    case ID_TRK_ELLIPSE: a->BeginMode(w, TRK_MODE_ELLIPSE); return TRUE;
    case ID_TRK_ZOOM: a->BeginMode(w, TRK_MODE_ZOOM); return TRUE;
    case ID_TRK_ZOOM_BACK: a->ZoomBack(w); return TRUE;
    case ID_TRK_DELETE_AREA: a->DelteTracker(w); return TRUE;
    case ID_TRK_COPY_AREA: a->CopyTracker(w); return TRUE;
    case ID_TRK_AREA_LIST:
      if (HIWORD(wParam) == CBN_SELCHANGE) {
        const int s = toolBar->areaList.GetCurSel();
        // With no row selected GetCurSel gives -1: the active shape stays and both area buttons go
        // grey.
        if (s >= 0) a->ChangeActiveTrack(w, s);
        CToolBarCtrl& ctrl = toolBar->GetToolBarCtrl();
        ctrl.EnableButton(ID_TRK_DELETE_AREA, s >= 0);
        ctrl.EnableButton(ID_TRK_COPY_AREA, s >= 0);
      }
      return TRUE;
    default:
      if (id >= ID_TRK_ZOOM_X2 && id <= ID_TRK_ZOOM_X8) {
        // The zoom ids run in menu order, so the distance from the first is the position:
        // ID_TRK_ZOOM_X2 + 2 gives 2, the x4 entry.
        a->SetZoomScaleNo((int)(id - ID_TRK_ZOOM_X2));
        return TRUE;
      }
      return CWnd::OnCommand(wParam, lParam);
  }
}

BOOL ATrackToolBarOwnerWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* hdr = (NMHDR*)lParam;
  // Other notifications, and drop-downs of other controls, go to the base class.
  if (!toolBar || !toolBar->m_hWnd || hdr->code != (UINT)TBN_DROPDOWN || hdr->idFrom != (UINT)toolBar->GetDlgCtrlID())
    return CWnd::OnNotify(wParam, lParam, result);
  auto* n = (NMTOOLBAR*)lParam;
  if (toolBar->trackers && n->iItem == ID_TRK_ZOOM) {
    CRect r;
    toolBar->GetToolBarCtrl().GetRect(ID_TRK_ZOOM, &r);
    toolBar->ClientToScreen(&r);
    CMenu menu;
    if (menu.LoadMenu(IDR_TRK_ZOOM_MENU)) {
      if (CMenu* popup = menu.GetSubMenu(0)) {
        // Marks the factor in use among positions 0 to 4.
        popup->CheckMenuRadioItem(0, 4, (UINT)toolBar->trackers->GetZoomScaleNo(), MF_BYPOSITION);
        // The menu's commands come to this window, where OnCommand sets the chosen factor.
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, r.left - 1, r.bottom - 1, this);
      }
    }
  }
  // Tells the tool bar that the drop-down was handled.
  if (result) *result = TBDDRET_DEFAULT;
  return TRUE;
}
