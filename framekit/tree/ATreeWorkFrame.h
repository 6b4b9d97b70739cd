// A frame built around a work folder: a tool bar with the recently used folders, a browse button and a button
// that edits the list; a splitter with the work tree in one pane and an information pane in another; the pane
// sizes and the folder list kept in the application's profile under "<name>_TW-PANELS" and "<name>_TW-WFOLDERS".
//
//   class CMyFrame : public ATreeWorkFrame { ... ATree* GetTree() override { return &tree; } ... };
//   frame.SetSplitterdWnd(&splitter);
//   frame.SetTreeCtrl(&treeCtrl);
//   frame.Create(nullptr, "Maps");
//   frame.LoadData("MAPS");       // ... and frame.SaveData("MAPS") before it goes
#pragma once
#include <foundation/AArray.h>
#include <platgui/CFrameWnd.h>
#include <windows/AComboBox.h>
#include <windows/ASplitterWnd.h>
#include <windows/AStatic.h>

#include "frames/AToolBar.h"
#include "tree/ATreeWorkCtrl.h"

class ATree;
class ATreeItem;
struct NMTREEVIEW;

// The information pane: texts broken into lines, also in its tip.
class ATreeInfoStatic : public AStatic {
public:
  void SetWordBreak();
};

class ATreeWorkFrame : public CFrameWnd {
  DECLARE_DYNCREATE(ATreeWorkFrame)
public:
  enum {
    IDR_TREE_WORK = 12000,  // the tool bar, and the folder box on its first place
    ID_BROWSE_FOLDER = 12001,
    ID_EDIT_FOLDERS = 12002,
    IDW_FOLDER_BAR = 59442,
  };

  ATreeWorkFrame();
  ~ATreeWorkFrame() override;

  virtual ATree* GetTree() { return nullptr; }
  virtual void GetSplitterRowCol(int& rows, int& cols);
  virtual void GetTreeRowCol(int& row, int& col);
  virtual void GetInfoRowCol(int& row, int& col);
  virtual CSize GetDefSize(int row, int col);
  virtual void LoadData(const char* name);
  virtual void SaveData(const char* name);
  // 1 when the folder can be used (made current, or current already), 0 when not.
  virtual int SetWorkFolder(const CString& path);
  virtual void SendNewFolder(const CString& folder);
  virtual void SendSelectItem(ATreeItem* item);
  virtual void SendChangeStateItem(ATreeItem* item);
  virtual void TvnItemexpanding(NMTREEVIEW* nm);
  virtual void TvnSelchanging(NMTREEVIEW* nm);
  virtual void OnTreeMenu(CPoint screen);
  // Delete on the tree: after "Delete N file(s)?" is answered Yes, the selected item goes with its subtree's files.
  virtual void OnDeleteTreeItem();

  BOOL PreTranslateMessage(MSG* msg) override;

  void SetSplitterdWnd(ASplitterWnd* s) { splitter = s; }
  ASplitterWnd* GetSplitterWnd() const { return splitter; }
  void SetTreeCtrl(ATreeWorkCtrl* c) { treeCtrl = c; }
  ATreeWorkCtrl* GetTreeCtrl() const { return treeCtrl; }
  AStatic* InfoWnd() { return &info; }
  // The work folder ending with "/", empty when there is none.
  CString GetWorkFolder() const;
  void ChangeState(HTREEITEM h);
  // Gives item, its later siblings and all their descendants the check mark, in the control and in the items.
  void SetCheckAllLinkItem(ATreeItem* item, int check);

  AToolBar& FolderBar() { return toolbar; }
  AComboBox& FolderBox() { return folderBox; }
  const AObjArray<CString>& Folders() const { return folders; }

  int m_bFolderBar = 1;

protected:
  void PostNcDestroy() override {}
  // A folder SetWorkFolder takes: one that exists as a folder.
  static bool IsUsableFolder(const CString& path);
  int FindFolder(const CString& path) const;
  // Index of the box entry whose text is path exactly, -1 when none.
  int FindBoxEntry(const CString& path);
  void RemoveFolder(int index);
  void RefillBox();

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnBrowseFolder();
  afx_msg void OnFolderChange();
  afx_msg void OnFolderListEdit();
  DECLARE_MESSAGE_MAP()

  AToolBar toolbar;
  AComboBox folderBox;
  ATreeInfoStatic info;
  CString workFolder;
  AObjArray<CString> folders{0, 0, 256};
  ASplitterWnd* splitter = nullptr;
  ATreeWorkCtrl* treeCtrl = nullptr;
};
