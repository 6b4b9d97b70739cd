// The item model of a work tree: root items in a chain, top nodes (numbered groups) ahead of the other root items,
// each item's file name split at the separator into the chain of nodes it hangs under. Derived trees read a
// folder and make their own items; the base keeps the structure, the order and the display in a tree control.
#pragma once
#include <platcore/CString.h>
#include <platgui/CTreeCtrl.h>

#include "tree/ATreeItem.h"

class ATree {
public:
  ATree() = default;
  // The tree owns its root chain: it is neither copied nor shared.
  ATree(const ATree&) = delete;
  ATree& operator=(const ATree&) = delete;
  virtual ~ATree();

  virtual int LoadFromFolder(CTreeCtrl* ctrl, const CString& folder);
  virtual int LoadFromFolder(const CString& folder);
  virtual CString GetTopNodeName(int id);
  virtual ATreeItem* GetNewItem(int kind);
  virtual ATreeItem* InsertItem(ATreeItem* parent, ATreeItem* item, CTreeCtrl* ctrl);
  virtual int CompareItem(ATreeItem* a, ATreeItem* b);

  // Places item under the nodes its parse string names (ctrl may be null: the model alone). The result is the
  // item, or the item already there with the same label at that place; then item is not linked in and stays the
  // caller's. With select and a control, nodes that are found rather than made are selected.
  ATreeItem* AddItem(ATreeItem* item, CTreeCtrl* ctrl, int select);
  ATreeItem* Node() const { return root; }
  void Free();

  // Empties the control, shows the whole model and selects the root item.
  void ShowInTreeCtl(CTreeCtrl* ctrl);
  ATreeItem* FindItem(HTREEITEM h);
  // The item and, in prev, the item it hangs from: its parent when it is a first child, its previous sibling
  // otherwise, null for the root item.
  ATreeItem* FindItemAndParent(HTREEITEM h, ATreeItem*& prev);
  // Unlinks item (prev as FindItemAndParent gives it), removes the files of item and its subtree only (regular
  // files inside folder) and destroys them. The result is the count of files that were refused or could not be
  // removed. The caller removes the handle from the control.
  int DeleteOneItem(ATreeItem* prev, ATreeItem* item, const CString& folder);
  // Items of the subtree of item (item included) that stand for a file.
  static int CountFiles(const ATreeItem* item);

  int separator = '^';

protected:
  ATreeItem* AddTopNode(int id, CTreeCtrl* ctrl, int select);
  ATreeItem* AddNode(ATreeItem* parent, ATreeItem* item, CTreeCtrl* ctrl, int select);
  void ShowNode(CTreeCtrl* ctrl, HTREEITEM parent, ATreeItem* first);
  HTREEITEM ShowItem(CTreeCtrl* ctrl, HTREEITEM parent, ATreeItem* item, HTREEITEM insertAfter, int unused);

  ATreeItem* root = nullptr;
};
