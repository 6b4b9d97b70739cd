// The Qt window backend: a widget per top-level window and per child window of the GUI thread, each showing the
// window's surface; Qt input becomes posted messages; the core's waits run Qt's event loop.
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWindow>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTimer>
#include <QWheelEvent>

#include <atomic>
#include <clocale>
#include <map>
#include <tuple>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platcore/dragdrop.h"
#include "platcore/paths.h"
#include "platgui/CDC.h"
#include "platgui/CDialog.h"
#include "platgui/CMenu.h"
#include "platgui/application.h"
#include "platgui/modal.h"
#include "platgui/qtbridge.h"
#include "platcore/threads.h"
#include "barhost.h"
#include "wininternal.h"

namespace plat::win {

namespace {

// Shows the core's windows through Qt widgets and turns Qt's events into window messages.
// QtBackend receives the core's notifications, keeps a WinData per handle in table(), and brings
// insets, surface and widget into line through applyFrame and placeWidget. In the other direction
// WindowWidget posts mouse, key and geometry events, and defWindowProc gives several messages
// their default effect. A surface change queues a widget update, which ends in paintEvent.
// StartGui must have installed the backend before windows can get widgets; tableMutex guards the
// table, and each WinData's own mutex its insets and dirty area.
std::mutex& tableMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::map<HWND, std::shared_ptr<WinData>>& table() {
  static auto* t = new std::map<HWND, std::shared_ptr<WinData>>;
  return *t;
}

std::atomic<bool> g_started{false};

// Gives a child's rectangle relative to its parent's client origin: a child at screen 130,90 in a
// parent whose client area starts at 100,50 yields 30,40. placeWidget then adds the parent's
// insets. A top-level window keeps screen coordinates.
RECT coreRect(HWND h) {
  RECT r{0, 0, 0, 0};
  ::GetWindowRect(h, &r);
  if (::GetWindowLong(h, GWL_STYLE) & (LONG)WS_CHILD) {
    HWND p = ::GetParent(h);
    POINT o{0, 0};
    ::ClientToScreen(p, &o);
    r.left -= o.x, r.right -= o.x, r.top -= o.y, r.bottom -= o.y;
  }
  return r;
}

UINT mkFlags(Qt::MouseButtons b, Qt::KeyboardModifiers m) {
  UINT f = 0;
  if (b & Qt::LeftButton) f |= MK_LBUTTON;
  if (b & Qt::RightButton) f |= MK_RBUTTON;
  if (b & Qt::MiddleButton) f |= MK_MBUTTON;
  if (m & Qt::ShiftModifier) f |= MK_SHIFT;
  if (m & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}

// Overwrites the core's view of buttons and modifiers with what Qt reports for this event, so a
// release that never reached this program is made good at the next input.
void noteKeys(Qt::MouseButtons b, Qt::KeyboardModifiers m) {
  plat::SetKeyDown(VK_LBUTTON, b & Qt::LeftButton);
  plat::SetKeyDown(VK_RBUTTON, b & Qt::RightButton);
  plat::SetKeyDown(VK_MBUTTON, b & Qt::MiddleButton);
  plat::SetKeyDown(VK_SHIFT, m & Qt::ShiftModifier);
  plat::SetKeyDown(VK_CONTROL, m & Qt::ControlModifier);
  plat::SetKeyDown(VK_MENU, m & Qt::AltModifier);
}

// The window system minimised, maximised or restored a top-level window (its frame buttons, a task bar): the
// window's style follows, so IsIconic and IsZoomed answer as the user sees it. A change of the minimised state
// sends its WM_SIZE here; a maximise or its undoing resizes the window, which sends it.
void followWindowState(HWND h, Qt::WindowStates s) {
  const LONG style = ::GetWindowLong(h, GWL_STYLE);
  // Both bits are cleared and at most one is set again; when Qt reports minimised and maximised
  // together, minimised wins.
  LONG want = style & ~(LONG)(WS_MINIMIZE | WS_MAXIMIZE);
  if (s & Qt::WindowMinimized)
    want |= (LONG)WS_MINIMIZE;
  else if (s & Qt::WindowMaximized)
    want |= (LONG)WS_MAXIMIZE;
  if (want == style) return;
  ::SetWindowLong(h, GWL_STYLE, want);
  if (!((want ^ style) & (LONG)WS_MINIMIZE)) return;
  RECT c{};
  ::GetClientRect(h, &c);
  WPARAM type = (want & WS_MINIMIZE) ? SIZE_MINIMIZED : (want & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
  ::SendMessage(h, WM_SIZE, type, MAKELPARAM(c.right, c.bottom));
}

}  // namespace

UINT VirtualKeyFromQt(int key, Qt::KeyboardModifiers mods);

// ---------------------------------------------------------------- the widget of a window
class WindowWidget : public QWidget {
public:
  WindowWidget(HWND h, QWidget* parent, Qt::WindowFlags f) : QWidget(parent, f), hwnd_(h) {
    // paintEvent fills what it is asked for, so Qt need not erase first, which would flicker. The
    // focus policy is off because the core decides the focus and focusChanged passes it on to Qt.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    if (isWindow()) setAcceptDrops(true);
  }
  HWND hwnd() const { return hwnd_; }
  QScrollBar* bars[2] = {nullptr, nullptr};
  bool applying = false;  // geometry set by the backend itself

protected:
  bool event(QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        key(static_cast<QKeyEvent*>(e), e->type() == QEvent::KeyPress);
        return true;
      // Accepting the override makes Qt deliver the key as an ordinary press instead of using it
      // for a shortcut, so it reaches the program as a message.
      case QEvent::ShortcutOverride:
        e->accept();
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        // Qt does not pass presses on to the mouse handlers of a disabled widget, so they are
        // caught here.
        if (!isEnabled()) {
          RaiseModalOver(hwnd_);
          return true;
        }
        break;
      case QEvent::ActivationChange:
        if (isWindow() && isActiveWindow()) ::PostMessage(hwnd_, kMsgActivate, 1, 0);
        break;
      case QEvent::WindowStateChange:
        if (isWindow()) followWindowState(hwnd_, windowState());
        break;
      default: break;
    }
    return QWidget::event(e);
  }
  // Qt would otherwise use Tab to move its own focus; this way Tab arrives as a key message.
  bool focusNextPrevChild(bool) override { return false; }

  void paintEvent(QPaintEvent* e) override {
    auto d = plat::win::data(hwnd_);
    if (!d) return;
    // The insets are copied under the lock and used after it, so no drawing or call into the core
    // runs with the mutex held.
    RECT in;
    {
      std::lock_guard<std::mutex> g(d->m);
      in = d->insets;
    }
    QPainter p(this);
    QRect client(in.left, in.top, width() - in.left - in.right, height() - in.top - in.bottom);
    // The nonclient region is the widget less its client rectangle; it is empty for a window
    // without edges, bars or caption.
    QRegion nc = QRegion(rect()) - QRegion(client);
    bool faced = d->face && d->face->widget();
    if (!nc.isEmpty()) {
      // Clipping to the nonclient region keeps the frame, which is drawn over the whole widget
      // rectangle, out of the client area.
      p.setClipRegion(nc & e->region());
      if (!faced) p.fillRect(rect(), QColor(plat::ColorToRgb(GetSysColor(COLOR_3DFACE))));
      DWORD st = (DWORD)::GetWindowLong(hwnd_, GWL_STYLE), ex = (DWORD)::GetWindowLong(hwnd_, GWL_EXSTYLE);
      if (ex & WS_EX_CLIENTEDGE) {
        // a sunken frame in the style; edit fields show their focus in it
        QStyleOptionFrame opt;
        opt.initFrom(this);
        opt.rect = rect();
        // The left inset also counts the one-pixel border: with WS_BORDER and a client edge it is
        // 3, which leaves a line width of 2.
        opt.lineWidth = std::max(1, (int)in.left - ((st & WS_BORDER) ? 1 : 0));
        opt.state |= QStyle::State_Sunken;
        // A focused child counts too, so a combo box shows focus while the edit field inside it
        // has it.
        if (::GetFocus() == hwnd_ || (::GetFocus() && ::GetParent(::GetFocus()) == hwnd_)) opt.state |= QStyle::State_HasFocus;
        else opt.state &= ~QStyle::State_HasFocus;
        style()->drawPrimitive(fieldFrame() ? QStyle::PE_FrameLineEdit : QStyle::PE_Frame, &opt, &p, this);
      } else if ((st & WS_BORDER) || (ex & WS_EX_STATICEDGE)) {
        p.setPen(QColor(plat::ColorToRgb((st & WS_BORDER) ? GetSysColor(COLOR_WINDOWFRAME) : GetSysColor(COLOR_3DSHADOW))));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
      }
      if (IsMdiChild(hwnd_)) paintCaption(p, in);
      p.setClipping(false);
    }
    if (faced) return;
    // The exposed area is brought into client coordinates for the surface; the painter is shifted
    // by the same amount, so both agree.
    QRect r = (e->rect() & client).translated(-client.topLeft());
    if (!r.isEmpty()) {
      p.translate(client.topLeft());
      PaintSurface(p, *d->surface, r);
    }
  }

  void mousePressEvent(QMouseEvent* e) override {
    activateMdiChild();
    // A press that falls on an MDI child's frame is posted as a nonclient message and must not
    // arrive as a client click as well.
    if (!nonClient(e, WM_NCLBUTTONDOWN)) PostMouse(hwnd_, clientPoint(e->position().toPoint()), e, 0);
  }
  void mouseReleaseEvent(QMouseEvent* e) override { PostMouse(hwnd_, clientPoint(e->position().toPoint()), e, 1); }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (!nonClient(e, WM_NCLBUTTONDBLCLK)) PostMouse(hwnd_, clientPoint(e->position().toPoint()), e, 2);
  }
  void mouseMoveEvent(QMouseEvent* e) override { PostMouse(hwnd_, clientPoint(e->position().toPoint()), e, 3); }
  void wheelEvent(QWheelEvent* e) override { PostWheel(hwnd_, e); }
  // The pointer left the window (for a child window of it too): every window hears of it, asked or not.
  void leaveEvent(QEvent*) override { ::PostMessage(hwnd_, WM_MOUSELEAVE, 0, 0); }

