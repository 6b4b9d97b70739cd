// The tool bar control: buttons and separators laid out in rows inside the bar's margins, pressed, checked (alone
// or in groups) and dropped down by the mouse. Its commands and notifications go to its parent, or to the window
// TB_SETPARENT names, and so do those of the controls it hosts over its separators. Its face is a Qt tool bar with a
// tool button per button over the window's own background, which the owner may paint (NM_CUSTOMDRAW); after each
// paint the window gets WM_NCPAINT, so that a bar can paint its borders and gripper over that background.
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>

#include "bars.h"
#include "ctlutil.h"
#include "faces.h"
#include "platgui/CImageList.h"
#include "platgui/qtbridge.h"
#include "platgui/resources.h"
#include "wininternal.h"

namespace plat::ctl {

// Asked from the style at each call. layout() adds this width to split buttons and onArrow() takes
// it off again to find the arrow, so both must use this function. Without a QApplication, or with
// a style that gives no positive width, it is 12.
int DropArrowWidth() {
  if (QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    (void)app;
    int w = QApplication::style()->pixelMetric(QStyle::PM_MenuButtonIndicator);
    if (w > 0) return w;
  }
  return 12;
}

namespace {

constexpr int kSeparatorWidth = 8;

// rc is what layout() last computed, so it is out of date after a change to the buttons until
// layout() runs again.
struct Button {
  TBBUTTON b{};
  RECT rc{0, 0, 0, 0};
};

// pressed and hot are indexes into buttons, with -1 for none, so code that inserts or erases
// buttons has to shift or reset them. The image lists are just handles held for the caller:
// replacing one returns the old handle and destroys nothing.
struct Toolbar {
  std::vector<Button> buttons;
  SIZE button{23, 22}, bitmap{16, 15};
  RECT margins{0, 0, 0, 0};
  // 1 puts the gripper in the left margin, 2 in the top margin; other values show none.
  int gripper = 0;
  // Null means the parent gets the notifications; see target().
  HWND target = nullptr;
  DWORD ex = 0;
  HIMAGELIST images = nullptr, disabled = nullptr;
  std::vector<QImage> pictures;  // from TB_ADDBITMAP
  int pictureGen = 0;           // changes whenever what the pictures come from changes
  int pressed = -1;
  // Whether the mouse is over the pressed button; track() uses it to repaint just when that
  // changes.
  bool over = false;
  int hot = -1;
};

bool isSep(const TBBUTTON& b) { return (b.fsStyle & TBSTYLE_SEP) != 0; }
bool hidden(const TBBUTTON& b) { return (b.fsState & TBSTATE_HIDDEN) != 0; }
bool enabled(const TBBUTTON& b) { return (b.fsState & TBSTATE_ENABLED) != 0; }
// True if the arrow is a separate area at the right of the button; otherwise a drop-down button
// opens from its whole face.
bool splitDrop(const Toolbar* t, const TBBUTTON& b) {
  return (b.fsStyle & TBSTYLE_DROPDOWN) && (t->ex & TBSTYLE_EX_DRAWDDARROWS) && !(b.fsStyle & BTNS_WHOLEDROPDOWN);
}

// Falls back to the parent when the window set by TB_SETPARENT has been destroyed.
HWND target(HWND h, const Toolbar* t) { return t->target && ::IsWindow(t->target) ? t->target : parentOf(h); }

// hdr must be the first member of the structure the code calls for, as the receiver casts the
// pointer back. The send returns only when the receiver is done, so callers can keep the structure
// on the stack. With no window to tell, the result is 0, as from a receiver that asks for nothing.
LRESULT notifyTarget(HWND h, Toolbar* t, UINT code, NMHDR* hdr) {
  hdr->hwndFrom = h;
  hdr->idFrom = (UINT_PTR)ctrlId(h);
  hdr->code = code;
  HWND to = target(h, t);
  return to ? ::SendMessage(to, WM_NOTIFY, (WPARAM)ctrlId(h), (LPARAM)hdr) : 0;
}

// Rows from the top left of the margins; a button marked TBSTATE_WRAP ends its row, a separator that is a row of
// its own (a vertical bar) is a gap as high as a separator is wide.
void layout(Toolbar* t) {
  // With no margins and buttons of 23 by 22, two buttons take x 0 to 23 and 23 to 46, and a plain
  // separator then takes 46 to 54.
  int x = t->margins.left, y = t->margins.top;
  for (Button& bt : t->buttons) {
    const TBBUTTON& b = bt.b;
    // A hidden item takes no room, and its wrap flag doesn't end the row either.
    if (hidden(b)) {
      bt.rc = RECT{0, 0, 0, 0};
      continue;
    }
    int w, h = t->button.cy;
    if (isSep(b)) {
      // For a separator iBitmap holds the width, with 0 or less meaning the default.
      w = b.iBitmap > 0 ? b.iBitmap : kSeparatorWidth;
      // Still at the left margin means nothing visible stands before it in the row.
      if ((b.fsState & TBSTATE_WRAP) && x == t->margins.left) {
        h = kSeparatorWidth;
        w = t->button.cx;
      }
    } else {
      w = t->button.cx + (splitDrop(t, b) ? DropArrowWidth() : 0);
    }
    bt.rc = RECT{x, y, x + w, y + h};
    if (b.fsState & TBSTATE_WRAP) {
      x = t->margins.left;
      // The row's height is that of the item that ends it: a separator alone in its row moves y by
      // 8, a button by the button height.
      y += h;
    } else {
      x += w;
    }
  }
}

// Gives the first match, so of several items with one command the later ones can't be reached this
// way. Hidden items and separators count too.
int byCommand(const Toolbar* t, int id) {
  for (size_t i = 0; i < t->buttons.size(); ++i)
    if (t->buttons[i].b.idCommand == id) return (int)i;
  return -1;
}

// Finds separators as well, which TB_HITTEST needs; buttonAt() leaves them out for the mouse.
int itemAt(const Toolbar* t, POINT p) {
  for (size_t i = 0; i < t->buttons.size(); ++i)
    if (!hidden(t->buttons[i].b) && inside(t->buttons[i].rc, p)) return (int)i;
  return -1;
}

int buttonAt(const Toolbar* t, POINT p) {
  int i = itemAt(t, p);
  return i >= 0 && !isSep(t->buttons[(size_t)i].b) ? i : -1;
}

// i must be a valid index. A drop-down button without a separate arrow counts as arrow all over;
// with one, a button ending at 135 and an arrow 12 wide, x from 123 on is the arrow.
bool onArrow(const Toolbar* t, int i, POINT p) {
  const Button& bt = t->buttons[(size_t)i];
  if (!(bt.b.fsStyle & TBSTYLE_DROPDOWN)) return false;
  if (!splitDrop(t, bt.b)) return true;
  return p.x >= bt.rc.right - DropArrowWidth();
}

// The run of TBSTYLE_GROUP items around i: its check buttons act as one set.
std::pair<size_t, size_t> group(const Toolbar* t, size_t i) {
  // Both ends are inclusive, and i itself isn't tested for the style. With items 2 to 4 marked and
  // i = 3 the result is {2, 4}; an unmarked separator ends a run.
  size_t first = i, last = i;
  auto grouped = [&](size_t k) { return (t->buttons[k].b.fsStyle & TBSTYLE_GROUP) != 0; };
  while (first > 0 && grouped(first - 1)) --first;
  while (last + 1 < t->buttons.size() && grouped(last + 1)) ++last;
  return {first, last};
}

void check(Toolbar* t, size_t i, bool on) {
  TBBUTTON& b = t->buttons[i].b;
  // Checking one button of a group clears the others, but clearing one doesn't check another, so a
  // group can end up with none checked.
  if (on && (b.fsStyle & TBSTYLE_GROUP)) {
    auto [first, last] = group(t, i);
    for (size_t k = first; k <= last; ++k)
      if (k != i) t->buttons[k].b.fsState &= (BYTE)~TBSTATE_CHECKED;
  }
  if (on)
    b.fsState |= TBSTATE_CHECKED;
  else
    b.fsState &= (BYTE)~TBSTATE_CHECKED;
}

// Any change of the state ends here: the invalidation leads to WM_PAINT, and paint() then syncs
// the face. Pass relayout when sizes, margins, visibility, wrapping or the set of buttons may have
// changed, or the rectangles used for drawing and hit testing stay old.
void changed(HWND h, Toolbar* t, bool relayout) {
  if (relayout) layout(t);
  ::InvalidateRect(h, nullptr, TRUE);
}

// Pictures of a bitmap resource (or a bitmap) cut into image-wide pieces; an opaque strip shows its light grey as
// the bar's background, as tool bar strips are drawn.
int addPictures(Toolbar* t, int count, const TBADDBITMAP* ab) {
  // The result is the index of the first new picture, which buttons then use as iBitmap, or -1 if
  // nothing was added.
  if (!ab) return -1;
  QImage strip;
  // With an instance nID is a resource id, looked up there first and then without an instance;
  // with none nID is a bitmap handle.
  if (ab->hInst) {
    const plat::res::ImageDef* def = plat::res::FindBitmap((UINT)ab->nID, ab->hInst == HINST_COMMCTRL ? nullptr : ab->hInst);
    if (!def) def = plat::res::FindBitmap((UINT)ab->nID);
    if (def) strip = plat::win::imageFromDef(*def);
  } else {
    strip = plat::BitmapToImage((HBITMAP)ab->nID);
  }
  if (strip.isNull() || t->bitmap.cx <= 0) return -1;
  strip = strip.convertToFormat(QImage::Format_ARGB32);
  // A transparent top left pixel settles that the strip has its own transparency; otherwise all
  // pixels are checked until one isn't opaque.
  if (!strip.hasAlphaChannel() || strip.pixelColor(0, 0).alpha() == 255) {
    bool opaque = true;
    for (int y = 0; y < strip.height() && opaque; ++y)
      for (int x = 0; x < strip.width() && opaque; ++x) opaque = qAlpha(strip.pixel(x, y)) == 255;
    if (opaque)
      for (int y = 0; y < strip.height(); ++y) {
        // A pixel of 0 is fully transparent, so the bar's background shows there.
        auto* row = reinterpret_cast<QRgb*>(strip.scanLine(y));
        for (int x = 0; x < strip.width(); ++x)
          if ((row[x] & 0xFFFFFF) == 0xC0C0C0) row[x] = 0;
      }
  }
  // Whole pieces only: a strip 100 wide with images 16 wide gives 6, and the last 4 columns are
  // dropped. A positive count can lower the number but not raise it.
  int n = strip.width() / t->bitmap.cx;
  if (count > 0) n = std::min(n, count);
  if (n <= 0) return -1;
  int first = (int)t->pictures.size();
  for (int i = 0; i < n; ++i) t->pictures.push_back(strip.copy(i * t->bitmap.cx, 0, t->bitmap.cx, strip.height()));
  // Makes sync() rebuild the icons, even for buttons whose image number stays the same.
  ++t->pictureGen;
  return first;
}

// A picture of an image list with its transparent parts: drawn over black and over white, what differs is background.
QImage listPicture(HIMAGELIST list, int index) {
  // An opaque red pixel is red in both pictures and stays; a transparent one is black in one and
  // white in the other and becomes 0. A half transparent pixel differs too, so it is dropped
  // entirely.
  QImage a = plat::win::ImageListImage(list, index, Qt::black), b = plat::win::ImageListImage(list, index, Qt::white);
  // Pictures that are missing or of different sizes can't be compared pixel by pixel.
  if (a.isNull() || b.isNull() || a.size() != b.size()) return QImage();
  QImage out = a.convertToFormat(QImage::Format_ARGB32);
  b = b.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
    auto* w = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((o[x] & 0xFFFFFF) != (w[x] & 0xFFFFFF)) o[x] = 0;
  }
  return out;
}

// An image list goes before the pictures of TB_ADDBITMAP. Without a list for disabled buttons the
// normal picture is returned, and a number outside the pictures gives a null image, which callers
// check.
QImage picture(const Toolbar* t, int image, bool disabledLook) {
  if (disabledLook && t->disabled) return listPicture(t->disabled, image);
  if (t->images) return listPicture(t->images, image);
  if (image >= 0 && (size_t)image < t->pictures.size()) return t->pictures[(size_t)image];
  return QImage();
}

// ---------------------------------------------------------------- the face
class BarWidget : public QToolBar {
public:
  explicit BarWidget(HWND h) : hwnd_(h) {
    // The window decides where the bar is, so Qt's own dragging and floating are turned off.
    setMovable(false);
    setFloatable(false);
  }
  std::vector<QRect> separators;  // drawn as lines: across for vertical gaps, upright otherwise
  QRect grip;
  bool gripAcross = false;

protected:
  bool event(QEvent* e) override {
    // Posted, so the window handles it after this Qt event is over; toolbarProc then clears the
    // hot button or lifts the pressed one.
    if (e->type() == QEvent::Leave) ::PostMessage(hwnd_, WM_MOUSELEAVE, 0, 0);
    return QToolBar::event(e);
  }
  // The base class isn't called, so the window's surface remains the background. The tool buttons
  // are child widgets and paint themselves on top.
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    if (auto s = plat::WindowSurface(hwnd_)) plat::PaintSurface(p, *s, e->rect());
    for (const QRect& r : separators) {
      QStyleOption opt;
      opt.initFrom(this);
      opt.rect = r;
      // The flag tells the direction of the bar, not of the line: a horizontal bar has upright
      // separators. A gap of 8 by 22 keeps the flag, one of 23 by 8 loses it and gets a line
      // across.
      if (r.width() > r.height()) opt.state &= ~QStyle::State_Horizontal;
      else opt.state |= QStyle::State_Horizontal;
      style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &opt, &p, this);
    }
    if (!grip.isEmpty()) {
      QStyleOption opt;
      opt.initFrom(this);
      opt.rect = grip;
      // As with separators, the flag is the bar's direction, so a gripper lying across the top
      // clears it.
      if (gripAcross) opt.state &= ~QStyle::State_Horizontal;
      else opt.state |= QStyle::State_Horizontal;
      style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &opt, &p, this);
    }
  }

