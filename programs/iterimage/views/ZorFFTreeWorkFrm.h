// The run tree: every file a run makes, its maps under "Maps" (per work item, eight kinds) and its ZID files,
// gain table and log under "Other", with an information pane that names the selected file.
#pragma once
#include <tree/ATree.h>
#include <tree/ATreeItem.h>
#include <frames/AToolBar.h>
#include <tree/ATreeWorkFrame.h>

#include "project/ZorFFProject.h"

class ZorFFRun;

class ZorFFTreeItem : public ATreeItem {
public:
  enum { kMapFile = 1, kOtherFile = 2, kTextFile = 3 };
  explicit ZorFFTreeItem(uint32_t kindWord) : ATreeItem(kindWord) {}
  int GetTopNodeID() override { return topNode; }
  CString GetParseString() override { return treePath; }
  CString GetInfoText() override { return path.IsEmpty() ? CString() : "File name: " + path; }

  int topNode = 1;  // 1 "Maps", 2 "Other"
  int record = -1;  // the work item's number (maps only)
  CString treePath;
};

class ZorFFTree : public ATree {
public:
  CString GetTopNodeName(int id) override;
  ATreeItem* GetNewItem(int kind) override { return new ZorFFTreeItem((uint32_t)kind); }
  // Empties the tree and the control, then adds the eight maps of every work item and the six other files.
  void Fill(const ZorFFProject& project, CTreeCtrl* ctrl);

private:
  void Place(ZorFFTreeItem* item, CTreeCtrl* ctrl);
};

class ZorFFTreeWorkFrm : public ATreeWorkFrame {
public:
  enum { IDR_WORK_BAR = 149, ID_VIEW_MAP = 32780, ID_VIEW_TEXT = 32786, ID_SAVE_MAP_AS = 32791, IDW_WORK_BAR = 59432 };
  ZorFFTreeWorkFrm();
  ATree* GetTree() override { return &tree; }
  CSize GetDefSize(int row, int col) override;
  void SendSelectItem(ATreeItem* item) override;
  void OnDeleteTreeItem() override {}
  // Creates the frame as a child in place of a dialog control (destroyed); 0 on failure.
  int CreateInPlace(CWnd* dialog, UINT id);
  // The selection shown again (its file may have appeared or gone).
  void RefreshSelection();
  void Rebuild(const ZorFFProject& project, const CString& parPath);
  // Copies a map item's file to a chosen path (through a scratch file) and records that path as the work
  // item's initial-model file, its kind kept. A path longer than the record's 127 characters is refused with
  // "Path too long for the model record". 1 when saved.
  int SaveMapAs(ATreeItem* item);
  // Shows a map item's file in the map view.
  void ViewMap(ATreeItem* item);

  ZorFFTree tree;
  ASplitterWnd splitter;
  ATreeWorkCtrl treeCtrl;
  CString parPath;
  ATreeItem* selected = nullptr;
  AToolBar workBar;
  int hasWorkBar = 0;
  // The run whose map files the view and the copy lock while they read (none: no lock).
  ZorFFRun* maps = nullptr;

protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnViewMap();
  afx_msg void OnViewTextFile();
  afx_msg void OnSaveMapAs();
  DECLARE_MESSAGE_MAP()
};