  // Files dropped on a window that accepts them arrive as WM_DROPFILES.
  bool acceptsFiles(const QMimeData* m) const {
    return m && m->hasUrls() && (::GetWindowLong(hwnd_, GWL_EXSTYLE) & (LONG)WS_EX_ACCEPTFILES);
  }
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (acceptsFiles(e->mimeData())) e->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* e) override {
    if (acceptsFiles(e->mimeData())) e->acceptProposedAction();
  }
  void dropEvent(QDropEvent* e) override {
    if (!acceptsFiles(e->mimeData())) return;
    std::vector<CString> paths;
    for (const QUrl& u : e->mimeData()->urls())
      if (u.isLocalFile()) paths.push_back(CString(u.toLocalFile().toUtf8().constData()));
    if (paths.empty()) return;
    e->acceptProposedAction();
    ::PostMessage(hwnd_, WM_DROPFILES, (WPARAM)plat::MakeDrop(paths), 0);
  }

  void closeEvent(QCloseEvent* e) override {
    // Ignoring the event keeps Qt from hiding the widget; the program decides when it handles
    // WM_CLOSE.
    e->ignore();
    ::PostMessage(hwnd_, WM_CLOSE, 0, 0);
  }
  void moveEvent(QMoveEvent* e) override {
    // Spontaneous events come from the window system. Together with the applying flag this keeps
    // geometry set by placeWidget from coming back as if the user had changed it.
    if (isWindow() && e->spontaneous() && !applying) ::PostMessage(hwnd_, kMsgGeometry, 0, 0);
  }
  void resizeEvent(QResizeEvent* e) override {
    if (isWindow() && e->spontaneous() && !applying) ::PostMessage(hwnd_, kMsgGeometry, 0, 0);
    if (isWindow()) PlaceMenuBar(this);
    // A face is a widget of its own inside this one and has to be fitted again after each resize.
    if (auto d = plat::win::data(hwnd_); d && d->face) d->face->place();
  }

private:
  // Subtracts the insets, so a point on the frame or caption gives negative coordinates or ones
  // beyond the client area.
  POINT clientPoint(QPoint local) const {
    auto d = plat::win::data(hwnd_);
    RECT in{0, 0, 0, 0};
    if (d) {
      std::lock_guard<std::mutex> g(d->m);
      in = d->insets;
    }
    return POINT{local.x() - in.left, local.y() - in.top};
  }

  void key(QKeyEvent* e, bool down) { PostKey(hwnd_, e, down); }

  // ---- the caption of an MDI child: title, maximize (or restore) box and close box
  QRect captionRect(const RECT& in) const { return QRect(in.left, in.left, width() - 2 * in.left, kMdiCaption); }
  // The box is kMdiCaption - 4 square, 2 pixels below the caption's top. in.left serves as the
  // edge width here because the top inset already contains the caption.
  QRect closeBox(const RECT& in) const {
    QRect c = captionRect(in);
    return QRect(c.right() - kMdiCaption + 3, c.top() + 2, kMdiCaption - 4, kMdiCaption - 4);
  }
  // A step of kMdiCaption - 2 leaves 2 pixels between boxes that are kMdiCaption - 4 wide.
  QRect maxBox(const RECT& in) const { return closeBox(in).translated(-(kMdiCaption - 2), 0); }
  // (none on a minimised child, whose maximize box restores it)
  QRect minBox(const RECT& in) const {
    return ::IsIconic(hwnd_) ? QRect() : closeBox(in).translated(-2 * (kMdiCaption - 2), 0);
  }

  void paintCaption(QPainter& p, const RECT& in) {
    HWND client = ::GetParent(hwnd_);
    // The MDI client is asked at each paint which child is active, so no copy of that state has to
    // be kept here.
    bool active = client && (HWND)::SendMessage(client, WM_MDIGETACTIVE, 0, 0) == hwnd_;
    QRect cap = captionRect(in);
    p.fillRect(cap, QColor(plat::ColorToRgb(GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION))));
    char title[512];
    ::GetWindowText(hwnd_, title, sizeof title);
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(plat::ColorToRgb(GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT))));
    // Room is kept for as many boxes as are drawn: two on a minimised child, three otherwise.
    QRect text = cap.adjusted(4, 0, -((::IsIconic(hwnd_) ? 2 : 3) * kMdiCaption + 2), 0);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, QFontMetrics(f).elidedText(plat::ToQString(title), Qt::ElideRight, text.width()));
    QColor face(plat::ColorToRgb(GetSysColor(COLOR_3DFACE))), ink(plat::ColorToRgb(GetSysColor(COLOR_BTNTEXT)));
    for (QRect b : {minBox(in), maxBox(in), closeBox(in)}) {
      // minBox is empty on a minimised child, so nothing is drawn for it.
      if (b.isEmpty()) continue;
      p.fillRect(b, face);
      p.setPen(QColor(plat::ColorToRgb(GetSysColor(COLOR_3DSHADOW))));
      p.drawRect(b.adjusted(0, 0, -1, -1));
    }
    p.setPen(QPen(ink, 2));
    QRect x = closeBox(in).adjusted(4, 4, -5, -5);
    p.drawLine(x.topLeft(), x.bottomRight());
    p.drawLine(x.topRight(), x.bottomLeft());
    p.setPen(QPen(ink, 1));
    QRect m = maxBox(in).adjusted(4, 4, -5, -5);
    if (::IsZoomed(hwnd_) || ::IsIconic(hwnd_)) m.adjust(0, 2, -2, 0);
    p.drawRect(m);
    p.drawLine(m.left(), m.top() + 1, m.right(), m.top() + 1);
    if (QRect n = minBox(in); !n.isEmpty()) {
      n = n.adjusted(4, 4, -5, -5);
      p.setPen(QPen(ink, 2));
      p.drawLine(n.left(), n.bottom(), n.right(), n.bottom());
    }
  }

  // Where a point of the widget falls for an MDI child: HTCLIENT for every other window.
  int ncHit(QPoint pt) const {
    if (!IsMdiChild(hwnd_)) return HTCLIENT;
    auto d = plat::win::data(hwnd_);
    if (!d) return HTCLIENT;
    RECT in;
    {
      std::lock_guard<std::mutex> g(d->m);
      in = d->insets;
    }
    // The order of the tests matters: the boxes lie inside the caption, so asking for the caption
    // first would hide them. What is left over is border.
    if (QRect(in.left, in.top, width() - in.left - in.right, height() - in.top - in.bottom).contains(pt)) return HTCLIENT;
    if (closeBox(in).contains(pt)) return HTCLOSE;
    if (maxBox(in).contains(pt)) return HTMAXBUTTON;
    if (minBox(in).contains(pt)) return HTMINBUTTON;
    if (captionRect(in).contains(pt)) return HTCAPTION;
    return HTBORDER;
  }

  // A left press in the nonclient area of an MDI child becomes its nonclient message (screen coordinates).
  bool nonClient(QMouseEvent* e, UINT msg) {
    if (e->button() != Qt::LeftButton) return false;
    int hit = ncHit(e->position().toPoint());
    if (hit == HTCLIENT) return false;
    QPoint g = e->globalPosition().toPoint();
    ::PostMessage(hwnd_, msg, (WPARAM)hit, MAKELPARAM(g.x(), g.y()));
    return true;
  }

  // A press anywhere in an MDI child activates it.
  void activateMdiChild() {
    // Climbs from the pressed window through its parents and stops at the first MDI child, or
    // without effect at a window that is not a child.
    for (HWND w = hwnd_; w && ::IsWindow(w); w = ::GetParent(w)) {
      if (IsMdiChild(w)) {
        ::PostMessage(::GetParent(w), WM_MDIACTIVATE, (WPARAM)w, 0);
        return;
      }
      if (!(::GetWindowLong(w, GWL_STYLE) & (LONG)WS_CHILD)) return;
    }
  }

  // Edits and the fields of combo boxes are framed as the style frames a line edit.
  bool fieldFrame() const {
    char cls[32];
    ::GetClassName(hwnd_, cls, sizeof cls);
    return strcasecmp(cls, "EDIT") == 0 || strcasecmp(cls, "COMBOBOX") == 0;
  }

  HWND hwnd_;
};

