// Control bars: tool bars, status bars and dialog bars along the sides of a frame or a dialog. CWnd::RepositionBars
// asks each bar for its side (WM_SIZEPARENT): a bar takes what it reports from the area left and the rest goes to
// the window in the middle. In a frame with docking the bars sit in the frame's dock bars, or float in small frames
// of their own.
//
//   m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY);
//   m_wndToolBar.LoadToolBar(IDR_MAINFRAME);
//   m_wndStatusBar.Create(this);
//   m_wndStatusBar.SetIndicators(indicators, 4);
#pragma once
#include <vector>

#include "platcore/CString.h"
#include "platcore/CWnd.h"
#include "platgui/CImageList.h"
#include "platgui/commctrl.h"
#include "platgui/resources.h"

// ---- control-bar styles (kept by the bar object, not in the window style)
#define CBRS_ALIGN_LEFT 0x1000u
#define CBRS_ALIGN_TOP 0x2000u
#define CBRS_ALIGN_RIGHT 0x4000u
#define CBRS_ALIGN_BOTTOM 0x8000u
#define CBRS_ALIGN_ANY 0xF000u
#define CBRS_BORDER_LEFT 0x0100u
#define CBRS_BORDER_TOP 0x0200u
#define CBRS_BORDER_RIGHT 0x0400u
#define CBRS_BORDER_BOTTOM 0x0800u
#define CBRS_BORDER_ANY 0x0F00u
#define CBRS_TOOLTIPS 0x0010u
#define CBRS_FLYBY 0x0020u
#define CBRS_FLOAT_MULTI 0x0040u
#define CBRS_BORDER_3D 0x0080u
#define CBRS_HIDE_INPLACE 0x0008u
#define CBRS_SIZE_DYNAMIC 0x0004u
#define CBRS_SIZE_FIXED 0x0002u
#define CBRS_FLOATING 0x0001u
#define CBRS_GRIPPER 0x00400000u
#define CBRS_ORIENT_HORZ (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#define CBRS_ORIENT_ANY (CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT)
#define CBRS_ALL 0x0040FFFFu
#define CBRS_NOALIGN 0x00000000u
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)

// ---- tool-bar button styles as GetButtonStyle gives them: the button's style in the low word, its state in the
// high word with TBBS_DISABLED where the control keeps "enabled"
#define TBBS_BUTTON MAKELONG(TBSTYLE_BUTTON, 0)
#define TBBS_SEPARATOR MAKELONG(TBSTYLE_SEP, 0)
#define TBBS_CHECKBOX MAKELONG(TBSTYLE_CHECK, 0)
#define TBBS_GROUP MAKELONG(TBSTYLE_GROUP, 0)
#define TBBS_CHECKGROUP (TBBS_GROUP | TBBS_CHECKBOX)
#define TBBS_DROPDOWN MAKELONG(TBSTYLE_DROPDOWN, 0)
#define TBBS_AUTOSIZE MAKELONG(TBSTYLE_AUTOSIZE, 0)
#define TBBS_CHECKED MAKELONG(0, TBSTATE_CHECKED)
#define TBBS_PRESSED MAKELONG(0, TBSTATE_PRESSED)
#define TBBS_DISABLED MAKELONG(0, TBSTATE_ENABLED)
#define TBBS_INDETERMINATE MAKELONG(0, TBSTATE_INDETERMINATE)
#define TBBS_HIDDEN MAKELONG(0, TBSTATE_HIDDEN)
#define TBBS_WRAPPED MAKELONG(0, TBSTATE_WRAP)

// ---- status-bar pane styles
#define SBPS_NORMAL 0x0000u
#define SBPS_NOBORDERS SBT_NOBORDERS
#define SBPS_POPOUT SBT_POPOUT
#define SBPS_OWNERDRAW SBT_OWNERDRAW
#define SBPS_DISABLED 0x04000000u
#define SBPS_STRETCH 0x08000000u

