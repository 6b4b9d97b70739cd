// MDI frames, docking and menu bars: routing to the active child, the Window menu, maximized children carried
// over, tiling and cascading, accelerators of the active child, bars floated and docked again, menus of windows
// shown as menu bars.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "bars_test_util.h"
#include "platgui/CDialog.h"
#include "platgui/CMDIFrameWnd.h"
#include "platgui/CMenu.h"
#include "platgui/resources.h"

using namespace bars_test;

namespace {

enum : UINT {
  kFrameRes = 940,
  kChildRes = 941,
  kChildOnly = 942,
  kFrameOnly = 943,
  kMenuDlg = 944,
  kQuit = 945,
  kBarDlg = 946,
  kBarEdit = 947,
  kNoHandler = 948,
};

const plat::res::MenuItemDef kFrameMenu[] = {
    {MF_POPUP, 0, "&File"},
    {0, kOpen, "&Open"},
    {MF_END, kQuit, "&Quit"},
    {MF_POPUP | MF_END, 0, "&Window"},
    {0, ID_WINDOW_CASCADE, "&Cascade"},
    {MF_END, ID_WINDOW_TILE_HORZ, "&Tile"},
};
const plat::res::MenuItemDef kChildMenu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_END, kSave, "&Save"},
    {MF_POPUP, 0, "&Map"},
    {MF_END, kChildOnly, "&Redraw"},
    {MF_POPUP | MF_END, 0, "&Window"},
    {0, ID_WINDOW_CASCADE, "&Cascade"},
    {MF_END, ID_WINDOW_TILE_VERT, "Tile &vertically"},
};
const plat::res::MenuDef kMenus[] = {{kFrameRes, kFrameMenu}, {kChildRes, kChildMenu}};
const plat::res::AccelDef kFrameKeys[] = {{FVIRTKEY, VK_F6, kFrameOnly}, {FVIRTKEY, VK_F7, kFrameOnly}};
const plat::res::AccelDef kChildKeys[] = {{FVIRTKEY, VK_F6, kChildOnly}};
const plat::res::AccelTableDef kAccels[] = {{kFrameRes, kFrameKeys}, {kChildRes, kChildKeys}};
const plat::res::StringDef kStrings[] = {{kFrameRes, "Maps"}, {kChildRes, "Map\nMap"}};
const plat::res::DialogItemDef kDlgItems[] = {plat::res::PushButton("OK", IDOK, 10, 60, 50, 14)};
const plat::res::DialogItemDef kBarItems[] = {plat::res::PushButton("Open", kOpen, 2, 3, 40, 14),
                                              plat::res::PushButton("None", kNoHandler, 44, 3, 40, 14),
                                              plat::res::EditText(kBarEdit, 86, 3, 30, 12)};
const plat::res::DialogDef kDialogs[] = {
    {kMenuDlg, "With a menu", 0, 0, 160, 80, WS_POPUP | WS_CAPTION | WS_SYSMENU, kDlgItems},
    {kBarDlg, nullptr, 0, 0, 120, 20, WS_CHILD, kBarItems}};

}  // namespace

PLAT_RESOURCES(frames_test, plat::res::ModuleKind::Program,
               {.strings = kStrings, .menus = kMenus, .dialogs = kDialogs, .accelerators = kAccels})