// ---------------------------------------------------------------- Qt input as messages
void PostMouse(HWND h, POINT pt, QMouseEvent* e, int kind) {
  // The key state is updated before the message is posted, so that it already fits the event when
  // the message is handled.
  noteKeys(e->buttons(), e->modifiers());
  HWND target = h;
  HWND cap = ::GetCapture();
  POINT screen = pt;
  ::ClientToScreen(h, &screen);
  notePointer(screen);
  // With the mouse captured by another window, the message goes there and the point is converted
  // through screen coordinates into that window's client area.
  if (cap && cap != h) {
    target = cap;
    pt = screen;
    ::ScreenToClient(cap, &pt);
  }
  UINT msg = WM_MOUSEMOVE;
  // kind is 0 for a press, 1 for a release, 2 for a double click and 3 for a move.
  if (kind != 3) {
    Qt::MouseButton b = e->button();
    int base = b == Qt::LeftButton ? WM_LBUTTONDOWN : b == Qt::RightButton ? WM_RBUTTONDOWN
                                                        : b == Qt::MiddleButton ? WM_MBUTTONDOWN : 0;
    // Buttons other than left, right and middle produce no message.
    if (!base) return;
    if (kind == 1) {
      // The button messages lie in a row: down, then up at +1 and double click at +2, as with
      // 0x201, 0x202 and 0x203 for the left button.
      msg = (UINT)base + 1;
    } else if (kind == 2) {
      auto d = plat::win::data(h);
      bool dbl = d && (d->classStyle & CS_DBLCLKS);
      // A class without CS_DBLCLKS gets a second plain press instead of a double click.
      msg = dbl ? (UINT)base + 2 : (UINT)base;
    } else {
      msg = (UINT)base;
    }
  }
  notePointerWindow(target);
  // The cursor is asked for ahead of the mouse message itself, and not while a window has captured
  // the mouse.
  if (!cap) ::PostMessage(target, WM_SETCURSOR, (WPARAM)target, MAKELPARAM(HTCLIENT, msg));
  ::PostMessage(target, msg, mkFlags(e->buttons(), e->modifiers()), MAKELPARAM(pt.x, pt.y));
}

void PostWheel(HWND h, QWheelEvent* e) {
  noteKeys(e->buttons(), e->modifiers());
  QPoint a = e->angleDelta();
  QPoint local = e->position().toPoint();
  POINT pt{local.x(), local.y()};
  // The point is worked out from the global position, because e's local position belongs to the
  // widget that got the event, which need not be the widget of h. Its insets come off so that
  // ClientToScreen can be applied.
  if (auto d = plat::win::data(h); d && d->widget) {
    QPoint g = e->globalPosition().toPoint(), o = d->widget->mapToGlobal(QPoint(0, 0));
    RECT in;
    {
      std::lock_guard<std::mutex> lk(d->m);
      in = d->insets;
    }
    pt = POINT{g.x() - o.x() - in.left, g.y() - o.y() - in.top};
  }
  ::ClientToScreen(h, &pt);
  notePointer(pt);
  bool horizontal = a.y() == 0 && a.x() != 0;
  // Qt counts a horizontal turn to the left as positive and WM_MOUSEHWHEEL one to the right, hence
  // the sign. A vertical turn wins when both are present.
  int delta = horizontal ? -a.x() : a.y();
  if (!delta) return;
  UINT flags = mkFlags(e->buttons(), e->modifiers());
  ::PostMessage(h, horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, MAKEWPARAM(flags, (short)delta), MAKELPARAM(pt.x, pt.y));
}

void PostText(HWND h, const QString& text, bool alt, LPARAM lp) {
  HWND target = ::GetFocus();
  if (!target) target = h;
  // Goes by whole code points, so a character outside the basic plane is posted as one message and
  // not as two surrogate halves.
  for (char32_t c : text.toUcs4()) {
    // The delete character is dropped: the Delete key is already reported by its key message.
    if (c == 0x7f) continue;
    ::PostMessage(target, alt ? WM_SYSCHAR : WM_CHAR, (WPARAM)c, lp);
  }
}

void PostKey(HWND h, QKeyEvent* e, bool down) {
  Qt::KeyboardModifiers m = e->modifiers();
  noteKeys(QGuiApplication::mouseButtons(), m);
  // Keys go to the core's focus window, whichever widget Qt delivered them to; without a focus
  // window they go to h.
  HWND target = ::GetFocus();
  if (!target) target = h;
  UINT vk = VirtualKeyFromQt(e->key(), m);
  bool alt = (m & Qt::AltModifier) != 0;
  bool sys = alt || vk == VK_F10;
  int count = std::max(1, e->count());
  // lParam is packed as Windows does it: repeat count in bits 0 to 15, scan code in 16 to 23, Alt
  // in bit 29. Below, bit 24 marks extended keys, bit 30 a key that was down before, and bit 31 a
  // release.
  LPARAM lp = (LPARAM)(DWORD)((DWORD)(count & 0xffff) | ((e->nativeScanCode() & 0xff) << 16) |
                              (alt ? (1u << 29) : 0u));
  switch (vk) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END:
    case VK_PRIOR: case VK_NEXT: case VK_INSERT: case VK_DELETE: case VK_DIVIDE:
      lp |= (LPARAM)(1u << 24);
      break;
  }
  if (vk) {
    if (down) {
      if (e->isAutoRepeat()) lp |= (LPARAM)(1u << 30);
      // Set after noteKeys, so that for a modifier key its own press or release decides, whatever
      // modifiers the event carries.
      plat::SetKeyDown((int)vk, true);
      ::PostMessage(target, sys ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, lp);
    } else {
      plat::SetKeyDown((int)vk, false);
      ::PostMessage(target, sys ? WM_SYSKEYUP : WM_KEYUP, vk, lp | (LPARAM)(3u << 30));
      return;
    }
  }
  // A key without a virtual key code gets here too, so its text is still posted. The character
  // follows its key-down message in the queue.
  if (!down) return;
  PostText(target, e->text(), alt, lp);
}

// ---------------------------------------------------------------- the backend
class Waker : public QObject {
public:
  // Runs on the thread the Waker belongs to, since Qt delivers posted events there.
  std::function<void()> fn;
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User + 611) {
      fn();
      return true;
    }
    return QObject::event(e);
  }
};

// Joins the core's message queue to Qt's event loop. wakeGui posts an event to waker_, and serve
// then either ends the core's wait or, when a Qt loop is running instead, dispatches the messages
// itself. The timer calls serve again when the core's next timer is due.
class QtBackend : public plat::WindowBackend {
public:
  QtBackend() {
    waker_.fn = [this] { serve(); };
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { serve(); });
  }

  void wakeGui() override {
    // exchange lets through just the first of several wakes; further ones are covered by the event
    // already on its way.
    if (!pending_.exchange(true)) QCoreApplication::postEvent(&waker_, new QEvent((QEvent::Type)(QEvent::User + 611)));
  }

  void waitEvents(DWORD ms) override {
    // A zero wait handles what is pending and returns without blocking.
    if (ms == 0) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      quitWait_ = false;
      return;
    }
    QEventLoop loop;
    // Waits can nest, for instance when a handler run by this loop waits again, so serve needs a
    // stack to find the innermost loop.
    loops_.push_back(&loop);
    QTimer t;
    if (ms != INFINITE) {
      t.setSingleShot(true);
      QObject::connect(&t, &QTimer::timeout, &loop, &QEventLoop::quit);
      // QTimer takes an int, so a longer wait is cut to 0x7fffffff milliseconds.
      t.start((int)std::min<DWORD>(ms, 0x7fffffff));
    }
    // A wake noted while no loop was on the stack skips the wait, which could otherwise sleep with
    // messages already queued.
    if (!quitWait_) loop.exec();
    quitWait_ = false;
    loops_.pop_back();
  }

  void windowCreated(HWND h) override;
  void windowDestroyed(HWND h) override;
  void windowShown(HWND h, int cmd) override;
  void windowMoved(HWND h) override { applyFrame(h, false); }
  void windowTextChanged(HWND h) override {
    if (auto d = data(h); d && d->widget && d->widget->isWindow()) {
      char buf[1024];
      ::GetWindowText(h, buf, sizeof buf);
      d->widget->setWindowTitle(plat::ToQString(buf));
    }
  }
  void windowEnabled(HWND h, BOOL on) override {
    if (auto d = data(h); d && d->widget) d->widget->setEnabled(on != 0);
  }
  void windowParentChanged(HWND h) override;
  void focusChanged(HWND h) override {
    // the frames of the old and the new focus window show the change
    for (HWND k : {focused_, h, focused_ ? ::GetParent(focused_) : nullptr, h ? ::GetParent(h) : nullptr})
      if (auto kd = data(k); kd && kd->widget) kd->widget->update();
    focused_ = h;
    if (auto d = data(h); d && d->widget && d->widget->isVisible()) d->widget->setFocus(Qt::OtherFocusReason);
  }
  void captureChanged(HWND h) override {
    // Qt has one mouse grabber at a time, so the old grab ends before a new one starts. A null h
    // finds no data and just releases.
    if (QWidget* g = QWidget::mouseGrabber()) g->releaseMouse();
    if (auto d = data(h); d && d->widget && d->widget->isVisible() &&
                          QGuiApplication::platformName() != QLatin1String("offscreen"))
      d->widget->grabMouse();
  }
  void activeChanged(HWND h) override {
    if (auto d = data(h); d && d->widget && d->widget->isWindow() && d->widget->isVisible()) d->widget->activateWindow();
  }
  bool defWindowProc(HWND, UINT, WPARAM, LPARAM, LRESULT*) override;

