/*
 * Builds a tree of linked items from separated names and mirrors it in a tree control when one is
 * given. AddItem walks the name part by part, using AddTopNode for the numbered group and AddNode
 * for each part; AddNode reuses a sibling with the same label or has InsertItem choose the place.
 * The hItem handle ties a model item to its line in the control, and the find methods search by
 * it. An item without a handle exists in the model alone until ShowInTreeCtl rebuilds the display.
 */
#include "tree/ATree.h"

#include <algorithm>
#include <cstring>

#include <platcore/uihooks.h>

namespace {

bool sameLabel(const ATreeItem* a, const ATreeItem* b) { return a->label == b->label; }

void selectShown(CTreeCtrl* ctrl, int select, ATreeItem* item) {
  if (ctrl && select && item->hItem) ctrl->SelectItem(item->hItem);
}

// The state an item is shown with: bold when it has children, its check mark when the control has check boxes.
void stateOf(CTreeCtrl* ctrl, ATreeItem* item, TVITEM& tv) {
  tv.mask |= TVIF_STATE;
  tv.state = item->HasChildren() ? TVIS_BOLD : 0;
  tv.stateMask = TVIS_BOLD;
  if (ctrl->GetStyle() & TVS_CHECKBOXES) {
    // State image 1 is the empty check box and 2 the ticked one; image 0 would show no box at all.
    tv.state |= INDEXTOSTATEIMAGEMASK(item->GetCheck() ? 2 : 1);
    tv.stateMask |= TVIS_STATEIMAGEMASK;
  }
}

ATreeItem* findIn(ATreeItem* first, HTREEITEM h) {
  for (ATreeItem* c = first; c; c = c->next) {
    if (c->hItem == h) return c;
    if (ATreeItem* r = c->firstChild ? findIn(c->firstChild, h) : nullptr) return r;
  }
  return nullptr;
}

ATreeItem* findWithPrev(ATreeItem* first, ATreeItem* parent, HTREEITEM h, ATreeItem*& prev) {
  // Starting from the parent makes a first child report its parent, while later items report the
  // sibling before them. On the root chain the parent is null, so the root item reports null.
  ATreeItem* before = parent;
  for (ATreeItem* c = first; c; before = c, c = c->next) {
    if (c->hItem == h) {
      prev = before;
      return c;
    }
    if (ATreeItem* r = c->firstChild ? findWithPrev(c->firstChild, c, h, prev) : nullptr) return r;
  }
  return nullptr;
}

int countChain(const ATreeItem* first) {
  int n = 0;
  for (const ATreeItem* c = first; c; c = c->next) n += (c->path.IsEmpty() ? 0 : 1) + countChain(c->firstChild);
  return n;
}

}  // namespace

ATree::~ATree() { delete root; }

void ATree::Free() {
  delete root;
  // Without this reset the destructor would delete the same chain again.
  root = nullptr;
}

int ATree::LoadFromFolder(CTreeCtrl*, const CString&) { return 1; }
int ATree::LoadFromFolder(const CString&) { return 1; }

CString ATree::GetTopNodeName(int id) {
  CString s;
  s.Format("SLOT %d", id);
  return s;
}

ATreeItem* ATree::GetNewItem(int kind) { return new ATreeItem((uint32_t)kind); }

// InsertItem passes the sibling in place as a and the new item as b, and a result of 0 or less
// keeps a ahead. From level 2 down the answer is always -1, so items there stay in order of
// arrival; above that, labels sort by byte value.
int ATree::CompareItem(ATreeItem* a, ATreeItem* b) {
  if (a->Level() >= 2) return -1;
  return std::strcmp(a->label, b->label) <= 0 ? -1 : 1;
}

