// The standard control classes drawn on their surfaces: static texts and frames, scroll-bar controls and
// progress bars; the other classes live in ctl_*.cpp. State lives in the window, so subclasses see every message.
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QStyleOptionProgressBar>

#include "bars.h"
#include "ctlutil.h"
#include "faces.h"
#include "platgui/CPaintDC.h"
#include "platgui/qtbridge.h"
#include "wininternal.h"

namespace {

// Extra-value slots.
enum : int { kIcon = 0, kImage = 8, kLow = 16, kHigh = 24, kPos = 32, kStep = 40, kBar = 48, kBk = 56 };

// Window state sits in pointer-sized slots addressed by byte offset, hence the steps of 8 above.
// The window procedures write the slots and the faces read them back in sync, so both painting
// paths show the same values.
LONG_PTR get(HWND h, int i) { return ::GetWindowLongPtr(h, i); }
void put(HWND h, int i, LONG_PTR v) { ::SetWindowLongPtr(h, i, v); }

// Asks the parent for the background brush. The parent may also set the text colour on the DC
// while it answers, so call this before drawing text. Without a parent, or on a null answer, the
// dialog-face system brush is used.
HBRUSH parentBrush(HWND h, HDC dc, UINT msg) {
  HWND p = ::GetParent(h);
  HBRUSH b = p ? (HBRUSH)::SendMessage(p, msg, (WPARAM)dc, (LPARAM)h) : nullptr;
  return b ? plat::win::realBrush(b) : GetSysColorBrush(COLOR_3DFACE);
}

LRESULT staticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      // When the face has painted, the message ends here; the GDI drawing below runs only if
      // paintFace returns false.
      if (plat::ctl::paintFace(h)) return 0;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT c;
      ::GetClientRect(h, &c);
      DWORD st = (DWORD)::GetWindowLong(h, GWL_STYLE);
      UINT type = st & SS_TYPEMASK;
      ::SetBkMode(dc, TRANSPARENT);
      HBRUSH bg = parentBrush(h, dc, WM_CTLCOLORSTATIC);
      switch (type) {
        case SS_BLACKRECT: ::FillRect(dc, &c, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
        case SS_GRAYRECT: ::FillRect(dc, &c, GetSysColorBrush(COLOR_3DSHADOW)); break;
        case SS_WHITERECT: ::FillRect(dc, &c, GetSysColorBrush(COLOR_WINDOW)); break;
        case SS_BLACKFRAME: ::FrameRect(dc, &c, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
        case SS_ETCHEDFRAME: ::DrawEdge(dc, &c, EDGE_ETCHED, BF_RECT); break;
        case SS_OWNERDRAW: {
          DRAWITEMSTRUCT dis{ODT_STATIC, (UINT)::GetDlgCtrlID(h), 0, ODA_DRAWENTIRE, 0, h, dc, c, 0};
          if (HWND p = ::GetParent(h)) ::SendMessage(p, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
          break;
        }
        case SS_BITMAP: {
          ::FillRect(dc, &c, bg);
          // Without a bitmap only the background shows. The bitmap is copied unscaled to the top
          // left and selected out again before the memory DC goes. It is not deleted, since the
          // slot still refers to it.
          if (HBITMAP bmp = (HBITMAP)get(h, kImage)) {
            HDC mem = ::CreateCompatibleDC(dc);
            HGDIOBJ old = ::SelectObject(mem, bmp);
            BITMAP bm{};
            ::GetObject(bmp, sizeof bm, &bm);
            ::BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
            ::SelectObject(mem, old);
            ::DeleteDC(mem);
          }
          break;
        }
        default: {
          ::FillRect(dc, &c, bg);
          plat::ctl::selectFont(h, dc);
          char text[2048];
          int n = ::GetWindowText(h, text, sizeof text);
          UINT fmt = (st & SS_NOPREFIX) ? DT_NOPREFIX : 0;
          if (type == SS_CENTER) fmt |= DT_CENTER | DT_WORDBREAK;
          else if (type == SS_RIGHT) fmt |= DT_RIGHT | DT_WORDBREAK;
          else if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) fmt |= DT_SINGLELINE;
          else fmt |= DT_WORDBREAK;
          // DT_VCENTER works only together with DT_SINGLELINE, so this style keeps the text on one
          // line even where word break was chosen above.
          if (st & SS_CENTERIMAGE) fmt |= DT_VCENTER | DT_SINGLELINE;
          // Comes after the parent's colour message, so gray wins over a text colour the parent
          // chose.
          if (!::IsWindowEnabled(h)) ::SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
          ::DrawText(dc, text, n, &c, fmt);
        }
      }
      EndPaint(h, &ps);
      return 0;
    }
    case WM_SETTEXT: {
      LRESULT r = ::DefWindowProc(h, msg, wp, lp);
      ::InvalidateRect(h, nullptr, TRUE);
      return r;
    }
    case WM_SETFONT: {
      LRESULT r = ::DefWindowProc(h, msg, wp, lp);
      if (LOWORD(lp)) ::InvalidateRect(h, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE: ::InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if ((::GetWindowLong(h, GWL_STYLE) & SS_NOTIFY) && ::GetParent(h))
        ::SendMessage(::GetParent(h), WM_COMMAND,
                      MAKEWPARAM(::GetDlgCtrlID(h), msg == WM_LBUTTONDOWN ? STN_CLICKED : STN_DBLCLK), (LPARAM)h);
      return 0;
    // Without SS_NOTIFY the control reports itself as transparent, so mouse input goes to the
    // window beneath and the click case above is not reached by the mouse.
    case WM_NCHITTEST: return (::GetWindowLong(h, GWL_STYLE) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case STM_SETICON: {
      LRESULT old = get(h, kIcon);
      put(h, kIcon, (LONG_PTR)wp);
      ::InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case STM_GETICON: return get(h, kIcon);
    case STM_SETIMAGE: {
      // Only the handle is stored. The old one goes back to the caller and neither is deleted
      // here, so the program must keep the bitmap alive while it is shown.
      LRESULT old = get(h, kImage);
      put(h, kImage, lp);
      ::InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case STM_GETIMAGE: return get(h, kImage);
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

// Holds no state in the slots: the SBM_ messages map onto the scroll functions with SB_CTL, which
// means the control itself rather than a window's built-in bars.
LRESULT scrollBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case SBM_SETPOS: return ::SetScrollPos(h, SB_CTL, (int)wp, (BOOL)lp);
    case SBM_GETPOS: return ::GetScrollPos(h, SB_CTL);
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      // Read before the range changes, since a new range can move the position and the caller gets
      // the old one.
      int prev = ::GetScrollPos(h, SB_CTL);
      ::SetScrollRange(h, SB_CTL, (int)wp, (int)lp, msg == SBM_SETRANGEREDRAW);
      return prev;
    }
    case SBM_GETRANGE: return ::GetScrollRange(h, SB_CTL, (LPINT)wp, (LPINT)lp);
    case SBM_SETSCROLLINFO: return ::SetScrollInfo(h, SB_CTL, (LPCSCROLLINFO)lp, (BOOL)wp);
    case SBM_GETSCROLLINFO: return ::GetScrollInfo(h, SB_CTL, (LPSCROLLINFO)lp);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT c;
      ::GetClientRect(h, &c);
      ::FillRect(dc, &c, GetSysColorBrush(COLOR_SCROLLBAR));
      EndPaint(h, &ps);
      return 0;
    }
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

// The lower bound is applied last, so it wins when the range is inverted: with bounds 50 and 20,
// any value gives 50.
int clampTo(HWND h, int v) {
  int lo = (int)get(h, kLow), hi = (int)get(h, kHigh);
  return std::max(lo, std::min(v, hi));
}

LRESULT progressProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // Shared by the set, delta and step messages: clamps, stores and repaints only on a real change,
  // and returns the position from before the call.
  auto setPos = [h](int v) {
    int old = (int)get(h, kPos);
    v = clampTo(h, v);
    if (v != old) {
      put(h, kPos, v);
      ::InvalidateRect(h, nullptr, FALSE);
    }
    return (LRESULT)old;
  };
  switch (msg) {
    case WM_CREATE:
      put(h, kLow, 0);
      put(h, kHigh, 100);
      put(h, kStep, 10);
      // CLR_DEFAULT marks a colour the program has not set; painting then looks up the system
      // colour each time.
      put(h, kBar, (LONG_PTR)CLR_DEFAULT);
      put(h, kBk, (LONG_PTR)CLR_DEFAULT);
      return 0;
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      // Packed before the bounds are overwritten. Only 16 bits of each fit, so an old upper bound
      // of 70000 comes back as 4464.
      LRESULT old = MAKELRESULT((WORD)get(h, kLow), (WORD)get(h, kHigh));
      // PBM_SETRANGE packs two signed 16-bit bounds into lp, and the cast to short keeps the sign:
      // a low word of 0xFFF6 means -10. PBM_SETRANGE32 has a full int in wp and in lp.
      int lo = msg == PBM_SETRANGE ? (int)(short)LOWORD(lp) : (int)wp;
      int hi = msg == PBM_SETRANGE ? (int)(short)HIWORD(lp) : (int)lp;
      put(h, kLow, lo);
      put(h, kHigh, hi);
      // Must follow the two writes above, because clampTo reads the bounds from the slots.
      // Position 80 under a new range of 0 to 50 becomes 50.
      put(h, kPos, clampTo(h, (int)get(h, kPos)));
      ::InvalidateRect(h, nullptr, FALSE);
      return old;
    }
    case PBM_GETRANGE: {
      if (auto* r = (PBRANGE*)lp) {
        r->iLow = (int)get(h, kLow);
        r->iHigh = (int)get(h, kHigh);
      }
      return wp ? get(h, kLow) : get(h, kHigh);
    }
    case PBM_SETPOS: return setPos((int)wp);
    case PBM_DELTAPOS: return setPos((int)get(h, kPos) + (int)wp);
    case PBM_GETPOS: return get(h, kPos);
    case PBM_SETSTEP: {
      LRESULT old = get(h, kStep);
      put(h, kStep, (LONG_PTR)(int)wp);
      return old;
    }
    case PBM_STEPIT: {
      int lo = (int)get(h, kLow), hi = (int)get(h, kHigh), v = (int)get(h, kPos) + (int)get(h, kStep);
      // With range 0 to 100 and step 10, 95 goes to 105 and wraps to 5, while 90 goes to 100 and
      // stays, as only values beyond hi wrap. The hi > lo test also keeps the divisor from being
      // zero. A negative step does not wrap; setPos stops it at lo.
      if (hi > lo && v > hi) v = lo + (v - lo) % (hi - lo);  // wraps around as the control does
      return setPos(v);
    }
    case PBM_SETBARCOLOR:
    case PBM_SETBKCOLOR: {
      int slot = msg == PBM_SETBARCOLOR ? kBar : kBk;
      LRESULT old = get(h, slot);
      put(h, slot, (LONG_PTR)(COLORREF)lp);
      ::InvalidateRect(h, nullptr, FALSE);
      return old;
    }
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      if (plat::ctl::paintFace(h)) return 0;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT c;
      ::GetClientRect(h, &c);
      COLORREF bk = (COLORREF)get(h, kBk), bar = (COLORREF)get(h, kBar);
      HBRUSH bb = ::CreateSolidBrush(bk == CLR_DEFAULT ? GetSysColor(COLOR_3DFACE) : bk);
      ::FillRect(dc, &c, bb);
      ::DeleteObject(bb);
      int lo = (int)get(h, kLow), hi = (int)get(h, kHigh), pos = (int)get(h, kPos);
      // At width 200, range 0 to 100 and position 25, the bar covers 50 pixels. A vertical bar
      // grows from the bottom, so its top edge moves instead. Working in double keeps size times
      // position from overflowing, and 0.5 rounds to the nearest pixel. An empty range leaves the
      // background alone.
      if (hi > lo) {
        RECT f = c;
        bool vert = (::GetWindowLong(h, GWL_STYLE) & PBS_VERTICAL) != 0;
        if (vert)
          f.top = c.bottom - (LONG)((double)(c.bottom - c.top) * (pos - lo) / (hi - lo) + 0.5);
        else
          f.right = c.left + (LONG)((double)(c.right - c.left) * (pos - lo) / (hi - lo) + 0.5);
        HBRUSH fb = ::CreateSolidBrush(bar == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : bar);
        ::FillRect(dc, &f, fb);
        ::DeleteObject(fb);
      }
      EndPaint(h, &ps);
      return 0;
    }
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

// ---------------------------------------------------------------- faces
enum : UINT { kGrayFrame = 0x08, kWhiteFrame = 0x09, kEtchedHorz = 0x10, kEtchedVert = 0x11 };

// The frame types are not contiguous: 0x04 to 0x09 and 0x10 to 0x12 count, while simple text,
// owner-drawn and bitmap types lie between them.
bool isFrame(UINT type) {
  return (type >= SS_BLACKRECT && type <= kWhiteFrame) || (type >= kEtchedHorz && type <= SS_ETCHEDFRAME);
}

// Texts and pictures on a Qt label, rectangles and frames on a Qt frame; owner-drawn ones on the surface.
class StaticFace : public plat::win::ControlFace {
public:
  using ControlFace::ControlFace;

  // Chooses a widget kind from the style: 0 for none, 1 for a label, 2 for a frame. The widget is
  // replaced only when the kind changes, so a sync after new text or colours updates the existing
  // one.
  void sync() override {
    HWND h = hwnd();
    DWORD st = (DWORD)::GetWindowLong(h, GWL_STYLE);
    UINT type = st & SS_TYPEMASK;
    int want = type == SS_OWNERDRAW ? 0 : isFrame(type) ? 2 : 1;
    if (want != kind_) {
      kind_ = want;
      setWidget(want == 1 ? static_cast<QWidget*>(new QLabel) : want == 2 ? new QFrame : nullptr);
    }
    if (kind_ == 1) label(static_cast<QLabel*>(widget()), st, type);
    else if (kind_ == 2) frame(static_cast<QFrame*>(widget()), type);
  }

private:
  void label(QLabel* l, DWORD st, UINT type) {
    HWND h = hwnd();
    l->setFont(plat::win::ControlFont(h));
    plat::win::CtlColors colors = plat::win::ControlColors(h, WM_CTLCOLORSTATIC);
    plat::win::ApplyColors(l, colors, QPalette::Window, QPalette::WindowText, !colors.hollow);
    Qt::Alignment v = (st & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
    if (type == SS_BITMAP || type == SS_ICON) {
      QImage img = type == SS_BITMAP ? plat::BitmapToImage((HBITMAP)get(h, kImage)) : plat::win::IconImage((HICON)get(h, kIcon));
      l->setPixmap(QPixmap::fromImage(img));
      l->setAlignment(((st & SS_CENTERIMAGE) ? Qt::AlignHCenter : Qt::AlignLeft) | v);
      return;
    }
    Qt::Alignment a = type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
    l->setAlignment(a | v);
    l->setWordWrap((type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) && !(st & SS_CENTERIMAGE));
    // Otherwise QLabel guesses the format, and text that looks like HTML would be shown as
    // formatted text.
    l->setTextFormat(Qt::PlainText);
    QString text = plat::win::ToQ(plat::ctl::rawText(h));
    // "&x" marks a mnemonic as on a button, unless the style says the text has no prefixes
    l->setBuddy((st & SS_NOPREFIX) ? nullptr : l);
    if (l->text() != text) l->setText(text);
  }

  void frame(QFrame* f, UINT type) {
    auto color = [](int index) { return QColor(plat::ColorToRgb(GetSysColor(index))); };
    QPalette pal = f->palette();
    // Types up to SS_WHITERECT are solid, so their colour goes into the Window role that the
    // auto-fill paints. Plain frames put it into WindowText, the role QFrame draws plain lines
    // with. The etched types set neither, as sunken lines use the palette's light and dark shades.
    f->setAutoFillBackground(type <= SS_WHITERECT);
    f->setLineWidth(1);
    switch (type) {
      case SS_BLACKRECT: pal.setColor(QPalette::Window, color(COLOR_WINDOWFRAME)); break;
      case SS_GRAYRECT: pal.setColor(QPalette::Window, color(COLOR_3DSHADOW)); break;
      case SS_WHITERECT: pal.setColor(QPalette::Window, color(COLOR_WINDOW)); break;
      case SS_BLACKFRAME: pal.setColor(QPalette::WindowText, color(COLOR_WINDOWFRAME)); break;
      case kGrayFrame: pal.setColor(QPalette::WindowText, color(COLOR_3DSHADOW)); break;
      case kWhiteFrame: pal.setColor(QPalette::WindowText, color(COLOR_WINDOW)); break;
    }
    f->setPalette(pal);
    if (type <= SS_WHITERECT) f->setFrameStyle(QFrame::NoFrame);
    else if (type <= kWhiteFrame) f->setFrameStyle(QFrame::Box | QFrame::Plain);
    else if (type == kEtchedHorz) f->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    else if (type == kEtchedVert) f->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    else f->setFrameStyle(QFrame::Box | QFrame::Sunken);
  }

  // -1 matches no kind, so the first sync calls setWidget even for an owner-drawn control.
  int kind_ = -1;
};

// A Qt progress bar; a bar or background colour set by the program is painted flat in that colour.
class Bar : public QProgressBar {
public:
  COLORREF bar = CLR_DEFAULT, back = CLR_DEFAULT;

protected:
  void paintEvent(QPaintEvent* e) override {
    // Qt's own look stays while neither colour is set. Setting one is enough to switch to flat
    // painting, where the other falls back to its system colour.
    if (bar == CLR_DEFAULT && back == CLR_DEFAULT) {
      QProgressBar::paintEvent(e);
      return;
    }
    QPainter p(this);
    p.fillRect(rect(), QColor(plat::ColorToRgb(back == CLR_DEFAULT ? GetSysColor(COLOR_3DFACE) : back)));
    // An empty range has no share to show and would make the divisor below zero.
    if (maximum() <= minimum()) return;
    double part = (double)(value() - minimum()) / (maximum() - minimum());
    QRect f = rect();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. At height 200 and a
    // quarter done, the top becomes 199 + 1 - 50 = 150, leaving rows 150 to 199.
    if (orientation() == Qt::Vertical) f.setTop(f.bottom() + 1 - (int)(f.height() * part + 0.5));
    else f.setWidth((int)(f.width() * part + 0.5));
    p.fillRect(f, QColor(plat::ColorToRgb(bar == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : bar)));
  }
};

class ProgressFace : public plat::win::ControlFace {
public:
  explicit ProgressFace(HWND h) : ControlFace(h) { setWidget(new Bar); }
  void sync() override {
    auto* b = static_cast<Bar*>(widget());
    HWND h = hwnd();
    int lo = (int)get(h, kLow), hi = (int)get(h, kHigh);
    b->setOrientation((::GetWindowLong(h, GWL_STYLE) & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
    b->setTextVisible(false);
    // The range comes first because QProgressBar ignores a value outside its current range. An
    // inverted range such as 50 to 20 becomes 50 to 50, which also meets std::clamp's rule that
    // the lower bound must not exceed the upper.
    b->setRange(lo, std::max(lo, hi));
    b->setValue(std::clamp((int)get(h, kPos), lo, std::max(lo, hi)));
    b->bar = (COLORREF)get(h, kBar);
    b->back = (COLORREF)get(h, kBk);
    // The two colours are plain fields, so Qt does not notice when they change and needs an
    // explicit repaint request.
    b->update();
  }
};

void reg(const char* name, WNDPROC proc, UINT style) {
  WNDCLASS wc{};
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  ::RegisterClass(&wc);
}

}  // namespace

namespace plat::win {
// Statics and progress bars get a window class and a face under the same name. The scroll bar gets
// only a class here and paints in its own procedure.
void registerControlClasses() {
  reg("STATIC", staticProc, 0);
  reg("SCROLLBAR", scrollBarProc, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
  reg("msctls_progress32", progressProc, CS_HREDRAW | CS_VREDRAW);
  RegisterFace("STATIC", [](HWND h) -> ControlFace* { return new StaticFace(h); });
  RegisterFace("msctls_progress32", [](HWND h) -> ControlFace* { return new ProgressFace(h); });
  plat::ctl::registerButton();
  plat::ctl::registerEdit();
  plat::ctl::registerLists();
  plat::ctl::registerCommon();
  plat::ctl::registerTree();
  plat::ctl::registerListView();
  plat::ctl::registerToolbar();
  plat::ctl::registerStatusBar();
  plat::ctl::registerMdiClient();
}
}  // namespace plat::win