private:
  HWND hwnd_;
};

QRect qrect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

class ToolbarFace : public plat::win::ControlFace {
public:
  explicit ToolbarFace(HWND h) : ControlFace(h) { setWidget(new BarWidget(h)); }

  // Brings the widget in line with the state and can be called at any time. Tool buttons are
  // reused by position among the visible buttons, not by command, so each property is set again on
  // each pass.
  void sync() override {
    HWND h = hwnd();
    Toolbar* t = state<Toolbar>(h);
    auto* bar = static_cast<BarWidget*>(widget());
    if (!t || !bar) return;
    bar->setFont(plat::win::ControlFont(h));
    DWORD st = style(h);
    bar->separators.clear();
    size_t used = 0;
    for (size_t i = 0; i < t->buttons.size(); ++i) {
      const Button& bt = t->buttons[i];
      if (hidden(bt.b)) continue;
      if (isSep(bt.b)) {
        // A separator with a command is a place for a hosted control, so it gets its gap but no
        // line.
        if (bt.b.idCommand == 0) bar->separators.push_back(qrect(bt.rc));
        continue;
      }
      // Grown before the reference below is taken, because growing the vector can move its
      // elements.
      if (used == tools_.size()) tools_.push_back(Tool{});
      Tool& tool = tools_[used++];
      // Null for a new entry, or if the widget was deleted elsewhere, which QPointer notices.
      if (!tool.button) {
        tool.button = new QToolButton(bar);
        // Clicking a tool button must not take the keyboard focus from the window being worked in.
        tool.button->setFocusPolicy(Qt::NoFocus);
      }
      QToolButton* b = tool.button;
      b->setGeometry(qrect(bt.rc));
      b->setAutoRaise((st & TBSTYLE_FLAT) != 0);
      b->setIconSize(QSize(t->bitmap.cx, t->bitmap.cy));
      // Building an icon can mean drawing an image list twice and comparing the pixels, so it is
      // done only for another image number or a new pictureGen.
      if (tool.image != bt.b.iBitmap || tool.gen != t->pictureGen) {
        tool.image = bt.b.iBitmap;
        tool.gen = t->pictureGen;
        QIcon icon;
        QImage normal = picture(t, bt.b.iBitmap, false);
        if (!normal.isNull()) icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
        // Without a picture of its own for the disabled look, QIcon derives one from the normal
        // picture.
        if (t->disabled) {
          QImage grey = picture(t, bt.b.iBitmap, true);
          if (!grey.isNull()) icon.addPixmap(QPixmap::fromImage(grey), QIcon::Disabled);
        }
        b->setIcon(icon);
      }
      b->setEnabled(enabled(bt.b));
      // Qt ignores setChecked() on a button that isn't checkable, so a button checked by its state
      // alone must be made checkable too, and before the call.
      bool checkable = (bt.b.fsStyle & TBSTYLE_CHECK) || (bt.b.fsState & TBSTATE_CHECKED);
      b->setCheckable(checkable);
      b->setChecked((bt.b.fsState & TBSTATE_CHECKED) != 0);
      b->setDown((bt.b.fsState & TBSTATE_PRESSED) != 0);
      if (bt.b.fsStyle & TBSTYLE_DROPDOWN) {
        // The menu stays empty: it is there so that Qt shows a drop-down button. What opens is up
        // to the receiver of TBN_DROPDOWN, which press() sends.
        if (!tool.menu) tool.menu = new QMenu(b);
        b->setMenu(tool.menu);
        b->setPopupMode(splitDrop(t, bt.b) ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
      } else {
        b->setMenu(nullptr);
        b->setPopupMode(QToolButton::DelayedPopup);
      }
      QString tip;
      if (st & TBSTYLE_TOOLTIPS) tip = tipOf(bt.b.idCommand);
      if (b->toolTip() != tip) b->setToolTip(tip);
      b->show();
    }
    // Fewer visible buttons than last time: the surplus widgets at the end are deleted at once, so
    // pointers from buttons() don't outlast a sync that shrinks the bar.
    while (tools_.size() > used) {
      delete tools_.back().button.data();
      tools_.pop_back();
    }
    RECT c;
    ::GetClientRect(h, &c);
    bar->grip = QRect();
    if (t->gripper == 1) {
      // Starts 2 pixels in and stops one short of the buttons: a left margin of 10 gives a width
      // of 7, covering x 2 to 8. Small margins give an empty rectangle, which isn't drawn.
      bar->grip = QRect(2, t->margins.top, std::max(0, (int)t->margins.left - 3), std::max(0, (int)(c.bottom - t->margins.top - t->margins.bottom)));
      bar->gripAcross = false;
    } else if (t->gripper == 2) {
      bar->grip = QRect(t->margins.left, 2, std::max(0, (int)(c.right - t->margins.left - t->margins.right)), std::max(0, (int)t->margins.top - 3));
      bar->gripAcross = true;
    }
    bar->update();
  }

  // The tool buttons in the order of the bar's visible buttons (for tests and for what is shown).
  std::vector<QToolButton*> buttons() const {
    std::vector<QToolButton*> out;
    for (const Tool& t : tools_) out.push_back(t.button.data());
    return out;
  }

private:
  // The QPointers become null when Qt deletes the widgets. gen starts at -1 while pictureGen
  // starts at 0 and only counts up, so the first pass builds the icon.
  struct Tool {
    QPointer<QToolButton> button;
    QPointer<QMenu> menu;
    int image = -2;
    int gen = -1;
  };
  // The tip of a command: its string's part after the line break.
  static QString tipOf(int id) {
    if (id <= 0) return QString();
    CString text;
    if (!plat::LoadResourceString((UINT)id, text)) return QString();
    // "Open a file\nOpen" gives the tip "Open"; a string without a line break gives no tip.
    int nl = text.Find('\n');
    return nl < 0 ? QString() : plat::ToQString(text.Mid(nl + 1).GetString());
  }
  std::vector<Tool> tools_;
};

// ---------------------------------------------------------------- drawing without a face
void paintPlain(HWND h, HDC dc, Toolbar* t) {
  for (const Button& bt : t->buttons) {
    if (hidden(bt.b) || isSep(bt.b)) continue;
    // Without a face, checked and pressed buttons look the same.
    bool down = (bt.b.fsState & (TBSTATE_PRESSED | TBSTATE_CHECKED)) != 0;
    buttonFace(dc, bt.rc, down, false);
    QImage pic = picture(t, bt.b.iBitmap, !enabled(bt.b));
    if (!pic.isNull()) {
      HBITMAP bmp = plat::ImageToBitmap(pic);
      HDC src = ::CreateCompatibleDC(dc);
      // Kept so that the bitmap can be taken out of the DC again before it is deleted; GDI doesn't
      // delete one that is still selected.
      HGDIOBJ old = ::SelectObject(src, bmp);
      // Centred: a picture 16 wide in a button from 0 to 23 starts at (0 + 23 - 16) / 2 = 3.
      int x = (bt.rc.left + bt.rc.right - pic.width()) / 2, y = (bt.rc.top + bt.rc.bottom - pic.height()) / 2;
      ::BitBlt(dc, x, y, pic.width(), pic.height(), src, 0, 0, SRCCOPY);
      ::SelectObject(src, old);
      ::DeleteDC(src);
      ::DeleteObject(bmp);
    }
  }
  (void)h;
}

void paint(HWND h, Toolbar* t) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(h, &ps);
  NMCUSTOMDRAW cd{};
  cd.dwDrawStage = CDDS_PREPAINT;
  cd.hdc = dc;
  ::GetClientRect(h, &cd.rc);
  // Sent before any button is drawn, so what the receiver paints lies under them. CDRF_SKIPDEFAULT
  // stops the plain drawing only; a face still shows its buttons.
  LRESULT r = notifyTarget(h, t, NM_CUSTOMDRAW, &cd.hdr);
  auto* f = plat::win::faceAs<ToolbarFace>(h);
  if (!f && !(r & CDRF_SKIPDEFAULT)) paintPlain(h, dc, t);
  ::EndPaint(h, &ps);
  // The bar's borders and gripper are its non-client area: painted over the background after the client.
  ::SendMessage(h, WM_NCPAINT, 1, 0);
  // Last, when client area and borders are both painted, since the face draws over that surface.
  if (f) {
    f->place();
    f->sync();
  }
}

