// The animation control: the frames of a picture file, read whole at open through Qt's image reader (the one
// its movie player uses), shown one at a time on the control's timer 1.
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include "ctlutil.h"
#include "platgui/CAnimateCtrl.h"
#include "platgui/qtbridge.h"

// Implements the animation window class: opening decodes the frames of a picture file into
// per-window state, and playing moves an index through them, one timer tick per frame. Messages
// arrive in animateProc, which passes them to the helpers, all working on the same Anim. A file
// must be opened before play can succeed, and opening another stops and drops the first. The
// parent hears of starts and stops through notifications and may destroy the control while
// handling one, so state is checked again or left alone afterwards.
IMPLEMENT_DYNAMIC(CAnimateCtrl, CWnd)

namespace plat::ctl {

namespace {

constexpr UINT_PTR kFrameTimer = 1;
constexpr int kMaxFrames = 10000;
constexpr int kMaxSide = 8192;
constexpr qint64 kMaxBytes = 256LL << 20;  // all frames together, decoded
constexpr int kDefaultDelayMs = 100;       // for frames that give none

struct Anim {
  std::vector<QImage> frames;
  std::vector<int> delays;  // milliseconds each frame shows
  bool playing = false;
  int from = 0, to = 0, cur = 0;
  int repeats = 0;  // passes left; -1 for ever
};

// All frames of the file, or false when it is no picture, holds none, or is too large to keep.
bool load(const char* file, Anim& a) {
  QImageReader reader(QString::fromUtf8(file));
  reader.setDecideFormatFromContent(true);
  reader.setAllocationLimit((int)(kMaxBytes >> 20));
  if (!reader.canRead()) return false;
  qint64 bytes = 0;
  QImage img;
  // Stops quietly at the frame limit. A read that fails after some frames keeps those already
  // decoded, whereas the size checks below refuse the whole file.
  while ((int)a.frames.size() < kMaxFrames && reader.read(&img)) {
    if (img.isNull() || img.width() > kMaxSide || img.height() > kMaxSide) return false;
    bytes += img.sizeInBytes();
    if (bytes > kMaxBytes) return false;
    a.frames.push_back(img.convertToFormat(QImage::Format_ARGB32));
    int d = reader.nextImageDelay();
    // A delay of 5 ms is raised to 10, and 0 or less becomes 100.
    a.delays.push_back(d > 0 ? std::max(d, 10) : kDefaultDelayMs);
    // Image numbers start at 0, so with 12 images the loop ends after number 11. A count of 0
    // means it is unknown, and reading goes on until it fails.
    if (reader.imageCount() > 0 && reader.currentImageNumber() + 1 >= reader.imageCount()) break;
  }
  return !a.frames.empty();
}

void stop(HWND h, Anim* a, bool notify) {
  if (!a->playing) return;
  a->playing = false;
  ::KillTimer(h, kFrameTimer);
  // Sent last, with playing already cleared, because the parent may close the control from here.
  if (notify) command(h, ACN_STOP);
}

void show(HWND h, Anim* a, int frame) {
  a->cur = frame;
  ::InvalidateRect(h, nullptr, FALSE);
}

// Plays from through to, both inclusive; 0xFFFF as the end means the last frame, so 11 of 12. An
// empty animation or a bad range returns FALSE and leaves a running playback alone. A valid call
// ends the earlier run without ACN_STOP.
LRESULT play(HWND h, Anim* a, UINT repeat, UINT from, UINT to) {
  const int n = (int)a->frames.size();
  if (n == 0) return FALSE;
  if (to == 0xFFFF) to = (UINT)n - 1;
  if (from > to || (int)to >= n) return FALSE;
  stop(h, a, false);
  show(h, a, (int)from);
  if (repeat == 0 || (from == to && repeat == 1)) return TRUE;  // a seek: the frame only
  a->from = (int)from;
  a->to = (int)to;
  a->repeats = repeat == (UINT)-1 ? -1 : (int)repeat;
  a->playing = true;
  command(h, ACN_START);
  if (!::IsWindow(h) || state<Anim>(h) != a) return TRUE;  // the parent closed it
  // The parent may also have stopped playback while handling ACN_START; then no timer is wanted.
  if (a->playing) ::SetTimer(h, kFrameTimer, (UINT)a->delays[(size_t)a->cur], nullptr);
  return TRUE;
}

// With two repeats of frames 0 to 2 the ticks show 0, 1, 2, 0, 1, 2, and the next one stops,
// leaving frame 2 visible. A count of -1 is never lowered. The timer is set anew because delays
// differ between frames.
void advance(HWND h, Anim* a) {
  if (a->cur < a->to) {
    show(h, a, a->cur + 1);
  } else {
    if (a->repeats > 0) --a->repeats;
    if (a->repeats == 0) {
      stop(h, a, true);
      return;
    }
    show(h, a, a->from);
  }
  ::SetTimer(h, kFrameTimer, (UINT)a->delays[(size_t)a->cur], nullptr);
}

void paint(HWND h, Anim* a) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(h, &ps);
  RECT c;
  ::GetClientRect(h, &c);
  Colors colours = ctlColors(h, dc, WM_CTLCOLORSTATIC);
  ::FillRect(dc, &c, colours.brush);
  if (a && a->cur >= 0 && a->cur < (int)a->frames.size()) {
    // transparent pixels of the frame show the background brush's colour
    LOGBRUSH lb{};
    COLORREF back = ::GetObject(colours.brush, sizeof lb, &lb) ? lb.lbColor : ::GetSysColor(COLOR_3DFACE);
    const QImage& f = a->frames[(size_t)a->cur];
    // BitBlt with SRCCOPY does not blend, so the frame is first drawn over the background colour
    // in an opaque image.
    QImage shown(f.size(), QImage::Format_RGB32);
    shown.fill(QColor(plat::ColorToRgb(back)));
    {
      QPainter p(&shown);
      p.drawImage(0, 0, f);
    }
    int x = 0, y = 0;
    if (style(h) & ACS_CENTER) {
      // Negative when the frame is larger than the control: width 140 in 100 gives -20, cropping
      // both sides equally.
      x = (c.right - shown.width()) / 2;
      y = (c.bottom - shown.height()) / 2;
    }
    HBITMAP bmp = plat::ImageToBitmap(shown);
    HDC mem = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::BitBlt(dc, x, y, shown.width(), shown.height(), mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::DeleteObject(bmp);
  }
  ::EndPaint(h, &ps);
}

LRESULT animateProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  if (lifeCycle<Anim>(h, msg, &r)) return r;
  Anim* a = state<Anim>(h);
  if (!a) return ::DefWindowProc(h, msg, wp, lp);
  switch (msg) {
    case ACM_OPEN: {
      stop(h, a, false);
      a->frames.clear();
      a->delays.clear();
      a->cur = 0;
      ::InvalidateRect(h, nullptr, FALSE);
      // A null name just closes the animation, which the lines above have already done.
      if (!lp) return TRUE;
      if ((ULONG_PTR)lp < 0x10000) return FALSE;  // resource animations are not kept
      if (!load((const char*)lp, *a)) {
        a->frames.clear();
        a->delays.clear();
        return FALSE;
      }
      if (!(style(h) & ACS_CENTER))
        ::SetWindowPos(h, nullptr, 0, 0, a->frames[0].width(), a->frames[0].height(),
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      if (style(h) & ACS_AUTOPLAY) play(h, a, (UINT)-1, 0, 0xFFFF);
      return TRUE;
    }
    case ACM_PLAY: return play(h, a, (UINT)wp, LOWORD(lp), HIWORD(lp));
    case ACM_STOP: stop(h, a, true); return TRUE;
    case ACM_ISPLAYING: return a->playing ? TRUE : FALSE;
    case WM_TIMER:
      if (wp == kFrameTimer) {
        // A tick already queued when playback stopped can still arrive, and must not move the
        // frame.
        if (a->playing) advance(h, a);
        else ::KillTimer(h, kFrameTimer);
        return 0;
      }
      break;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(h, a); return 0;
    case WM_DESTROY: stop(h, a, false); break;
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

}  // namespace

void registerAnimate() {
  WNDCLASS wc{};
  wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = animateProc;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = ANIMATE_CLASS;
  ::RegisterClass(&wc);
}

}  // namespace plat::ctl
