// Bars the user moves: tool bars dragged by their handles to each side of the frame and off it, floating bars docked
// back by a double click, a sizing bar's dock widget dragged by its title, and the places kept in the profile for
// the next frame.
#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QToolBar>

#include <array>
#include <set>
#include <vector>

#include "bars_test_util.h"
#include "platgui/CCJMDIFrameWnd.h"
#include "platgui/CListBox.h"

namespace docking_test {

using namespace bars_test;

namespace {

class DockingTest : public plat::test::GuiTest {};

enum : UINT { kFirstBar = 970, kWorkspace = 975, kPane = 976 };

class Frame : public CCJMDIFrameWnd {
public:
  std::array<CToolBar, 3> tools;
  CStatusBar status;
  CCJControlBar workspace;
  CWnd pane;
  int OnCreate(LPCREATESTRUCT cs) {
    if (CCJMDIFrameWnd::OnCreate(cs) == -1) return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    for (int i = 0; i < 3; ++i) {
      CToolBar& t = tools[(size_t)i];
      if (!t.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, CRect(0, 0, 0, 0),
                      kFirstBar + (UINT)i) ||
          !t.LoadToolBar(kBar))
        return -1;
      CString title;
      title.Format("Tools %d", i + 1);
      t.SetWindowText(title);
      t.EnableDocking(CBRS_ALIGN_ANY);
      DockControlBar(&t);
    }
    if (!status.Create(this)) return -1;
    const UINT ids[] = {ID_SEPARATOR};
    status.SetIndicators(ids, 1);
    EnableDockingSizeBar(CBRS_ALIGN_ANY);
    if (!workspace.Create(this, kWorkspace, "Workspace", CSize(300, 120), CSize(220, 160))) return -1;
    if (!pane.CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)(COLOR_WINDOW + 1)), nullptr, WS_CHILD | WS_VISIBLE,
                       CRect(0, 0, 10, 10), this, kPane))
      return -1;
    workspace.SetChild(&pane);
    workspace.EnableDockingOnSizeBar(CBRS_ALIGN_ANY);
    DockSizeBar(&workspace);
    return 0;
  }

protected:
  void PostNcDestroy() override {}
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Frame, CCJMDIFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