// ---------------------------------------------------------------- the mouse
void press(HWND h, Toolbar* t, POINT p) {
  // Separators, gaps and disabled buttons don't react to a press.
  int i = buttonAt(t, p);
  if (i < 0 || !enabled(t->buttons[(size_t)i].b)) return;
  Button& bt = t->buttons[(size_t)i];
  if (onArrow(t, i, p)) {
    bt.b.fsState |= TBSTATE_PRESSED;
    // Painted at once by the UpdateWindow below, because the receiver may run a menu and not
    // return until it closes; the button should look pressed meanwhile.
    changed(h, t, false);
    ::UpdateWindow(h);
    NMTOOLBAR nm{};
    nm.iItem = bt.b.idCommand;
    nm.tbButton = bt.b;
    nm.rcButton = bt.rc;
    LRESULT r = notifyTarget(h, t, TBN_DROPDOWN, &nm.hdr);
    // The button is looked up again by its command, since the reference and index from before the
    // notification may no longer fit. If it is gone, there is nothing to restore.
    i = byCommand(t, nm.iItem);  // the handler may have changed the bar
    if (i < 0) return;
    t->buttons[(size_t)i].b.fsState &= (BYTE)~TBSTATE_PRESSED;
    changed(h, t, false);
    // With TBDDRET_TREATPRESSED the press goes on as an ordinary click; with any other answer the
    // drop-down was all of it.
    if (r != TBDDRET_TREATPRESSED) return;
  }
  // From here track() and release() deal with this button alone. The capture brings them the mouse
  // even when it leaves the bar.
  t->pressed = i;
  t->over = true;
  t->buttons[(size_t)i].b.fsState |= TBSTATE_PRESSED;
  ::SetCapture(h);
  changed(h, t, false);
}