namespace {

class FramesTest : public plat::test::GuiTest {};

class MainFrame : public CMDIFrameWnd {
public:
  CToolBar tb;
  CStatusBar sb;
  std::vector<std::string> got;
  int OnCreate(LPCREATESTRUCT cs) {
    if (CMDIFrameWnd::OnCreate(cs) == -1) return -1;
    if (!tb.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY) ||
        !tb.LoadToolBar(kBar) || !sb.Create(this))
      return -1;
    const UINT ids[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
    if (!sb.SetIndicators(ids, 2)) return -1;
    tb.SetWindowText("Tools");
    tb.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&tb);
    return 0;
  }
  void OnOpen() { got.push_back("frame open"); }
  void OnZoom() { got.push_back("frame zoom"); }
  void OnFrameOnly() { got.push_back("frame key"); }

protected:
  void PostNcDestroy() override {}
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MainFrame, CMDIFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(kOpen, OnOpen)
  ON_COMMAND(kZoom, OnZoom)
  ON_COMMAND(kFrameOnly, OnFrameOnly)
END_MESSAGE_MAP()

class Child : public CMDIChildWnd {
public:
  Child(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
  std::string name;
  std::vector<std::string>* log;
  BOOL saveAllowed = FALSE;
  void OnOpen() { log->push_back(name + " open"); }
  void OnSave() { log->push_back(name + " save"); }
  void OnChildOnly() { log->push_back(name + " key"); }
  void OnUpdateSave(CCmdUI* ui) { ui->Enable(saveAllowed); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Child, CMDIChildWnd)
  ON_COMMAND(kOpen, OnOpen)
  ON_COMMAND(kSave, OnSave)
  ON_COMMAND(kChildOnly, OnChildOnly)
  ON_UPDATE_COMMAND_UI(kSave, OnUpdateSave)
END_MESSAGE_MAP()

CRect placed(HWND w) {
  CRect r;
  ::GetWindowRect(w, &r);
  HWND p = ::GetParent(w);
  ::ScreenToClient(p, (POINT*)&r);
  ::ScreenToClient(p, ((POINT*)&r) + 1);
  return r;
}

// The items of a menu after a separator, as "text" with a '*' in front of the checked one.
std::vector<std::string> windowList(HMENU m) {
  std::vector<std::string> out;
  for (int i = 0; i < ::GetMenuItemCount(m); ++i) {
    UINT id = ::GetMenuItemID(m, i);
    if (id < AFX_IDM_FIRST_MDICHILD || id == (UINT)-1) continue;
    char text[64];
    ::GetMenuString(m, (UINT)i, text, sizeof text, MF_BYPOSITION);
    bool checked = ::GetMenuState(m, (UINT)i, MF_BYPOSITION) & MF_CHECKED;
    out.push_back(std::string(checked ? "*" : "") + text);
  }
  return out;
}

struct Mdi {
  MainFrame frame;
  Child* a = nullptr;
  Child* b = nullptr;
  bool Make(plat::test::GuiTest& t) {
    if (!frame.LoadFrame(kFrameRes, WS_OVERLAPPEDWINDOW)) return false;
    frame.SetWindowPos(nullptr, 0, 0, 640, 420, SWP_NOZORDER);
    frame.ShowWindow(SW_SHOW);
    a = new Child("a", &frame.got);
    if (!a->LoadFrame(kChildRes, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, &frame)) return false;
    b = new Child("b", &frame.got);
    if (!b->Create(nullptr, "Plain", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, &frame))
      return false;
    t.Pump();
    return true;
  }
  ~Mdi() {
    if (frame.m_hWnd) frame.DestroyWindow();
  }
};

TEST_F(FramesTest, ToolBarCommandsReachTheActiveChildFirst) {
  Mdi m;
  ASSERT_TRUE(m.Make(*this));
  MainFrame& f = m.frame;
  EXPECT_EQ(f.MDIGetActive(), m.b) << "the newest child is active";
  Click(f.tb, center(itemRect(f.tb, 0)));
  f.MDIActivate(m.a);
  EXPECT_EQ(f.MDIGetActive(), m.a);
  Click(f.tb, center(itemRect(f.tb, 0)));
  Click(f.tb, center(itemRect(f.tb, 3)));
  EXPECT_EQ(f.got, std::vector<std::string>({"b open", "a open", "frame zoom"}));

  // the active child's update handler decides the button, and the next idle pass keeps it so
  CToolBarCtrl& ctrl = f.tb.GetToolBarCtrl();
  m.a->saveAllowed = FALSE;
  AfxGetApp()->OnIdle(0);
  EXPECT_FALSE(ctrl.IsButtonEnabled(kSave));
  AfxGetApp()->OnIdle(0);
  EXPECT_FALSE(ctrl.IsButtonEnabled(kSave));
  EXPECT_TRUE(ctrl.IsButtonEnabled(kZoom)) << "the frame handles it";
  m.b->saveAllowed = TRUE;
  f.MDIActivate(m.b);
  AfxGetApp()->OnIdle(0);
  EXPECT_TRUE(ctrl.IsButtonEnabled(kSave));

  // the query form: the client less what the docked tool bar and the status bar report
  int tbH = f.tb.CalcFixedLayout(FALSE, TRUE).cy, sbH = f.sb.CalcFixedLayout(TRUE, TRUE).cy;
  CRect client, rest;
  f.GetClientRect(&client);
  f.RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &rest);
  EXPECT_EQ(rest, CRect(0, tbH, client.right, client.bottom - sbH));
  f.RecalcLayout();
  EXPECT_EQ(placed(f.m_hWndMDIClient), rest) << "the MDI client takes what is left";
}

TEST_F(FramesTest, FloatedBarDockedAgainKeepsItsButtons) {
  Mdi m;
  ASSERT_TRUE(m.Make(*this));
  MainFrame& f = m.frame;
  CToolBarCtrl& ctrl = f.tb.GetToolBarCtrl();
  ctrl.CheckButton(kZoom, TRUE);
  CRect withBar;
  f.RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &withBar);
  ASSERT_FALSE(f.tb.IsFloating());
  ASSERT_EQ(::GetDlgCtrlID(::GetParent(f.tb.m_hWnd)), AFX_IDW_DOCKBAR_TOP);

