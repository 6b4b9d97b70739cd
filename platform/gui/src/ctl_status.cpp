// The status bar control: parts given by their right edges (the last may reach the end), each with a text and a
// look (sunken, raised, no border), or one simple part. Its face is a Qt status bar that draws the parts over the
// window's own background, which the window's erase may paint.
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStatusBar>
#include <QStyleOption>
#include <qdrawutil.h>

#include "bars.h"
#include "ctlutil.h"
#include "faces.h"
#include "platgui/qtbridge.h"
#include "wininternal.h"

namespace plat::ctl {

namespace {

constexpr int kGap = 2;  // between parts
constexpr int kTop = 2;  // above the parts
constexpr int kPad = 3;  // between a part's frame and its text

// SB_SETTEXT stores the look flags here and keeps the hidden flag, while kSbSetPartStyle replaces
// the whole value.
struct Part {
  std::string text;
  UINT type = 0;  // SBT_* and kSbtHidden
};

// rights and parts keep the same length, at least one, because SB_SETPARTS refuses a count of zero
// and sets both. At the start there is one edge of value -1, meaning the right end, and one
// default part, since 1 can't convert to a Part and so acts as a count. The simple part is kept
// apart, so leaving simple mode brings the other parts back unchanged.
struct Status {
  std::vector<int> rights{-1};
  std::vector<Part> parts{1};
  int minHeight = 0;
  bool simple = false;
  Part simplePart;
};

// Gives client coordinates. In simple mode i and the size grip are ignored; otherwise i must be
// below rights.size(), which callers check as nothing here does.
RECT partRect(HWND h, const Status* s, size_t i) {
  RECT c;
  ::GetClientRect(h, &c);
  if (s->simple) return RECT{0, kTop, c.right, c.bottom};
  int left = i == 0 ? 0 : s->rights[i - 1] + kGap;
  int right = s->rights[i] < 0 ? (int)c.right : s->rights[i];
  // Leaves a square about as wide as the bar is high for the grip: in a client area of 200 by 22,
  // the last part ends at 200 - 22 + 2 = 180 at most.
  if (i + 1 == s->rights.size() && (style(h) & SBARS_SIZEGRIP)) right = std::min(right, (int)c.right - (int)c.bottom + kTop);
  // An edge to the left of the part's start gives an empty part instead of a negative width.
  return RECT{left, kTop, std::max(left, right), c.bottom};
}

// ---------------------------------------------------------------- the face
class StatusWidget : public QStatusBar {
public:
  // A copy of what one part shows, in client coordinates, so that painting needs no access to the
  // control's state.
  struct Shown {
    QRect rect;
    QString text;
    UINT type;
  };
  std::vector<Shown> parts;

  explicit StatusWidget(HWND h) : hwnd_(h) {}

protected:
  // Doesn't call the base class: the window's surface goes down first, then frames and texts over
  // it.
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    if (auto s = plat::WindowSurface(hwnd_)) plat::PaintSurface(p, *s, e->rect());
    p.setFont(font());
    for (const Shown& part : parts) {
      QRect r = part.rect;
      // The panel is drawn without a fill brush, so the background stays visible inside the frame.
      if (!(part.type & SBT_NOBORDERS))
        qDrawShadePanel(&p, r, palette(), !(part.type & SBT_POPOUT), 1);
      // The hidden flag suppresses just the text; the frame above is still drawn.
      if (part.text.isEmpty() || (part.type & kSbtHidden)) continue;
      QRect in = r.adjusted(kPad, 1, -kPad, -1);
      p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
      p.drawText(in, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                 p.fontMetrics().elidedText(part.text, Qt::ElideRight, in.width()));
    }
  }

private:
  HWND hwnd_;
};

class StatusFace : public plat::win::ControlFace {
public:
  explicit StatusFace(HWND h) : ControlFace(h) { setWidget(new StatusWidget(h)); }