private:
  void serve() {
    // Cleared before dispatching, so that a message queued during the dispatch posts a fresh event
    // and is not lost.
    pending_ = false;
    // While the core itself waits, its own loop is to take the messages, so the wait is ended and
    // nothing is dispatched here.
    if (plat::CoreIsWaiting()) {
      if (!loops_.empty()) loops_.back()->quit();
      else quitWait_ = true;
      return;
    }
    int code = 0;
    if (!plat::DispatchPendingMessages(&code)) {
      // A Qt loop (exec, a modal dialog) took WM_QUIT: end the Qt loops and leave the quit for the core's loop.
      QCoreApplication::exit(code);
      ::PostQuitMessage(code);
    }
    // No core loop is running to watch the timers, so the next due time is handed to a Qt timer.
    DWORD ms = plat::MillisToNextTimer();
    if (ms != INFINITE) timer_.start((int)std::min<DWORD>(ms, 0x7fffffff));
  }

  Waker waker_;
  QTimer timer_;
  std::atomic<bool> pending_{false};
  std::vector<QEventLoop*> loops_;
  // A wake came while the core waited with no loop on the stack; consumed by waitEvents.
  bool quitWait_ = false;
  HWND focused_ = nullptr;
};

QWidget* widgetOf(const WinData& d) { return d.widget.data(); }

// Returns shared ownership, so a caller's WinData outlives a windowDestroyed that removes it from
// the table meanwhile. Gives null for an unknown handle.
std::shared_ptr<WinData> data(HWND h) {
  std::lock_guard<std::mutex> g(tableMutex());
  auto it = table().find(h);
  return it == table().end() ? nullptr : it->second;
}

bool isGuiThread() { return plat::GuiThreadId() && plat::GuiThreadId() == GetCurrentThreadId(); }

