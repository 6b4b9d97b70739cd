// Control bars in Qt's tool bars and dock widgets: the holders, where the user left them, and the core rectangles
// that follow them.
#include "barhost.h"

#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <climits>
#include <utility>
#include <map>
#include <vector>
#include <memory>

#include "platgui/CControlBar.h"
#include "platgui/qtbridge.h"
#include "wininternal.h"

namespace plat::win {

namespace {

Qt::ToolBarArea toolArea(DWORD align) {
  switch (align & CBRS_ALIGN_ANY) {
    case CBRS_ALIGN_BOTTOM: return Qt::BottomToolBarArea;
    case CBRS_ALIGN_LEFT: return Qt::LeftToolBarArea;
    case CBRS_ALIGN_RIGHT: return Qt::RightToolBarArea;
    default: return Qt::TopToolBarArea;
  }
}

Qt::DockWidgetArea dockArea(DWORD align) {
  switch (align & CBRS_ALIGN_ANY) {
    case CBRS_ALIGN_TOP: return Qt::TopDockWidgetArea;
    case CBRS_ALIGN_BOTTOM: return Qt::BottomDockWidgetArea;
    case CBRS_ALIGN_RIGHT: return Qt::RightDockWidgetArea;
    default: return Qt::LeftDockWidgetArea;
  }
}

DWORD alignOf(Qt::ToolBarArea a) {
  switch (a) {
    case Qt::BottomToolBarArea: return CBRS_ALIGN_BOTTOM;
    case Qt::LeftToolBarArea: return CBRS_ALIGN_LEFT;
    case Qt::RightToolBarArea: return CBRS_ALIGN_RIGHT;
    default: return CBRS_ALIGN_TOP;
  }
}

DWORD alignOf(Qt::DockWidgetArea a) {
  switch (a) {
    case Qt::TopDockWidgetArea: return CBRS_ALIGN_TOP;
    case Qt::BottomDockWidgetArea: return CBRS_ALIGN_BOTTOM;
    case Qt::RightDockWidgetArea: return CBRS_ALIGN_RIGHT;
    default: return CBRS_ALIGN_LEFT;
  }
}

QString barTitle(HWND bar) {
  char buf[256];
  ::GetWindowText(bar, buf, sizeof buf);
  return ToQ(buf);
}

// The title strip of a dock widget: the bar's text. The mouse goes on to the dock widget, which moves, floats and
// docks it back on a double click.
class TitleStrip : public QWidget {
public:
  TitleStrip(HWND bar, QWidget* parent) : QWidget(parent), bar_(bar) {}
  QSize sizeHint() const override { return QSize(40, 18); }
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(plat::ColorToRgb(GetSysColor(COLOR_3DFACE))));
    QRect strip = rect().adjusted(2, 1, -2, -2);
    p.fillRect(strip, QColor(plat::ColorToRgb(GetSysColor(COLOR_BTNSHADOW))));
    p.setPen(Qt::white);
    QRect text = strip.adjusted(4, 0, -2, 0);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(barTitle(bar_), Qt::ElideRight, text.width()));
  }

private:
  HWND bar_;
};

class Holder : public QObject {
public:
  HWND frame = nullptr, bar = nullptr;
  QPointer<QMainWindow> main;
  QPointer<QToolBar> tool;
  QPointer<QDockWidget> dock;
  QPointer<QStatusBar> status;
  DWORD reported = CBRS_ALIGN_TOP;  // the side the frame last heard of (0: floating)
  DWORD lastSide = CBRS_ALIGN_TOP;  // the side a double click docks it back to
  bool syncing = false;
  bool wrapped = false;  // the tool bar begins a row because the row before had no room for it

  // A floating holder stays above its frame under every window manager (the frame may have had no window of its
  // own yet when the holder floated).
  void keepAbove() {
    QWidget* b = box();
    QWidget* top = main ? main->window() : nullptr;
    if (!b || !top || top == b) return;
    top->winId();
    b->winId();
    if (QWindow* win = b->windowHandle()) win->setTransientParent(top->windowHandle());
  }

