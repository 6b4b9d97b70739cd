// The work items of the "Set CLEAN parameters" dialog as a tree (source, Stokes combination, "Freq. ID",
// "Freq. group"), with an information pane that shows the selected item's CLEAN parameters.
#pragma once
#include <tree/ATree.h>
#include <tree/ATreeItem.h>
#include <tree/ATreeWorkFrame.h>

class ZorFFCLNParDlg;
class ZorFFParFile;

class ZorFFClnTreeItem : public ATreeItem {
public:
  explicit ZorFFClnTreeItem(uint32_t kindWord) : ATreeItem(kindWord) {}
  int GetTopNodeID() override { return -1; }
  CString GetParseString() override { return title; }
  // The parameters of the work item, read from the open parameter file; empty for an inner node.
  CString GetInfoText() override;

  int index = -1;  // the work item's number; -1 for an inner node
  CString title;
  ZorFFParFile* file = nullptr;
};

class ZorFFClnTree : public ATree {
public:
  ATreeItem* GetNewItem(int kind) override;
  ZorFFParFile* file = nullptr;  // given to every item made
};

class ZorFFCleanParFrm : public ATreeWorkFrame {
public:
  ZorFFCleanParFrm();
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  ATree* GetTree() override { return &tree; }
  CSize GetDefSize(int row, int col) override;
  void SendSelectItem(ATreeItem* item) override;
  void OnDeleteTreeItem() override {}

  ZorFFClnTree tree;
  ASplitterWnd splitter;
  ATreeWorkCtrl treeCtrl;
  ZorFFCLNParDlg* dialog = nullptr;
};