void release(HWND h, Toolbar* t, POINT p) {
  int i = t->pressed;
  // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED at once
  // and that handler acts on a button still marked as pressed.
  t->pressed = -1;
  if (::GetCapture() == h) ::ReleaseCapture();
  // The bar may have lost buttons since the press.
  if (i < 0 || (size_t)i >= t->buttons.size()) return;
  Button& bt = t->buttons[(size_t)i];
  bt.b.fsState &= (BYTE)~TBSTATE_PRESSED;
  // A click counts only if the mouse is let go over the button it went down on, and that button is
  // still enabled.
  bool hit = inside(bt.rc, p) && enabled(bt.b);
  // A lone check button toggles, so two clicks leave it as it was; one in a group is set on each
  // click and cleared only through another of its group.
  if (hit && (bt.b.fsStyle & TBSTYLE_CHECK))
    check(t, (size_t)i, (bt.b.fsStyle & TBSTYLE_GROUP) ? true : !(bt.b.fsState & TBSTATE_CHECKED));
  changed(h, t, false);
  // The command goes out last, so the receiver finds the new check state and may change the bar,
  // as nothing here uses the button afterwards.
  if (hit) {
    HWND to = target(h, t);
    if (to) ::SendMessage(to, WM_COMMAND, MAKEWPARAM(bt.b.idCommand, BN_CLICKED), (LPARAM)h);
  }
}

