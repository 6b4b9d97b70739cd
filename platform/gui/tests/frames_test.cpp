// MDI frames, docking and menu bars: routing to the active child, the Window menu, maximized children carried
// over, tiling and cascading, accelerators of the active child, bars floated and docked again, menus of windows
// shown as menu bars.
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "bars_test_util.h"
#include "platgui/CDialog.h"
#include "platgui/CMDIFrameWnd.h"
#include "platgui/CMenu.h"
#include "platgui/resources.h"

namespace frames_test {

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

// The frame's middle over Qt's main window: the centre, in client coordinates.
CRect centreOf(CFrameWnd& f) {
  auto* main = plat::WindowWidget(f.m_hWnd)->findChild<QMainWindow*>(QString(), Qt::FindDirectChildrenOnly);
  QRect g = main ? main->centralWidget()->geometry() : QRect();
  return CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
}

// The Qt tool bar that holds a bar.
QToolBar* qtBarOf(CControlBar& bar) {
  QWidget* w = plat::WindowWidget(bar.m_hWnd);
  return w ? qobject_cast<QToolBar*>(w->parentWidget()) : nullptr;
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

  // the docked tool bar is Qt's, above the centre, and the status bar is the main window's bottom row; the MDI
  // client takes the centre
  int sbH = f.sb.CalcFixedLayout(TRUE, TRUE).cy;
  CRect centre = centreOf(f), client;
  f.GetClientRect(&client);
  EXPECT_GE(centre.top, f.tb.CalcFixedLayout(FALSE, TRUE).cy);
  EXPECT_EQ(centre.bottom, client.bottom - sbH);
  EXPECT_EQ(placed(f.sb.m_hWnd), CRect(0, client.bottom - sbH, client.right, client.bottom));
  CRect rest;
  f.RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &rest, &centre);
  EXPECT_EQ(rest, centre);
  f.RecalcLayout();
  EXPECT_EQ(placed(f.m_hWndMDIClient), rest) << "the MDI client takes what is left";
}