  f.FloatControlBar(&f.tb, CPoint(80, 90));
  Pump();
  EXPECT_TRUE(f.tb.IsFloating());
  HWND mini = ::GetAncestor(f.tb.m_hWnd, GA_ROOT);
  EXPECT_NE(mini, f.m_hWnd);
  EXPECT_TRUE(::IsWindowVisible(mini));
  CRect r;
  ::GetWindowRect(mini, &r);
  EXPECT_EQ(r.TopLeft(), CPoint(80, 90));
  char title[32];
  ::GetWindowText(mini, title, sizeof title);
  EXPECT_STREQ(title, "Tools");
  shot(plat::WindowWidget(mini)->grab().toImage(), "floating-bar");
  CRect without;
  f.RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &without);
  EXPECT_EQ(without.top, 0) << "nothing is docked at the top any more";
  Click(f.tb, center(itemRect(f.tb, 0)));
  EXPECT_EQ(f.got, std::vector<std::string>({"b open"})) << "a floating bar still routes through the frame";

  f.DockControlBar(&f.tb);
  Pump();
  EXPECT_FALSE(f.tb.IsFloating());
  EXPECT_FALSE(::IsWindow(mini)) << "the small frame goes";
  EXPECT_EQ(::GetDlgCtrlID(::GetParent(f.tb.m_hWnd)), AFX_IDW_DOCKBAR_TOP);
  ASSERT_EQ(f.tb.GetCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f.tb.GetItemID(i), kItems[i]) << i;
  EXPECT_TRUE(ctrl.IsButtonChecked(kZoom));
  f.RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &r);
  EXPECT_EQ(r, withBar);

  // docked at the left it stands up; hidden it takes no room
  f.DockControlBar(&f.tb, AFX_IDW_DOCKBAR_LEFT);
  EXPECT_TRUE(f.tb.IsVertDocked());
  f.RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &r);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.left, f.tb.CalcFixedLayout(FALSE, FALSE).cx);
  EXPECT_GT(itemRect(f.tb, 1).top, itemRect(f.tb, 0).top) << "one button under the other";
  f.ShowControlBar(&f.tb, FALSE, FALSE);
  f.RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &r);
  EXPECT_EQ(r.left, 0);
}

