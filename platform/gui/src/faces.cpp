// The faces of the standard controls: their registry, their place in the host widget, their input handed back to
// the control as messages, and what they take from the control (font, colours, owner-drawn items, texts).
#include "faces.h"

#include <QApplication>
#include <QChildEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QWheelEvent>

#include <strings.h>

#include <climits>
#include <cstdint>

#include <map>
#include <string>

#include "ctlutil.h"
#include "platgui/CImageList.h"
#include "platgui/qtbridge.h"
#include "rows.h"
#include "wininternal.h"

namespace plat::win {

namespace {

// Ordering ignores case, so "Button" and "BUTTON" are one key: registering under either spelling
// replaces the maker stored before.
struct NoCase {
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};
// Created on first use and never deleted, so a registration made from a static initialiser works
// whatever order the sources are initialised in.
std::map<std::string, FaceMaker, NoCase>& makers() {
  static auto* m = new std::map<std::string, FaceMaker, NoCase>;
  return *m;
}

// Climbs the parents of o, so the parts inside a scroll bar count too. The climb ends at the first
// window, and widgets beyond it have no say.
bool insideScrollBar(QObject* o) {
  for (QObject* p = o; p; p = p->parent()) {
    if (qobject_cast<QScrollBar*>(p)) return true;
    if (p->isWidgetType() && static_cast<QWidget*>(p)->isWindow()) break;
  }
  return false;
}

// Input of a face and its descendants becomes messages to the control; nothing acts in the widget itself.
class Forwarder : public QObject {
public:
  // The face is the parent of the forwarder, so the filter lives as long as the face and needs no
  // other owner.
  Forwarder(QWidget* face, HWND h) : QObject(face), face_(face), hwnd_(h) {}

  // Goes down the whole tree below o; children that are not widgets drop out at the first test.
  // Scroll bars are left alone with everything in them, so they keep handling their own mouse
  // input.
  void watch(QObject* o) {
    if (!o->isWidgetType() || insideScrollBar(o)) return;
    auto* w = static_cast<QWidget*>(o);
    w->installEventFilter(this);
    // This stops clicks and Tab from moving the focus into the widget. Focus given in code still
    // arrives, which the focus proxy set in setWidget depends on.
    w->setFocusPolicy(Qt::NoFocus);
    w->setAcceptDrops(false);
    w->setContextMenuPolicy(Qt::PreventContextMenu);
    for (QObject* k : w->children()) watch(k);
  }

protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    // The cast holds because watch installs the filter on widgets only. isEnabled is also false
    // when just an ancestor is disabled.
    if (userInput(e) && !static_cast<QWidget*>(o)->isEnabled()) {
      // a window disabled with its frame (a modal dialog runs) takes no input; a press shows the dialog
      if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) RaiseModalOver(hwnd_);
      return true;
    }
    switch (e->type()) {
      // Catches children created after the first watch. Returning false lets the widget handle the
      // event as well.
      case QEvent::ChildAdded:
        watch(static_cast<QChildEvent*>(e)->child());
        return false;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        // The control expects client coordinates, and place() puts the face at the client origin.
        // A press at (10, 5) in a child lying at (2, 2) of the face is posted as (12, 7).
        QPoint at = static_cast<QWidget*>(o)->mapTo(face_, m->position().toPoint());
        int kind = e->type() == QEvent::MouseButtonPress     ? 0
                   : e->type() == QEvent::MouseButtonRelease ? 1
                   : e->type() == QEvent::MouseButtonDblClick ? 2
                                                              : 3;
        PostMouse(hwnd_, POINT{at.x(), at.y()}, m, kind);
        return true;
      }
      case QEvent::Wheel:
        PostWheel(hwnd_, static_cast<QWheelEvent*>(e));
        return true;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        PostKey(hwnd_, static_cast<QKeyEvent*>(e), e->type() == QEvent::KeyPress);
        return true;
      // Accepting makes Qt deliver the key as an ordinary KeyPress instead of firing a shortcut,
      // so it reaches PostKey above.
      case QEvent::ShortcutOverride:
        e->accept();
        return true;
      case QEvent::Shortcut:
        return true;  // mnemonics are the dialog's
      case QEvent::InputMethod: {
        auto* im = static_cast<QInputMethodEvent*>(e);
        // Only committed text is passed on; an event that carries just composition text is
        // swallowed.
        if (!im->commitString().isEmpty()) PostText(hwnd_, im->commitString(), false, 1);
        return true;
      }
      case QEvent::WindowActivate:    // a line edit would drop its selection: what it shows is the control's
      case QEvent::WindowDeactivate:
      case QEvent::ContextMenu:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
        return true;
      default: return false;
    }
  }