void track(HWND h, Toolbar* t, POINT p) {
  // While a button is held, it follows the mouse in and out, and no other button becomes hot.
  if (t->pressed >= 0 && (size_t)t->pressed < t->buttons.size()) {
    Button& bt = t->buttons[(size_t)t->pressed];
    bool over = inside(bt.rc, p);
    if (over != t->over) {
      t->over = over;
      if (over) bt.b.fsState |= TBSTATE_PRESSED;
      else bt.b.fsState &= (BYTE)~TBSTATE_PRESSED;
      changed(h, t, false);
    }
    return;
  }
  int i = buttonAt(t, p);
  // A disabled button counts as no button, so moving onto one ends the hot state.
  if (i >= 0 && !enabled(t->buttons[(size_t)i].b)) i = -1;
  if (i == t->hot) return;
  NMTBHOTITEM nm{};
  // Command 0 stands for no button, also when the old index no longer exists.
  nm.idOld = t->hot >= 0 && (size_t)t->hot < t->buttons.size() ? t->buttons[(size_t)t->hot].b.idCommand : 0;
  nm.idNew = i >= 0 ? t->buttons[(size_t)i].b.idCommand : 0;
  nm.dwFlags = HICF_MOUSE | (i < 0 ? HICF_LEAVING : 0);
  // Stored before the notification, so a receiver that asks for the hot item gets the new one.
  t->hot = i;
  notifyTarget(h, t, TBN_HOTITEMCHANGE, &nm.hdr);
}

