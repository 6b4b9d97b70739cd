// MDI frames: a main frame whose middle is the MDI client window ("MDICLIENT"), and child frames inside it. The
// client keeps the active child, tiles and cascades the children and lists them at the end of the Window menu
// (the popup of the frame's menu that holds the ID_WINDOW_* commands). Commands go to the active child (its view,
// then the child frame) before the main frame; its accelerators are tried first, and its own menu, when it has
// one, replaces the main frame's while it is active.
//
//   class CMainFrame : public CMDIFrameWnd { ... };
//   frame->LoadFrame(IDR_MAINFRAME);
//   auto* child = new CChildFrame;
//   child->LoadFrame(IDR_MAPTYPE, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, frame);
#pragma once
#include "platgui/CFrameWnd.h"

// What the MDI client is created with (lpCreateParams of its CREATESTRUCT).
struct CLIENTCREATESTRUCT {
  HMENU hWindowMenu;
  UINT idFirstChild;
};
#define MDITILE_VERTICAL 0x0000
#define MDITILE_HORIZONTAL 0x0001
#define MDITILE_SKIPDISABLED 0x0002
#define WM_MDIREFRESHMENU 0x0234
#define AFX_IDM_WINDOW_FIRST 0xE130
#define AFX_IDM_WINDOW_LAST 0xE13F
#define AFX_IDW_MDICLIENT AFX_IDW_PANE_FIRST

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)
public:
  CMDIFrameWnd();
  HWND m_hWndMDIClient = nullptr;

  BOOL LoadFrame(UINT idResource, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                 CCreateContext* context = nullptr) override;
  // Makes the MDI client; the children are listed in windowMenu.
  virtual BOOL CreateClient(LPCREATESTRUCT cs, CMenu* windowMenu);
  // The Window menu in a menu bar: the popup that holds a command of the Window range.
  virtual HMENU GetWindowMenuPopup(HMENU menuBar);

  void MDIActivate(CWnd* wnd);
  CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
  void MDIIconArrange();
  void MDIMaximize(CWnd* wnd);
  void MDINext();
  void MDIPrev();
  void MDIRestore(CWnd* wnd);
  CMenu* MDISetMenu(CMenu* frameMenu, CMenu* windowMenu);
  void MDITile();
  void MDITile(int type);
  void MDICascade();
  void MDICascade(int type);

  CFrameWnd* GetActiveFrame() override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnUpdateFrameMenu(HMENU menuAlt) override;
  HACCEL GetDefaultAccelerator() override;

protected:
  BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
  afx_msg void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
  afx_msg void OnDestroy();
  afx_msg BOOL OnMDIWindowCmd(UINT id);
  afx_msg void OnUpdateMDIWindowCmd(CCmdUI* ui);
  DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)
public:
  CMDIChildWnd();

  virtual BOOL Create(LPCSTR className, LPCSTR windowName,
                      DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                      CMDIFrameWnd* parent = nullptr, CCreateContext* context = nullptr);
  // The title, menu and accelerators of the id; the menu shows in the main frame while the child is active.
  BOOL LoadFrame(UINT idResource, DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
  CMDIFrameWnd* GetMDIFrame() const;
  void MDIDestroy();
  void MDIActivate();
  void MDIMaximize();
  void MDIRestore();
  void SetHandles(HMENU menu, HACCEL accel);
  // Puts the child's menu (or the main frame's, when it has none or is deactivated) into the main frame.
  virtual void OnUpdateFrameMenu(BOOL activate, CWnd* activateWnd, HMENU menuAlt);
  void ActivateFrame(int cmdShow = -1) override;
  BOOL DestroyWindow() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // The view, then the child; the main frame and the application come after it.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  HMENU m_hMenuShared = nullptr;

protected:
  afx_msg void OnMDIActivate(BOOL activate, CWnd* activateWnd, CWnd* deactivateWnd);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  BOOL m_bOwnMenu = FALSE;  // the menu came from LoadFrame and goes with the child
  DECLARE_MESSAGE_MAP()
};