// ---- ids of the framework's windows, strings and commands
#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_CONTROLBAR_LAST 0xE8FF
#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_PREVIEW_BAR 0xE802
#define AFX_IDW_RESIZE_BAR 0xE803
#define AFX_IDW_REBAR 0xE804
#define AFX_IDW_DIALOGBAR 0xE805
#define AFX_IDW_DOCKBAR_TOP 0xE81B
#define AFX_IDW_DOCKBAR_LEFT 0xE81C
#define AFX_IDW_DOCKBAR_RIGHT 0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM 0xE81E
#define AFX_IDW_DOCKBAR_FLOAT 0xE81F
#define AFX_IDW_PANE_FIRST 0xE900
#define AFX_IDW_PANE_LAST 0xE9FF
#define AFX_IDS_APP_TITLE 0xE000
#define AFX_IDS_IDLEMESSAGE 0xE001
#define ID_SEPARATOR 0
#define ID_INDICATOR_EXT 0xE700
#define ID_INDICATOR_CAPS 0xE701
#define ID_INDICATOR_NUM 0xE702
#define ID_INDICATOR_SCRL 0xE703
#define ID_INDICATOR_OVR 0xE704
#define ID_INDICATOR_REC 0xE705
#define ID_VIEW_TOOLBAR 0xE800
#define ID_VIEW_STATUS_BAR 0xE801

// ---- the layout protocol of RepositionBars
#ifndef PLAT_HDWP_DEFINED
#define PLAT_HDWP_DEFINED
typedef struct HDWP__ {
  int unused;
}* HDWP;
#endif
#define WM_SIZEPARENT 0x0361
struct AFX_SIZEPARENTPARAMS {
  HDWP hDWP;        // null: only measure (reposQuery), else the bars move themselves
  RECT rect;        // the area still free; each bar takes its side
  SIZE sizeTotal;   // what the bars take together
  BOOL bStretch;    // bars stretch along their side
};
// CalcDynamicLayout modes.
#define LM_STRETCH 0x01
#define LM_HORZ 0x02
#define LM_MRUWIDTH 0x04
#define LM_HORZDOCK 0x08
#define LM_VERTDOCK 0x10
#define LM_LENGTHY 0x20
#define LM_COMMIT 0x40

class CFrameWnd;
class CDockBar;

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
public:
  CControlBar() = default;
  ~CControlBar() override;

  int m_cxLeftBorder = 6, m_cxRightBorder = 6, m_cyTopBorder = 2, m_cyBottomBorder = 2;
  int m_cxDefaultGap = 2;
  BOOL m_bAutoDelete = FALSE;  // the object is deleted with its window
  DWORD m_dwStyle = 0;         // CBRS_*
  DWORD m_dwDockStyle = 0;     // the sides it may dock on (CBRS_ALIGN_*), 0: not dockable
  CFrameWnd* m_pDockSite = nullptr;  // the frame it belongs to
  CDockBar* m_pDockBar = nullptr;    // where it is docked or floats, if anywhere

  DWORD GetBarStyle() const { return m_dwStyle; }
  virtual void SetBarStyle(DWORD style);
  void SetBorders(int left = 0, int top = 0, int right = 0, int bottom = 0);
  void SetBorders(LPCRECT rect) { SetBorders(rect->left, rect->top, rect->right, rect->bottom); }
  CRect GetBorders() const { return CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder); }
  void EnableDocking(DWORD dockStyle);
  BOOL IsFloating() const;
  BOOL IsHorzDocked() const { return (m_dwStyle & CBRS_ORIENT_HORZ) && !IsFloating(); }
  BOOL IsVertDocked() const { return (m_dwStyle & CBRS_ORIENT_VERT) && !IsFloating(); }
  BOOL IsVisible() const { return m_hWnd && (GetStyle() & WS_VISIBLE); }
  CFrameWnd* GetDockingFrame() const;
  virtual int GetCount() const { return 0; }

  // The size the bar wants: along its side (32767 when it stretches) and across it.
  virtual CSize CalcFixedLayout(BOOL stretch, BOOL horz);
  virtual CSize CalcDynamicLayout(int length, DWORD mode);
  // Brings the bar's buttons and panes up to the commands' states (the frame's idle pass).
  virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) = 0;
  // The client area less the borders (and the gripper) of the bar.
  virtual void CalcInsideRect(CRect& rect, BOOL horz) const;
  virtual void DrawBorders(CDC* dc, CRect& rect);
  virtual void DrawGripper(CDC* dc, const CRect& rect);
  virtual void DelayShow(BOOL show) { ShowWindow(show ? SW_SHOWNA : SW_HIDE); }

  // The command under a point of the client area (0: none); the status text and the dragging ask it.
  virtual int CommandAt(CPoint point) const;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;
  virtual LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  // The bar's borders, gripper and orientation changed: the inside is laid out again.
  virtual void OnBarStyleChange(DWORD oldStyle, DWORD newStyle) { (void)oldStyle, (void)newStyle; }
  void SetStatusText(int id);
  CWnd* MessageTarget() const;

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnCaptureChanged(CWnd* wnd);
  LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  LRESULT OnSizeParentMsg(WPARAM wParam, LPARAM lParam) { return OnSizeParent(wParam, lParam); }

  int m_nFlyBy = -1;     // the command whose prompt shows, -1 none
  BOOL m_bDragging = FALSE;
  BOOL m_bDragMoved = FALSE;
  CPoint m_ptDrag;       // screen
  friend class CFrameWnd;
  friend class CDockBar;
  DECLARE_MESSAGE_MAP()
};

