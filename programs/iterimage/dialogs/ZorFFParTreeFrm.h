// The tree frame of a parameter dialog: the project's items as a tree over an information pane of a fixed
// height, put in place of a placeholder control, the selection handed to the dialog.
#pragma once
#include <functional>

#include <platgui/CDialog.h>
#include <tree/ATreeItem.h>
#include <tree/ATreeWorkFrame.h>

class ZorFFParTreeFrm : public ATreeWorkFrame {
public:
  // infoHeight: the height the information pane keeps.
  explicit ZorFFParTreeFrm(int infoHeight);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  CSize GetDefSize(int row, int col) override;
  void SendSelectItem(ATreeItem* item) override;
  void OnDeleteTreeItem() override {}

  // Replaces the dialog's control placeId with the frame; 0 when the frame was not made.
  int CreateInPlace(CDialog& dialog, int placeId);
  // Selects the first item for which match holds; 0 when there is none.
  int SelectWhere(const std::function<bool(ATreeItem*)>& match);
  // The control the items go to (none before the frame exists).
  CTreeCtrl* Ctrl() { return treeCtrl.m_hWnd ? &treeCtrl : nullptr; }

  std::function<void(ATreeItem*)> onSelect;
  ASplitterWnd splitter;
  ATreeWorkCtrl treeCtrl;

private:
  int infoHeight_;
};
