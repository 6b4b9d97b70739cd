// The EDIT class: single- and multi-line text with a caret and a selection, read-only, password and number
// forms, a length limit, one level of undo and the clipboard. The text is the window text (byte positions, UTF-8;
// lines of a multi-line edit end with "\r\n"); typing arrives as WM_CHAR and WM_KEYDOWN.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include <cstring>
#include <optional>

#include "ctlutil.h"
#include "faces.h"
#include "platgui/clipboard.h"

namespace plat::ctl {

namespace {

struct Edit;
// The face's hit test: the byte offset of the character nearest a client point, when the edit has a face.
std::optional<size_t> facePosition(HWND h, POINT p);

// Per-window state that outlives a single message. The text itself is not here: it stays the
// window text, and EditCtl takes a copy of it for each message.
struct Edit {
  // Both are byte offsets. The anchor is the fixed end of the selection and the caret the moving
  // end, so either may be the larger; equal values mean no selection.
  size_t caret = 0, anchor = 0;
  bool modified = false;
  // Counted in bytes, not characters. EM_LIMITTEXT and EM_EXLIMITTEXT with 0 bring this default
  // back.
  size_t limit = 0x7FFFFFFE;
  char password = 0;
  // Pixels here, but a line index in topLine.
  int scrollX = 0;
  int topLine = 0;
  bool focus = false;
  bool dragging = false;
  // The whole text from before the last edit, not a difference. An empty string is a valid saved
  // text, which is why canUndo is a separate flag.
  std::string undo;
  size_t undoCaret = 0;
  bool canUndo = false;
};

// A line as byte offset and byte length, without its line ending.
struct LineSpan {
  size_t start, len;
};

bool multi(HWND h) { return (style(h) & ES_MULTILINE) != 0; }
bool readOnly(HWND h) { return (style(h) & ES_READONLY) != 0; }
bool shift() { return ::GetKeyState(VK_SHIFT) < 0; }
bool ctrl() { return ::GetKeyState(VK_CONTROL) < 0; }

// Splits at "\r\n" or a lone '\n'; a lone '\r' stays inside its line. "ab\r\nc" gives {0,2} and
// {4,1}. Empty text gives one empty line and a trailing line ending adds one, so the result is
// never empty and callers index it without a check.
std::vector<LineSpan> lines(const std::string& s) {
  std::vector<LineSpan> out;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n' || (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) {
      out.push_back({start, i - start});
      if (s[i] == '\r') ++i;
      start = i + 1;
    }
  }
  out.push_back({start, s.size() - start});
  return out;
}

int lineOf(const std::vector<LineSpan>& ls, size_t pos) {
  for (size_t i = ls.size(); i-- > 0;)
    if (pos >= ls[i].start) return (int)i;
  return 0;
}

// True for UTF-8 continuation bytes (10xxxxxx), which must not be separated from the byte before
// them.
bool cont(char c) { return ((unsigned char)c & 0xC0) == 0x80; }
// Steps over one whole character, or over "\r\n" as a unit, so that the caret never stops between
// the two. At the end of the text it stays there.
size_t nextPos(const std::string& s, size_t p) {
  if (p >= s.size()) return s.size();
  if (s[p] == '\r' && p + 1 < s.size() && s[p + 1] == '\n') return p + 2;
  ++p;
  while (p < s.size() && cont(s[p])) ++p;
  return p;
}
size_t prevPos(const std::string& s, size_t p) {
  if (p == 0) return 0;
  if (p >= 2 && s[p - 1] == '\n' && s[p - 2] == '\r') return p - 2;
  --p;
  while (p > 0 && cont(s[p])) --p;
  return p;
}
// Each byte of a non-ASCII character counts as a word character, so a word scan that goes byte by
// byte cannot stop in the middle of one.
bool wordChar(char c) { return isalnum((unsigned char)c) || c == '_' || ((unsigned char)c & 0x80); }

class EditCtl {
public:
  // Copies the window text once; positions and measurements in this object refer to that copy.
  // Edits go through store(), which updates the copy and the window together.
  EditCtl(HWND h, Edit* e) : h_(h), e_(e), text_(rawText(h)) {}

  const std::string& text() const { return text_; }
  size_t selStart() const { return std::min(e_->caret, e_->anchor); }
  size_t selEnd() const { return std::max(e_->caret, e_->anchor); }

  // The shown form of a piece of the text (password characters replace what is typed).
  std::string shown(size_t from, size_t n) const {
    std::string s = text_.substr(from, n);
    // A multi-line edit ignores the password character, here as well as in copy().
    if (!e_->password || multi(h_)) return s;
    std::string out;
    // Gives one mask character per UTF-8 character, not per byte: a two-byte letter becomes one
    // '*'. Measuring and painting both use this form, so caret and text agree.
    for (char c : s)
      if (!cont(c)) out += e_->password;
    return out;
  }