TEST_F(FramesTest, WindowMenuMenusAndMaximizedChildren) {
  Mdi m;
  ASSERT_TRUE(m.Make(*this));
  MainFrame& f = m.frame;
  HMENU frameMenu = f.m_hMenuDefault;
  ASSERT_TRUE(frameMenu);
  // b has no menu of its own: the frame's shows, with the children listed in its Window menu
  EXPECT_EQ(::GetMenu(f.m_hWnd), frameMenu);
  HMENU win = f.GetWindowMenuPopup(frameMenu);
  ASSERT_TRUE(win);
  EXPECT_EQ(windowList(win), std::vector<std::string>({"&1 Map", "*&2 Plain"}));
  Command(f.m_hWnd, AFX_IDM_FIRST_MDICHILD);
  EXPECT_EQ(f.MDIGetActive(), m.a);
  HMENU childMenu = m.a->m_hMenuShared;
  EXPECT_EQ(::GetMenu(f.m_hWnd), childMenu) << "the active child's own menu";
  EXPECT_EQ(windowList(f.GetWindowMenuPopup(childMenu)), std::vector<std::string>({"*&1 Map", "&2 Plain"}));
  EXPECT_TRUE(windowList(win).empty()) << "the list left the frame's Window menu";

  // the accelerators of the active child come first, the frame's after them
  Key(m.a->m_hWnd, VK_F6);
  Key(m.a->m_hWnd, VK_F7);
  Pump();
  EXPECT_EQ(f.got, std::vector<std::string>({"a key", "frame key"}));

  // a maximized child fills the client and hands that on to the child activated next
  CRect aNormal = placed(m.a->m_hWnd), bNormal = placed(m.b->m_hWnd), all;
  ::GetClientRect(f.m_hWndMDIClient, &all);
  m.a->MDIMaximize();
  BOOL max = FALSE;
  EXPECT_EQ(f.MDIGetActive(&max), m.a);
  EXPECT_TRUE(max);
  EXPECT_EQ(placed(m.a->m_hWnd), all);
  shot(plat::WindowWidget(f.m_hWnd)->grab().toImage(), "mdi-maximized");
  f.MDINext();
  EXPECT_EQ(f.MDIGetActive(&max), m.b);
  EXPECT_TRUE(max);
  EXPECT_TRUE(m.b->IsZoomed());
  EXPECT_EQ(placed(m.b->m_hWnd), all);
  EXPECT_EQ(placed(m.a->m_hWnd), aNormal) << "restored where it was";
  f.SetWindowPos(nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER);
  ::GetClientRect(f.m_hWndMDIClient, &all);
  EXPECT_EQ(placed(m.b->m_hWnd), all) << "and it follows the frame's size";
  f.MDIRestore(m.b);
  EXPECT_EQ(placed(m.b->m_hWnd), bNormal);
  f.MDIGetActive(&max);
  EXPECT_FALSE(max);

  // tiled side by side and cascaded from the top left
  f.MDITile(MDITILE_VERTICAL);
  EXPECT_EQ(placed(m.a->m_hWnd), CRect(0, 0, all.right / 2, all.bottom));
  EXPECT_EQ(placed(m.b->m_hWnd), CRect(all.right / 2, 0, all.right, all.bottom));
  shot(plat::WindowWidget(f.m_hWnd)->grab().toImage(), "mdi-tiled");
  Command(f.m_hWnd, ID_WINDOW_TILE_HORZ);
  EXPECT_EQ(placed(m.b->m_hWnd), CRect(0, all.bottom / 2, all.right, all.bottom));
  f.MDICascade();
  CRect ca = placed(m.a->m_hWnd), cb = placed(m.b->m_hWnd);
  EXPECT_EQ(ca.TopLeft(), CPoint(0, 0));
  EXPECT_EQ(cb.left - ca.left, cb.top - ca.top);
  EXPECT_GT(cb.left, ca.left);
  EXPECT_EQ(ca.Size(), cb.Size());

  // closing children: the next one becomes active; with none left the frame's menu and an empty list are back
  m.b->MDIDestroy();
  EXPECT_EQ(f.MDIGetActive(), m.a);
  EXPECT_EQ(windowList(f.GetWindowMenuPopup(::GetMenu(f.m_hWnd))), std::vector<std::string>({"*&1 Map"}));
  m.a->SendMessage(WM_CLOSE);
  Pump();
  EXPECT_EQ(f.MDIGetActive(), nullptr);
  EXPECT_EQ(::GetMenu(f.m_hWnd), frameMenu);
  EXPECT_EQ(::GetMenuItemCount(win), 2) << "no list and no separator";
  AfxGetApp()->OnIdle(0);
  f.SendMessage(WM_INITMENUPOPUP, (WPARAM)win, MAKELPARAM(1, FALSE));
  EXPECT_TRUE(::GetMenuState(win, ID_WINDOW_CASCADE, MF_BYCOMMAND) & MF_GRAYED) << "nothing to cascade";
}