  // A floating holder of a frame that is not on screen yet waits for it: mapped after its frame it stays above it
  // (a window manager puts the window it maps last on top, transient or not).
  bool waiting = false;
  QWidget* frameTop() const { return main ? main->window() : nullptr; }
  void setShown(bool show) {
    QWidget* b = box();
    if (!b) return;
    QWidget* top = frameTop();
    waiting = show && b->isWindow() && top && top != b && !top->isVisible();
    if (waiting) show = false;
    if (b->isHidden() == show) b->setVisible(show);
  }
  void frameShown() {
    if (!waiting) return;
    QMetaObject::invokeMethod(this, [this] {
      if (!waiting || !box() || !box()->isWindow()) return;
      waiting = false;
      box()->show();
    }, Qt::QueuedConnection);
  }

  // A tool bar dragged and let go near a side of the main window docks there when Qt has left it floating (under
  // some window managers Qt sees no empty side below a bar it moves).
  QPoint pressAt;
  bool pressed = false;
  void snap(QPoint at) {
    if (!tool || !main || !tool->isWindow() || (tool->windowFlags() & Qt::X11BypassWindowManagerHint)) return;
    QRect g(main->mapToGlobal(QPoint(0, 0)), main->size());
    if (auto* sb = main->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly); sb && !sb->isHidden())
      g.setBottom(g.bottom() - sb->height());
    constexpr int kNear = 16;
    if (!g.adjusted(-kNear, -kNear, kNear, kNear).contains(at)) return;
    const std::pair<int, DWORD> sides[] = {{std::abs(at.x() - g.left()), CBRS_ALIGN_LEFT},
                                           {std::abs(g.right() - at.x()), CBRS_ALIGN_RIGHT},
                                           {std::abs(at.y() - g.top()), CBRS_ALIGN_TOP},
                                           {std::abs(g.bottom() - at.y()), CBRS_ALIGN_BOTTOM}};
    auto near = *std::min_element(std::begin(sides), std::end(sides));
    if (near.first > kNear) return;
    DockHeld(bar, near.second);
    tell();
  }

  // The frame hears of the bar's new place once Qt has finished with the mouse event.
  void tell() {
    HWND f = frame, b = bar;
    QMetaObject::invokeMethod(this, [f, b] { HeldBarMoved(f, b); }, Qt::QueuedConnection);
  }

  QWidget* box() const {
    if (tool) return tool.data();
    if (dock) return dock.data();
    return status.data();
  }
  QWidget* widget() const {
    auto d = data(bar);
    return d ? widgetOf(*d) : nullptr;
  }

  DWORD side() const {
    if (!main) return reported;
    if (tool) {
      if (!tool->isWindow()) return alignOf(main->toolBarArea(tool));
      // while Qt drags it the bar is a window too: it has moved nowhere yet
      return (tool->windowFlags() & Qt::X11BypassWindowManagerHint) ? reported : 0;
    }
    if (dock) return dock->isFloating() ? 0 : alignOf(main->dockWidgetArea(dock));
    return CBRS_ALIGN_BOTTOM;
  }

  // The core rectangle where Qt shows the bar; the frame hears of a new side.
  void sync() {
    QWidget* w = widget();
    if (syncing || !w || !main) return;
    syncing = true;
    // (a hidden frame's widgets hear of no moves: the row of the status bar is followed here too)
    if (status && w->geometry() != status->rect()) w->setGeometry(status->rect());
    QPoint at = w->mapToGlobal(QPoint(0, 0)) - main->mapToGlobal(QPoint(0, 0));
    RECT r{at.x(), at.y(), at.x() + w->width(), at.y() + w->height()}, now{0, 0, 0, 0};
    ::GetWindowRect(bar, &now);
    POINT o{0, 0};
    ::ClientToScreen(frame, &o);
    now.left -= o.x, now.right -= o.x, now.top -= o.y, now.bottom -= o.y;
    if (memcmp(&r, &now, sizeof r) != 0) {
      if (auto d = data(bar)) {
        RECT in;
        {
          std::lock_guard<std::mutex> g(d->m);
          in = d->insets;
        }
        d->surface->Resize(std::max(0, (int)(r.right - r.left - in.left - in.right)),
                           std::max(0, (int)(r.bottom - r.top - in.top - in.bottom)));
      }
      plat::NotifyWindowRect(bar, r);
      applyFrame(bar, false);
    }
    DWORD s = side();
    if (s != reported) {
      reported = s;
      if (s) lastSide = s;
      tell();
    }
    syncing = false;
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == frameTop() && o != box()) {
      if (e->type() == QEvent::Show) frameShown();
      return false;
    }
    switch (e->type()) {
      case QEvent::Resize:
        if (o == status.data())
          if (QWidget* w = widget()) w->setGeometry(status->rect());
        sync();
        break;
      case QEvent::Show:
        if (o == box() && box()->isWindow()) keepAbove();
        sync();
        break;
      case QEvent::Move:
        sync();
        break;
      case QEvent::MouseButtonPress:
        if (o == tool.data() && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
          pressAt = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
          pressed = true;
        }
        break;
      case QEvent::MouseButtonRelease:
        if (o == tool.data() && std::exchange(pressed, false) && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
          QPoint at = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
          if ((at - pressAt).manhattanLength() >= QApplication::startDragDistance())
            QMetaObject::invokeMethod(this, [this, at] { snap(at); }, Qt::QueuedConnection);
        }
        break;
      case QEvent::MouseButtonDblClick:
        // a floating tool bar docks back where it was
        if (o == tool.data() && tool->isWindow() && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
          DockHeld(bar, lastSide);
          tell();
          return true;
        }
        break;
      default: break;
    }
    return false;
  }
};