// ---------------------------------------------------------------- messages
bool validIndex(const Toolbar* t, WPARAM i) { return (size_t)i < t->buttons.size(); }

void insertButton(Toolbar* t, size_t at, const TBBUTTON& b) {
  Button bt;
  bt.b = b;
  // An index past the end appends.
  at = std::min(at, t->buttons.size());
  t->buttons.insert(t->buttons.begin() + (long)at, bt);
  // Keeps pressed on the same button: with 2 pressed, an insertion at 1 makes it 3. The value -1
  // for none stays, as at is 0 or more.
  if (t->pressed >= (int)at) ++t->pressed;
  // The hot index may now mean another button, so it is forgotten; the next mouse move finds it
  // again. The caller still has to lay out the bar.
  t->hot = -1;
}

// Reads or writes the fields named by dwMask. which is an index with TBIF_BYINDEX and a command
// otherwise. Reading returns the button's index or -1, writing TRUE or FALSE; the caller does the
// layout after writing.
LRESULT buttonInfo(Toolbar* t, WPARAM which, TBBUTTONINFO* info, bool set) {
  if (!info) return set ? FALSE : -1;
  int i = (info->dwMask & TBIF_BYINDEX) ? (validIndex(t, which) ? (int)which : -1) : byCommand(t, (int)which);
  if (i < 0) return set ? FALSE : -1;
  TBBUTTON& b = t->buttons[(size_t)i].b;
  if (set) {
    if (info->dwMask & TBIF_COMMAND) b.idCommand = info->idCommand;
    if (info->dwMask & TBIF_IMAGE) b.iBitmap = info->iImage;
    if (info->dwMask & TBIF_STATE) b.fsState = info->fsState;
    if (info->dwMask & TBIF_STYLE) b.fsStyle = info->fsStyle;
    if (info->dwMask & TBIF_LPARAM) b.dwData = info->lParam;
    // Only separators have a width of their own, kept in iBitmap, so with both masks set this wins
    // over iImage. Other buttons share one size, and cx is ignored for them.
    if ((info->dwMask & TBIF_SIZE) && isSep(b)) b.iBitmap = info->cx;
    return TRUE;
  }
  if (info->dwMask & TBIF_COMMAND) info->idCommand = b.idCommand;
  if (info->dwMask & TBIF_IMAGE) info->iImage = b.iBitmap;
  if (info->dwMask & TBIF_STATE) info->fsState = b.fsState;
  if (info->dwMask & TBIF_STYLE) info->fsStyle = b.fsStyle;
  if (info->dwMask & TBIF_LPARAM) info->lParam = b.dwData;
  // The width from the last layout, 0 for a hidden button.
  if (info->dwMask & TBIF_SIZE) info->cx = (WORD)(t->buttons[(size_t)i].rc.right - t->buttons[(size_t)i].rc.left);
  // Buttons hold no text here, so the answer is an empty string.
  if ((info->dwMask & TBIF_TEXT) && info->pszText && info->cchText > 0) info->pszText[0] = 0;
  return i;
}

// TB_ENABLEBUTTON, TB_CHECKBUTTON, TB_PRESSBUTTON, TB_HIDEBUTTON and TB_SETSTATE on the button of a command.
LRESULT setState(HWND h, Toolbar* t, UINT msg, WPARAM id, LPARAM lp) {
  int i = byCommand(t, (int)id);
  if (i < 0) return FALSE;
  TBBUTTON& b = t->buttons[(size_t)i].b;
  bool on = LOWORD(lp) != 0;
  // Compared at the end to decide whether to repaint and lay out.
  BYTE before = b.fsState;
  switch (msg) {
    case TB_ENABLEBUTTON:
      if (on) b.fsState |= TBSTATE_ENABLED;
      else b.fsState &= (BYTE)~(TBSTATE_ENABLED | TBSTATE_PRESSED);
      // Disabling a button under the mouse ends its press, so the later release sends no command.
      // pressed is cleared before the capture for the same reason as in release().
      if (!on && t->pressed == i) {
        t->pressed = -1;
        if (::GetCapture() == h) ::ReleaseCapture();
      }
      if (!on && t->hot == i) t->hot = -1;
      break;
    case TB_CHECKBUTTON: check(t, (size_t)i, on); break;
    case TB_PRESSBUTTON:
      if (on) b.fsState |= TBSTATE_PRESSED;
      else b.fsState &= (BYTE)~TBSTATE_PRESSED;
      break;
    case TB_HIDEBUTTON:
      if (on) b.fsState |= TBSTATE_HIDDEN;
      else b.fsState &= (BYTE)~TBSTATE_HIDDEN;
      break;
    case TB_SETSTATE: b.fsState = (BYTE)LOWORD(lp); break;
  }
  // TB_CHECKBUTTON repaints even if this button's state is the same, because others in its group
  // may have been cleared. Only a change in the hidden or wrap bit moves buttons and needs a new
  // layout.
  if (b.fsState != before || msg == TB_CHECKBUTTON)
    changed(h, t, ((b.fsState ^ before) & (TBSTATE_HIDDEN | TBSTATE_WRAP)) != 0);
  return TRUE;
}