// Runs fn at once on the GUI thread and queues it there from any other. Without an application
// object the call is dropped, so fn must not be relied on for cleanup.
void onGui(std::function<void()> fn) {
  if (isGuiThread()) {
    fn();
    return;
  }
  if (QCoreApplication* app = QCoreApplication::instance()) QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

// A class brush may be a small number meaning a system colour index plus one: 6 stands for index
// 5. Other values are real handles and pass through, null included.
HBRUSH realBrush(HBRUSH b) {
  uintptr_t v = (uintptr_t)b;
  if (v >= 1 && v <= 31) return GetSysColorBrush((int)v - 1);
  return b;
}

bool IsMdiChild(HWND h) {
  DWORD st = (DWORD)::GetWindowLong(h, GWL_STYLE), ex = (DWORD)::GetWindowLong(h, GWL_EXSTYLE);
  // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME, so the full comparison is needed;
  // a plain border would pass a simple bit test.
  return (st & WS_CHILD) && (ex & WS_EX_MDICHILD) && (st & WS_CAPTION) == WS_CAPTION;
}

void MenuChanged(HWND h, bool had, bool has) {
  if (!data(h)) return;  // a window going away, or one the backend never showed
  char cls[32] = "";
  ::GetClassName(h, cls, sizeof cls);
  // A dialog whose menu appears or goes is made taller or shorter by the bar, so its client area
  // keeps its height and the controls still fit.
  if (had != has && strcmp(cls, WC_DIALOG) == 0) {
    RECT w;
    ::GetWindowRect(h, &w);
    int dy = has ? MenuBarHeight() : -MenuBarHeight();
    ::SetWindowPos(h, nullptr, 0, 0, w.right - w.left, w.bottom - w.top + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  applyFrame(h, true);
  ScheduleMenuBar(h);
}

// Derives the nonclient margins from the styles. A child with WS_BORDER and a client edge gets 3
// on each side; an MDI child with a full caption and WS_THICKFRAME gets 1 + 3 = 4, plus
// kMdiCaption on top. For a top-level window the window system draws the frame, so its border
// styles add nothing.
RECT computeInsets(HWND h) {
  DWORD st = (DWORD)::GetWindowLong(h, GWL_STYLE), ex = (DWORD)::GetWindowLong(h, GWL_EXSTYLE);
  RECT in{0, 0, 0, 0};
  int edge = 0;
  if (ex & WS_EX_CLIENTEDGE) edge += 2;
  if (st & WS_CHILD) {
    if (st & WS_BORDER) edge += 1;
    else if (ex & WS_EX_STATICEDGE) edge += 1;
    if (st & WS_THICKFRAME) edge += 3;
    else if (st & WS_DLGFRAME) edge += 2;
  }
  in.left = in.top = in.right = in.bottom = edge;
  if (!(st & WS_CHILD) && ::GetMenu(h)) in.top += MenuBarHeight();
  if ((ex & WS_EX_MDICHILD) && (st & WS_CAPTION) == WS_CAPTION) in.top += kMdiCaption;
  if (st & WS_VSCROLL) in.right += GetSystemMetrics(SM_CXVSCROLL);
  if (st & WS_HSCROLL) in.bottom += GetSystemMetrics(SM_CYHSCROLL);
  return in;
}

namespace {

QColor classFill(const WinData& d) {
  if (HBRUSH b = realBrush(d.classBrush)) {
    LOGBRUSH lb{};
    // A class brush that is not solid has no single colour, so the surface falls back to white.
    if (::GetObject(b, sizeof lb, &lb) && lb.lbStyle == BS_SOLID) return QColor(plat::ColorToRgb(lb.lbColor));
  }
  return QColor(Qt::white);
}

// The widget that holds the widgets of a window's children, and where the window's client origin lies in it: the
// window's own widget (at its nonclient insets) unless its face offers a container of its own.
QWidget* childParent(WinData& p, QPoint* origin) {
  if (QWidget* c = p.face ? p.face->container() : nullptr) {
    // The offset is negated because the container is shifted against the client area: a child's
    // client position has to be moved back by that much.
    if (origin) *origin = -p.face->containerOffset();
    return c;
  }
  if (origin) {
    std::lock_guard<std::mutex> g(p.m);
    *origin = QPoint(p.insets.left, p.insets.top);
  }
  return p.widget.data();
}

void placeWidget(WinData& d) {
  WindowWidget* w = d.widget;
  // A held window is placed by its Qt holder, so its geometry must not be touched here.
  if (!w || d.held) return;
  RECT r = coreRect(d.hwnd);
  // A rectangle turned inside out is taken as empty, so Qt never gets a negative size.
  QRect qr(r.left, r.top, std::max(0, (int)(r.right - r.left)), std::max(0, (int)(r.bottom - r.top)));
  if (!w->isWindow()) {
    if (auto p = data(::GetParent(d.hwnd))) {
      QPoint origin;
      childParent(*p, &origin);
      qr.translate(origin);
    }
  }
  // a top-level window without a sizing border keeps the size the program gives it: the user cannot change it
  bool fixed = w->isWindow() && !(::GetWindowLong(d.hwnd, GWL_STYLE) & (LONG)WS_THICKFRAME);
  // Geometry is set just when something differs. The size limit is compared as well, since a
  // window may already have the right size without having been fixed to it.
  if (w->geometry() != qr || (fixed && w->maximumSize() != qr.size())) {
    // Marks the move and resize events caused here, so WindowWidget does not report them back as
    // the user's.
    w->applying = true;
    if (fixed) w->setFixedSize(qr.size());
    w->setGeometry(qr);
    w->applying = false;
  }
  if (d.face) d.face->place();
}

// Sibling widgets in the core's z-order (the core lists the top first); scroll bars stay above them.
void restack(HWND parent) {
  std::vector<HWND> kids;
  for (HWND k = ::GetWindow(parent, GW_CHILD); k; k = ::GetWindow(k, GW_HWNDNEXT)) kids.push_back(k);
  // raise() puts a widget on top of its siblings, so going from the last to the first leaves the
  // core's topmost child uppermost.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (auto kd = data(*it); kd && kd->widget) kd->widget->raise();
  auto pd = data(parent);
  if (pd && pd->face && pd->face->widget()) pd->face->widget()->lower();  // a control's own face lies under its children
  if (pd && pd->widget)
    for (QScrollBar* sb : pd->widget->findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly)) sb->raise();
}

}  // namespace

void placeChildren(HWND h) {
  if (!isGuiThread()) return;
  for (HWND k = ::GetWindow(h, GW_CHILD); k; k = ::GetWindow(k, GW_HWNDNEXT))
    if (auto kd = data(k)) placeWidget(*kd);
}

// Brings insets, surface and widget into line with the window's present styles and rectangle. The
// insets come first, because the client size read next depends on them. Off the GUI thread just
// the core's side and the surface are updated.
void applyFrame(HWND h, bool sendSize) {
  auto d = data(h);
  if (!d) return;
  RECT in = computeInsets(h);
  bool changed;
  {
    std::lock_guard<std::mutex> g(d->m);
    changed = memcmp(&in, &d->insets, sizeof in) != 0;
    d->insets = in;
  }
  if (changed) plat::SetNonClientInsets(h, in);
  RECT c{0, 0, 0, 0};
  ::GetClientRect(h, &c);
  CSize before = d->surface->GetSize();
  int cx = c.right, cy = c.bottom;
  if (before.cx != cx || before.cy != cy) {
    // The fill colour is worked out inside a lambda so that the lock is released before Resize
    // runs; the surface's change handler takes the same mutex.
    d->surface->Resize(cx, cy, [&] {
      std::lock_guard<std::mutex> g(d->m);
      QColor q = classFill(*d);
      return RGB(q.red(), q.green(), q.blue());
    }());
    UINT cs;
    {
      std::lock_guard<std::mutex> g(d->m);
      cs = d->classStyle;
    }
    // Classes that ask for it are repainted in full. Others repaint just what was added: from 300
    // x 200 to 340 x 220 that is the strip from x 300 to 340 and the one from y 200 to 220.
    if (((cs & CS_HREDRAW) && cx != before.cx) || ((cs & CS_VREDRAW) && cy != before.cy)) {
      ::InvalidateRect(h, nullptr, TRUE);
    } else {
      if (cx > before.cx) {
        RECT s{before.cx, 0, cx, cy};
        ::InvalidateRect(h, &s, TRUE);
      }
      if (cy > before.cy) {
        RECT s{0, before.cy, cx, cy};
        ::InvalidateRect(h, &s, TRUE);
      }
    }
  }
  if (isGuiThread() && d->widget) {
    placeWidget(*d);
    // children sit inside the client area: their offset follows the insets
    if (changed)
      for (HWND k = ::GetWindow(h, GW_CHILD); k; k = ::GetWindow(k, GW_HWNDNEXT))
        if (auto kd = data(k)) placeWidget(*kd);
    if (::GetWindowLong(h, GWL_STYLE) & (LONG)WS_CHILD) restack(::GetParent(h));
    syncScrollBars(h);
    d->widget->update();
  }
  // WM_SIZE goes out here when the insets changed and the caller asks for it; a new window size
  // alone does not send it.
  if (changed && sendSize) {
    WPARAM type = ::IsIconic(h) ? SIZE_MINIMIZED : ::IsZoomed(h) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    ::SendMessage(h, WM_SIZE, type, MAKELPARAM(cx, cy));
  }
}

namespace {
// The frame the window system draws around a top-level window: as last seen on a framed window, a guess from the
// style's title bar before any was seen, nothing where no window system frames windows.
QMargins g_seenFrame;
bool g_frameSeen = false;

bool framed(const QWidget* w) {
  return !(w->windowFlags() & (Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)) &&
         QGuiApplication::platformName() != QLatin1String("offscreen");
}

QMargins frameOf(QWidget* w) {
  if (!framed(w)) return QMargins();
  QRect f = w->frameGeometry(), g = w->geometry();
  // A shown window whose frame rectangle differs from its geometry has really been framed, so its
  // margins are measured. Geometry at 100,130 of 400 x 300 within a frame at 96,102 of 408 x 332
  // gives 4 left, 28 top, 4 right and 4 bottom.
  if (w->isVisible() && f != g) {
    g_seenFrame = QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    g_frameSeen = true;
  }
  if (g_frameSeen) return g_seenFrame;
  int title = w->style() ? w->style()->pixelMetric(QStyle::PM_TitleBarHeight) : 20;
  // The guess for a 24-pixel title bar is 28 on top and 4 on the other sides.
  return QMargins(4, std::max(20, title) + 4, 4, 4);
}

// The screen of a window's owner, else the one under the window's middle, else the primary one.
QScreen* screenFor(HWND h, const QRect& r) {
  // The owner comes first, so a dialog is fitted to the screen on which its owner is seen.
  if (HWND owner = ::GetWindow(h, GW_OWNER))
    if (auto od = data(::GetAncestor(owner, GA_ROOT)); od && od->widget && od->widget->screen())
      return od->widget->screen();
  if (QScreen* s = QGuiApplication::screenAt(r.center())) return s;
  return QGuiApplication::primaryScreen();
}
}  // namespace

// Moves and if need be shrinks a top-level window so that its frame lies within the screen's
// available area. Minimised windows, child windows and windows without a widget are left alone.
void fitFrame(HWND h) {
  auto d = data(h);
  if (!d || !d->widget || !d->widget->isWindow() || ::IsIconic(h)) return;
  RECT r;
  ::GetWindowRect(h, &r);
  QRect now(r.left, r.top, r.right - r.left, r.bottom - r.top);
  QScreen* s = screenFor(h, now);
  if (!s) return;
  QRect fit = plat::FitOnScreen(now, frameOf(d->widget), s->availableGeometry());
  if (fit == now) return;
  // The core learns the new rectangle first, because applyFrame reads it back to size the surface
  // and place the widget.
  plat::NotifyWindowRect(h, RECT{fit.left(), fit.top(), fit.left() + fit.width(), fit.top() + fit.height()});
  applyFrame(h, true);
}

// A top-level window stays above the window that owns it, under every window manager.
void setTransientOwner(HWND h) {
  auto d = data(h);
  HWND owner = ::GetWindow(h, GW_OWNER);
  auto od = owner ? data(::GetAncestor(owner, GA_ROOT)) : nullptr;
  if (!d || !d->widget || !od || !od->widget || od == d) return;
  QWidget* ow = od->widget->window();
  // winId() makes Qt create the native window; before that windowHandle() may be null and there
  // would be nothing to link.
  ow->winId();
  d->widget->winId();
  if (QWindow* win = d->widget->windowHandle()) win->setTransientParent(ow->windowHandle());
}

// The modal window that a disabled window waits for: the innermost modal loop's window that it owns, directly or
// through others, else the innermost one that is shown.
HWND ModalOver(HWND h) {
  HWND root = ::GetAncestor(h, GA_ROOT);
  std::vector<plat::ModalInfo> loops = plat::ModalLoops();
  HWND shown = nullptr;
  // ModalLoops lists the innermost loop last, so the search runs backwards. Closed or hidden
  // windows and the asking window itself are passed over.
  for (auto it = loops.rbegin(); it != loops.rend(); ++it) {
    HWND w = it->hwnd;
    if (!::IsWindow(w) || !::IsWindowVisible(w) || w == root) continue;
    if (!shown) shown = w;
    // Follows the chain of owners by their top-level windows: if a message box belongs to a dialog
    // that belongs to h, the box is found for h too.
    for (HWND o = ::GetWindow(w, GW_OWNER); o; o = ::GetWindow(::GetAncestor(o, GA_ROOT), GW_OWNER))
      if (::GetAncestor(o, GA_ROOT) == root) return w;
  }
  return shown;
}

// A press on a window that a modal window disables brings that modal window up.
void RaiseModalOver(HWND h) {
  if (HWND m = ModalOver(h)) RaiseWindow(m);
}

void RaiseWindow(HWND h) {
  auto d = data(h);
  if (!d || !d->widget) return;
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) d->widget->raise();  // offscreen has no stacking
  d->widget->activateWindow();
  ::SetActiveWindow(h);
}

// Sets up a window in two stages. Data, insets and surface are made on whichever thread creates
// the window; widget, face and menu bar follow on the GUI thread with an application present. The
// entry is in the table before the widget exists, since the widget's events look it up.
void QtBackend::windowCreated(HWND h) {
  auto d = std::make_shared<WinData>();
  d->hwnd = h;
  d->ownerThread = GetCurrentThreadId();
  char cls[256];
  ::GetClassName(h, cls, sizeof cls);
  WNDCLASS wc{};
  if (::GetClassInfo(nullptr, cls, &wc)) {
    d->classStyle = wc.style;
    d->classBrush = wc.hbrBackground;
    d->classCursor = wc.hCursor;
  }
  d->insets = computeInsets(h);
  // Reported before the client rectangle is read, so that the surface gets the size without the
  // frame.
  plat::SetNonClientInsets(h, d->insets);
  RECT c{0, 0, 0, 0};
  ::GetClientRect(h, &c);
  QColor fill = classFill(*d);
  d->surface = std::make_shared<Surface>(c.right, c.bottom, RGB(fill.red(), fill.green(), fill.blue()));
  {
    std::lock_guard<std::mutex> g(tableMutex());
    table()[h] = d;
  }
  // The handler is kept by the surface and the surface by the WinData; a shared pointer in it
  // would close a circle and neither would be freed.
  std::weak_ptr<WinData> weak = d;
  d->surface->SetChangeHandler([weak](const RECT& r) {
    auto d = weak.lock();
    if (!d) return;
    {
      std::lock_guard<std::mutex> g(d->m);
      // QRect's second corner belongs to the rectangle while RECT's right and bottom do not, hence
      // the - 1.
      d->dirty |= QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
      // Changes made before the queued update runs are merged into one dirty rectangle, so many
      // small drawing calls lead to a single update.
      if (d->flushQueued) return;
      d->flushQueued = true;
    }
    // Drawing may happen on any thread, but widgets are touched on the GUI thread alone. The
    // window may be gone by then, so the weak pointer is tried again.
    onGui([weak] {
      auto d = weak.lock();
      if (!d) return;
      QRect dirty;
      RECT in;
      {
        std::lock_guard<std::mutex> g(d->m);
        dirty = d->dirty;
        d->dirty = QRect();
        d->flushQueued = false;
        in = d->insets;
      }
      if (d->widget) d->widget->update(dirty.translated(in.left, in.top));
    });
  });
  if (!isGuiThread() || !QApplication::instance()) return;
  DWORD st = (DWORD)::GetWindowLong(h, GWL_STYLE), ex = (DWORD)::GetWindowLong(h, GWL_EXSTYLE);
  WindowWidget* w = nullptr;
  if (st & WS_CHILD) {
    auto p = data(::GetParent(h));
    QWidget* parent = p ? childParent(*p, nullptr) : nullptr;
    // A child whose parent has no widget gets none either; its surface still exists and can be
    // drawn on.
    if (!parent) return;
    w = new WindowWidget(h, parent, Qt::Widget);
    if (!(st & WS_VISIBLE)) w->hide();  // else Qt shows it with its parent
  } else {
    w = new WindowWidget(h, nullptr, plat::TopLevelFlags(st, ex, strcmp(cls, WC_DIALOG) == 0));
    char buf[1024];
    ::GetWindowText(h, buf, sizeof buf);
    w->setWindowTitle(plat::ToQString(buf));
  }
  d->widget = w;
  if (FaceMaker make = FaceMakerFor(cls)) d->face.reset(make(h));
  if (st & WS_DISABLED) w->setEnabled(false);
  // A child made without WS_VISIBLE stays hidden when its parent is shown later.
  if ((st & WS_CHILD) && !(st & WS_VISIBLE)) w->hide();
  placeWidget(*d);
  if (st & WS_CHILD) restack(::GetParent(h));
  else if (::GetMenu(h)) SyncMenuBar(h);
  syncScrollBars(h);
}

void QtBackend::windowDestroyed(HWND h) {
  std::shared_ptr<WinData> d;
  {
    std::lock_guard<std::mutex> g(tableMutex());
    auto it = table().find(h);
    if (it == table().end()) return;
    d = it->second;
    // Taken out of the table first, so calls made during the teardown no longer find the window; d
    // keeps the data alive until the end.
    table().erase(it);
  }
  // The surface can outlive the window through WindowSurface, so its link to this widget is cut.
  d->surface->SetChangeHandler(nullptr);
  ReleaseHeld(h);
  d->face.reset();
  if (d->widget) {
    WindowWidget* w = d->widget;
    // The pointer is cleared before the delete, so code run by the widget's destruction does not
    // find a half-destroyed widget. The face has gone before, as it sits inside the widget.
    d->widget = nullptr;
    w->hide();
    delete w;
  }
  if (HMENU menu = ::GetMenu(h)) {
    ::SetMenu(h, nullptr);
    ::DestroyMenu(menu);
  }
}

// Carries out a show command: for a top-level window the new state and rectangle are settled
// first, then the widget is fitted, placed and shown, and at last activation is requested. The
// rectangle comes first so that the window does not appear in its old place and jump.
void QtBackend::windowShown(HWND h, int cmd) {
  auto d = data(h);
  if (!d) return;
  bool top = !(::GetWindowLong(h, GWL_STYLE) & (LONG)WS_CHILD);
  if (top) {
    int was;
    {
      std::lock_guard<std::mutex> g(d->m);
      // state is 0 for normal, 1 for minimised and 2 for maximised.
      was = d->state;
    }
    auto saveNormal = [&] {
      RECT r;
      ::GetWindowRect(h, &r);
      std::lock_guard<std::mutex> g(d->m);
      d->normalRect = r;
    };
    switch (cmd) {
      case SW_MAXIMIZE: {
        // The rectangle is saved just when leaving the normal state; saving it while maximised
        // would overwrite the place to return to.
        if (was == 0) saveNormal();
        {
          std::lock_guard<std::mutex> g(d->m);
          d->state = 2;
          d->restoreToMax = false;
        }
        RECT work{0, 0, 0, 0};
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        ::SetWindowPos(h, nullptr, work.left, work.top, work.right - work.left, work.bottom - work.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        break;
      }
      case SW_MINIMIZE:
      case SW_SHOWMINIMIZED:
      case SW_SHOWMINNOACTIVE: {
        // saveNormal locks d->m itself and therefore has to run before the lock below, as the
        // mutex is not recursive.
        if (was == 0) saveNormal();
        std::lock_guard<std::mutex> g(d->m);
        // Minimising again must not touch the note, which would otherwise forget that the window
        // had been maximised.
        if (was != 1) d->restoreToMax = was == 2;
        d->state = 1;
        break;
      }
      case SW_RESTORE:
      case SW_SHOWNORMAL: {
        RECT n;
        {
          std::lock_guard<std::mutex> g(d->m);
          n = d->normalRect;
          d->state = 0;
          d->restoreToMax = false;
        }
        // An empty rectangle means that no normal place was ever saved; the window then stays
        // where it is.
        if (was != 0 && n.right > n.left)
          ::SetWindowPos(h, nullptr, n.left, n.top, n.right - n.left, n.bottom - n.top, SWP_NOZORDER | SWP_NOACTIVATE);
        break;
      }
    }
  }
  if (!d->widget) return;
  if (d->held) {  // its Qt holder shows and hides it
    ShowHeld(h, cmd != SW_HIDE);
    return;
  }
  if (cmd == SW_HIDE) {
    d->widget->hide();
    return;
  }
  bool minimised = top && (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE);
  // Owner and fit are settled just before a hidden window appears; a window already on screen
  // stays where the user put it.
  if (top && !minimised && !d->widget->isVisible()) {
    setTransientOwner(h);
    fitFrame(h);
    // the window system's frame is known once it has framed the window: the fit is checked again then
    d->fitPending = framed(d->widget);
  }
  placeWidget(*d);
  if (minimised)
    d->widget->showMinimized();
  else
    d->widget->show();
  // The commands that show without activating, and those that minimise, are left out. The message
  // is posted, so activation takes place after this call has returned.
  if (top && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWNA && cmd != SW_SHOWMINNOACTIVE && cmd != SW_MINIMIZE &&
      cmd != SW_SHOWMINIMIZED)
    ::PostMessage(h, kMsgActivate, 0, 0);
}

void QtBackend::windowParentChanged(HWND h) {
  auto d = data(h);
  if (!d || !d->widget || d->held) return;
  auto p = data(::GetParent(h));
  QWidget* parent = p ? childParent(*p, nullptr) : nullptr;
  if ((::GetWindowLong(h, GWL_STYLE) & (LONG)WS_CHILD) && parent) {
    // Noted beforehand because setParent hides a widget; it is shown again below if it or the
    // core's window was visible.
    bool vis = d->widget->isVisible();
    d->widget->setParent(parent, Qt::Widget);
    placeWidget(*d);
    if (vis || ::IsWindowVisible(h)) d->widget->show();
  }
}

// Alt went down with no other key since (GUI thread): its release opens the menu bar.
static bool& loneAlt() {
  static bool alone = false;
  return alone;
}

// Supplies the default handling of the messages this backend knows. It returns true with *res set
// when a message is dealt with, and false to leave it to the core, in some cases after noting
// something, such as loneAlt().
bool QtBackend::defWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT* res) {
  switch (msg) {
    case WM_ERASEBKGND: {
      auto d = data(h);
      HBRUSH b = nullptr;
      if (d) {
        std::lock_guard<std::mutex> g(d->m);
        b = realBrush(d->classBrush);
      }
      // The result 0 tells the sender that the background was not erased.
      if (!b || !wp) {
        *res = 0;
        return true;
      }
      RECT c;
      ::GetClientRect(h, &c);
      ::FillRect((HDC)wp, &c, b);
      *res = 1;
      return true;
    }
    case WM_SETCURSOR: {
      HWND parent = (::GetWindowLong(h, GWL_STYLE) & (LONG)WS_CHILD) ? ::GetParent(h) : nullptr;
      // The parent is asked first and its default does the same with its own parent, so an outer
      // window can set the cursor for those inside it. A nonzero answer ends the search.
      if (parent && ::SendMessage(parent, WM_SETCURSOR, wp, lp)) {
        *res = TRUE;
        return true;
      }
      if (LOWORD(lp) == HTCLIENT) {
        auto d = data(h);
        HCURSOR c = nullptr;
        if (d) {
          std::lock_guard<std::mutex> g(d->m);
          c = d->classCursor;
        }
        ::SetCursor(c ? c : ::LoadCursor(nullptr, IDC_ARROW));
      }
      *res = FALSE;
      return true;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      bool white = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
      ::SetTextColor((HDC)wp, GetSysColor(COLOR_WINDOWTEXT));
      ::SetBkColor((HDC)wp, GetSysColor(white ? COLOR_WINDOW : COLOR_3DFACE));
      *res = (LRESULT)GetSysColorBrush(white ? COLOR_WINDOW : COLOR_3DFACE);
      return true;
    }
    case WM_SETICON:
    case WM_GETICON: {
      auto d = data(h);
      if (!d) return false;
      std::lock_guard<std::mutex> g(d->m);
      // A reference to the slot lets both messages share the code: each answers with the icon held
      // so far, and WM_SETICON then replaces it.
      HICON& slot = wp ? d->iconBig : d->iconSmall;
      *res = (LRESULT)slot;
      if (msg == WM_SETICON) slot = (HICON)lp;
      return true;
    }
    case WM_RBUTTONUP: {
      // as the system does: the button's release asks for the context menu (screen coordinates)
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ::ClientToScreen(h, &p);
      ::SendMessage(h, WM_CONTEXTMENU, (WPARAM)h, MAKELPARAM(p.x, p.y));
      *res = 0;
      return true;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Bit 30 marks a repeat. After Alt, then F, the repeats of a held Alt find the flag false
      // and leave it so; a fresh press of Alt sets it. Any other key clears it.
      loneAlt() = msg == WM_SYSKEYDOWN && wp == VK_MENU && (loneAlt() || !(lp & (1 << 30)));
      if (wp == 0x5D /* VK_APPS */ || (wp == VK_F10 && ::GetKeyState(VK_SHIFT) < 0)) {
        ::SendMessage(h, WM_CONTEXTMENU, (WPARAM)h, MAKELPARAM(-1, -1));
        *res = 0;
        return true;
      }
      if (msg == WM_SYSKEYDOWN && wp == VK_F10 && OpenMenuBar(h)) {
        *res = 0;
        return true;
      }
      return false;
    case WM_SYSKEYUP:
      // exchange takes the flag and clears it in one step, so one press of Alt opens the menu bar
      // at most once.
      if (wp != VK_MENU || !std::exchange(loneAlt(), false) || !OpenMenuBar(h)) return false;
      *res = 0;
      return true;
    case WM_NCACTIVATE:
      if (auto d = data(h); d && d->widget) d->widget->update();
      return false;
    case WM_SYSCHAR:
      loneAlt() = false;
      if (!OpenMenuByMnemonic(h, (unsigned char)wp)) return false;
      *res = 0;
      return true;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
      if (!IsMdiChild(h)) return false;
      *res = 0;
      HWND client = ::GetParent(h);
      ::SendMessage(client, WM_MDIACTIVATE, (WPARAM)h, 0);
      // The same box undoes a maximised or minimised state and maximises a child in the normal
      // state; a double click on the caption does likewise.
      UINT toggle = ::IsZoomed(h) || ::IsIconic(h) ? SC_RESTORE : SC_MAXIMIZE;
      if (wp == HTCLOSE) ::SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, lp);
      else if (wp == HTMINBUTTON) ::SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, lp);
      else if (wp == HTMAXBUTTON || (wp == HTCAPTION && msg == WM_NCLBUTTONDBLCLK)) ::SendMessage(h, WM_SYSCOMMAND, toggle, lp);
      else if (wp == HTCAPTION && !::IsZoomed(h)) {
        auto d = data(h);
        if (!d) return true;
        RECT r;
        ::GetWindowRect(h, &r);
        ::ScreenToClient(client, (POINT*)&r);
        ::ScreenToClient(client, ((POINT*)&r) + 1);
        {
          std::lock_guard<std::mutex> g(d->m);
          // Set before SetCapture, so the drag is already known when the first captured message
          // arrives. The lock ends before that call too, since WM_CAPTURECHANGED takes the same
          // mutex.
          d->moving = true;
          d->moveFrom = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
          d->moveStart = r;
        }
        ::SetCapture(h);
      }
      return true;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
      auto d = data(h);
      if (!d) return false;
      POINT from;
      RECT start;
      {
        std::lock_guard<std::mutex> g(d->m);
        if (!d->moving) return false;
        // Ending the drag before ReleaseCapture below makes the WM_CAPTURECHANGED that follows
        // pass through as an ordinary one.
        if (msg != WM_MOUSEMOVE) d->moving = false;
        from = d->moveFrom;
        start = d->moveStart;
      }
      *res = 0;
      if (msg == WM_CAPTURECHANGED) return true;
      // The new place is the start plus the pointer's whole travel in screen coordinates: start
      // 40, pressed at 300, now at 325 gives 65. Adding up single steps would drift, as the window
      // moves under the pointer.
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ::ClientToScreen(h, &p);
      ::SetWindowPos(h, nullptr, start.left + p.x - from.x, start.top + p.y - from.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      if (msg == WM_LBUTTONUP) ::ReleaseCapture();
      return true;
    }
    case WM_SYSCOMMAND: {
      if (!IsMdiChild(h)) return false;
      *res = 0;
      HWND client = ::GetParent(h);
      // Windows uses the low four bits of the command for itself, so they are masked off.
      switch (wp & 0xFFF0) {
        case SC_CLOSE: ::SendMessage(h, WM_CLOSE, 0, 0); break;
        case SC_MAXIMIZE: ::SendMessage(client, WM_MDIMAXIMIZE, (WPARAM)h, 0); break;
        case SC_RESTORE: ::SendMessage(client, WM_MDIRESTORE, (WPARAM)h, 0); break;
        case SC_MINIMIZE: ::SendMessage(client, kMsgMdiMinimize, (WPARAM)h, 0); break;
        case SC_NEXTWINDOW: ::SendMessage(client, WM_MDINEXT, (WPARAM)h, 0); break;
        default: break;
      }
      return true;
    }
    case kMsgActivate: {
      // wParam 1: the window system activated the window, which is followed only while that still holds (two
      // windows would otherwise take the activation from each other for ever); a window disabled by a modal
      // dialog is not activated.
      auto d = data(h);
      bool follow = wp == 0 || (d && d->widget && d->widget->isActiveWindow());
      if (follow && ::IsWindow(h) && ::GetActiveWindow() != h && ::IsWindowVisible(h) && ::IsWindowEnabled(h))
        ::SetActiveWindow(h);
      *res = 0;
      return true;
    }
    case kMsgGeometry: {
      auto d = data(h);
      *res = 0;
      // The window may have been destroyed while the posted message was waiting.
      if (!d || !d->widget || !d->widget->isWindow()) return true;
      QRect g = d->widget->geometry();
      RECT r{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()}, now;
      ::GetWindowRect(h, &now);
      // The fit made before showing may have used a guessed frame. Once the real one is there, the
      // window is fitted once more and the flag is cleared, so this happens a single time.
      bool refit = d->fitPending && d->widget->frameGeometry() != g;
      if (refit) d->fitPending = false;
      // The core already has this rectangle, so there is nothing to repaint and no further round
      // of notices starts.
      if (memcmp(&r, &now, sizeof r) == 0) {
        if (refit) fitFrame(h);
        return true;
      }
      RECT in;
      {
        std::lock_guard<std::mutex> lk(d->m);
        in = d->insets;
      }
      // With the surface at its new size beforehand, applyFrame finds nothing to resize as long as
      // the insets stay the same; the full repaint is asked for below.
      d->surface->Resize(std::max(0, (int)(r.right - r.left - in.left - in.right)),
                         std::max(0, (int)(r.bottom - r.top - in.top - in.bottom)));
      plat::NotifyWindowRect(h, r);
      applyFrame(h, false);
      ::InvalidateRect(h, nullptr, TRUE);
      if (refit) fitFrame(h);
      return true;
    }
  }
  return false;
}