std::map<HWND, std::unique_ptr<Holder>>& holders() {
  static auto* m = new std::map<HWND, std::unique_ptr<Holder>>;
  return *m;
}

Holder* holderOf(HWND bar) {
  auto it = holders().find(bar);
  return it == holders().end() || !it->second->main ? nullptr : it->second.get();
}

// The main window laid out now, and every bar held in it at its new core place (a frame not shown yet gets no move
// events from Qt).
void settle(QMainWindow* mw) {
  if (!mw || !mw->layout()) return;
  mw->layout()->invalidate();
  mw->layout()->activate();
  std::vector<HWND> bars;
  for (auto& [bar, h] : holders())
    if (h->main == mw) bars.push_back(bar);
  for (HWND bar : bars)  // a bar's new size may make or drop holders
    if (Holder* h = holderOf(bar)) h->sync();
}

// The tool bars docked at a side of the main window in their order: row by row, along each row.
std::vector<Holder*> dockedAt(QMainWindow* mw, Qt::ToolBarArea area) {
  std::vector<Holder*> out;
  for (auto& [bar, h] : holders())
    if (h->main == mw && h->tool && !h->tool->isWindow() && mw->toolBarArea(h->tool) == area) out.push_back(h.get());
  const bool horz = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
  std::stable_sort(out.begin(), out.end(), [horz](Holder* a, Holder* b) {
    QPoint p = a->tool->pos(), q = b->tool->pos();
    return horz ? std::pair(p.y(), p.x()) < std::pair(q.y(), q.x()) : std::pair(p.x(), p.y()) < std::pair(q.x(), q.y());
  });
  return out;
}

bool coreShown(HWND bar) { return (::GetWindowLong(bar, GWL_STYLE) & (LONG)WS_VISIBLE) != 0; }

}  // namespace