  // Copies the state into the widget. WM_PAINT calls it, so a message that changes the state needs
  // only to invalidate the window.
  void sync() override {
    HWND h = hwnd();
    Status* s = state<Status>(h);
    auto* w = static_cast<StatusWidget*>(widget());
    if (!s || !w) return;
    w->setFont(plat::win::ControlFont(h));
    w->setSizeGripEnabled((style(h) & SBARS_SIZEGRIP) != 0);
    // Rebuilt from nothing, so parts dropped by SB_SETPARTS disappear.
    w->parts.clear();
    auto add = [&](const Part& p, RECT r) {
      w->parts.push_back(StatusWidget::Shown{QRect(r.left, r.top, r.right - r.left, r.bottom - r.top),
                                             plat::win::ToQ(p.text), p.type});
    };
    if (s->simple) add(s->simplePart, partRect(h, s, 0));
    else
      for (size_t i = 0; i < s->parts.size(); ++i) add(s->parts[i], partRect(h, s, i));
    w->update();
  }
};

// ---------------------------------------------------------------- drawing without a face
void paintPlain(HWND h, HDC dc, Status* s) {
  // The previous font goes back into the DC at the end, as the DC belongs to the caller.
  HGDIOBJ old = selectFont(h, dc);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  auto one = [&](const Part& p, RECT r) {
    if (!(p.type & SBT_NOBORDERS)) ::DrawEdge(dc, &r, (p.type & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
    if (p.type & kSbtHidden) return;
    RECT in{r.left + kPad, r.top + 1, r.right - kPad, r.bottom - 1};
    ::DrawText(dc, p.text.c_str(), (int)p.text.size(), &in, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  };
  if (s->simple) one(s->simplePart, partRect(h, s, 0));
  else
    for (size_t i = 0; i < s->parts.size(); ++i) one(s->parts[i], partRect(h, s, i));
  ::SelectObject(dc, old);
}

// The low byte of which is the part number, with SB_SIMPLEID naming the simple part whether or not
// simple mode is on. A number past the end gives null, which callers must check.
Part* partOf(Status* s, WPARAM which) {
  if ((which & 0xFF) == SB_SIMPLEID) return &s->simplePart;
  size_t i = which & 0xFF;
  return i < s->parts.size() ? &s->parts[i] : nullptr;
}

LRESULT statusProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  // lifeCycle sees each message first and may answer it; without a state the message gets the
  // default treatment.
  if (lifeCycle<Status>(h, msg, &r)) return r;
  Status* s = state<Status>(h);
  if (!s) return ::DefWindowProc(h, msg, wp, lp);
  auto redraw = [&] { ::InvalidateRect(h, nullptr, TRUE); };
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(h, &ps);
      auto* f = plat::win::faceAs<StatusFace>(h);
      if (!f) paintPlain(h, dc, s);
      ::EndPaint(h, &ps);
      // Done after EndPaint, when the erase that BeginPaint triggers has finished and the face can
      // draw over its result.
      if (f) {
        f->place();
        f->sync();
      }
      return 0;
    }
    case WM_SETTEXT:
      // Part 0 exists in every state, so no check is needed.
      s->parts[0].text = lp ? (const char*)lp : "";
      redraw();
      break;  // the window text too
    case SB_SETPARTS: {
      auto* edges = (const int*)lp;
      // A refused call leaves the present parts as they were.
      if (!edges || wp == 0 || wp > 256) return FALSE;
      s->rights.assign(edges, edges + wp);
      // Parts that remain keep their text and look: going from 3 to 2 drops just the third, going
      // back to 3 adds an empty one.
      s->parts.resize(wp);
      redraw();
      return TRUE;
    }
    case SB_GETPARTS: {
      // Copies no more edges than the caller has room for but returns the full count, so a null
      // buffer can be used to ask for the count.
      if (auto* out = (int*)lp)
        for (size_t i = 0; i < std::min((size_t)wp, s->rights.size()); ++i) out[i] = s->rights[i];
      return (LRESULT)s->rights.size();
    }
    case SB_SETTEXT: {
      Part* p = partOf(s, wp);
      if (!p) return FALSE;
      p->text = lp ? (const char*)lp : "";
      // The second byte of wp is the look: 0x0201 is part 1 with SBT_POPOUT. The hidden flag
      // survives a new text.
      p->type = (UINT)(wp & 0xFF00) | (p->type & kSbtHidden);
      // Part 0 doubles as the window text. The default procedure is called directly, so the
      // WM_SETTEXT case above isn't entered again.
      if ((wp & 0xFF) == 0) ::DefWindowProc(h, WM_SETTEXT, 0, lp);
      redraw();
      return TRUE;
    }
    case kSbSetPartStyle: {
      Part* p = partOf(s, wp);
      if (!p) return FALSE;
      p->type = (UINT)lp;
      redraw();
      return TRUE;
    }
    case SB_GETTEXT:
    case SB_GETTEXTLENGTH: {
      Part* p = partOf(s, wp);
      if (!p) return 0;
      if (msg == SB_GETTEXT && lp) copyOut(p->text, (char*)lp);
      // Length in the low word, look in the high word, for both messages.
      return MAKELONG((WORD)p->text.size(), (WORD)(p->type & 0xFF00));
    }
    case SB_GETRECT: {
      // partRect doesn't check its index, so it is checked here; in simple mode any index gives
      // the one part.
      if (!lp || (!s->simple && (size_t)wp >= s->parts.size())) return FALSE;
      *(RECT*)lp = partRect(h, s, s->simple ? 0 : (size_t)wp);
      return TRUE;
    }
    // No redraw, since partRect doesn't depend on this value.
    case SB_SETMINHEIGHT: s->minHeight = std::max(0, (int)wp); return 0;
    case kSbGetMinHeight: return s->minHeight;
    case SB_GETBORDERS:
      if (auto* b = (int*)lp) {
        // These must agree with partRect: the first part starts at x 0, parts start kTop down and
        // lie kGap apart.
        b[0] = 0;
        b[1] = kTop;
        b[2] = kGap;
      }
      return TRUE;
    case SB_SIMPLE:
      s->simple = wp != 0;
      redraw();
      return 0;
    case SB_ISSIMPLE: return s->simple;
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

}  // namespace

void registerStatusBar() {
  WNDCLASS wc{};
  // The redraw styles repaint the whole bar on a resize, which parts tied to the right end need.
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = statusProc;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  // A system colour given as a class brush is its index plus one.
  wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  wc.lpszClassName = STATUSCLASSNAME;
  ::RegisterClass(&wc);
  plat::win::RegisterFace(STATUSCLASSNAME, [](HWND h) -> plat::win::ControlFace* { return new StatusFace(h); });
}

}  // namespace plat::ctl