  RECT area() const {
    RECT c;
    ::GetClientRect(h_, &c);
    c.left += 2;
    c.right -= 2;
    return c;
  }

  int lineH() const { return lineHeight(h_); }

  int textTop(const RECT& a) const {
    if (multi(h_)) return a.top + 1;
    // Centres the single line: height 20 and line height 16 start it 2 pixels down. A line taller
    // than the control starts at the top instead of above it.
    return a.top + std::max(0, (int)(a.bottom - a.top - lineH()) / 2);
  }

  // Horizontal pixel of a position within its line, before scrolling and alignment.
  int xOf(HDC dc, const LineSpan& l, size_t pos) const {
    // Measures the whole prefix from the line start. The clamp makes a position inside the line
    // ending measure as the end of the visible text.
    return textWidth(dc, shown(l.start, std::min(pos, l.start + l.len) - l.start));
  }

  int alignShift(HDC dc, const LineSpan& l, const RECT& a) const {
    if (multi(h_)) return 0;
    DWORD st = style(h_);
    int w = textWidth(dc, shown(l.start, l.len)), avail = a.right - a.left;
    // Text that fills or exceeds the width starts at the left edge, where scrollX takes over.
    // Otherwise, with 100 pixels available and a 40 pixel line, centring shifts by 30 and right
    // alignment by 59, which leaves a pixel for the caret.
    if (w >= avail) return 0;
    if (st & ES_CENTER) return (avail - w) / 2;
    if (st & ES_RIGHT) return avail - w - 1;
    return 0;
  }

  template <class Fn>
  auto withDC(Fn fn) const {
    HDC dc = ::GetDC(h_);
    // Measuring must work without a window DC too, so a separate DC stands in. Each kind is given
    // back with its own call, after the old font is selected again.
    HDC use = dc ? dc : plat::CreateMeasuringDC();
    HGDIOBJ old = selectFont(h_, use);
    auto r = fn(use);
    ::SelectObject(use, old);
    if (dc) ::ReleaseDC(h_, dc);
    else ::DeleteDC(use);
    return r;
  }

  // The position a mouse point means: what the face shows there, else the control's own layout.
  size_t posAtMouse(POINT p) const {
    // The face may lay out text differently from this code, so its answer comes first while it has
    // a widget. The clamp keeps the offset inside this object's copy of the text.
    if (auto at = facePosition(h_, p)) return std::min(*at, text_.size());
    return posFromPoint(p);
  }

  size_t posFromPoint(POINT p) const {
    RECT a = area();
    auto ls = lines(text_);
    int li = multi(h_) ? e_->topLine + (int)std::floor((double)(p.y - textTop(a)) / lineH()) : 0;
    li = std::max(0, std::min(li, (int)ls.size() - 1));
    const LineSpan& l = ls[(size_t)li];
    return withDC([&](HDC dc) {
      // Undoes the offsets pointOf() adds, which leaves x relative to the start of the line.
      int x = p.x - a.left + e_->scrollX - alignShift(dc, l, a);
      size_t best = l.start;
      int bestD = 1 << 30;
      // Tries each character boundary and keeps the nearest; on a tie the earlier one wins. The
      // exit test follows the measurement so that the end of the line is a candidate too, and it
      // stops q before it steps over the line ending.
      for (size_t q = l.start;; q = nextPos(text_, q)) {
        int d = std::abs(xOf(dc, l, q) - x);
        if (d < bestD) bestD = d, best = q;
        if (q >= l.start + l.len) break;
      }
      return best;
    });
  }

  // Client coordinates of the top left of a position. They may lie outside the window, or be
  // negative, when the position is scrolled out of view.
  POINT pointOf(size_t pos) const {
    RECT a = area();
    auto ls = lines(text_);
    int li = lineOf(ls, pos);
    const LineSpan& l = ls[(size_t)li];
    return withDC([&](HDC dc) {
      return POINT{a.left + xOf(dc, l, pos) - e_->scrollX + alignShift(dc, l, a),
                   textTop(a) + (li - e_->topLine) * lineH()};
    });
  }

  void scrollToCaret() {
    RECT a = area();
    auto ls = lines(text_);
    int li = lineOf(ls, e_->caret);
    int width = a.right - a.left;
    int x = withDC([&](HDC dc) { return xOf(dc, ls[(size_t)li], e_->caret); });
    // Jumps by about a quarter of the width so that typing does not scroll on each character. With
    // width 100, scrollX 0 and x 150, scrollX becomes 75 and the caret shows at 75. Going left
    // works the same way, stopping at 0.
    if (x - e_->scrollX > width - 2) e_->scrollX = x - width + std::max(2, width / 4);
    if (x < e_->scrollX) e_->scrollX = std::max(0, x - width / 4);
    if (multi(h_)) {
      int rows = std::max(1, (int)(a.bottom - a.top) / lineH());
      if (li < e_->topLine) e_->topLine = li;
      if (li >= e_->topLine + rows) e_->topLine = li - rows + 1;
    }
  }