void ReflowBars(QMainWindow* mw) {
  static bool busy = false;
  if (!mw || !mw->layout() || busy) return;
  busy = true;
  bool changed = false;
  for (Qt::ToolBarArea area : {Qt::TopToolBarArea, Qt::BottomToolBarArea, Qt::LeftToolBarArea, Qt::RightToolBarArea}) {
    const bool horz = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
    // the rows made here go first; the rows the user or the program made stay
    for (Holder* h : dockedAt(mw, area))
      if (std::exchange(h->wrapped, false) && mw->toolBarBreak(h->tool)) {
        mw->removeToolBarBreak(h->tool);
        changed = true;
      }
    mw->layout()->activate();
    // how far a row may reach: the main window's width, or for the upright sides the room between the rows at the
    // top and those at the bottom
    int limit = mw->width();
    if (!horz) {
      limit = mw->height();
      for (Holder* h : dockedAt(mw, Qt::BottomToolBarArea))
        if (!h->tool->isHidden()) limit = std::min(limit, h->tool->y());
      if (QStatusBar* sb = mw->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly); sb && !sb->isHidden())
        limit = std::min(limit, sb->y());
    }
    // the first bar that runs past the limit after another of its row begins a row of its own, until none does
    for (size_t pass = 0; pass < holders().size(); ++pass) {
      Holder* over = nullptr;
      int row = INT_MIN;
      bool rowStarted = false;
      for (Holder* h : dockedAt(mw, area)) {
        if (h->tool->isHidden()) continue;
        QRect g = h->tool->geometry();
        // Qt puts a bar that has no room left in its row out of sight
        if ((g.x() < 0 || g.y() < 0) && !mw->toolBarBreak(h->tool)) {
          over = h;
          break;
        }
      }
      for (Holder* h : over ? std::vector<Holder*>() : dockedAt(mw, area)) {
        if (h->tool->isHidden()) continue;
        QRect g = h->tool->geometry();
        int at = horz ? g.y() : g.x();
        if (at != row) row = at, rowStarted = false;
        // (past the limit, or squeezed below its size by a row too long)
        QSize least = h->tool->minimumSize();
        bool squeezed = horz ? g.width() < least.width() : g.height() < least.height();
        if (rowStarted && ((horz ? g.right() : g.bottom()) >= limit || squeezed)) {
          over = h;
          break;
        }
        rowStarted = true;
      }
      if (!over) break;
      mw->insertToolBarBreak(over->tool);
      over->wrapped = changed = true;
      mw->layout()->activate();
    }
  }
  busy = false;
  if (changed) settle(mw);
}

bool FrameCentre(HWND frame, RECT* centre) {
  QMainWindow* mw = isGuiThread() ? MainWindowOf(frame) : nullptr;
  if (!mw || !mw->centralWidget()) return false;
  if (centre) {
    settle(mw);
    QRect g = mw->centralWidget()->geometry();
    *centre = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  }
  return true;
}

bool HoldBar(HWND frame, HWND bar, BarHold kind) {

  if (!isGuiThread()) return false;
  if (holderOf(bar)) return true;
  QMainWindow* mw = MainWindowOf(frame);
  auto d = data(bar);
  QWidget* w = d ? widgetOf(*d) : nullptr;
  if (!mw || !w) return false;
  auto h = std::make_unique<Holder>();
  h->frame = frame;
  h->bar = bar;
  h->main = mw;
  const bool shown = coreShown(bar);
  QString name = QString("bar%1").arg(::GetDlgCtrlID(bar));
  if (kind == BarHold::Tool) {
    auto* tb = new QToolBar(barTitle(bar), mw);
    tb->setObjectName(name);
    tb->setMovable(true);
    tb->setFloatable(true);
    tb->setContextMenuPolicy(Qt::PreventContextMenu);
    tb->layout()->setContentsMargins(0, 0, 0, 0);
    tb->layout()->setSpacing(0);
    d->held = true;
    tb->addWidget(w);
    mw->addToolBar(Qt::TopToolBarArea, tb);
    h->tool = tb;
  } else if (kind == BarHold::Status) {
    h->reported = h->lastSide = CBRS_ALIGN_BOTTOM;
    auto* sb = new QStatusBar(mw);
    sb->setObjectName(name);
    sb->setSizeGripEnabled(false);
    sb->setContentsMargins(0, 0, 0, 0);
    d->held = true;
    w->setParent(sb);  // over the whole row, not in the row's own layout with its margins
    mw->setStatusBar(sb);
    h->status = sb;
  } else {
    auto* dw = new QDockWidget(barTitle(bar), mw);
    dw->setObjectName(name);
    dw->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    dw->setTitleBarWidget(new TitleStrip(bar, dw));
    d->held = true;
    dw->setWidget(w);
    mw->addDockWidget(Qt::LeftDockWidgetArea, dw);
    h->dock = dw;
  }
  w->show();
  h->box()->installEventFilter(h.get());
  if (QWidget* top = mw->window()) top->installEventFilter(h.get());
  h->setShown(shown);
  w->installEventFilter(h.get());
  Holder* raw = h.get();
  holders()[bar] = std::move(h);
  if (raw->tool)
    QObject::connect(raw->tool, &QToolBar::topLevelChanged, raw, [raw](bool floating) {
      raw->sync();
      if (floating) {
        raw->wrapped = false;  // taken out of its row: a row it began is the user's now
        return;
      }
      // dropped into a row that may have no room for it
      QPointer<QMainWindow> mw = raw->main;
      QMetaObject::invokeMethod(raw, [mw] { ReflowBars(mw); }, Qt::QueuedConnection);
    });
  if (raw->dock) {
    QObject::connect(raw->dock, &QDockWidget::topLevelChanged, raw, [raw](bool) { raw->sync(); });
    QObject::connect(raw->dock, &QDockWidget::dockLocationChanged, raw, [raw](Qt::DockWidgetArea) { raw->sync(); });
  }
  return true;
}