// The caption of a child: a press in a child activates it, its boxes maximize and close it, a drag of the caption
// moves it.
TEST_F(FramesTest, ChildCaptionsTakeTheMouse) {
  Mdi m;
  ASSERT_TRUE(m.Make(*this));
  MainFrame& f = m.frame;
  f.MDITile(MDITILE_VERTICAL);
  ASSERT_EQ(f.MDIGetActive(), m.b);
  QtClick(m.a->m_hWnd, {20, 20});
  EXPECT_EQ(f.MDIGetActive(), m.a) << "a press in the client area";

  CRect w;
  m.a->GetWindowRect(&w);
  POINT origin{0, 0};
  m.a->ClientToScreen(&origin);
  int nx = origin.x - w.left, ny = origin.y - w.top;  // where the client starts in the window
  EXPECT_EQ(ny, nx + 20) << "border and caption";
  auto box = [&](int fromRight) { return POINT{w.Width() - fromRight - nx, (nx + 10) - ny}; };
  QtClick(m.a->m_hWnd, box(14 + 18));  // the maximize box, left of the close box
  BOOL max = FALSE;
  EXPECT_EQ(f.MDIGetActive(&max), m.a);
  EXPECT_TRUE(max);
  m.a->GetWindowRect(&w);
  QtClick(m.a->m_hWnd, box(14 + 18));
  f.MDIGetActive(&max);
  EXPECT_FALSE(max) << "the same box restores";

  // dragged by the caption 30 to the right and 12 down
  CRect before = placed(m.a->m_hWnd);
  m.a->GetWindowRect(&w);
  POINT grab{w.left + 40, w.top + nx + 8};
  m.a->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(grab.x, grab.y));
  Pump();
  EXPECT_EQ(::GetCapture(), m.a->m_hWnd);
  POINT to{grab.x + 30, grab.y + 12};
  m.a->ScreenToClient(&to);
  MouseMove(m.a->m_hWnd, to, MK_LBUTTON);
  to = POINT{grab.x + 30, grab.y + 12};
  m.a->ScreenToClient(&to);  // the window has moved under the mouse
  m.a->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
  Pump();
  EXPECT_EQ(placed(m.a->m_hWnd), CRect(before.left + 30, before.top + 12, before.right + 30, before.bottom + 12));
  EXPECT_EQ(::GetCapture(), nullptr);

  Child* b = m.b;
  HWND bh = b->m_hWnd;
  b->GetWindowRect(&w);
  QtClick(bh, box(14));
  EXPECT_FALSE(::IsWindow(bh)) << "the close box";
  EXPECT_EQ(f.MDIGetActive(), m.a);
  m.b = nullptr;
}

// A dialog bar is as high as its template at the bottom, above the status bar; its buttons' commands take the
// frame's route and the idle pass greys a button nobody handles.
TEST_F(FramesTest, DialogBarFromATemplate) {
  Mdi m;
  ASSERT_TRUE(m.Make(*this));
  MainFrame& f = m.frame;
  CDialogBar bar;
  EXPECT_FALSE(bar.Create(&f, 4242, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 32850)) << "no such template";
  ASSERT_TRUE(bar.Create(&f, kBarDlg, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | CBRS_FLYBY, 32850));
  EXPECT_EQ(bar.GetDlgCtrlID(), 32850);
  EXPECT_EQ(bar.m_sizeDefault, CSize(180, 33)) << "120 x 20 dialog units";
  EXPECT_FALSE(bar.GetStyle() & WS_CAPTION);
  f.RecalcLayout();
  CRect client, rest;
  f.GetClientRect(&client);
  f.RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &rest);
  int sbH = f.sb.CalcFixedLayout(TRUE, TRUE).cy;
  EXPECT_EQ(rest.bottom, client.bottom - sbH - 33);
  EXPECT_EQ(placed(bar.m_hWnd), CRect(0, rest.bottom, client.right, rest.bottom + 33));

  HWND open = ::GetDlgItem(bar.m_hWnd, kOpen), none = ::GetDlgItem(bar.m_hWnd, kNoHandler);
  ASSERT_TRUE(open && none);
  Click(open, {5, 5});
  EXPECT_EQ(f.got, std::vector<std::string>({"b open"}));
  AfxGetApp()->OnIdle(0);
  EXPECT_TRUE(::IsWindowEnabled(open));
  EXPECT_FALSE(::IsWindowEnabled(none));
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(bar.m_hWnd, kBarEdit))) << "only push buttons go grey";
  bar.DestroyWindow();
}