// ---- dialog bars: a control bar made from a dialog template, as large as the template along its side (the
// whole side when stretched). Its controls' commands go to its owner; the idle pass updates them as a dialog's.
class CDialogBar : public CControlBar {
  DECLARE_DYNAMIC(CDialogBar)
public:
  CDialogBar();
  BOOL Create(CWnd* parent, UINT idTemplate, UINT style, UINT id);
  BOOL Create(CWnd* parent, LPCSTR templateName, UINT style, UINT id);
  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

  CSize m_sizeDefault{0, 0};  // the template's size in pixels

protected:
  plat::res::DialogDef m_template{};  // the template as the bar's window uses it (a child without a caption)
};

// ---- docking: a frame's dock bar along one side holds the bars docked there in a row (a column at the sides);
// a floating bar sits in the dock bar of a small tool window of its own.
class CDockBar : public CControlBar {
  DECLARE_DYNAMIC(CDockBar)
public:
  explicit CDockBar(BOOL floating = FALSE);
  ~CDockBar() override;
  BOOL Create(CWnd* parent, DWORD style, UINT id);
  // Makes the bar a child of this one, on its side.
  void AddBar(CControlBar* bar);
  void RemoveBar(CControlBar* bar);
  int GetDockedVisibleCount() const;
  void LayoutBars();
  std::vector<std::pair<CControlBar*, CRect>> PlaceBars(BOOL horz, int length, int* along, int* across);
  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

  std::vector<CControlBar*> m_arrBars;
  BOOL m_bFloating;
  // The length along its side that the frame left it at its last layout (0: not laid out yet); bars that do not
  // fit in a row any more start the next row.
  int m_nAvailable = 0;

protected:
  LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};

class CMiniDockFrameWnd : public CWnd {
  DECLARE_DYNAMIC(CMiniDockFrameWnd)
public:
  CMiniDockFrameWnd();
  BOOL Create(CFrameWnd* site, CPoint where);
  void FitToBar();
  CDockBar m_wndDockBar;
  CFrameWnd* m_pDockSite = nullptr;

protected:
  afx_msg void OnClose();
  afx_msg void OnSize(UINT type, int cx, int cy);
  void PostNcDestroy() override;  // deletes the object
  DECLARE_MESSAGE_MAP()
};