QMainWindow* mainOf(CWnd& f) {
  return plat::WindowWidget(f.m_hWnd)->findChild<QMainWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

QWidget* holderOf(CWnd& bar) {
  QWidget* w = plat::WindowWidget(bar.m_hWnd);
  return w ? w->parentWidget() : nullptr;
}

// A mouse event as the window system gives it: to the widget that grabs the mouse, else to w.
void send(QWidget* w, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held) {
  QWidget* to = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : w;
  QPointF local = to->mapFromGlobal(QPointF(global));
  QMouseEvent e(type, local, local, QPointF(global), button, held, Qt::NoModifier);
  QApplication::sendEvent(to, &e);
}

// Where a tool bar is taken by the mouse: its handle.
QPoint handleOf(QToolBar* tb) {
  QStyleOptionToolBar opt;
  opt.initFrom(tb);
  opt.features = QStyleOptionToolBar::Movable;
  if (tb->orientation() == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
  return tb->style()->subElementRect(QStyle::SE_ToolBarHandle, &opt, tb).center();
}

// A dock widget is taken by its title.
QPoint titleOf(QDockWidget* dw) { return dw->titleBarWidget()->geometry().center(); }

// The left button pressed at a point of w, moved in steps to a screen point and released there.
void drag(plat::test::GuiTest& t, QWidget* w, QPoint from, QPoint to) {
  QPoint g = w->mapToGlobal(from);
  send(w, QEvent::MouseButtonPress, g, Qt::LeftButton, Qt::LeftButton);
  for (int i = 1; i <= 10; ++i) send(w, QEvent::MouseMove, g + (to - g) * i / 10, Qt::NoButton, Qt::LeftButton);
  send(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  t.Pump();
}

void doubleClick(plat::test::GuiTest& t, QWidget* w, QPoint at) {
  QPoint g = w->mapToGlobal(at);
  send(w, QEvent::MouseButtonPress, g, Qt::LeftButton, Qt::LeftButton);
  send(w, QEvent::MouseButtonRelease, g, Qt::LeftButton, Qt::NoButton);
  send(w, QEvent::MouseButtonDblClick, g, Qt::LeftButton, Qt::LeftButton);
  send(w, QEvent::MouseButtonRelease, g, Qt::LeftButton, Qt::NoButton);
  t.Pump();
}

// Screen points near each side of the frame's main window, and one well off it.
struct Target {
  const char* what;
  DWORD side;  // 0: floating
};
const Target kTargets[] = {{"bottom", CBRS_ALIGN_BOTTOM}, {"left", CBRS_ALIGN_LEFT}, {"right", CBRS_ALIGN_RIGHT},
                           {"off the frame", 0},          {"top", CBRS_ALIGN_TOP}};

// Dock widgets go inside the tool bars' sides: points near the edges of the centre.
QPoint pointFor(QMainWindow* mw, DWORD side, bool inner = false) {
  QRect g(mw->mapToGlobal(QPoint(0, 0)), mw->size());
  if (auto* sb = mw->findChild<QStatusBar*>(); sb && sb->isVisible()) g.setBottom(g.bottom() - sb->height());
  if (inner && side) {
    QWidget* c = mw->centralWidget();
    g = QRect(c->mapToGlobal(QPoint(0, 0)), c->size());
  }
  switch (side) {
    case CBRS_ALIGN_TOP: return QPoint(g.center().x(), g.top() + 3);
    case CBRS_ALIGN_BOTTOM: return QPoint(g.center().x(), g.bottom() - 3);
    case CBRS_ALIGN_LEFT: return QPoint(g.left() + 3, g.center().y());
    case CBRS_ALIGN_RIGHT: return QPoint(g.right() - 3, g.center().y());
    default: return g.bottomRight() + QPoint(160, 120);
  }
}

UINT dockBarFor(DWORD side) {
  switch (side) {
    case CBRS_ALIGN_TOP: return AFX_IDW_DOCKBAR_TOP;
    case CBRS_ALIGN_BOTTOM: return AFX_IDW_DOCKBAR_BOTTOM;
    case CBRS_ALIGN_LEFT: return AFX_IDW_DOCKBAR_LEFT;
    default: return AFX_IDW_DOCKBAR_RIGHT;
  }
}

// The bar's side and dock bar as the frame keeps them, and its client place where Qt shows it.
void expectAt(Frame& f, CControlBar& bar, DWORD side, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(bar.IsFloating() != FALSE, side == 0);
  if (side) {
    EXPECT_EQ(bar.GetBarStyle() & CBRS_ALIGN_ANY, side);
    EXPECT_EQ(bar.m_pDockBar, f.GetDockBar(dockBarFor(side)));
  }
  QWidget* w = plat::WindowWidget(bar.m_hWnd);
  CRect r;
  bar.GetWindowRect(&r);
  EXPECT_EQ(QRect(r.left, r.top, r.Width(), r.Height()), QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
}

struct Made {
  Frame* frame = new Frame;
  bool Make(plat::test::GuiTest& t) {
    if (!frame->Create(nullptr, "Docking", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 80, 900, 620))) return false;
    t.Pump();
    return true;
  }
  ~Made() {
    if (frame->m_hWnd) frame->DestroyWindow();
    delete frame;
  }
};

TEST_F(DockingTest, BarsDraggedToEachSideAndOffTheFrame) {
  Made m;
  ASSERT_TRUE(m.Make(*this));
  Frame& f = *m.frame;
  QMainWindow* mw = mainOf(f);
  ASSERT_NE(mw, nullptr);
  for (CToolBar& t : f.tools) {
    auto* tb = qobject_cast<QToolBar*>(holderOf(t));
    ASSERT_NE(tb, nullptr);
    expectAt(f, t, CBRS_ALIGN_TOP, "docked by the program");
    for (const Target& to : kTargets) {
      drag(*this, tb, handleOf(tb), pointFor(mw, to.side));
      expectAt(f, t, to.side, to.what);
      EXPECT_EQ(tb->isWindow(), to.side == 0) << to.what;
      if (to.side & CBRS_ORIENT_VERT) {
        EXPECT_GT(itemRect(t, 1).top, itemRect(t, 0).top) << "upright at the " << to.what;
      }
      if (to.side & CBRS_ORIENT_HORZ) {
        EXPECT_GT(itemRect(t, 1).left, itemRect(t, 0).left) << "lying at the " << to.what;
      }
    }
  }
  // from floating straight to each side, the empty ones too
  {
    CToolBar& t = f.tools[0];
    auto* tb = qobject_cast<QToolBar*>(holderOf(t));
    for (DWORD side : {CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_TOP}) {
      drag(*this, tb, handleOf(tb), pointFor(mw, 0));
      expectAt(f, t, 0, "floating");
      drag(*this, tb, handleOf(tb), pointFor(mw, side));
      expectAt(f, t, side, "from floating");
    }
  }
  CRect centre, client;
  ::GetClientRect(f.m_hWndMDIClient, &client);
  ::GetWindowRect(f.m_hWndMDIClient, &centre);
  EXPECT_GT(client.Width(), 0);

  // a floating bar docks back where it was on a double click on its handle; its buttons still command
  CToolBar& t = f.tools[1];
  auto* tb = qobject_cast<QToolBar*>(holderOf(t));
  drag(*this, tb, handleOf(tb), pointFor(mw, CBRS_ALIGN_RIGHT));
  drag(*this, tb, handleOf(tb), pointFor(mw, 0));
  ASSERT_TRUE(t.IsFloating());
  shot(tb->grab().toImage(), "dragged-off");
  doubleClick(*this, tb, handleOf(tb));
  expectAt(f, t, CBRS_ALIGN_RIGHT, "docked back");

  // the sizing bar's dock widget: by its title to the right, off the frame, and back on a double click
  auto* dw = qobject_cast<QDockWidget*>(holderOf(f.workspace));
  ASSERT_NE(dw, nullptr);
  expectAt(f, f.workspace, CBRS_ALIGN_LEFT, "docked by the program");
  const int wide = dw->width();
  drag(*this, dw, titleOf(dw), pointFor(mw, CBRS_ALIGN_RIGHT, true));
  Pump();
  expectAt(f, f.workspace, CBRS_ALIGN_RIGHT, "dragged to the right");
  EXPECT_EQ(dw->width(), wide) << "as wide at its new side";
  drag(*this, dw, titleOf(dw), pointFor(mw, 0));
  expectAt(f, f.workspace, 0, "dragged off");
  EXPECT_TRUE(dw->isFloating());
  doubleClick(*this, dw, titleOf(dw));
  expectAt(f, f.workspace, CBRS_ALIGN_RIGHT, "docked back");
  // its window fills it below the title
  CRect inside, paneRect;
  f.workspace.GetClientRect(&inside);
  f.pane.GetWindowRect(&paneRect);
  EXPECT_EQ(paneRect.Size(), inside.Size());
  shot(plat::WindowWidget(f.m_hWnd)->grab().toImage(), "docked-around");
}

// Fifty sizes in a row: the panes keep their surfaces and widgets, the bars their holders, and every docked bar and
// pane stays inside the frame's client area with the MDI client filling the centre less the status bar.
TEST_F(DockingTest, FiftyResizesReuseThePanes) {
  Made m;
  ASSERT_TRUE(m.Make(*this));
  Frame& f = *m.frame;
  QMainWindow* mw = mainOf(f);
  HWND panes[] = {f.m_hWndMDIClient, f.pane.m_hWnd, f.status.m_hWnd, f.tools[0].m_hWnd, f.workspace.m_hWnd};
  std::vector<std::shared_ptr<plat::Surface>> surfaces;
  for (HWND h : panes) surfaces.push_back(plat::WindowSurface(h));
  const int widgets = (int)mw->findChildren<QWidget*>().size();
  for (int i = 0; i < 50; ++i) {
    int cx = 520 + (i * 37) % 400, cy = 360 + (i * 53) % 300;
    f.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    CRect client, centre;
    f.GetClientRect(&client);
    QRect c = mw->centralWidget()->geometry();
    for (HWND h : {f.m_hWndMDIClient, f.status.m_hWnd, f.tools[0].m_hWnd, f.tools[1].m_hWnd, f.workspace.m_hWnd}) {
      CRect r;
      ::GetWindowRect(h, &r);
      ::ScreenToClient(f.m_hWnd, (POINT*)&r);
      ::ScreenToClient(f.m_hWnd, ((POINT*)&r) + 1);
      CRect in;
      ASSERT_TRUE(in.IntersectRect(&r, &client)) << i;
      EXPECT_EQ(in, r) << "inside the client area at size " << i;
    }
    CRect mdi;
    ::GetWindowRect(f.m_hWndMDIClient, &mdi);
    EXPECT_EQ(mdi.Width(), c.width()) << i;
    EXPECT_EQ(mdi.Height(), c.height()) << i;
    CRect sb;
    f.status.GetWindowRect(&sb);
    ::ScreenToClient(f.m_hWnd, ((POINT*)&sb) + 1);
    EXPECT_EQ(sb.bottom, client.bottom) << "the status bar's row is the bottom at size " << i;
  }
  for (size_t i = 0; i < std::size(panes); ++i) EXPECT_EQ(plat::WindowSurface(panes[i]), surfaces[i]) << i;
  EXPECT_EQ((int)mw->findChildren<QWidget*>().size(), widgets) << "no widget made on the way";
}

// The rows of docked tool bars as the frame narrows and widens again: each bar whole and inside the main window,
// rows made for a narrow frame joined again when it widens.
TEST_F(DockingTest, RowsOfToolBarsWrapAtTheEdge) {
  Made m;
  ASSERT_TRUE(m.Make(*this));
  Frame& f = *m.frame;
  QMainWindow* mw = mainOf(f);
  std::vector<QToolBar*> bars;
  for (CToolBar& t : f.tools) bars.push_back(qobject_cast<QToolBar*>(holderOf(t)));
  const int one = bars[0]->sizeHint().width();
  auto rows = [&] {
    std::set<int> ys;
    for (QToolBar* tb : bars) ys.insert(tb->y());
    return (int)ys.size();
  };
  ASSERT_EQ(rows(), 1) << "three bars in one row of a wide frame";
  struct Case {
    int width;  // of the main window, in bars
    int rows;
  };
  // (the main window's width is the frame's client width: a little room beside the bars)
  for (Case c : {Case{2, 2}, Case{1, 3}, Case{4, 1}, Case{2, 2}, Case{6, 1}}) {
    SCOPED_TRACE(c.width);
    CRect w, cl;
    f.GetWindowRect(&w);
    f.GetClientRect(&cl);
    f.SetWindowPos(nullptr, 0, 0, c.width * one + one / 2 + w.Width() - cl.Width(), w.Height(), SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    EXPECT_EQ(rows(), c.rows);
    for (QToolBar* tb : bars) {
      EXPECT_LE(tb->geometry().right(), mw->width() - 1) << "inside the frame";
      EXPECT_GE(tb->x(), 0);
      EXPECT_GE(tb->width(), tb->minimumWidth()) << "whole";
    }
  }
  shot(plat::WindowWidget(f.m_hWnd)->grab().toImage(), "wrapped");
}

// A bar floated before its frame is on screen waits for the frame: shown after it, a window manager keeps it above.
TEST_F(DockingTest, AFloatingBarOfAHiddenFrameWaitsForIt) {
  Frame* f = new Frame;
  ASSERT_TRUE(f->Create(nullptr, "Docking", WS_OVERLAPPEDWINDOW, CRect(100, 80, 900, 620)));
  f->FloatControlBar(&f->tools[1], CPoint(300, 700));
  f->FloatControlBar(&f->workspace, CPoint(500, 600));
  Pump();
  for (CControlBar* b : {(CControlBar*)&f->tools[1], (CControlBar*)&f->workspace}) {
    EXPECT_TRUE(b->IsFloating());
    EXPECT_TRUE(holderOf(*b)->isHidden()) << "not before its frame";
  }
  f->ShowWindow(SW_SHOW);
  Pump();
  ASSERT_TRUE(plat::WindowWidget(f->m_hWnd)->isVisible());
  for (CControlBar* b : {(CControlBar*)&f->tools[1], (CControlBar*)&f->workspace}) {
    EXPECT_TRUE(holderOf(*b)->isVisible()) << "after its frame";
    EXPECT_TRUE(holderOf(*b)->isWindow());
  }
  EXPECT_EQ(holderOf(f->tools[1])->pos(), QPoint(300, 700));
  f->DestroyWindow();
  delete f;
}

// While a modal dialog of the frame runs the frame is disabled, and so are the controls in its docking bars: a click
// on a list in the sizing bar changes nothing.
TEST_F(DockingTest, ControlsOfTheBarsTakeNoInputWhileTheFrameIsDisabled) {
  Made m;
  ASSERT_TRUE(m.Make(*this));
  Frame& f = *m.frame;
  CListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(0, 0, 120, 100), &f.pane, 977));
  for (const char* s : {"first", "second", "third"}) list.AddString(s);
  list.SetCurSel(0);
  Pump();
  RECT item{};
  list.GetItemRect(2, &item);
  auto click = [&] {
    QWidget* host = plat::WindowWidget(list.m_hWnd);
    POINT at = center(item);
    QPoint local(at.x, at.y);
    QWidget* to = host->childAt(local) ? host->childAt(local) : host;
    QPoint p = to->mapFrom(host, local);
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(t, QPointF(p), QPointF(to->mapToGlobal(p)), Qt::LeftButton,
                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(to, &e);
    }
    Pump();
  };
  f.EnableWindow(FALSE);
  click();
  EXPECT_EQ(list.GetCurSel(), 0) << "behind a modal dialog";
  f.EnableWindow(TRUE);
  click();
  EXPECT_EQ(list.GetCurSel(), 2) << "once the frame takes input again";
}

TEST_F(DockingTest, PlacesComeBackInTheNextFrame) {
  struct Place {
    DWORD side;
    bool shown;
    QPoint floatAt;
  };
  std::array<Place, 4> before{};
  {
    Made m;
    ASSERT_TRUE(m.Make(*this));
    Frame& f = *m.frame;
    QMainWindow* mw = mainOf(f);
    auto* t0 = qobject_cast<QToolBar*>(holderOf(f.tools[0]));
    drag(*this, t0, handleOf(t0), pointFor(mw, CBRS_ALIGN_BOTTOM));
    f.FloatControlBar(&f.tools[1], CPoint(300, 700));
    f.ShowControlBar(&f.tools[2], FALSE, FALSE);
    auto* dw = qobject_cast<QDockWidget*>(holderOf(f.workspace));
    drag(*this, dw, titleOf(dw), pointFor(mw, CBRS_ALIGN_RIGHT, true));
    Pump();
    CControlBar* bars[] = {&f.tools[0], &f.tools[1], &f.tools[2], &f.workspace};
    for (size_t i = 0; i < 4; ++i)
      before[i] = {bars[i]->IsFloating() ? 0 : bars[i]->GetBarStyle() & CBRS_ALIGN_ANY, bars[i]->IsVisible() != FALSE,
                   holderOf(*bars[i])->pos()};
    ASSERT_EQ(before[0].side, CBRS_ALIGN_BOTTOM);
    ASSERT_EQ(before[1].side, 0u);
    ASSERT_FALSE(before[2].shown);
    ASSERT_EQ(before[3].side, CBRS_ALIGN_RIGHT);
    f.SaveBarState("Docking");
    f.SaveSizeBarState("Docking");
  }
  Made m;
  ASSERT_TRUE(m.Make(*this));
  Frame& f = *m.frame;
  f.LoadSizeBarState("Docking");
  f.LoadBarState("Docking");
  Pump();
  CControlBar* bars[] = {&f.tools[0], &f.tools[1], &f.tools[2], &f.workspace};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(bars[i]->IsFloating() ? 0 : bars[i]->GetBarStyle() & CBRS_ALIGN_ANY, before[i].side);
    EXPECT_EQ(bars[i]->IsVisible() != FALSE, before[i].shown);
    EXPECT_EQ(holderOf(*bars[i])->isVisible(), before[i].shown);
  }
  EXPECT_EQ(holderOf(f.tools[1])->pos(), before[1].floatAt);
  EXPECT_EQ(holderOf(f.tools[1])->pos(), QPoint(300, 700));
}

}  // namespace

}  // namespace docking_test