TEST_F(FramesTest, FloatedBarDockedAgainKeepsItsButtons) {
  Mdi m;
  ASSERT_TRUE(m.Make(*this));
  MainFrame& f = m.frame;
  CToolBarCtrl& ctrl = f.tb.GetToolBarCtrl();
  ctrl.CheckButton(kZoom, TRUE);
  CRect withBar = centreOf(f);
  ASSERT_FALSE(f.tb.IsFloating());
  QToolBar* holder = qtBarOf(f.tb);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(::GetParent(f.tb.m_hWnd), f.m_hWnd) << "the bar stays the frame's child";
  EXPECT_EQ(f.tb.m_pDockBar, f.GetDockBar(AFX_IDW_DOCKBAR_TOP));

  f.FloatControlBar(&f.tb, CPoint(80, 90));
  Pump();
  EXPECT_TRUE(f.tb.IsFloating());
  EXPECT_TRUE(holder->isWindow());
  EXPECT_TRUE(holder->isVisible());
  EXPECT_EQ(holder->pos(), QPoint(80, 90));
  EXPECT_EQ(holder->windowTitle(), "Tools");
  shot(holder->grab().toImage(), "floating-bar");
  EXPECT_EQ(centreOf(f).top, 0) << "nothing is docked at the top any more";
  Click(f.tb, center(itemRect(f.tb, 0)));
  EXPECT_EQ(f.got, std::vector<std::string>({"b open"})) << "a floating bar still routes through the frame";

  f.DockControlBar(&f.tb);
  Pump();
  EXPECT_FALSE(f.tb.IsFloating());
  EXPECT_FALSE(holder->isWindow());
  EXPECT_EQ(f.tb.m_pDockBar, f.GetDockBar(AFX_IDW_DOCKBAR_TOP));
  ASSERT_EQ(f.tb.GetCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f.tb.GetItemID(i), kItems[i]) << i;
  EXPECT_TRUE(ctrl.IsButtonChecked(kZoom));
  EXPECT_EQ(centreOf(f), withBar);

  // docked at the left it stands up; hidden it takes no room
  f.DockControlBar(&f.tb, AFX_IDW_DOCKBAR_LEFT);
  Pump();
  EXPECT_TRUE(f.tb.IsVertDocked());
  CRect r = centreOf(f);
  EXPECT_EQ(r.top, 0);
  EXPECT_GE(r.left, f.tb.CalcFixedLayout(FALSE, FALSE).cx);
  EXPECT_GT(itemRect(f.tb, 1).top, itemRect(f.tb, 0).top) << "one button under the other";
  f.ShowControlBar(&f.tb, FALSE, FALSE);
  Pump();
  EXPECT_EQ(centreOf(f).left, 0);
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

// Four children: one minimised by its caption's box goes to the icon row at the client's bottom, the others tile
// above it; Arrange Icons lines the icons up by age, a restored child comes back where it was, and cascading leaves
// the icon row free.
TEST_F(FramesTest, MinimisedChildrenLieInTheIconRow) {
  Mdi m;
  ASSERT_TRUE(m.Make(*this));
  MainFrame& f = m.frame;
  Child* c = new Child("c", &f.got);
  Child* d = new Child("d", &f.got);
  for (Child* k : {c, d})
    ASSERT_TRUE(k->Create(nullptr, "More", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, &f));
  Pump();
  f.MDITile(MDITILE_VERTICAL);
  CRect all;
  ::GetClientRect(f.m_hWndMDIClient, &all);
  CRect w;
  c->GetWindowRect(&w);
  POINT origin{0, 0};
  c->ClientToScreen(&origin);
  const int nx = origin.x - w.left, ny = origin.y - w.top, iconH = ny + nx;
  const CRect tiled = placed(c->m_hWnd);
  QtClick(c->m_hWnd, POINT{w.Width() - (14 + 2 * 18) - nx, (nx + 10) - ny});  // left of the maximize box
  EXPECT_TRUE(c->IsIconic()) << "the minimize box";
  EXPECT_EQ(placed(c->m_hWnd), CRect(0, all.bottom - iconH, 160, all.bottom));
  EXPECT_EQ(f.MDIGetActive(), c) << "pressed, it is the active child, minimised";

  f.MDITile(MDITILE_VERTICAL);
  for (Child* k : {m.a, m.b, d}) {
    CRect r = placed(k->m_hWnd), icon = placed(c->m_hWnd), both;
    EXPECT_FALSE(k->IsIconic());
    EXPECT_LE(r.bottom, all.bottom - iconH) << k->name << " above the icon row";
    EXPECT_GT(r.Width(), all.Width() / 4) << k->name;
    EXPECT_FALSE(both.IntersectRect(&r, &icon)) << k->name;
  }
  shot(plat::WindowWidget(f.m_hWnd)->grab().toImage(), "mdi-icons");

  d->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
  f.MDIIconArrange();
  EXPECT_EQ(placed(d->m_hWnd), CRect(160, all.bottom - iconH, 320, all.bottom)) << "after the older icon";
  ::SendMessage(f.m_hWndMDIClient, WM_MDIRESTORE, (WPARAM)c->m_hWnd, 0);
  Pump();
  EXPECT_FALSE(c->IsIconic());
  EXPECT_EQ(placed(c->m_hWnd), tiled) << "where it was";
  EXPECT_EQ(placed(d->m_hWnd), CRect(0, all.bottom - iconH, 160, all.bottom)) << "the icons close up";

  f.MDICascade();
  for (Child* k : {m.a, m.b, c}) EXPECT_LE(placed(k->m_hWnd).bottom, all.bottom - iconH) << k->name;
  EXPECT_EQ(placed(d->m_hWnd), CRect(0, all.bottom - iconH, 160, all.bottom)) << "cascading leaves the icons";
  // a double click on an icon's caption restores it; maximizing an icon restores and maximizes it
  QtClick(d->m_hWnd, POINT{20, (nx + 10) - ny});
  d->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  EXPECT_FALSE(d->IsIconic());
  d->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
  f.MDIMaximize(d);
  BOOL max = FALSE;
  EXPECT_EQ(f.MDIGetActive(&max), d);
  EXPECT_TRUE(max);
  EXPECT_FALSE(d->IsIconic());
  EXPECT_EQ(placed(d->m_hWnd), CRect(0, 0, all.right, all.bottom));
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
  CRect client, rest, centre = centreOf(f);
  f.GetClientRect(&client);
  f.RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &rest, &centre);
  int sbH = f.sb.CalcFixedLayout(TRUE, TRUE).cy;
  EXPECT_EQ(centre.bottom, client.bottom - sbH) << "the status bar's row is under the main window's centre";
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

// The frame's client area is the centre of a QMainWindow: the bar rows and the MDI client lie in it where the frame's
// layout put them, before and after the frame is resized.
TEST_F(FramesTest, FrameChildrenLieInTheMainWindowCentre) {
  Mdi m;
  ASSERT_TRUE(m.Make(*this));
  MainFrame& f = m.frame;
  QWidget* host = plat::WindowWidget(f.m_hWnd);
  ASSERT_NE(host, nullptr);
  auto* main = host->findChild<QMainWindow*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(main, nullptr);
  EXPECT_FALSE(main->isWindow());
  QWidget* centre = main->centralWidget();
  ASSERT_NE(centre, nullptr);
  QToolBar* holder = qtBarOf(f.tb);
  ASSERT_NE(holder, nullptr);
  for (QSize size : {QSize(640, 420), QSize(820, 530), QSize(500, 300)}) {
    f.SetWindowPos(nullptr, 0, 0, size.width(), size.height(), SWP_NOZORDER | SWP_NOMOVE);
    Pump();
    CRect client;
    f.GetClientRect(&client);
    EXPECT_EQ(main->size(), QSize(client.Width(), client.Height())) << size.width();
    int sbH = f.sb.CalcFixedLayout(TRUE, TRUE).cy;
    EXPECT_EQ(centre->geometry(), QRect(0, holder->height(), client.Width(), client.Height() - holder->height() - sbH));
    // the panes lie in the centre at their client places; the bars' client places are where Qt shows them
    for (HWND child : {f.m_hWndMDIClient}) {
      QWidget* w = plat::WindowWidget(child);
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->parentWidget(), centre);
      CRect r = placed(child);
      EXPECT_EQ(w->geometry(), QRect(r.left, r.top, r.Width(), r.Height()).translated(-centre->pos())) << size.width();
    }
    for (HWND bar : {f.tb.m_hWnd, f.sb.m_hWnd}) {
      QWidget* w = plat::WindowWidget(bar);
      CRect r = placed(bar);
      EXPECT_EQ(QRect(w->mapTo(main, QPoint(0, 0)), w->size()), QRect(r.left, r.top, r.Width(), r.Height()));
    }
    EXPECT_EQ(placed(f.sb.m_hWnd).bottom, client.bottom) << "the status bar stays at the bottom";
    EXPECT_EQ(placed(f.m_hWndMDIClient).top, centre->y());
  }
}