namespace {
QtBackend* g_backend = nullptr;

// Fusion in the system colours, unless the user or the desktop has chosen a style.
void applyStyle(int argc, char** argv) {
  // The user can choose a style through the environment, or with -style as its own argument or
  // joined by an equals sign.
  bool chosen = !qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE");
  for (int i = 1; i < argc && argv && !chosen; ++i)
    chosen = argv[i] && (strcmp(argv[i], "-style") == 0 || strncmp(argv[i], "-style=", 7) == 0);
  QString now = QApplication::style() ? QApplication::style()->name() : QString();
  // With a style of the user's or the desktop's own, the palette below is left alone as well.
  if (chosen || (!now.isEmpty() && now.compare("fusion", Qt::CaseInsensitive) != 0 &&
                 now.compare("windows", Qt::CaseInsensitive) != 0))
    return;
  if (now.compare("fusion", Qt::CaseInsensitive) != 0) QApplication::setStyle(QStyleFactory::create("Fusion"));
  auto c = [](int index) { return QColor(plat::ColorToRgb(GetSysColor(index))); };
  QPalette pal(c(COLOR_BTNFACE), c(COLOR_3DFACE));
  pal.setColor(QPalette::Base, c(COLOR_WINDOW));
  pal.setColor(QPalette::AlternateBase, c(COLOR_3DLIGHT));
  for (auto role : {QPalette::Text, QPalette::WindowText}) pal.setColor(role, c(COLOR_WINDOWTEXT));
  pal.setColor(QPalette::ButtonText, c(COLOR_BTNTEXT));
  pal.setColor(QPalette::Highlight, c(COLOR_HIGHLIGHT));
  pal.setColor(QPalette::HighlightedText, c(COLOR_HIGHLIGHTTEXT));
  pal.setColor(QPalette::ToolTipBase, c(COLOR_INFOBK));
  pal.setColor(QPalette::ToolTipText, c(COLOR_INFOTEXT));
  for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
    pal.setColor(QPalette::Disabled, role, c(COLOR_GRAYTEXT));
  pal.setColor(QPalette::Disabled, QPalette::Base, c(COLOR_3DFACE));
  QApplication::setPalette(pal);
}
int g_argc = 1;
char g_arg0[] = "program";
// Stands in for a command line when StartGui is given none. QApplication keeps referring to its
// arguments, so they have static storage.
char* g_argv[] = {g_arg0, nullptr};

// While the application object starts its window system: Qt ends the process (abort, status 134) when the display
// does not answer. The handler says so in the suite's words and ends with status 2 instead; the window system's
// other messages of that moment are held and shown once the start has succeeded.
struct StartMessages {
  QtMessageHandler previous = nullptr;
  CString program;
  std::vector<std::tuple<QtMsgType, CString, CString>> held;  // type, category, text
};
// A message handler takes no context argument, so this pointer leads it to the state on
// newApplication's stack. It is null outside that call.
StartMessages* g_startMessages = nullptr;

void startMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  StartMessages* s = g_startMessages;
  if (s && type == QtFatalMsg) {
    fprintf(stderr, "%s\n", plat::DisplayOpenFailure(s->program).GetString());
    // _exit does not flush the stdio buffers, so this is done by hand. Leaving this way also keeps
    // exit handlers and static destructors from running in a half-started program.
    fflush(nullptr);
    _exit(2);
  }
  // The prefix test also matches subcategories such as qt.qpa.plugin.
  if (s && context.category && strncmp(context.category, "qt.qpa", 6) == 0) {
    s->held.emplace_back(type, CString(context.category), CString(text.toLocal8Bit().constData()));
    return;
  }
  if (s && s->previous) s->previous(type, context, text);
  else qt_message_output(type, context, text);
}