// ---- tool bars
class CToolBarCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolBarCtrl)
public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, TOOLBARCLASSNAME, nullptr, style | WS_CHILD, rect, parent, id);
  }
  BOOL EnableButton(int id, BOOL enable = TRUE) { return (BOOL)SendMessage(TB_ENABLEBUTTON, (WPARAM)id, MAKELONG(enable, 0)); }
  BOOL CheckButton(int id, BOOL check = TRUE) { return (BOOL)SendMessage(TB_CHECKBUTTON, (WPARAM)id, MAKELONG(check, 0)); }
  BOOL PressButton(int id, BOOL press = TRUE) { return (BOOL)SendMessage(TB_PRESSBUTTON, (WPARAM)id, MAKELONG(press, 0)); }
  BOOL HideButton(int id, BOOL hide = TRUE) { return (BOOL)SendMessage(TB_HIDEBUTTON, (WPARAM)id, MAKELONG(hide, 0)); }
  BOOL IsButtonEnabled(int id) const { return (BOOL)SendMessage(TB_ISBUTTONENABLED, (WPARAM)id); }
  BOOL IsButtonChecked(int id) const { return (BOOL)SendMessage(TB_ISBUTTONCHECKED, (WPARAM)id); }
  BOOL IsButtonPressed(int id) const { return (BOOL)SendMessage(TB_ISBUTTONPRESSED, (WPARAM)id); }
  BOOL IsButtonHidden(int id) const { return (BOOL)SendMessage(TB_ISBUTTONHIDDEN, (WPARAM)id); }
  int GetState(int id) const { return (int)SendMessage(TB_GETSTATE, (WPARAM)id); }
  BOOL SetState(int id, UINT state) { return (BOOL)SendMessage(TB_SETSTATE, (WPARAM)id, MAKELONG(state, 0)); }
  int GetButtonCount() const { return (int)SendMessage(TB_BUTTONCOUNT); }
  BOOL GetButton(int index, LPTBBUTTON button) const { return (BOOL)SendMessage(TB_GETBUTTON, (WPARAM)index, (LPARAM)button); }
  BOOL AddButtons(int count, LPCTBBUTTON buttons) { return (BOOL)SendMessage(TB_ADDBUTTONS, (WPARAM)count, (LPARAM)buttons); }
  BOOL InsertButton(int index, LPCTBBUTTON button) { return (BOOL)SendMessage(TB_INSERTBUTTON, (WPARAM)index, (LPARAM)button); }
  BOOL DeleteButton(int index) { return (BOOL)SendMessage(TB_DELETEBUTTON, (WPARAM)index); }
  int CommandToIndex(UINT id) const { return (int)SendMessage(TB_COMMANDTOINDEX, (WPARAM)id); }
  BOOL GetItemRect(int index, LPRECT rect) const { return (BOOL)SendMessage(TB_GETITEMRECT, (WPARAM)index, (LPARAM)rect); }
  BOOL GetRect(int id, LPRECT rect) const { return (BOOL)SendMessage(TB_GETRECT, (WPARAM)id, (LPARAM)rect); }
  int HitTest(LPPOINT point) const { return (int)SendMessage(TB_HITTEST, 0, (LPARAM)point); }
  BOOL SetButtonSize(CSize size) { return (BOOL)SendMessage(TB_SETBUTTONSIZE, 0, MAKELONG(size.cx, size.cy)); }
  BOOL SetBitmapSize(CSize size) { return (BOOL)SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(size.cx, size.cy)); }
  DWORD GetButtonSize() const { return (DWORD)SendMessage(TB_GETBUTTONSIZE); }
  void AutoSize() { SendMessage(TB_AUTOSIZE); }
  int AddBitmap(int count, UINT bitmapId);
  int AddBitmap(int count, CBitmap* bitmap);
  CImageList* SetImageList(CImageList* list) {
    return FromImageListHandle((HIMAGELIST)SendMessage(TB_SETIMAGELIST, 0, (LPARAM)ToImageListHandle(list)));
  }
  CImageList* GetImageList() const { return FromImageListHandle((HIMAGELIST)SendMessage(TB_GETIMAGELIST)); }
  CImageList* SetDisabledImageList(CImageList* list) {
    return FromImageListHandle((HIMAGELIST)SendMessage(TB_SETDISABLEDIMAGELIST, 0, (LPARAM)ToImageListHandle(list)));
  }
  CImageList* GetDisabledImageList() const { return FromImageListHandle((HIMAGELIST)SendMessage(TB_GETDISABLEDIMAGELIST)); }
  DWORD SetExtendedStyle(DWORD ex) { return (DWORD)SendMessage(TB_SETEXTENDEDSTYLE, 0, (LPARAM)ex); }
  DWORD GetExtendedStyle() const { return (DWORD)SendMessage(TB_GETEXTENDEDSTYLE); }
  void SetStyle(DWORD style) { SendMessage(TB_SETSTYLE, 0, (LPARAM)style); }
  DWORD GetStyle() const { return (DWORD)SendMessage(TB_GETSTYLE); }
  int GetButtonInfo(int id, TBBUTTONINFO* info) const { return (int)SendMessage(TB_GETBUTTONINFO, (WPARAM)id, (LPARAM)info); }
  BOOL SetButtonInfo(int id, TBBUTTONINFO* info) { return (BOOL)SendMessage(TB_SETBUTTONINFO, (WPARAM)id, (LPARAM)info); }
  int GetHotItem() const { return (int)SendMessage(TB_GETHOTITEM); }
  int SetHotItem(int index) { return (int)SendMessage(TB_SETHOTITEM, (WPARAM)index); }
  void SetOwner(CWnd* owner) { SendMessage(TB_SETPARENT, (WPARAM)SafeHwnd(owner)); }
};

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)
public:
  CToolBar();
  ~CToolBar() override;

  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
  BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                CRect borders = CRect(0, 0, 0, 0), UINT id = AFX_IDW_TOOLBAR);
  // Button size (image plus its margins) and image size.
  void SetSizes(SIZE button, SIZE image);
  void SetHeight(int cy);
  // The tool bar resource: its sizes, its picture strip and its buttons; FALSE when there is none.
  BOOL LoadToolBar(UINT id);
  BOOL LoadToolBar(LPCSTR name);
  BOOL LoadBitmap(UINT id);
  BOOL LoadBitmap(LPCSTR name);
  BOOL SetBitmap(HBITMAP bitmap);
  // Buttons for the commands (ID_SEPARATOR: a separator), pictures in order; null ids: count empty buttons.
  BOOL SetButtons(const UINT* ids, int count);

  int CommandToIndex(UINT id) const;
  UINT GetItemID(int index) const;
  void GetItemRect(int index, LPRECT rect) const;
  UINT GetButtonStyle(int index) const;
  void SetButtonStyle(int index, UINT style);
  // For a separator the image is its width (a control over it takes that place).
  void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
  void SetButtonInfo(int index, UINT id, UINT style, int image);
  CToolBarCtrl& GetToolBarCtrl() const;
  void SetOwner(CWnd* owner);

  int GetCount() const override;
  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
  CSize CalcDynamicLayout(int length, DWORD mode) override;
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  int CommandAt(CPoint point) const override;

  CSize m_sizeButton{23, 22}, m_sizeImage{16, 15};