  void redraw() const {
    ::InvalidateRect(h_, nullptr, TRUE);
    if (multi(h_) && (style(h_) & WS_VSCROLL)) {  // the bar follows the lines and the first one shown
      RECT a = area();
      int rows = std::max(1, (int)(a.bottom - a.top) / lineH());
      // With a page size set, the bar's last position is lines minus rows: 20 lines and 5 rows
      // stop at 15, the same bound WM_VSCROLL uses.
      SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0,
                    (int)lines(text_).size() - 1, (UINT)rows, e_->topLine, 0};
      ::SetScrollInfo(h_, SB_VERT, &si, TRUE);
    }
  }

  void store(const std::string& s) {
    // Goes straight to DefWindowProc, because this control's own WM_SETTEXT case would reset the
    // caret, the scrolling, the modified flag and the undo state.
    text_ = s;
    ::DefWindowProc(h_, WM_SETTEXT, 0, (LPARAM)text_.c_str());
  }

  // Replaces the selection with ins (as typed or pasted); false when nothing could be inserted.
  bool replaceSel(std::string ins, bool keepUndo, bool tell) {
    // Typing, deleting, pasting, cutting and EM_REPLACESEL all come through here; deletion is a
    // replacement with "". Read-only is not checked here, so callers that must respect it test it
    // first.
    DWORD st = style(h_);
    if (!multi(h_)) {
      // A single-line edit takes what comes before the first line break and drops the rest.
      size_t nl = ins.find_first_of("\r\n");
      if (nl != std::string::npos) ins.resize(nl);
    } else {
      std::string fixed;
      for (size_t i = 0; i < ins.size(); ++i) {
        // Turns a lone '\n' into "\r\n" and leaves existing pairs alone: "a\nb" becomes "a\r\nb".
        // This comes before the limit check because it adds bytes.
        if (ins[i] == '\n' && (i == 0 || ins[i - 1] != '\r')) fixed += '\r';
        fixed += ins[i];
      }
      ins = fixed;
    }
    if (st & ES_UPPERCASE)
      for (char& c : ins) c = (char)toupper((unsigned char)c);
    if (st & ES_LOWERCASE)
      for (char& c : ins) c = (char)tolower((unsigned char)c);
    size_t s0 = selStart(), s1 = selEnd();
    // The selection is about to go, so its bytes count as free: limit 10, text 8 and selection 3
    // leave room for 5. Comparing before subtracting keeps the unsigned result from wrapping when
    // the text is already over the limit.
    size_t room = e_->limit > text_.size() - (s1 - s0) ? e_->limit - (text_.size() - (s1 - s0)) : 0;
    bool cut = ins.size() > room;
    if (cut) {
      ins.resize(room);
      while (!ins.empty() && cont(ins.back())) ins.pop_back();
    }
    // Nothing fits and nothing is selected, so text and undo state stay as they are. With a
    // selection the edit goes on, since removing it is still a change.
    if (cut && ins.empty() && s0 == s1) {
      command(h_, EN_MAXTEXT);
      return false;
    }
    // Saved before store() overwrites text_ and before the caret moves.
    if (keepUndo) {
      e_->undo = text_;
      e_->undoCaret = e_->caret;
      e_->canUndo = true;
    }
    std::string t = text_.substr(0, s0) + ins + text_.substr(s1);
    store(t);
    // The caret must be set before scrollToCaret(), which reads it together with the new text.
    e_->caret = e_->anchor = s0 + ins.size();
    e_->modified = true;
    scrollToCaret();
    redraw();
    if (tell) {
      // Sent once text, caret and scroll position agree, because the parent may query the control
      // from its handler.
      command(h_, EN_UPDATE);
      command(h_, EN_CHANGE);
    }
    if (cut) command(h_, EN_MAXTEXT);
    return true;
  }

  void moveTo(size_t p, bool extend) {
    e_->caret = std::min(p, text_.size());
    // Without extend the anchor follows and the selection collapses; with it the anchor stays and
    // the selection grows or shrinks.
    if (!extend) e_->anchor = e_->caret;
    scrollToCaret();
    redraw();
  }

  // Skips separators, then the word before them: in "foo, bar", 5 goes to 0. wordRight() skips in
  // the opposite order and lands on the start of the next word, so 0 goes to 5.
  size_t wordLeft(size_t p) const {
    while (p > 0 && !wordChar(text_[p - 1])) p = prevPos(text_, p);
    while (p > 0 && wordChar(text_[p - 1])) p = prevPos(text_, p);
    return p;
  }
  size_t wordRight(size_t p) const {
    while (p < text_.size() && wordChar(text_[p])) p = nextPos(text_, p);
    while (p < text_.size() && !wordChar(text_[p])) p = nextPos(text_, p);
    return p;
  }

  size_t verticalMove(int dLines) const {
    auto ls = lines(text_);
    int li = lineOf(ls, e_->caret);
    int to = std::max(0, std::min(li + dLines, (int)ls.size() - 1));
    // With no line left in that direction, the caret goes to the start of the line when moving up
    // and to its end when moving down.
    if (to == li) return dLines < 0 ? ls[(size_t)li].start : ls[(size_t)li].start + ls[(size_t)li].len;
    POINT p = pointOf(e_->caret);
    p.y += (to - li) * lineH();
    p.x += 0;
    int saveTop = e_->topLine;
    // Keeps the pixel column, not the byte column. The point lies one pixel inside the target row
    // and may be outside the window; posFromPoint() turns it back into the same line. The column
    // comes from the current caret each time, so passing a short line loses the old one.
    size_t r = posFromPoint(POINT{p.x, textTop(area()) + (to - saveTop) * lineH() + 1});
    return r;
  }

  bool copy() const {
    // False also for a masked edit, which keeps its text off the clipboard. WM_CUT relies on this
    // result before it deletes.
    if (selStart() == selEnd() || (e_->password && !multi(h_))) return false;
    return plat::ClipboardSetText(text_.substr(selStart(), selEnd() - selStart()).c_str()) != 0;
  }