// A dialog that puts a menu of its own on in OnInitDialog, as a program's main dialog does.
class MenuDialog : public CDialog {
public:
  MenuDialog() : CDialog(kMenuDlg) {}
  std::vector<UINT> got;
  CRect clientBefore;
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    GetClientRect(&clientBefore);
    CMenu menu;
    if (menu.LoadMenu(kFrameRes)) {
      SetMenu(&menu);
      menu.Detach();
    }
    return TRUE;
  }
  BOOL OnCommand(WPARAM wp, LPARAM lp) override {
    got.push_back(LOWORD(wp));
    return CDialog::OnCommand(wp, lp);
  }
};

TEST_F(FramesTest, MenusShowAsMenuBars) {
  MenuDialog dlg;
  ASSERT_TRUE(dlg.Create(kMenuDlg));
  dlg.ShowWindow(SW_SHOW);
  Pump();
  QMenuBar* bar = plat::MenuBarOf(dlg.m_hWnd);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  QStringList titles;
  for (QAction* a : bar->actions()) titles << a->text();
  EXPECT_EQ(titles, QStringList({"&File", "&Window"}));
  CRect client;
  dlg.GetClientRect(&client);
  EXPECT_EQ(client.Size(), dlg.clientBefore.Size()) << "the dialog grew by the bar";
  CRect ok;
  dlg.GetDlgItem(IDOK)->GetWindowRect(&ok);
  dlg.ScreenToClient(&ok);
  EXPECT_LE(ok.bottom, client.bottom) << "nothing slides under the bar";
  // the bar's widget lies above the client area
  QPoint clientTop = plat::WindowWidget(dlg.GetDlgItem(IDOK)->m_hWnd)->mapTo(bar->parentWidget(), QPoint(0, 0));
  EXPECT_GE(clientTop.y(), bar->geometry().bottom());

  QMenu* file = bar->actions()[0]->menu();
  ASSERT_NE(file, nullptr);
  QStringList items;
  for (QAction* a : file->actions()) items << a->text();
  EXPECT_EQ(items, QStringList({"&Open", "&Quit"}));
  shot(plat::WindowWidget(dlg.m_hWnd)->grab().toImage(), "dialog-menu");
  file->actions()[1]->trigger();
  Pump();
  EXPECT_EQ(dlg.got, std::vector<UINT>({kQuit}));

  // Alt and the mnemonic open a popup from wherever the focus is
  ::PostMessage(dlg.GetDlgItem(IDOK)->m_hWnd, WM_SYSCHAR, 'w', 0);
  Pump();
  QMenu* window = bar->actions()[1]->menu();
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(file->isVisible());
  window->hide();
  ::PostMessage(dlg.GetDlgItem(IDOK)->m_hWnd, WM_SYSCHAR, 'q', 0);
  Pump();
  EXPECT_FALSE(file->isVisible() || window->isVisible()) << "no title has it";

  // a menu taken away takes the bar with it and gives the room back
  dlg.SetMenu(nullptr);
  Pump();
  EXPECT_EQ(plat::MenuBarOf(dlg.m_hWnd), nullptr);
  dlg.GetClientRect(&client);
  EXPECT_EQ(client.Size(), dlg.clientBefore.Size());
  dlg.DestroyWindow();
}

// A frame's bar asks the update handlers when a popup opens: an item without a handler is greyed.
TEST_F(FramesTest, FrameMenuBarPopupsAreUpdatedWhenTheyOpen) {
  Mdi m;
  ASSERT_TRUE(m.Make(*this));
  MainFrame& f = m.frame;
  f.MDIActivate(m.b);
  QMenuBar* bar = plat::MenuBarOf(f.m_hWnd);
  ASSERT_NE(bar, nullptr);
  QMenu* file = bar->actions()[0]->menu();
  ASSERT_NE(file, nullptr);
  emit file->aboutToShow();
  ASSERT_EQ(file->actions().size(), 2);
  EXPECT_TRUE(file->actions()[0]->isEnabled()) << "Open has handlers";
  EXPECT_FALSE(file->actions()[1]->isEnabled()) << "Quit has none";
  QMenu* window = bar->actions()[1]->menu();
  emit window->aboutToShow();
  QStringList items;
  for (QAction* a : window->actions()) items << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(items, QStringList({"&Cascade", "&Tile", "-", "&1 Map", "&2 Plain"}));
  window->actions()[3]->trigger();
  Pump();
  EXPECT_EQ(f.MDIGetActive(), m.a);
  shot(plat::WindowWidget(f.m_hWnd)->grab().toImage(), "mdi");
}

}  // namespace