ATreeItem* ATree::AddItem(ATreeItem* item, CTreeCtrl* ctrl, int select) {
  if (!item) return nullptr;
  CString rest = item->GetParseString();
  ATreeItem* node = nullptr;
  int top = item->GetTopNodeID();
  if (top >= 0) node = AddTopNode(top, ctrl, select);
  // With '^' as separator, "A^B^C" makes or reuses nodes A and B and hangs the item under B as C.
  // A trailing separator adds no empty node: "A^B^" labels the item B. An empty string skips the
  // loop, leaves the item unlinked and returns the top node, or null if there is none.
  while (!rest.IsEmpty()) {
    int at = rest.Find((char)separator);
    if (at < 0) {
      item->label = rest;
      return AddNode(node, item, ctrl, select);
    }
    CString part = rest.Left(at);
    rest = rest.Mid(at + 1);
    if (rest.IsEmpty()) {
      item->label = part;
      node = AddNode(node, item, ctrl, select);
      break;
    }
    // The in-between node takes over the item's kind word, top node id included, and is flagged as
    // a parent at once so that it is shown bold before its child is linked.
    ATreeItem* mid = GetNewItem((int)(item->kind | (ATreeItem::kHasChildren << ATreeItem::kFlagsShift)));
    if (!mid) return nullptr;
    mid->label = part;
    ATreeItem* placed = AddNode(node, mid, ctrl, select);
    if (placed != mid) delete mid;  // an equal node was there already
    node = placed;
  }
  return node;
}

ATreeItem* ATree::AddTopNode(int id, CTreeCtrl* ctrl, int select) {
  ATreeItem* prev = nullptr;
  ATreeItem* c = root;
  // Top nodes stand in ascending id order ahead of the other root items. With ids 1 and 3 present,
  // id 2 stops at 3 while prev is 1, and goes between them.
  for (; c; prev = c, c = c->next) {
    if (c->Level() != 0 || c->TopNodeOfKind() > id) break;
    if (c->TopNodeOfKind() == id) {
      selectShown(ctrl, select, c);
      return c;
    }
  }
  ATreeItem* n = GetNewItem((int)(((uint32_t)id << 24) | (ATreeItem::kHasChildren << ATreeItem::kFlagsShift)));
  if (!n) return nullptr;
  n->SetLevel(0);
  n->label = GetTopNodeName(id);
  n->next = c;
  if (prev) prev->next = n;
  else root = n;
  if (ctrl) ShowItem(ctrl, TVI_ROOT, n, !prev ? TVI_FIRST : c ? prev->hItem : TVI_LAST, 0);
  return n;
}

ATreeItem* ATree::AddNode(ATreeItem* parent, ATreeItem* item, CTreeCtrl* ctrl, int select) {
  if (!root) {
    root = item;
    item->SetLevel(1);
    if (ctrl) ShowItem(ctrl, TVI_ROOT, item, TVI_LAST, 0);
    return item;
  }
  if (!parent) {
    ATreeItem* last = nullptr;
    for (ATreeItem* c = root; c; last = c, c = c->next)
      if (sameLabel(c, item)) {
        selectShown(ctrl, select, c);
        return c;
      }
    last->next = item;
    // Level 0 belongs to the top nodes alone, so that they stay ahead of every other root item.
    item->SetLevel(std::max(last->Level(), 1));
    if (ctrl) ShowItem(ctrl, TVI_ROOT, item, TVI_LAST, 0);
    return item;
  }
  if (!parent->firstChild) {
    parent->firstChild = item;
    parent->SetFlag(ATreeItem::kHasChildren, 1);
    item->SetLevel(parent->Level() + 1);
    // A parent without a handle has no line in the control, so the child is linked in the model
    // only.
    if (ctrl && parent->hItem) ShowItem(ctrl, parent->hItem, item, TVI_LAST, 0);
    return item;
  }
  for (ATreeItem* c = parent->firstChild; c; c = c->next)
    if (sameLabel(c, item)) {
      selectShown(ctrl, select, c);
      return c;
    }
  InsertItem(parent, item, ctrl);
  selectShown(ctrl, select, item);
  return item;
}

