// Frame windows: a top-level window with a menu and accelerators from its resources, control bars along its sides
// and a window in the middle (the child with id AFX_IDW_PANE_FIRST). Commands are routed to the frame's active view
// first, then to the frame, then to the application; the bars' buttons and the menu items ask the update handlers
// along the same route (the bars at idle time, a menu when it opens).
//
//   class CMainFrame : public CFrameWnd { ... int OnCreate(LPCREATESTRUCT cs); ... };
//   auto* frame = new CMainFrame;          // a frame deletes itself when its window is destroyed
//   frame->LoadFrame(128);                 // title, menu, accelerators and icon 128
//   AfxGetApp()->m_pMainWnd = frame;
#pragma once
#include <vector>

#include "platcore/CString.h"
#include "platcore/CWnd.h"
#include "platgui/CControlBar.h"
#include "platgui/accel.h"

// Frame styles (in the low word of the window style of a frame).
#define FWS_ADDTOTITLE 0x00008000u
#define FWS_PREFIXTITLE 0x00004000u
#define FWS_SNAPTOBARS 0x00002000u

// Commands the frames handle.
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141
#define ID_NEXT_PANE 0xE150
#define ID_PREV_PANE 0xE151
#define ID_WINDOW_NEW 0xE130
#define ID_WINDOW_ARRANGE 0xE131
#define ID_WINDOW_CASCADE 0xE132
#define ID_WINDOW_TILE_HORZ 0xE133
#define ID_WINDOW_TILE_VERT 0xE134
#define ID_WINDOW_SPLIT 0xE135
#define AFX_IDM_FIRST_MDICHILD 0xFF00

// What a frame makes in its middle when it is created: a window of the view class, if one is named.
struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CWnd* m_pLastView = nullptr;
  class CFrameWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
public:
  static const CRect rectDefault;  // the window system's default place and size
  CFrameWnd();
  ~CFrameWnd() override;

  virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style = WS_OVERLAPPEDWINDOW,
                      const RECT& rect = rectDefault, CWnd* parent = nullptr, LPCSTR menuName = nullptr,
                      DWORD exStyle = 0, CCreateContext* context = nullptr);
  // The title (the string of the id up to its first line break), menu, accelerators and icon of the id.
  virtual BOOL LoadFrame(UINT idResource, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                         CCreateContext* context = nullptr);
  BOOL LoadAccelTable(LPCSTR name);

  // Lays the bars out along the sides and gives the rest to the window in the middle.
  virtual void RecalcLayout(BOOL notify = TRUE);
  void DelayRecalcLayout(BOOL notify = TRUE);
  virtual void ActivateFrame(int cmdShow = -1);
  // The frame whose view gets commands first (an MDI frame: its active child).
  virtual CFrameWnd* GetActiveFrame() { return this; }
  CWnd* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CWnd* view, BOOL notify = TRUE);
  virtual HACCEL GetDefaultAccelerator();
  // The status-bar prompt of a command: its string up to the line break.
  virtual void GetMessageString(UINT id, CString& message) const;
  void SetMessageText(LPCSTR text);
  void SetMessageText(UINT id);
  CWnd* GetMessageBar();
  virtual void OnUpdateFrameTitle(BOOL addToTitle);
  virtual void OnUpdateFrameMenu(HMENU menuAlt);
  void SetTitle(LPCSTR title) { m_strTitle = title; }
  CString GetTitle() const { return m_strTitle; }
  void InitialUpdateFrame(void* doc, BOOL makeVisible);

  // Bars of the frame (created with it as their parent), by id.
  CControlBar* GetControlBar(UINT id);
  void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
  void AddControlBar(CControlBar* bar);
  void RemoveControlBar(CControlBar* bar);
  const std::vector<CControlBar*>& ControlBars() const { return m_listControlBars; }

  // Docking: dock bars along the sides named (CBRS_ALIGN_*). DockControlBar puts a bar on the dock bar of the id,
  // else on its own side when it accepts that one, else on the first side it accepts (top, bottom, left, right);
  // FloatControlBar puts it in a small frame of its own at a screen point.
  void EnableDocking(DWORD dockStyle);
  void DockControlBar(CControlBar* bar, UINT dockBarId = 0, LPCRECT rect = nullptr);
  void FloatControlBar(CControlBar* bar, CPoint point, DWORD style = CBRS_ALIGN_TOP);
  CDockBar* GetDockBar(UINT id) const;
  // The bars' places in the profile: for each bar with an id whether it shows, its side or that it floats, and
  // where its small frame stands. LoadBarState puts every bar that has a stored entry back there.
  void SaveBarState(LPCSTR section) const;
  void LoadBarState(LPCSTR section);

  // The view and then the frame itself, without the application.
  BOOL RouteToViewAndSelf(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  HMENU m_hMenuDefault = nullptr;  // the menu of the frame (an MDI frame shows it while no child has its own)
  HACCEL m_hAccelTable = nullptr;
  BOOL m_bAutoMenuEnable = TRUE;   // menu items without a handler are greyed when the menu opens
  CRect m_rectBorder;              // margins around the window in the middle
  UINT m_nIDHelp = 0;
  CString m_strTitle;

protected:
  virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
  void PostNcDestroy() override;  // deletes the object
  virtual void OnBarsChanged() {}
  // The string of the id up to its first line break: the title a frame loaded from a resource takes.
  static CString TitleOf(UINT id);
  // Takes the bar off its dock bar (and out of its small frame, which goes).
  void DetachBar(CControlBar* bar);

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnClose();
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
  LRESULT OnNcCreateMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnMenuSelectMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  afx_msg void OnUpdateKeyIndicator(CCmdUI* ui);
  afx_msg void OnUpdateControlBarMenu(CCmdUI* ui);
  afx_msg BOOL OnBarCheck(UINT id);
  afx_msg void OnAppExit();

  std::vector<CControlBar*> m_listControlBars;
  CWnd* m_pViewActive = nullptr;
  UINT m_nIDLastMessage = 0;
  BOOL m_bDelayedLayout = FALSE;
  BOOL m_bInRecalcLayout = FALSE;
  DECLARE_MESSAGE_MAP()
};