private:
  HWND h_;
  Edit* e_;
  std::string text_;
};

// The drawing used when paintFace() reports that no face did it. It measures with the same EditCtl
// methods as the mouse code, so clicks and painted text match.
void paint(HWND h, Edit* e) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(h, &ps);
  bool enabled = ::IsWindowEnabled(h);
  Colors col = ctlColors(h, dc, (readOnly(h) || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  RECT c;
  ::GetClientRect(h, &c);
  ::FillRect(dc, &c, col.brush);
  HGDIOBJ oldFont = selectFont(h, dc);
  EditCtl ed(h, e);
  RECT a = ed.area();
  // Keeps scrolled text out of the side margins, which the fill above has already painted.
  // SelectClipRgn copies the region, so it can be deleted at once.
  HRGN clip = ::CreateRectRgn(a.left, c.top, a.right, c.bottom);
  ::SelectClipRgn(dc, clip);
  ::DeleteObject(clip);
  auto ls = lines(ed.text());
  int lh = ed.lineH();
  size_t s0 = ed.selStart(), s1 = ed.selEnd();
  bool showSel = s0 != s1 && (e->focus || (style(h) & ES_NOHIDESEL));
  COLORREF ink = enabled ? col.text : GetSysColor(COLOR_GRAYTEXT);
  ::SetBkMode(dc, TRANSPARENT);
  int y = ed.textTop(a) - e->topLine * lh;
  for (const LineSpan& l : ls) {
    if (y + lh > c.top && y < c.bottom) {
      int x0 = a.left - e->scrollX + ed.alignShift(dc, l, a);
      size_t end = l.start + l.len;
      size_t cuts[4] = {l.start, std::clamp(s0, l.start, end), std::clamp(s1, l.start, end), end};
      for (int part = 0; part < 3; ++part) {
        if (cuts[part + 1] <= cuts[part]) continue;
        std::string piece = ed.shown(cuts[part], cuts[part + 1] - cuts[part]);
        int x = x0 + ed.xOf(dc, l, cuts[part]);
        bool sel = part == 1 && showSel;
        if (sel) {
          RECT r{x, y, x + textWidth(dc, piece), y + lh};
          fillSolid(dc, r, GetSysColor(COLOR_HIGHLIGHT));
        }
        ::SetTextColor(dc, sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
        ::TextOut(dc, x, y, piece.c_str(), (int)piece.size());
      }
    }
    y += lh;
  }
  // The caret is painted as part of the text, with no system caret, so moving it needs a redraw.
  if (e->focus && enabled) {
    POINT p = ed.pointOf(e->caret);
    line(dc, p.x, p.y, p.x, p.y + lh, col.text);
  }
  ::SelectClipRgn(dc, nullptr);
  ::SelectObject(dc, oldFont);
  ::EndPaint(h, &ps);
}

LRESULT editProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  // lifeCycle ties the Edit state to the window; when it returns true the message is finished and
  // r is the answer.
  if (lifeCycle<Edit>(h, msg, &r)) return r;
  Edit* e = state<Edit>(h);
  if (!e) return ::DefWindowProc(h, msg, wp, lp);
  EditCtl ed(h, e);
  // A reference to the text inside ed, so it shows the new text as soon as store() has run.
  const std::string& t = ed.text();
  switch (msg) {
    case WM_CREATE:
      if (style(h) & ES_PASSWORD) e->password = '*';
      return 0;
    case WM_PAINT:
      if (!paintFace(h)) paint(h, e);
      return 0;
    // Claims the erase is done, since painting fills the background; erasing here as well would
    // flicker.
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE:
    case WM_SETFONT:
      r = ::DefWindowProc(h, msg, wp, lp);
      ed.redraw();
      return r;
    // Text set from outside starts afresh: caret at 0, unmodified, nothing to undo. The parent is
    // notified for a single-line edit but not for a multi-line one.
    case WM_SETTEXT: {
      r = ::DefWindowProc(h, msg, wp, lp);
      e->caret = e->anchor = 0;
      e->scrollX = 0;
      e->topLine = 0;
      e->modified = false;
      e->canUndo = false;
      ed.redraw();
      if (!multi(h)) {
        command(h, EN_UPDATE);
        command(h, EN_CHANGE);
      }
      return r;
    }
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      auto* m = (MSG*)lp;
      // In a dialog, Return normally presses the default button. Asking for this one message keeps
      // it for a multi-line edit with ES_WANTRETURN; lp is null when no particular message is
      // being asked about.
      if (multi(h) && (style(h) & ES_WANTRETURN) && m && (m->message == WM_KEYDOWN || m->message == WM_CHAR) &&
          (m->wParam == VK_RETURN || m->wParam == '\r'))
        code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_SETFOCUS:
      e->focus = true;
      ed.redraw();
      command(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      e->focus = false;
      e->dragging = false;
      ed.redraw();
      command(h, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      if (::GetFocus() != h) ::SetFocus(h);
      size_t p = ed.posAtMouse(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      ed.moveTo(p, (wp & MK_SHIFT) != 0);
      e->dragging = true;
      ::SetCapture(h);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (e->dragging) ed.moveTo(ed.posAtMouse(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}), true);
      return 0;
    case WM_LBUTTONUP:
      if (e->dragging) {
        e->dragging = false;
        if (::GetCapture() == h) ::ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      size_t p = ed.posAtMouse(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      size_t a = p, b = p;
      while (a > 0 && wordChar(t[a - 1])) --a;
      while (b < t.size() && wordChar(t[b])) ++b;
      e->anchor = a;
      ed.moveTo(b, true);
      return 0;
    }
    case WM_CHAR: {
      UINT ch = (UINT)wp;  // the character's Unicode value
      bool ro = readOnly(h);
      switch (ch) {
        case 1: e->anchor = 0; ed.moveTo(t.size(), true); return 0;  // Ctrl+A
        case 3: ed.copy(); return 0;                                  // Ctrl+C
        // Paste, cut and undo go out as messages, so a procedure subclassing this window sees them
        // just as if a program had sent them.
        case 22: if (!ro) ::SendMessage(h, WM_PASTE, 0, 0); return 0; // Ctrl+V
        case 24: if (!ro) ::SendMessage(h, WM_CUT, 0, 0); return 0;   // Ctrl+X
        case 26: if (!ro) ::SendMessage(h, WM_UNDO, 0, 0); return 0;  // Ctrl+Z
        case '\b':
          if (ro) return 0;
          if (ed.selStart() == ed.selEnd()) {
            if (e->caret == 0) return 0;
            // Selects the previous character and lets replaceSel() delete it, so a "\r\n" or a
            // multi-byte character goes in one keystroke.
            e->anchor = prevPos(t, e->caret);
          }
          ed.replaceSel("", true, true);
          return 0;
        case '\r':
          if (!ro && multi(h)) ed.replaceSel("\r\n", true, true);
          return 0;
        case '\t':
          if (!ro && multi(h)) ed.replaceSel("\t", true, true);
          return 0;
      }
      if (ch < 32 || ro) return 0;
      // The digit test applies to typed characters; pasted or inserted text does not pass through
      // it.
      if ((style(h) & ES_NUMBER) && !(ch >= '0' && ch <= '9')) {
        ::MessageBeep(0);
        return 0;
      }
      std::string typed = utf8Of(ch);
      if (!typed.empty()) ed.replaceSel(typed, true, true);
      return 0;
    }
    case WM_KEYDOWN: {
      bool ext = shift();
      switch (wp) {
        case VK_LEFT:
          // A plain arrow key with a selection drops it and puts the caret at that edge, without a
          // further step.
          if (!ext && ed.selStart() != ed.selEnd()) ed.moveTo(ed.selStart(), false);
          else ed.moveTo(ctrl() ? ed.wordLeft(e->caret) : prevPos(t, e->caret), ext);
          return 0;
        case VK_RIGHT:
          if (!ext && ed.selStart() != ed.selEnd()) ed.moveTo(ed.selEnd(), false);
          else ed.moveTo(ctrl() ? ed.wordRight(e->caret) : nextPos(t, e->caret), ext);
          return 0;
        case VK_HOME: {
          auto ls = lines(t);
          ed.moveTo(ctrl() ? 0 : ls[(size_t)lineOf(ls, e->caret)].start, ext);
          return 0;
        }
        case VK_END: {
          auto ls = lines(t);
          const LineSpan& l = ls[(size_t)lineOf(ls, e->caret)];
          ed.moveTo(ctrl() ? t.size() : l.start + l.len, ext);
          return 0;
        }
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
          if (multi(h)) {
            RECT a = ed.area();
            int page = std::max(1, (int)(a.bottom - a.top) / ed.lineH());
            int d = wp == VK_UP ? -1 : wp == VK_DOWN ? 1 : wp == VK_PRIOR ? -page : page;
            ed.moveTo(ed.verticalMove(d), ext);
          }
          return 0;
        case VK_DELETE:
          if (readOnly(h)) return 0;
          // Shift+Delete cuts; below, Ctrl+Insert copies and Shift+Insert pastes.
          if (ext) {
            ::SendMessage(h, WM_CUT, 0, 0);
            return 0;
          }
          if (ed.selStart() == ed.selEnd()) {
            if (e->caret >= t.size()) return 0;
            e->anchor = nextPos(t, e->caret);
          }
          ed.replaceSel("", true, true);
          return 0;
        case VK_INSERT:
          if (ctrl()) ed.copy();
          else if (ext && !readOnly(h)) ::SendMessage(h, WM_PASTE, 0, 0);
          return 0;
      }
      break;
    }
    case WM_COPY: ed.copy(); return 0;
    case WM_CUT:
      // Deletes after a successful copy, so an empty selection, a masked edit or a clipboard
      // failure leaves the text alone.
      if (!readOnly(h) && ed.copy()) ed.replaceSel("", true, true);
      return 0;
    case WM_CLEAR:
      if (!readOnly(h) && ed.selStart() != ed.selEnd()) ed.replaceSel("", true, true);
      return 0;
    case WM_PASTE: {
      CString s;
      if (!readOnly(h) && plat::ClipboardGetText(s)) ed.replaceSel(s.GetString(), true, true);
      return 0;
    }
    case WM_UNDO:
    case EM_UNDO: {
      if (!e->canUndo) return FALSE;
      // Swaps the current and saved states, so a second undo acts as redo: after "ab" becomes
      // "abc", undo gives "ab" and undo again "abc". The copy is needed because e->undo is
      // overwritten next, and t must be read before store() changes it.
      std::string back = e->undo;
      size_t caret = e->undoCaret;
      e->undo = t;
      e->undoCaret = e->caret;
      ed.store(back);
      e->caret = e->anchor = std::min(caret, back.size());
      e->modified = true;
      ed.scrollToCaret();
      ed.redraw();
      command(h, EN_UPDATE);
      command(h, EN_CHANGE);
      return TRUE;
    }
    case EM_CANUNDO: return e->canUndo;
    case EM_EMPTYUNDOBUFFER: e->canUndo = false; return 0;
    case EM_GETSEL: {
      DWORD s0 = (DWORD)ed.selStart(), s1 = (DWORD)ed.selEnd();
      if (wp) *(DWORD*)wp = s0;
      if (lp) *(DWORD*)lp = s1;
      // The packed result has 16 bits per end and stops at 65535; the pointers receive the full
      // values.
      return MAKELRESULT(std::min<DWORD>(s0, 0xFFFF), std::min<DWORD>(s1, 0xFFFF));
    }
    case EM_SETSEL: {
      // Narrowing to int first makes -1 negative even where WPARAM is a 64-bit unsigned type.
      long long a = (long long)(int)wp, b = (long long)(int)lp;
      if (a < 0) {
        e->anchor = e->caret;  // no selection, the caret stays
      } else {
        size_t n = t.size();
        size_t pa = (size_t)std::min<long long>(a, (long long)n);
        // A negative end means the end of the text, so 0 and -1 select everything. The start may
        // exceed the end, which leaves the caret before the anchor.
        size_t pb = b < 0 ? n : (size_t)std::min<long long>(b, (long long)n);
        e->anchor = pa;
        e->caret = pb;
      }
      ed.scrollToCaret();
      ed.redraw();
      return 0;
    }
    // wp says whether to save undo, and a null lp deletes the selection. This path does not test
    // read-only, so a program can still change a read-only edit.
    case EM_REPLACESEL: ed.replaceSel(lp ? (const char*)lp : "", wp != 0, true); return 0;
    case EM_GETMODIFY: return e->modified;
    case EM_SETMODIFY: e->modified = wp != 0; return 0;
    // A lower limit does not shorten existing text; it restricts later insertions in replaceSel().
    case EM_LIMITTEXT: e->limit = wp ? (size_t)wp : 0x7FFFFFFE; return 0;
    case EM_EXLIMITTEXT: e->limit = lp ? (size_t)lp : 0x7FFFFFFE; return 0;
    case EM_GETLIMITTEXT: return (LRESULT)e->limit;
    case EM_SETREADONLY: {
      DWORD st = wp ? (style(h) | ES_READONLY) : (style(h) & ~(DWORD)ES_READONLY);
      ::SetWindowLong(h, GWL_STYLE, (LONG)st);
      ed.redraw();
      return TRUE;
    }
    case EM_SETPASSWORDCHAR: e->password = (char)wp; ed.redraw(); return 0;
    case EM_GETPASSWORDCHAR: return (unsigned char)e->password;
    case EM_GETLINECOUNT: return multi(h) ? (LRESULT)lines(t).size() : 1;
    case EM_GETFIRSTVISIBLELINE: return multi(h) ? e->topLine : 0;
    case EM_LINEINDEX: {
      auto ls = lines(t);
      // A negative index asks for the line with the caret; an index past the last line answers -1.
      int li = (int)wp < 0 ? lineOf(ls, e->caret) : (int)wp;
      return li < (int)ls.size() ? (LRESULT)ls[(size_t)li].start : -1;
    }
    case EM_LINEFROMCHAR: {
      auto ls = lines(t);
      return lineOf(ls, (int)wp < 0 ? e->caret : std::min((size_t)wp, t.size()));
    }
    case EM_LINELENGTH: {
      auto ls = lines(t);
      // wp is a character position here, not a line index.
      size_t pos = (int)wp < 0 ? e->caret : std::min((size_t)wp, t.size());
      return (LRESULT)ls[(size_t)lineOf(ls, pos)].len;
    }
    case EM_GETLINE: {
      auto ls = lines(t);
      if (wp >= ls.size() || !lp) return 0;
      // The caller puts the buffer size in its first WORD, so it must be read before the copy
      // overwrites it. No terminating zero is added; the return value is the length.
      WORD room = *(WORD*)lp;
      const LineSpan& l = ls[wp];
      size_t n = std::min<size_t>(l.len, room);
      memcpy((char*)lp, t.data() + l.start, n);
      return (LRESULT)n;
    }
    case EM_SCROLLCARET: ed.scrollToCaret(); ed.redraw(); return TRUE;
    case WM_VSCROLL:
      if (multi(h)) {
        RECT a = ed.area();
        int n = (int)lines(t).size(), rows = std::max(1, (int)(a.bottom - a.top) / ed.lineH()), top = e->topLine;
        switch (LOWORD(wp)) {
          case SB_LINEUP: --top; break;
          case SB_LINEDOWN: ++top; break;
          case SB_PAGEUP: top -= rows; break;
          case SB_PAGEDOWN: top += rows; break;
          case SB_TOP: top = 0; break;
          case SB_BOTTOM: top = n; break;
          case SB_THUMBTRACK:
          case SB_THUMBPOSITION: top = (int)HIWORD(wp); break;
        }
        // n - rows is negative when the text fits, and the outer max turns that into 0. SB_BOTTOM
        // relies on the clamp: 20 lines and 5 rows bring top from 20 to 15.
        e->topLine = std::max(0, std::min(top, n - rows));
        ed.redraw();
      }
      return 0;
    case EM_LINESCROLL:
      if (multi(h)) {
        int n = (int)lines(t).size();
        // Allows the last line to become the top row, further than the scroll bar goes.
        // Horizontally each unit of wp counts as 6 pixels.
        e->topLine = std::max(0, std::min(e->topLine + (int)lp, n - 1));
        e->scrollX = std::max(0, e->scrollX + (int)wp * 6);
        ed.redraw();
      }
      return TRUE;
    case EM_POSFROMCHAR: {
      POINT p = ed.pointOf(std::min((size_t)wp, t.size()));
      // The casts through short keep negative coordinates readable for a position scrolled out of
      // view.
      return MAKELRESULT((WORD)(short)p.x, (WORD)(short)p.y);
    }
    case EM_CHARFROMPOS: {
      size_t p = ed.posAtMouse(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      auto ls = lines(t);
      return MAKELRESULT((WORD)p, (WORD)lineOf(ls, p));
    }
    case EM_GETRECT:
      if (lp) *(RECT*)lp = ed.area();
      return 0;
    case EM_SETRECT:
    case EM_SETMARGINS: return 0;
  }
  return ::DefWindowProc(h, msg, wp, lp);
}

// ---------------------------------------------------------------- the face: a Qt line edit or plain text edit
class EditFace : public plat::win::ControlFace {
public:
  using ControlFace::ControlFace;

  // Pushes the window's text and Edit state into the Qt widget, creating it on first use. editProc
  // stays the place where the text is edited.
  void sync() override {
    HWND h = hwnd();
    Edit* e = state<Edit>(h);
    if (!e) return;
    bool m = multi(h);
    if (!widget() || m != multi_) {
      multi_ = m;
      // A new widget starts empty, so forgetting the last text forces the multi-line branch to
      // fill it.
      shown_.reset();
      setWidget(m ? static_cast<QWidget*>(makeText()) : makeLine());
    }
    QWidget* w = widget();
    w->setFont(plat::win::ControlFont(h));
    bool ro = readOnly(h);
    plat::win::CtlColors c =
        plat::win::ControlColors(h, (ro || !::IsWindowEnabled(h)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    plat::win::ApplyColors(w, c, QPalette::Base, QPalette::Text, false);
    std::string t = rawText(h);
    size_t anchor = std::min(e->anchor, t.size()), caret = std::min(e->caret, t.size());
    // the selection shows while the edit has the focus, or always with ES_NOHIDESEL
    if (!e->focus && !(style(h) & ES_NOHIDESEL)) anchor = caret;
    if (!m) {
      auto* le = static_cast<QLineEdit*>(w);
      DWORD st = style(h);
      // Qt draws its own mask character here; the one in e->password just switches the mode on.
      le->setEchoMode(e->password ? QLineEdit::Password : QLineEdit::Normal);
      le->setAlignment(((st & ES_CENTER) ? Qt::AlignHCenter : (st & ES_RIGHT) ? Qt::AlignRight : Qt::AlignLeft) |
                       Qt::AlignVCenter);
      le->setReadOnly(ro);
      QString q = plat::win::ToQ(t);
      // setText moves the cursor and drops the selection, so it is skipped when nothing changed.
      if (le->text() != q) le->setText(q);
      // Edit counts UTF-8 bytes and Qt counts UTF-16 units. The last argument is true for the
      // multi-line widget, whose text is set without the '\r' of its line endings.
      int a = plat::win::ToUtf16(t, anchor, false), k = plat::win::ToUtf16(t, caret, false);
      if (a == k) {
        le->deselect();
        le->setCursorPosition(k);
      } else {
        // A negative length puts the cursor at the front: anchor 5 and caret 2 give length -3 and
        // the cursor at 2.
        le->setSelection(a, k - a);
      }
      return;
    }
    auto* pe = static_cast<QPlainTextEdit*>(w);
    pe->setReadOnly(ro);
    // Compares with the window text last pushed, since the widget's own copy has different line
    // endings. Rebuilding the document on each sync would be wasted work.
    if (!shown_ || *shown_ != t) {
      std::string plain;
      for (size_t i = 0; i < t.size(); ++i)
        if (!(t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n')) plain += t[i];
      pe->setPlainText(plat::win::ToQ(plain));
      shown_ = t;
    }
    QTextCursor cur(pe->document());
    cur.setPosition(plat::win::ToUtf16(t, anchor, true));
    cur.setPosition(plat::win::ToUtf16(t, caret, true), QTextCursor::KeepAnchor);
    pe->setTextCursor(cur);
    // Must follow setTextCursor, which may scroll to show the cursor; these values put Edit's
    // scroll position back. Without wrapping, the vertical bar counts lines, as topLine does.
    pe->verticalScrollBar()->setValue(e->topLine);
    pe->horizontalScrollBar()->setValue(e->scrollX);
  }

  std::optional<size_t> positionAt(POINT p) const {
    QWidget* w = widget();
    // No widget exists before the first sync(); posAtMouse() then falls back to the control's own
    // layout.
    if (!w) return std::nullopt;
    std::string t = rawText(hwnd());
    if (!multi_) {
      auto* le = static_cast<QLineEdit*>(w);
      return plat::win::ToUtf8(t, le->cursorPositionAt(QPoint(p.x, p.y)), false);
    }
    auto* pe = static_cast<QPlainTextEdit*>(w);
    // cursorForPosition expects viewport coordinates, so the point is mapped from the widget
    // first.
    QTextCursor c = pe->cursorForPosition(pe->viewport()->mapFrom(pe, QPoint(p.x, p.y)));
    return plat::win::ToUtf8(t, c.position(), true);
  }

private:
  static QLineEdit* makeLine() {
    auto* le = new QLineEdit;
    le->setFrame(false);
    // QLineEdit cuts text at 32767 characters by default. The real limit is applied in
    // replaceSel(), so the widget must not add its own.
    le->setMaxLength(0x7FFFFFFF);
    le->setTextMargins(0, 0, 0, 0);
    return le;
  }
  static QPlainTextEdit* makeText() {
    auto* pe = new QPlainTextEdit;
    pe->setFrameShape(QFrame::NoFrame);
    // No wrapping, so that one widget line matches one entry of lines() and topLine means the same
    // in both.
    pe->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The window's own scroll bar is set in redraw(). Hidden Qt bars still accept the values
    // sync() gives them.
    pe->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pe->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pe->document()->setDocumentMargin(1);
    return pe;
  }

  // Tells which widget type is in place; the casts in positionAt() depend on it.
  bool multi_ = false;
  std::optional<std::string> shown_;
};

std::optional<size_t> facePosition(HWND h, POINT p) {
  auto* f = plat::win::faceAs<EditFace>(h);
  return f ? f->positionAt(p) : std::nullopt;
}

}  // namespace

void registerEdit() {
  plat::win::RegisterFace("EDIT", [](HWND h) -> plat::win::ControlFace* { return new EditFace(h); });
  WNDCLASS wc{};
  // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and word selection would not
  // work.
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpfnWndProc = editProc;
  wc.hCursor = ::LoadCursor(nullptr, IDC_IBEAM);
  wc.lpszClassName = "EDIT";
  ::RegisterClass(&wc);
}

}  // namespace plat::ctl