private:
  // The events a disabled face swallows. ChildAdded is not among them, so children added meanwhile
  // are still watched.
  static bool userInput(QEvent* e) {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::InputMethod: return true;
      default: return false;
    }
  }
  QWidget* face_;
  HWND hwnd_;
};

}  // namespace

// ---------------------------------------------------------------- faces
ControlFace::ControlFace(HWND h) : hwnd_(h) {
  // Without window data host_ stays null, and then place and setWidget do nothing and clientRect
  // is empty.
  if (auto d = data(h)) host_ = widgetOf(*d);
}

// w_ is a QPointer: if the host was destroyed first and took the widget with it, this deletes
// null, not a dangling pointer.
ControlFace::~ControlFace() { delete w_.data(); }

// The insets are copied under the window's mutex. A host of 200 x 100 with insets 2, 2, 2, 18
// (left, top, right, bottom) gives (2, 2) with size 196 x 80; insets larger than the host give
// size 0, not a negative one.
QRect ControlFace::clientRect() const {
  QWidget* host = host_.data();
  if (!host) return QRect();
  RECT in{0, 0, 0, 0};
  if (auto d = data(hwnd_)) {
    std::lock_guard<std::mutex> g(d->m);
    in = d->insets;
  }
  return QRect(in.left, in.top, std::max(0, host->width() - in.left - in.right),
               std::max(0, host->height() - in.top - in.bottom));
}

// Runs around each paint, so geometry and mask are set only when they differ; setting them every
// time would cause needless resizes and repaints.
void ControlFace::place() {
  QWidget* host = host_.data();
  if (!host) return;
  QRect client = clientRect();
  if (QWidget* w = w_.data(); w && w->geometry() != client) w->setGeometry(client);
  QRegion s = w_ ? shape() : QRegion();
  if (s.isEmpty()) {
    if (!host->mask().isEmpty()) host->clearMask();
  } else {
    // The mask keeps the nonclient border and adds the shape, moved from client to host
    // coordinates. With a 100 x 100 host, insets of 2 and a shape of 96 x 20 at the client origin,
    // the border and the rows 2 to 21 remain.
    QRegion m = QRegion(host->rect()) - QRegion(client) + s.translated(client.topLeft());
    if (host->mask() != m) host->setMask(m);
  }
}

// On success the host owns w and the previous widget is deleted. Without a host the call returns
// early and does not take w over.
void ControlFace::setWidget(QWidget* w) {
  QWidget* host = host_.data();
  if (w == w_.data() || !host) return;
  delete w_.data();
  w_ = w;
  // While the surface is shown the host covers all its pixels itself, so Qt need not erase first.
  // With a face the background is Qt's again.
  host->setAttribute(Qt::WA_OpaquePaintEvent, !w);
  host->setAttribute(Qt::WA_NoSystemBackground, !w);
  host->setAttribute(Qt::WA_TransparentForMouseEvents, w && mouseTransparent());
  // Focus given to the host goes on to the face, whose forwarder turns the keys into messages;
  // null removes the proxy.
  host->setFocusProxy(w);
  if (w) {
    // setParent hides w, hence the show() below. place() comes before it so that the widget first
    // appears at its final size.
    w->setParent(host);
    w->setAttribute(Qt::WA_TransparentForMouseEvents, mouseTransparent());
    (new Forwarder(w, hwnd_))->watch(w);
    place();
    // Widgets of child windows may share this host as siblings; the face must lie beneath them or
    // it would cover them.
    w->lower();
    w->show();
  } else {
    host->clearMask();
  }
  host->update();
}

void RegisterFace(const char* className, FaceMaker make) { makers()[className] = make; }

// Uses find, so asking for an unknown class adds no entry; null means that no face is registered.
FaceMaker FaceMakerFor(const char* className) {
  auto it = makers().find(className ? className : "");
  return it == makers().end() ? nullptr : it->second;
}

// The window data owns the face, and dropFace destroys it, so don't keep the pointer across calls
// that may drop it.
ControlFace* FaceOf(HWND h) {
  auto d = data(h);
  return d ? d->face.get() : nullptr;
}

void ForwardInput(QWidget* w, HWND h) { (new Forwarder(w, h))->watch(w); }

