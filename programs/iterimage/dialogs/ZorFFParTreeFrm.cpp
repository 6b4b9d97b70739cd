/*
 * Puts a tree with an information pane below it where a dialog has a placeholder control, and
 * passes selections on through onSelect. CreateInPlace has to run before there is a tree control
 * to fill. SelectWhere reports its hit through the same SendSelectItem call as any other
 * selection, so the dialog needs just one handler.
 */
#include "dialogs/ZorFFParTreeFrm.h"

#include <tree/ATree.h>

ZorFFParTreeFrm::ZorFFParTreeFrm(int infoHeight) : infoHeight_(infoHeight) { m_bFolderBar = 0; }

BOOL ZorFFParTreeFrm::PreCreateWindow(CREATESTRUCT& cs) {
  if (!ATreeWorkFrame::PreCreateWindow(cs)) return FALSE;
  // Cleared after the base call, so that a sunken edge set there is removed too.
  cs.dwExStyle &= ~(DWORD)WS_EX_CLIENTEDGE;
  return TRUE;
}

CSize ZorFFParTreeFrm::GetDefSize(int row, int col) {
  CRect client(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(&client);
  // The tree gets what the information pane leaves: with a client height of 300 and an infoHeight_
  // of 50 it is 250 high.
  if (row == 0 && col == 0) return CSize(10, client.Height() - infoHeight_);
  if (row == 1 && col == 0) return CSize(10, 1);
  return CSize(10, 10);
}

void ZorFFParTreeFrm::SendSelectItem(ATreeItem* item) {
  ATreeWorkFrame::SendSelectItem(item);
  // With nothing selected the old text would otherwise stay in the pane.
  if (!item && InfoWnd()->m_hWnd) InfoWnd()->SetWindowText("");
  if (onSelect) onSelect(item);
}

int ZorFFParTreeFrm::CreateInPlace(CDialog& dialog, int placeId) {
  CWnd* place = dialog.GetDlgItem(placeId);
  if (!place) return 0;
  CRect r;
  // The rectangle must be read before the placeholder is destroyed, and converted because a child
  // window is placed in the dialog's client coordinates.
  place->GetWindowRect(&r);
  dialog.ScreenToClient(&r);
  place->DestroyWindow();
  // The splitter and tree control are handed over before Create, so they are in place when the
  // frame builds its panes.
  SetSplitterdWnd(&splitter);
  SetTreeCtrl(&treeCtrl);
  if (!Create(nullptr, "", WS_CHILD | WS_VISIBLE, r, &dialog)) return 0;
  // The frame takes over the placeholder's ID, so GetDlgItem(placeId) now finds the frame.
  SetDlgCtrlID(placeId);
  return 1;
}

int ZorFFParTreeFrm::SelectWhere(const std::function<bool(ATreeItem*)>& match) {
  // Searches depth first: an item is tested before its children, and its children before its next
  // sibling.
  std::function<ATreeItem*(ATreeItem*)> find = [&](ATreeItem* i) -> ATreeItem* {
    for (; i; i = i->next) {
      if (match(i)) return i;
      if (ATreeItem* f = find(i->firstChild)) return f;
    }
    return nullptr;
  };
  ATree* tree = GetTree();
  ATreeItem* item = tree ? find(tree->Node()) : nullptr;
  if (!item) return 0;
  if (treeCtrl.m_hWnd && item->hItem) treeCtrl.SelectItem(item->hItem);
  // Called directly, so that onSelect also runs when there is no tree control or the item has no
  // handle in it.
  SendSelectItem(item);
  return 1;
}