protected:
  void OnBarStyleChange(DWORD oldStyle, DWORD newStyle) override;
  // Lays the buttons out in one row or one column (the bar docked at a side).
  void Orient(BOOL horz);
  void ApplyMargins(BOOL horz);
  BOOL GetButtonAt(int index, TBBUTTON* button) const;  // TBBS_DISABLED sense in fsState
  void SetButtonAt(int index, const TBBUTTON& button);

  mutable CToolBarCtrl m_ctrl;
  BOOL m_bHorz = TRUE;
  int m_nHeight = 0;
  DECLARE_MESSAGE_MAP()
};

// ---- status bars
class CStatusBarCtrl : public CWnd {
  DECLARE_DYNAMIC(CStatusBarCtrl)
public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, STATUSCLASSNAME, nullptr, style | WS_CHILD, rect, parent, id);
  }
  BOOL SetParts(int count, int* rights) { return (BOOL)SendMessage(SB_SETPARTS, (WPARAM)count, (LPARAM)rights); }
  int GetParts(int count, int* rights) const { return (int)SendMessage(SB_GETPARTS, (WPARAM)count, (LPARAM)rights); }
  BOOL SetText(LPCSTR text, int pane, int type) { return (BOOL)SendMessage(SB_SETTEXT, (WPARAM)(pane | type), (LPARAM)text); }
  CString GetText(int pane, int* type = nullptr) const;
  int GetTextLength(int pane, int* type = nullptr) const;
  BOOL GetRect(int pane, LPRECT rect) const { return (BOOL)SendMessage(SB_GETRECT, (WPARAM)pane, (LPARAM)rect); }
  void SetMinHeight(int height) { SendMessage(SB_SETMINHEIGHT, (WPARAM)height); }
  BOOL GetBorders(int* borders) const { return (BOOL)SendMessage(SB_GETBORDERS, 0, (LPARAM)borders); }
  void SetSimple(BOOL simple = TRUE) { SendMessage(SB_SIMPLE, (WPARAM)simple); }
  BOOL IsSimple() const { return (BOOL)SendMessage(SB_ISSIMPLE); }
};

class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)
public:
  CStatusBar();
  ~CStatusBar() override;

  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
  BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = 0, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT id = AFX_IDW_STATUS_BAR);
  // One pane per id: ID_SEPARATOR an empty pane (the first one stretches), other ids show their string (the
  // indicators' "CAP", "NUM", "SCRL") and are as wide as it. Ids without a string fail.
  BOOL SetIndicators(const UINT* ids, int count);

  int CommandToIndex(UINT id) const;
  UINT GetItemID(int index) const;
  void GetItemRect(int index, LPRECT rect) const;
  CString GetPaneText(int index) const;
  void GetPaneText(int index, CString& text) const { text = GetPaneText(index); }
  BOOL SetPaneText(int index, LPCSTR text, BOOL update = TRUE);
  // The width is that of the pane's inside; SBPS_STRETCH panes take the room left.
  void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
  void SetPaneInfo(int index, UINT id, UINT style, int width);
  UINT GetPaneStyle(int index) const;
  void SetPaneStyle(int index, UINT style);
  CStatusBarCtrl& GetStatusBarCtrl() const;
  void UpdateAllPanes(BOOL updateRects, BOOL updateText);

  int GetCount() const override { return (int)m_panes.size(); }
  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

protected:
  struct Pane {
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    CString text;
  };
  std::vector<Pane> m_panes;
  mutable CStatusBarCtrl m_ctrl;
  afx_msg void OnSize(UINT type, int cx, int cy);
  LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  int TextWidth(const CString& text) const;
  friend class CStatusCmdUI;
  DECLARE_MESSAGE_MAP()
};