// Ten children: the Window menu names nine, the active one among them, and "More windows..." lists them all; Ctrl+F6
// and Ctrl+Tab go from child to child by age, back with Shift.
TEST_F(FramesTest, MoreWindowsAndKeysBetweenChildren) {
  Mdi m;
  ASSERT_TRUE(m.Make(*this));
  MainFrame& f = m.frame;
  std::vector<Child*> kids{m.a, m.b};
  for (int i = 3; i <= 10; ++i) {
    auto* c = new Child("c", &f.got);
    ASSERT_TRUE(c->Create(nullptr, ("Map " + std::to_string(i)).c_str(), WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                          CFrameWnd::rectDefault, &f));
    kids.push_back(c);
  }
  Pump();
  ASSERT_EQ(f.MDIGetActive(), kids.back());
  f.MDIActivate(m.a);
  HMENU win = f.GetWindowMenuPopup(::GetMenu(f.m_hWnd));
  ASSERT_TRUE(win);
  ::SendMessage(f.m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
  std::vector<std::string> listed = windowList(win);
  ASSERT_EQ(listed.size(), 10u);
  EXPECT_EQ(listed[0], "*&1 Map");
  EXPECT_EQ(listed[8], "&9 Map 9");
  EXPECT_EQ(listed[9], "More windows...");
  EXPECT_EQ(::GetMenuItemID(win, ::GetMenuItemCount(win) - 1), (UINT)AFX_IDM_FIRST_MDICHILD + 9);

  // the dialog lists all ten with the active one selected; the one chosen becomes active and takes the ninth place
  std::vector<std::string> inDialog;
  int selected = -1;
  OnNextDialog("Select Window", [&](HWND h) {
    HWND list = ::GetDlgItem(h, 100);
    for (int i = 0; i < (int)::SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
      char text[64];
      ::SendMessage(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
      inDialog.push_back(text);
    }
    selected = (int)::SendMessage(list, LB_GETCURSEL, 0, 0);
    ::SendMessage(list, LB_SETCURSEL, 9, 0);
    Command(h, IDOK);
  });
  Command(f.m_hWnd, AFX_IDM_FIRST_MDICHILD + 9);
  ASSERT_EQ(inDialog.size(), 10u);
  EXPECT_EQ(inDialog[9], "Map 10");
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(f.MDIGetActive(), kids[9]);
  listed = windowList(f.GetWindowMenuPopup(::GetMenu(f.m_hWnd)));  // the frame's own menu: the child has none
  ASSERT_EQ(listed.size(), 10u);
  EXPECT_EQ(listed[8], "*&9 Map 10");
  Command(f.m_hWnd, AFX_IDM_FIRST_MDICHILD + 1);
  EXPECT_EQ(f.MDIGetActive(), m.b);

  struct Case {
    UINT vk, keys;
    size_t to;
  };
  const Case cases[] = {{VK_F6, MK_CONTROL, 2}, {VK_TAB, MK_CONTROL, 3}, {VK_F6, MK_CONTROL | MK_SHIFT, 2},
                        {VK_TAB, MK_CONTROL | MK_SHIFT, 1}, {VK_F6, 0, 1}};
  for (const Case& c : cases) {
    Key(f.MDIGetActive()->m_hWnd, c.vk, c.keys);
    EXPECT_EQ(f.MDIGetActive(), kids[c.to]) << c.vk << " " << c.keys;
  }
  f.got.clear();
}

// F10, or Alt pressed and released with no other key between, opens the frame's first menu; Alt used with a
// letter does not.
TEST_F(FramesTest, F10AndALoneAltOpenTheMenuBar) {
  Mdi m;
  ASSERT_TRUE(m.Make(*this));
  QMenuBar* bar = plat::MenuBarOf(m.frame.m_hWnd);
  ASSERT_NE(bar, nullptr);
  struct Key {
    UINT msg;
    WPARAM vk;
  };
  struct Case {
    const char* what;
    std::vector<Key> keys;
    bool opens;
  };
  const Case cases[] = {
      {"F10", {{WM_SYSKEYDOWN, VK_F10}, {WM_SYSKEYUP, VK_F10}}, true},
      {"lone Alt", {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYUP, VK_MENU}}, true},
      {"Alt and a key", {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'Z'}, {WM_SYSKEYUP, 'Z'}, {WM_SYSKEYUP, VK_MENU}}, false},
      {"Alt and a letter", {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSCHAR, 'z'}, {WM_SYSKEYUP, VK_MENU}}, false},
      {"Shift+F10 is the context menu's", {{WM_KEYDOWN, VK_SHIFT}, {WM_SYSKEYDOWN, VK_F10}, {WM_SYSKEYUP, VK_F10}, {WM_KEYUP, VK_SHIFT}}, false},
  };
  for (const Case& c : cases) {
    for (const Key& k : c.keys) {
      if (k.vk == VK_SHIFT) plat::SetKeyDown(VK_SHIFT, k.msg == WM_KEYDOWN);
      ::PostMessage(m.a->m_hWnd, k.msg, k.vk, (k.msg == WM_SYSKEYUP || k.msg == WM_KEYUP) ? (LPARAM)(3u << 30) : 0);
      Pump();
    }
    QMenu* first = bar->actions()[0]->menu();
    EXPECT_EQ(first->isVisible(), c.opens) << c.what;
    first->hide();
    bar->setActiveAction(nullptr);
    Pump();
  }
}

// Alt with a title's letter opens that popup with its first item current, so Return takes the item.
TEST_F(FramesTest, AltAndATitleLetterOpenThePopupForReturn) {
  Mdi m;
  ASSERT_TRUE(m.Make(*this));
  QMenuBar* bar = plat::MenuBarOf(m.frame.m_hWnd);
  ASSERT_NE(bar, nullptr);
  m.frame.got.clear();
  ::PostMessage(m.a->m_hWnd, WM_SYSKEYDOWN, VK_MENU, 0);
  ::PostMessage(m.a->m_hWnd, WM_SYSCHAR, 'f', 0);
  ::PostMessage(m.a->m_hWnd, WM_SYSKEYUP, VK_MENU, (LPARAM)(3u << 30));
  Pump();
  QMenu* file = bar->actions()[0]->menu();
  ASSERT_TRUE(file->isVisible());
  ASSERT_NE(file->activeAction(), nullptr);
  EXPECT_EQ(file->activeAction()->text(), "&Open");
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(file, &press);
  Pump();
  EXPECT_FALSE(file->isVisible());
  EXPECT_EQ(m.frame.got, std::vector<std::string>({"b open"})) << "to the active child";
}

}  // namespace

}  // namespace frames_test