bool IsHeld(HWND bar) { return isGuiThread() && holderOf(bar) != nullptr; }

void DockHeld(HWND bar, DWORD align) {
  Holder* h = holderOf(bar);
  if (!h) return;
  align &= CBRS_ALIGN_ANY;
  if (!align) align = CBRS_ALIGN_TOP;
  QMainWindow* mw = h->main;
  const bool shown = coreShown(bar);
  if (h->tool) {
    QToolBar* tb = h->tool;
    Qt::ToolBarArea area = toolArea(align);
    if (tb->isWindow()) {
      tb->hide();
      tb->setWindowFlags(Qt::Widget);
    }
    mw->addToolBar(area, tb);
    h->setShown(shown);
  } else if (h->dock) {
    h->dock->setFloating(false);
    mw->addDockWidget(dockArea(align), h->dock);
    h->setShown(shown);
  }
  h->reported = h->lastSide = align;
  ReflowBars(mw);
  settle(mw);
  h->sync();
}

void FloatHeld(HWND bar, POINT screen) {
  Holder* h = holderOf(bar);
  if (!h) return;
  const bool shown = coreShown(bar);
  if (h->tool) {
    QToolBar* tb = h->tool;
    if (!tb->isWindow()) {
      tb->hide();
      tb->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    }
    tb->adjustSize();
    tb->move(screen.x, screen.y);
  } else if (h->dock) {
    h->dock->setFloating(true);
    h->dock->move(screen.x, screen.y);
  }
  h->setShown(shown);
  h->reported = 0;
  settle(h->main);
  h->sync();
}

void ShowHeld(HWND bar, bool show) {
  if (Holder* h = holderOf(bar); h && h->box()) {
    if (QWidget* w = h->widget()) w->show();
    h->setShown(show);
    settle(h->main);
    h->sync();
  }
}

bool HeldShown(HWND bar) {
  Holder* h = holderOf(bar);
  return h && h->box() && (!h->box()->isHidden() || h->waiting);
}

DWORD HeldSide(HWND bar) {
  Holder* h = holderOf(bar);
  return h ? h->side() : 0;
}

bool HeldPlace(HWND bar, int* row, int* order) {
  Holder* h = holderOf(bar);
  if (!h || !h->tool || h->tool->isWindow()) return false;
  QMainWindow* mw = h->main;
  int r = 0, n = 0;
  for (Holder* d : dockedAt(mw, mw->toolBarArea(h->tool))) {
    if (n > 0 && mw->toolBarBreak(d->tool) && !d->wrapped) ++r;
    if (d == h) {
      if (row) *row = r;
      if (order) *order = n;
      return true;
    }
    ++n;
  }
  return false;
}