ATreeItem* ATree::InsertItem(ATreeItem* parent, ATreeItem* item, CTreeCtrl* ctrl) {
  if (!parent) {
    AfxMessageBox("insert null");
    ATreeItem** at = &root;
    while (*at) at = &(*at)->next;
    *at = item;
    return item;
  }
  ATreeItem* prev = nullptr;
  for (ATreeItem* c = parent->firstChild; c; prev = c, c = c->next) {
    // The walk stops at the first sibling that must follow the item: between A and C at level 1, B
    // passes A and is linked before C.
    if (CompareItem(c, item) <= 0) continue;
    item->SetLevel(c->Level());
    item->next = c;
    if (prev) prev->next = item;
    else parent->firstChild = item;
    if (ctrl && parent->hItem) ShowItem(ctrl, parent->hItem, item, prev ? prev->hItem : TVI_FIRST, 0);
    return item;
  }
  if (prev) {
    prev->next = item;
    item->SetLevel(prev->Level());
  } else {
    parent->firstChild = item;
    parent->SetFlag(ATreeItem::kHasChildren, 1);
    item->SetLevel(parent->Level() + 1);
  }
  if (ctrl && parent->hItem) ShowItem(ctrl, parent->hItem, item, TVI_LAST, 0);
  return item;
}

HTREEITEM ATree::ShowItem(CTreeCtrl* ctrl, HTREEITEM parent, ATreeItem* item, HTREEITEM insertAfter, int) {
  TVINSERTSTRUCT is{};
  is.hParent = parent;
  is.hInsertAfter = insertAfter;
  is.item.mask = TVIF_TEXT;
  is.item.pszText = const_cast<LPSTR>((const char*)item->label);
  stateOf(ctrl, item, is.item);
  item->hItem = ctrl->InsertItem(&is);
  // A newly inserted line becomes the selection, whatever select value the caller of AddItem
  // passed.
  if (item->hItem) ctrl->SelectItem(item->hItem);
  return item->hItem;
}

void ATree::ShowNode(CTreeCtrl* ctrl, HTREEITEM parent, ATreeItem* first) {
  for (ATreeItem* c = first; c; c = c->next) {
    CString text = c->GetPresentStr();
    TVINSERTSTRUCT is{};
    is.hParent = parent;
    is.hInsertAfter = TVI_LAST;
    is.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    is.item.pszText = const_cast<LPSTR>((const char*)text);
    is.item.iImage = is.item.iSelectedImage = c->GetNormalImage();
    // Must follow the assignment to mask, because stateOf adds its own bit to it.
    stateOf(ctrl, c, is.item);
    c->hItem = ctrl->InsertItem(&is);
    // Children are inserted after their parent because they need its fresh handle.
    if (c->firstChild && c->hItem) ShowNode(ctrl, c->hItem, c->firstChild);
  }
}

void ATree::ShowInTreeCtl(CTreeCtrl* ctrl) {
  if (!ctrl) return;
  ctrl->DeleteAllItems();
  if (!root) return;
  ShowNode(ctrl, TVI_ROOT, root);
  if (root->hItem) ctrl->SelectItem(root->hItem);
}

// Items that were never shown hold a null handle, so a null argument would match the first of
// them; it is turned away here.
ATreeItem* ATree::FindItem(HTREEITEM h) { return h ? findIn(root, h) : nullptr; }

ATreeItem* ATree::FindItemAndParent(HTREEITEM h, ATreeItem*& prev) {
  prev = nullptr;
  return h ? findWithPrev(root, nullptr, h, prev) : nullptr;
}

int ATree::DeleteOneItem(ATreeItem* prev, ATreeItem* item, const CString& folder) {
  if (!item) return 0;
  ATreeItem* after = item->next;
  // Both DeleteFileA and the destructor follow next, so the item is cut from its later siblings
  // first; otherwise their files and nodes would go too.
  item->next = nullptr;
  if (!prev) {
    if (root == item) root = after;
  } else if (prev->next == item) {
    prev->next = after;
  } else if (prev->firstChild == item) {
    prev->firstChild = after;
    if (!after) prev->SetFlag(ATreeItem::kHasChildren, 0);
  }
  ATreeFileRemoval removal(folder);
  // Files go before the items are destroyed, since the paths are stored in the items.
  item->DeleteFileA(removal);
  delete item;
  return removal.Failed();
}

int ATree::CountFiles(const ATreeItem* item) {
  // The item is counted by itself because countChain would run on into its siblings; only the
  // child chain is handed over.
  return item ? (item->path.IsEmpty() ? 0 : 1) + countChain(item->firstChild) : 0;
}
