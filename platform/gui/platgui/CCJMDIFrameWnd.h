// The docking MDI main frame the suite's MDI programs derive from: an MDI frame whose bars dock along its sides
// and float in small frames of their own, with sizing bars (CCJControlBar) that hold one window each. The frame
// keeps its placement, its bars' places and the sizing bars' sizes in the program's profile under a section of
// the caller's choice, and gets them back unchanged at the next start.
//
//   class CMainFrame : public CCJMDIFrameWnd { ... };
//   EnableDockingSizeBar(CBRS_ALIGN_ANY);
//   m_wndWorkspace.Create(this, 32771, "Workspace", CSize(300, 200), CSize(200, 150));
//   m_wndWorkspace.SetChild(&m_wndTree);
//   m_wndWorkspace.EnableDockingOnSizeBar(CBRS_ALIGN_ANY);
//   DockSizeBar(&m_wndWorkspace);
//   LoadSizeBarState("QELIMAGE"); LoadBarState("QELIMAGE");
//   if (!LoadWndPos("QELIMAGE")) ShowWindow(SW_SHOW);
#pragma once
#include "platgui/CMDIFrameWnd.h"

// A sizing bar: a caption strip with the bar's title over one client window that fills the rest. Docked along a
// side it takes the whole side; its width across the side can be dragged at its inner edge.
class CCJControlBar : public CControlBar {
  DECLARE_DYNAMIC(CCJControlBar)
public:
  CCJControlBar();
  ~CCJControlBar() override;

  // docked: the bar's size docked at the top or bottom (its height counts; at the left or right its width is
  // docked.cy); floating: the size of its small frame.
  BOOL Create(CWnd* parent, UINT id, LPCSTR title, CSize docked, CSize floating, DWORD style = CBRS_LEFT);
  // The bar's client window: made a child of the bar and kept filling it.
  void SetChild(CWnd* child);
  CWnd* GetChild() const { return m_pChild; }
  void EnableDockingOnSizeBar(DWORD sides) { EnableDocking(sides); }

  // Across the side: height docked at the top or bottom, width at the left or right.
  int GetDockedExtent(BOOL horz) const { return horz ? m_sizeHorz.cy : m_sizeVert.cx; }
  void SetDockedExtent(BOOL horz, int extent);
  CSize GetFloatSize() const { return m_sizeFloat; }
  void SetFloatSize(CSize size) { m_sizeFloat = size; }
  static constexpr int kCaptionHeight = 18;
  static constexpr int kEdge = 5;  // the strip at the inner edge that sizes the bar

  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
  CSize CalcDynamicLayout(int length, DWORD mode) override;
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

protected:
  void LayoutChild();
  // The sizing strip of the docked bar in client coordinates (empty when floating).
  CRect EdgeRect() const;
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  DECLARE_MESSAGE_MAP()

  CWnd* m_pChild = nullptr;
  CSize m_sizeHorz{300, 200}, m_sizeVert{200, 300}, m_sizeFloat{200, 150};
  BOOL m_bSizing = FALSE;
  CPoint m_ptSizing;  // screen
  int m_nSizingFrom = 0;
};

// Menu decoration has no counterpart: the menus are the desktop's own.
class CCoolMenuManager {
public:
  CCoolMenuManager() = default;
  void Install(CWnd*) {}
};

// The shell's folder browser, on the folder-dialog hook.
class CSHFileInfo {
public:
  explicit CSHFileInfo(LPCSTR initialPath = nullptr) : m_strPath(initialPath ? initialPath : "") {}
  // 1 when the user chose a folder, whose path m_strPath then holds; 0 on cancel.
  int BrowseForFolder(CWnd* parent);
  CString m_strPath;
  CString m_strTitle = "Select working directory:";
};

class CCJMDIFrameWnd : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CCJMDIFrameWnd)
public:
  CCJMDIFrameWnd();
  ~CCJMDIFrameWnd() override;

  void RecalcLayout(BOOL notify = TRUE) override;

  // Sides on which sizing bars may dock (61440 = CBRS_ALIGN_ANY: all four).
  void EnableDockingSizeBar(DWORD sides);
  // Docks a sizing bar on the side its style names (or the first it accepts).
  void DockSizeBar(CControlBar* bar, CDockBar* dockBar = nullptr, LPRECT rect = nullptr);
  // The sizing bars' sizes in the profile section.
  void LoadSizeBarState(LPCSTR section);
  void SaveSizeBarState(LPCSTR section);
  // The frame's placement in the profile section: LoadWndPos applies a stored one and returns non-zero, else
  // returns 0 and leaves the frame alone.
  BOOL LoadWndPos(LPCSTR section);
  void SaveWndPos(LPCSTR section);

protected:
  DECLARE_MESSAGE_MAP()
};