// The face's destructor deletes only the widget, so the host's attributes, focus proxy and mask
// are put back here. Afterwards FaceOf gives null and paintFace returns false.
void dropFace(HWND h) {
  auto d = data(h);
  if (!d || !d->face) return;
  d->face.reset();
  if (QWidget* host = widgetOf(*d)) {
    host->setAttribute(Qt::WA_OpaquePaintEvent, true);
    host->setAttribute(Qt::WA_NoSystemBackground, true);
    host->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    host->setFocusProxy(nullptr);
    host->clearMask();
    host->update();
  }
}

// ---------------------------------------------------------------- what faces show
QString ToQ(const std::string& s) { return QString::fromUtf8(s.data(), (qsizetype)s.size()); }

QFont ControlFont(HWND h) {
  HFONT f = (HFONT)::SendMessage(h, WM_GETFONT, 0, 0);
  return plat::FontToQFont(f ? f : (HFONT)::GetStockObject(DEFAULT_GUI_FONT));
}

// The context is preset with the system colours, so a parent that changes nothing leaves them in
// force. The text colour is read back from the context after the message, the background from a
// solid brush the parent returns.
CtlColors ControlColors(HWND h, UINT msg, HWND colorOf) {
  HWND who = colorOf ? colorOf : h;
  bool white = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
  COLORREF text = GetSysColor(COLOR_WINDOWTEXT), back = GetSysColor(white ? COLOR_WINDOW : COLOR_3DFACE);
  HDC dc = ::GetDC(who);
  if (!dc) return CtlColors{QColor(plat::ColorToRgb(text)), QColor(plat::ColorToRgb(back))};
  ::SetTextColor(dc, text);
  ::SetBkColor(dc, back);
  HWND p = plat::ctl::parentOf(who);
  HBRUSH b = p ? (HBRUSH)::SendMessage(p, msg, (WPARAM)dc, (LPARAM)who) : nullptr;
  bool hollow = false;
  if (b) {
    LOGBRUSH lb{};
    if (::GetObject(realBrush(b), sizeof lb, &lb)) {
      if (lb.lbStyle == BS_SOLID) back = lb.lbColor;
      hollow = lb.lbStyle == BS_NULL;
    }
  }
  text = ::GetTextColor(dc);
  ::ReleaseDC(who, dc);
  return CtlColors{QColor(plat::ColorToRgb(text)), QColor(plat::ColorToRgb(back)), hollow};
}

// The text colour is not set for the disabled group, so disabled text keeps its own colour. Each
// setter is skipped when nothing changes, which avoids repaints.
void ApplyColors(QWidget* w, const CtlColors& c, QPalette::ColorRole back, QPalette::ColorRole text, bool fill) {
  QPalette pal = w->palette();
  pal.setColor(back, c.back);
  for (auto group : {QPalette::Active, QPalette::Inactive}) pal.setColor(group, text, c.text);
  if (pal != w->palette()) w->setPalette(pal);
  if (w->autoFillBackground() != fill) w->setAutoFillBackground(fill);
  if (fill && w->backgroundRole() != back) w->setBackgroundRole(back);
}

// dis is a copy, so the caller's structure keeps its hDC. For rcItem (0, 40)-(100, 60) the image
// is 100 x 20 and the origin moves to (0, -40): what the owner draws at (5, 45) lands at (5, 5).
QImage OwnerDrawn(HWND owner, DRAWITEMSTRUCT dis, QColor fill) {
  const RECT& r = dis.rcItem;
  if (!owner || r.right <= r.left || r.bottom <= r.top) return QImage();
  plat::Surface s(r.right - r.left, r.bottom - r.top, RGB(fill.red(), fill.green(), fill.blue()));
  HDC dc = s.CreateDC();
  ::SetViewportOrgEx(dc, -r.left, -r.top, nullptr);
  dis.hDC = dc;
  ::SendMessage(owner, WM_DRAWITEM, (WPARAM)dis.CtlID, (LPARAM)&dis);
  ::DeleteDC(dc);
  return plat::SurfaceImage(s);
}

void ApplyItemColors(QWidget* view, COLORREF back, COLORREF text) {
  // The defaults come from the application's palette, since the view's own may still hold colours
  // from an earlier call.
  QPalette pal = view->palette(), app = QApplication::palette(view);
  pal.setColor(QPalette::Base, back != CLR_NONE ? QColor(plat::ColorToRgb(back)) : app.color(QPalette::Base));
  for (auto g : {QPalette::Active, QPalette::Inactive})
    pal.setColor(g, QPalette::Text, text != CLR_NONE ? QColor(plat::ColorToRgb(text)) : app.color(g, QPalette::Text));
  if (pal != view->palette()) view->setPalette(pal);
}

