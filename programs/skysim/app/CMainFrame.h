// skysim's one frame: the task table and the pages side by side in a splitter, a menu and a tool bar per task,
// the status bar, the window title, and the profile read after creation and written on a completed close.
#pragma once
#include <frames/AToolBar.h>
#include <interaction/dialogs/AComponents.h>
#include <platgui/CControlBar.h>
#include <platgui/CFrameWnd.h>
#include <platgui/CMenu.h>
#include <windows/ASplitterWnd.h>

#include "app/AMPagesWnd.h"
#include "app/AMTaskTbl.h"
#include "model/AMObsPar.h"
#include "model/AMSIMap.h"

#define WM_SKYSIM_FIT (WM_USER + 207)

class CMainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
public:
  CMainFrame();
  ~CMainFrame() override;

  void SwitchTask(int task);  // 1..4; the current one does nothing
  int CurrentTask() const { return curTask; }
  void FitToPages();
  void ReadProfile();
  void StoreProfile();
  AToolBar& ToolBar(int k) { return bars[k]; }  // 0: 128, 1: 129, 2: 153

  ASplitterWnd splitter;
  AMTaskTbl taskTbl;
  AMPagesWnd pagesWnd;
  AMObsPar obs;
  AComponents comps;
  AMUVXItem uvx;
  CStatusBar statusBar;
  AToolBar bars[3];
  CMenu menu;
  int curTask = 0;

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnUpdateFrameTitle(BOOL) override {}

protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnClose();
  afx_msg LRESULT OnFit(WPARAM, LPARAM);
  afx_msg void OnObsNew();
  afx_msg void OnObsOpen();
  afx_msg void OnObsSave();
  afx_msg void OnObsSaveAs();
  afx_msg void OnModelNew();
  afx_msg void OnModelOpen();
  afx_msg void OnModelSave();
  afx_msg void OnModelSaveAs();
  afx_msg void OnQuit();
  DECLARE_MESSAGE_MAP()
};