void newApplication(int& argc, char** argv) {
  StartMessages s;
  s.program = argc > 0 && argv && argv[0] && *argv[0] ? CString(argv[0]) : CString("program");
  // Cuts the path, so /usr/bin/tool is reported as tool.
  if (int slash = s.program.ReverseFind('/'); slash >= 0) s.program = s.program.Mid(slash + 1);
  // Set before the handler is installed and cleared after it is removed, so the handler finds
  // valid state while it is active.
  g_startMessages = &s;
  s.previous = qInstallMessageHandler(startMessageHandler);
  // Qt keeps the object reachable through QApplication::instance(), so the pointer is not stored
  // here.
  new QApplication(argc, argv);
  qInstallMessageHandler(s.previous);
  g_startMessages = nullptr;
  for (const auto& [type, category, text] : s.held) {
    // The context stores just a pointer to the category text, which s.held keeps alive for the
    // length of the call.
    QMessageLogContext context(nullptr, 0, nullptr, category.GetString());
    if (s.previous) s.previous(type, context, QString::fromLocal8Bit(text.GetString()));
    else qt_message_output(type, context, QString::fromLocal8Bit(text.GetString()));
  }
}

struct LoadTimeHooks {
  // Runs during static initialisation, so the hooks and control classes are in place before main
  // and without StartGui.
  LoadTimeHooks() {
    plat::SetDCFromHandleHook([](HDC h) { return CDC::FromHandle(h); });
    plat::SetMenuFromHandleHook([](HMENU m) { return CMenu::FromHandle(m); });
    registerControlClasses();
  }
};
const LoadTimeHooks g_loadTimeHooks;
}  // namespace

}  // namespace plat::win