QImage ImageListImage(HIMAGELIST list, int index, QColor back) {
  CImageList* l = FromImageListHandle(list);
  IMAGEINFO ii{};
  if (!l || !l->IsValid() || index < 0 || !l->GetImageInfo(index, &ii)) return QImage();
  int w = ii.rcImage.right - ii.rcImage.left, h = ii.rcImage.bottom - ii.rcImage.top;
  if (w <= 0 || h <= 0) return QImage();
  plat::Surface s(w, h, RGB(back.red(), back.green(), back.blue()));
  HDC dc = s.CreateDC();
  // Masked-out pixels are not drawn and keep the back colour the surface was filled with.
  l->Draw(CDC::FromHandle(dc), index, POINT{0, 0}, ILD_TRANSPARENT);
  ::DeleteDC(dc);
  return plat::SurfaceImage(s);
}

void PaintItemPanel(QPainter& p, QWidget* view, const QRect& r, bool selected, bool active) {
  QStyleOptionViewItem opt;
  opt.initFrom(view);
  opt.rect = r;
  opt.showDecorationSelected = true;
  if (selected) opt.state |= QStyle::State_Selected;
  // active can only take the state away: when true, the state initFrom read from the view stands.
  if (!active) opt.state &= ~QStyle::State_Active;
  view->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, &p, view);
}

// ---------------------------------------------------------------- positions
namespace {
// Length of the UTF-8 sequence that starts with c (1 for a stray byte).
size_t seqLen(unsigned char c) {
  // Judges by the lead byte alone: 0xC3 gives 2, 0xE2 gives 3, 0xF0 gives 4. Continuation bytes
  // and values from 0xF8 up give 1, so walk always advances.
  if (c >= 0xF0 && c < 0xF8) return 4;
  if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
  if (c >= 0xC0) return 2;
  return 1;
}

// Steps through s a character at a time while fewer than bytes bytes and units UTF-16 units lie behind; both
// counts reached.
std::pair<size_t, int> walk(const std::string& s, size_t bytes, int units, bool crlfAsOne) {
  // With crlfAsOne, "a\r\né" is 5 bytes and 3 units. A limit that falls inside a character is
  // rounded up to its end: byte 2 of "aé" yields 3 bytes and 2 units.
  size_t i = 0;
  int n = 0;
  const size_t end = std::min(bytes, s.size());
  while (i < end && n < units) {
    size_t k = crlfAsOne && s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n' ? 2 : seqLen((unsigned char)s[i]);
    // A sequence cut off by the end of the text is counted byte by byte, so i never passes
    // s.size().
    if (i + k > s.size()) k = 1;
    // Four-byte characters lie beyond U+FFFF and take a surrogate pair in UTF-16.
    n += k == 4 ? 2 : 1;
    i += k;
  }
  return {i, n};
}
}  // namespace

// INT_MAX switches the unit limit off, so only bytePos stops the walk; a position past the end
// gives the length of the whole text.
int ToUtf16(const std::string& s, size_t bytePos, bool crlfAsOne) { return walk(s, bytePos, INT_MAX, crlfAsOne).second; }

// The reverse walk, limited by units alone; zero or a negative position gives 0.
size_t ToUtf8(const std::string& s, int utf16Pos, bool crlfAsOne) { return walk(s, SIZE_MAX, utf16Pos, crlfAsOne).first; }

}  // namespace plat::win

namespace plat::ctl {

// False means the control must paint itself, either for lack of a face or because sync chose the
// surface. It is returned before BeginPaint, so the update region is still there for that
// painting.
bool paintFace(HWND h) {
  plat::win::ControlFace* f = plat::win::FaceOf(h);
  if (!f) return false;
  f->place();
  f->sync();  // may change between the widget and the surface (an owner-drawn form)
  if (!f->widget()) return false;
  // Nothing is drawn between the two calls: they only validate the update region, without which
  // WM_PAINT would keep coming. The Qt widget paints itself.
  PAINTSTRUCT ps;
  ::BeginPaint(h, &ps);
  ::EndPaint(h, &ps);
  // sync may have changed the shape, so the mask is brought up to date again.
  f->place();
  return true;
}

}  // namespace plat::ctl

void plat::PaintControlItself(HWND h) {
  // Off the GUI thread the call does nothing, as widgets may be touched only there.
  if (!plat::win::isGuiThread()) return;
  plat::win::dropFace(h);
  ::InvalidateRect(h, nullptr, TRUE);
}