LRESULT toolbarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  if (lifeCycle<Toolbar>(h, msg, &r)) return r;
  Toolbar* t = state<Toolbar>(h);
  if (!t) return ::DefWindowProc(h, msg, wp, lp);
  // Read for each message but meaningful only for mouse messages. The coordinates are signed,
  // since under capture the mouse can be left of or above the bar.
  POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  switch (msg) {
    case WM_PAINT: paint(h, t); return 0;
    case WM_ERASEBKGND:
      // Only a bar with this style asks its owner to erase. Returning 1 says the background is
      // done; otherwise the default procedure fills it with the class brush.
      if (style(h) & TBSTYLE_CUSTOMERASE) {
        NMCUSTOMDRAW cd{};
        cd.dwDrawStage = CDDS_PREERASE;
        cd.hdc = (HDC)wp;
        ::GetClientRect(h, &cd.rc);
        if (notifyTarget(h, t, NM_CUSTOMDRAW, &cd.hdr) & CDRF_SKIPDEFAULT) return 1;
      }
      break;
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second of two quick clicks arrives as this message, and it must press
    // the button like the first.
    case WM_LBUTTONDBLCLK: press(h, t, pt); return 0;
    case WM_LBUTTONUP: release(h, t, pt); return 0;
    case WM_MOUSEMOVE: track(h, t, pt); return 0;
    // A point outside any button, so track() treats it as the mouse having left.
    case WM_MOUSELEAVE: track(h, t, POINT{-30000, -30000}); return 0;
    case WM_CAPTURECHANGED:
      // The capture went elsewhere in the middle of a press: the press is dropped without a
      // command. After release() pressed is already -1, so nothing happens here.
      if ((HWND)lp != h && t->pressed >= 0) {
        if ((size_t)t->pressed < t->buttons.size()) t->buttons[(size_t)t->pressed].b.fsState &= (BYTE)~TBSTATE_PRESSED;
        t->pressed = -1;
        changed(h, t, false);
      }
      return 0;
    // what the hosted controls say goes where the bar's own notifications go
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM: {
      HWND to = target(h, t);
      return to ? ::SendMessage(to, msg, wp, lp) : 0;
    }

    case TB_BUTTONSTRUCTSIZE: return 0;
    case TB_SETBUTTONSIZE:
      // At least 1 each way, so buttons can't vanish or get a negative size.
      t->button = SIZE{std::max(1, (int)LOWORD(lp)), std::max(1, (int)HIWORD(lp))};
      changed(h, t, true);
      return TRUE;
    case TB_GETBUTTONSIZE: return MAKELONG(t->button.cx, t->button.cy);
    case TB_SETBITMAPSIZE:
      // Pictures already cut keep their size; the new one applies to later strips and to the
      // icons. No layout, since the button size is separate.
      t->bitmap = SIZE{std::max(1, (int)LOWORD(lp)), std::max(1, (int)HIWORD(lp))};
      ++t->pictureGen;
      changed(h, t, false);
      return TRUE;
    case TB_ADDBITMAP: {
      int first = addPictures(t, (int)wp, (const TBADDBITMAP*)lp);
      changed(h, t, false);
      return first;
    }
    case TB_ADDBUTTONS: {
      auto* bs = (const TBBUTTON*)lp;
      if (!bs) return FALSE;
      for (WPARAM k = 0; k < wp; ++k) insertButton(t, t->buttons.size(), bs[k]);
      changed(h, t, true);
      return TRUE;
    }
    case TB_INSERTBUTTON:
      if (!lp) return FALSE;
      insertButton(t, (size_t)wp, *(const TBBUTTON*)lp);
      changed(h, t, true);
      return TRUE;
    case TB_DELETEBUTTON:
      if (!validIndex(t, wp)) return FALSE;
      t->buttons.erase(t->buttons.begin() + (long)wp);
      // Deleting the pressed button ends the press; deleting one before it moves the index down,
      // so with 3 pressed, deleting 1 makes it 2.
      if (t->pressed == (int)wp) {
        t->pressed = -1;
        if (::GetCapture() == h) ::ReleaseCapture();
      } else if (t->pressed > (int)wp) {
        --t->pressed;
      }
      t->hot = -1;
      changed(h, t, true);
      return TRUE;
    case TB_GETBUTTON:
      if (!validIndex(t, wp) || !lp) return FALSE;
      *(TBBUTTON*)lp = t->buttons[wp].b;
      return TRUE;
    case TB_BUTTONCOUNT: return (LRESULT)t->buttons.size();
    case TB_COMMANDTOINDEX: return byCommand(t, (int)wp);
    case TB_GETITEMRECT:
      // A hidden button fails here, while TB_GETRECT below succeeds with the empty rectangle that
      // layout() gave it.
      if (!validIndex(t, wp) || !lp || hidden(t->buttons[wp].b)) return FALSE;
      *(RECT*)lp = t->buttons[wp].rc;
      return TRUE;
    case TB_GETRECT: {
      int i = byCommand(t, (int)wp);
      if (i < 0 || !lp) return FALSE;
      *(RECT*)lp = t->buttons[(size_t)i].rc;
      return TRUE;
    }
    case TB_AUTOSIZE: changed(h, t, true); return 0;
    case TB_SETPARENT: {
      // The window that was really notified until now, so it is the parent if none was set.
      // Setting null goes back to the parent.
      HWND old = target(h, t);
      t->target = (HWND)wp;
      return (LRESULT)old;
    }
    case TB_SETIMAGELIST:
    case TB_SETDISABLEDIMAGELIST: {
      HIMAGELIST& slot = msg == TB_SETIMAGELIST ? t->images : t->disabled;
      HIMAGELIST old = slot;
      slot = (HIMAGELIST)lp;
      ++t->pictureGen;
      changed(h, t, false);
      return (LRESULT)old;
    }
    case TB_GETIMAGELIST: return (LRESULT)t->images;
    case TB_GETDISABLEDIMAGELIST: return (LRESULT)t->disabled;
    case TB_SETSTYLE:
      ::SetWindowLong(h, GWL_STYLE, (LONG)((style(h) & 0xFFFF0000u) | ((DWORD)lp & 0xFFFFu)));
      changed(h, t, true);
      return 0;
    case TB_GETSTYLE: return style(h) & 0xFFFFu;
    case TB_SETEXTENDEDSTYLE: {
      DWORD old = t->ex;
      t->ex = (DWORD)lp;
      // Drawing arrows or not changes the width of drop-down buttons, so the bar is laid out
      // again.
      changed(h, t, true);
      return old;
    }
    case TB_GETEXTENDEDSTYLE: return t->ex;
    case TB_GETBUTTONINFO: return buttonInfo(t, wp, (TBBUTTONINFO*)lp, false);
    case TB_SETBUTTONINFO: {
      LRESULT ok = buttonInfo(t, wp, (TBBUTTONINFO*)lp, true);
      if (ok) changed(h, t, true);
      return ok;
    }
    case TB_HITTEST: {
      if (!lp) return -1;
      int i = itemAt(t, *(POINT*)lp);
      // With 5 items, a miss gives -6 and a separator at index 2 gives -3, so the two can't be
      // confused.
      if (i < 0) return -1 - (LRESULT)t->buttons.size();
      return isSep(t->buttons[(size_t)i].b) ? -1 - i : i;
    }
    case TB_GETHOTITEM: return t->hot;
    case TB_SETHOTITEM: {
      int old = t->hot;
      // An index out of range, such as -1, clears the hot item. Unlike track(), this sends no
      // notification.
      t->hot = validIndex(t, wp) ? (int)wp : -1;
      return old;
    }
    case TB_ENABLEBUTTON:
    case TB_CHECKBUTTON:
    case TB_PRESSBUTTON:
    case TB_HIDEBUTTON:
    case TB_SETSTATE: return setState(h, t, msg, wp, lp);
    case TB_GETSTATE: {
      int i = byCommand(t, (int)wp);
      return i < 0 ? -1 : t->buttons[(size_t)i].b.fsState;
    }
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN:
    case TB_ISBUTTONINDETERMINATE: {
      int i = byCommand(t, (int)wp);
      if (i < 0) return 0;
      BYTE bit = msg == TB_ISBUTTONENABLED   ? TBSTATE_ENABLED
                 : msg == TB_ISBUTTONCHECKED ? TBSTATE_CHECKED
                 : msg == TB_ISBUTTONPRESSED ? TBSTATE_PRESSED
                 : msg == TB_ISBUTTONHIDDEN  ? TBSTATE_HIDDEN
                                             : TBSTATE_INDETERMINATE;
      return (t->buttons[(size_t)i].b.fsState & bit) ? TRUE : FALSE;
    }
    case kTbSetMargins:
      // A null rectangle keeps the margins and changes just the gripper.
      if (lp) t->margins = *(const RECT*)lp;
      t->gripper = (int)wp;
      changed(h, t, true);
      return 0;
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

}  // namespace

void registerToolbar() {
  WNDCLASS wc{};
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = toolbarProc;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  wc.lpszClassName = TOOLBARCLASSNAME;
  ::RegisterClass(&wc);
  plat::win::RegisterFace(TOOLBARCLASSNAME, [](HWND h) -> plat::win::ControlFace* { return new ToolbarFace(h); });
}

}  // namespace plat::ctl

namespace plat {
// Syncs first, so the list matches the bar's state without waiting for a paint. It is empty if the
// window has no tool bar face. The buttons belong to the bar, and a later sync may delete some of
// them.
std::vector<QToolButton*> ToolBarButtons(HWND toolbar) {
  auto* f = plat::win::faceAs<plat::ctl::ToolbarFace>(toolbar);
  if (!f) return {};
  f->place();
  f->sync();
  return f->buttons();
}
}  // namespace plat
