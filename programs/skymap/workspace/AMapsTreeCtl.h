// The tree of the map workspace in the "Workspace" bar: shows the frame's work array, tells which project or map
// is selected, and deletes projects, groups and maps.
#pragma once
#include <platgui/CTreeCtrl.h>

#include "workspace/AIWorkArray.h"

class CCmdUI;
class CMainFrame;

class AMapsTreeCtl : public CTreeCtrl {
  DECLARE_DYNAMIC(AMapsTreeCtl)
public:
  AMapsTreeCtl() = default;

  // The frame whose workspace the tree shows; set before the tree is used.
  void SetFrame(CMainFrame* frame) { m_pFrame = frame; }
  AIWorkArray& Work() const;

  // The selection code of the selected item; -1 when none.
  int GetSelection() const;
  // A project written by the make command (number -1: from the name). An existing project of that number
  // takes the path and loses its maps of kinds 1 to 8 from the disk and the tree; else the project is inserted.
  void AddProjectToTree(const CString& path, int number, BOOL select);
  // A map written for a project: it replaces the project's map of the same kind or is added to it.
  void AddMapToTree(const CString& path, BOOL select);
  // Menu 135 for a group, 136 for a project, at the screen point; nothing for a map.
  virtual void ShowContextMenu(CPoint screen);
  // Deletes the selected project or group with its files, or the selected map file.
  virtual void DeleteSelected();

  // Selects the item of a selection code: the file when the low half names one, else the node.
  BOOL SelectCode(int code);

protected:
  afx_msg void OnRClick(NMHDR* nm, LRESULT* result);
  afx_msg void OnSelChanged(NMHDR* nm, LRESULT* result);
  afx_msg void OnKeyUp(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnDelete();
  afx_msg void OnParameters();
  afx_msg void OnOpenMake();
  afx_msg void OnUpdateProjectFileCommand(CCmdUI* ui);
  DECLARE_MESSAGE_MAP()

  // The selected project of a context menu whose project file exists.
  bool SelectedProjectHasFile() const;
  // Removes the main item with its files from the disk, the tree and the array.
  void DeleteMainItem(int index);

  CMainFrame* m_pFrame = nullptr;
};