void ArrangeHeld(const std::vector<HWND>& bars, const std::vector<int>& rows, DWORD align) {
  std::vector<Holder*> hs;
  QMainWindow* mw = nullptr;
  for (HWND b : bars) {
    Holder* h = holderOf(b);
    if (!h || !h->tool || (mw && h->main != mw)) return;
    mw = h->main;
    hs.push_back(h);
  }
  if (!mw || rows.size() != hs.size()) return;
  const Qt::ToolBarArea area = toolArea(align & CBRS_ALIGN_ANY ? align & CBRS_ALIGN_ANY : CBRS_ALIGN_TOP);
  std::vector<bool> shown;
  for (Holder* h : hs) {
    shown.push_back(coreShown(h->bar));
    if (h->tool->isWindow()) {
      h->tool->hide();
      h->tool->setWindowFlags(Qt::Widget);
    }
    mw->removeToolBar(h->tool);
    h->wrapped = false;
  }
  // bars of the side that are not in the list keep their rows before these
  for (size_t i = 0; i < hs.size(); ++i) {
    if (i > 0 && rows[i] != rows[i - 1]) mw->addToolBarBreak(area);
    mw->addToolBar(area, hs[i]->tool);
    hs[i]->setShown(shown[i]);
    hs[i]->reported = hs[i]->lastSide = alignOf(area);
  }
  ReflowBars(mw);
  settle(mw);
  for (Holder* h : hs) h->sync();
}

RECT HeldRect(HWND bar) {
  Holder* h = holderOf(bar);
  if (!h || !h->box()) return RECT{0, 0, 0, 0};
  QWidget* b = h->box();
  QPoint at = b->isWindow() ? b->pos() : b->mapToGlobal(QPoint(0, 0));
  return RECT{at.x(), at.y(), at.x() + b->width(), at.y() + b->height()};
}

void SizeHeld(HWND bar, SIZE size) {
  Holder* h = holderOf(bar);
  QWidget* w = h ? h->widget() : nullptr;
  if (!w) return;
  if (h->status) {
    int cy = std::max(1, (int)size.cy);
    if (h->status->minimumHeight() != cy || h->status->maximumHeight() != cy) h->status->setFixedHeight(cy);
    w->setGeometry(h->status->rect());
  } else if (h->tool) {
    QSize s(std::max(1, (int)size.cx), std::max(1, (int)size.cy));
    if (w->minimumSize() != s || w->maximumSize() != s) w->setFixedSize(s);
    h->tool->setOrientation(size.cx >= size.cy ? Qt::Horizontal : Qt::Vertical);
    // the tool bar never folds its buttons away: it is at least as large as they are
    h->tool->setMinimumSize(h->tool->layout()->sizeHint());
    if (h->tool->isWindow()) h->tool->adjustSize();
  } else {
    w->setMinimumSize(QSize(std::min(40, (int)size.cx), std::min(30, (int)size.cy)));
  }
  settle(h->main);
  h->sync();
}

void ResizeHeld(HWND bar, int extent) {
  Holder* h = holderOf(bar);
  if (!h || !h->dock || h->dock->isFloating()) return;
  bool horz = (h->side() & CBRS_ORIENT_HORZ) != 0;
  h->main->resizeDocks({h->dock.data()}, {extent}, horz ? Qt::Vertical : Qt::Horizontal);
  settle(h->main);
  h->sync();
}

void ResizeFloatingHeld(HWND bar, SIZE size) {
  Holder* h = holderOf(bar);
  if (!h || !h->dock || !h->dock->isFloating()) return;
  h->dock->resize(std::max(40, (int)size.cx), std::max(30, (int)size.cy));
  h->sync();
}

void ReleaseHeld(HWND bar) {
  auto it = holders().find(bar);
  if (it == holders().end()) return;
  std::unique_ptr<Holder> h = std::move(it->second);
  holders().erase(it);
  if (QWidget* w = h->widget()) w->removeEventFilter(h.get());
  if (QWidget* top = h->frameTop()) top->removeEventFilter(h.get());
  if (QWidget* b = h->box()) {
    b->removeEventFilter(h.get());
    b->hide();
    b->deleteLater();
  }
}

}  // namespace plat::win