namespace plat {

bool StartGui(int argc, char** argv) {
  using namespace plat::win;
  // A second call is harmless and changes nothing, its arguments included.
  if (g_started) return true;
  if (!QApplication::instance()) {
    if (argc > 0 && argv) {
      // QApplication takes argc by reference and uses it for its whole life, so a parameter of
      // this function would not last long enough.
      static int keptArgc;
      keptArgc = argc;
      newApplication(keptArgc, argv);
    } else {
      newApplication(g_argc, g_argv);
    }
  }
  // An application object made by the program itself may be of a kind without widgets, in which
  // case the backend cannot work.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  applyStyle(argc, argv);
  {
    // A throwaway menu bar with one entry gives the height in the current style. It is measured
    // after applyStyle and before windows are made, since computeInsets counts on it.
    QMenuBar probe;
    probe.addMenu("File");
    SetMenuBarHeight(probe.sizeHint().height());
  }
  // On Unix QApplication takes over the locale of the environment; this puts back the decimal
  // point for printf, strtod and the like.
  setlocale(LC_NUMERIC, "C");
  // The backend object is kept when the GUI is stopped and used again at the next start.
  if (!g_backend) g_backend = new QtBackend;
  plat::SetWindowBackend(g_backend);
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    QRect g = s->geometry();
    plat::NotifyWindowRect(::GetDesktopWindow(), RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
  }
  installQtHooks();
  g_started = true;
  return true;
}

void StopGui() {
  using namespace plat::win;
  if (!g_started) return;
  removeQtHooks();
  plat::SetWindowBackend(nullptr);
  g_started = false;
}

bool GuiStarted() { return plat::win::g_started; }

std::shared_ptr<Surface> WindowSurface(HWND hwnd) {
  auto d = plat::win::data(hwnd);
  return d ? d->surface : nullptr;
}

QWidget* WindowWidget(HWND hwnd) {
  auto d = plat::win::data(hwnd);
  return d ? d->widget.data() : nullptr;
}

QImage WindowImage(HWND hwnd) {
  auto d = plat::win::data(hwnd);
  if (!d) return QImage();
  if (QWidget* f = d->face ? d->face->widget() : nullptr) {
    // Rendering a widget is confined to the GUI thread, so other threads get a null image for a
    // window with a face. Windows without one are read from their surface.
    if (!plat::win::isGuiThread()) return QImage();
    QImage img(f->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(plat::ColorToRgb(GetSysColor(COLOR_3DFACE))));  // what shows through a transparent face
    f->render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return img;
  }
  return SurfaceImage(*d->surface);
}

}  // namespace plat

namespace {
CString programName(int argc, char** argv) {
  if (argc < 1 || !argv || !argv[0] || !*argv[0]) return "program";
  const char* slash = strrchr(argv[0], '/');
  return slash ? slash + 1 : argv[0];
}
}  // namespace

// Looks for a reason why Qt could not find a display before Qt is started, and returns an empty
// string if there is none. A platform named in the environment or by -platform counts as the
// user's choice and passes, since some platforms need no display.
CString plat::DisplayProblem(int argc, char** argv) {
  auto set = [](const char* name) {
    const char* v = getenv(name);
    return v && *v;
  };
  if (set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM")) return CString();
  for (int i = 1; i < argc && argv; ++i)
    if (argv[i] && (strcmp(argv[i], "-platform") == 0 || strncmp(argv[i], "-platform=", 10) == 0)) return CString();
  CString name = programName(argc, argv);
  return name + " needs a graphical display (DISPLAY is not set); try: xvfb-run " + name;
}

CString plat::DisplayOpenFailure(const char* program) {
  const CString name = program && *program ? program : "program";
  auto value = [](const char* variable) {
    const char* v = getenv(variable);
    return CString(v ? v : "");
  };
  CString what;
  // xcb and wayland reach their display through the other variables, so for them the message names
  // DISPLAY or WAYLAND_DISPLAY, which says more than the platform.
  if (!value("QT_QPA_PLATFORM").IsEmpty() && value("QT_QPA_PLATFORM") != "xcb" &&
      value("QT_QPA_PLATFORM") != "wayland")
    what = "the display platform \"" + value("QT_QPA_PLATFORM") + "\" named by QT_QPA_PLATFORM";
  else if (!value("DISPLAY").IsEmpty())
    what = "the display \"" + value("DISPLAY") + "\" named by DISPLAY";
  else if (!value("WAYLAND_DISPLAY").IsEmpty())
    what = "the display \"" + value("WAYLAND_DISPLAY") + "\" named by WAYLAND_DISPLAY";
  else
    what = "a display";
  return name + " cannot open " + what + "; try: xvfb-run " + name;
}

CString plat::UsageLine(const char* program, const char* arguments) {
  CString line = CString("usage: ") + (program ? program : "program");
  if (arguments && *arguments) line += CString(" ") + arguments;
  return line;
}

// Translates window styles into Qt flags. A popup without a full caption becomes frameless; other
// windows get a title and just those buttons their styles ask for, as CustomizeWindowHint switches
// Qt's default set off.
Qt::WindowFlags plat::TopLevelFlags(DWORD st, DWORD ex, bool dialog) {
  Qt::WindowFlags f;
  // Both caption bits have to be there: a popup with WS_BORDER alone is still treated as one
  // without a title.
  if ((st & WS_POPUP) && (st & WS_CAPTION) != WS_CAPTION) {
    f = ((ex & WS_EX_TOOLWINDOW) ? Qt::Tool : Qt::Window) | Qt::FramelessWindowHint;
    // a small topmost tool window (a drop-down list, a tip) is a popup: no frame, no window manager, no focus
    if ((ex & WS_EX_TOOLWINDOW) && (ex & WS_EX_TOPMOST))
      f |= Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus;
  } else {
    f = ((ex & WS_EX_TOOLWINDOW) ? Qt::Tool : dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint |
        Qt::WindowTitleHint;
    if (st & WS_SYSMENU) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (st & WS_MINIMIZEBOX) f |= Qt::WindowMinimizeButtonHint;
    if (st & WS_MAXIMIZEBOX) f |= Qt::WindowMaximizeButtonHint;
  }
  if (ex & WS_EX_TOPMOST) f |= Qt::WindowStaysOnTopHint;
  return f;
}

// Works on the rectangle with its frame and takes the frame off at the end. For a client at
// 1700,900 of 400 x 300, margins 4, 28, 4, 4 and an area of 1920 x 1040, the framed 408 x 332
// moves to 1512,708 and the client to 1516,736. An empty area changes nothing.
QRect plat::FitOnScreen(const QRect& client, const QMargins& frame, const QRect& area) {
  if (area.isEmpty()) return client;
  QRect f = client.marginsAdded(frame);
  f.setWidth(std::min(f.width(), area.width()));
  f.setHeight(std::min(f.height(), area.height()));
  // The size was cut to the area before, so both limits can hold at once. The + 1 is there because
  // QRect's right() is the last column inside the rectangle.
  f.moveLeft(std::max(area.left(), std::min(f.left(), area.right() + 1 - f.width())));
  f.moveTop(std::max(area.top(), std::min(f.top(), area.bottom() + 1 - f.height())));
  return f.marginsRemoved(frame);
}

// Runs the program from its arguments to its exit code: 0 after the usage line, 2 without a usable
// display, 1 without an application object, otherwise what the application returns.
int AfxWinMain(int argc, char** argv, const char* usageArguments) {
  // Help is answered before the display is looked at, so it also works on a machine without one.
  if (argc > 1 && argv && argv[1] && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
    printf("%s\n", plat::UsageLine(programName(argc, argv), usageArguments).GetString());
    return 0;
  }
  CString problem = plat::DisplayProblem(argc, argv);
  if (!problem.IsEmpty()) {
    fprintf(stderr, "%s\n", problem.GetString());
    return 2;
  }
  plat::SetCommandLine(argc, argv);
  if (!plat::StartGui(argc, argv)) {
    fprintf(stderr, "%s: no display\n", programName(argc, argv).GetString());
    return 2;
  }
  CWinApp* app = AfxGetApp();
  if (!app) return 1;
  // If either step fails, Run is skipped and ExitInstance supplies the exit code. InitInstance is
  // not called when InitApplication has failed.
  if (!app->InitApplication() || !app->InitInstance()) return app->ExitInstance();
  return app->Run();
}
