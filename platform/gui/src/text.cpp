// Text: output with alignment, background and rotation, DrawText layout, extents and metrics.
#include <QFontMetrics>

#include <cmath>
#include <cstring>
#include <optional>

#include "draw.h"

using namespace plat::gdi;

namespace {

// Draws and measures text in device pixels and converts the results back to logical units. fontCtx
// supplies the scaled font and its measurements; ExtTextOut and DrawText turn their text into
// Runs, size them with runWidth and paint them with drawRun, so those two functions must step
// through tabs and advances in the same way. TextPainter hides whether the target is a raster
// canvas or a device and reports the changed canvas area when it is destroyed. Without a font
// system nothing is painted, but measuring goes on with estimates.
constexpr UINT kMaxText = 1u << 20;

// The selected font as device pixels, and integer measurements the way the drawing code counts them.
struct FontCtx {
  QFont font;
  double scale = 1;  // device pixels per logical unit (y)
  double scaleX = 1;
  bool gui = true;
  int px = 12;
  int ascent = 10, descent = 2, leading = 0, avg = 6, maxw = 12;
  int extra = 0;  // device pixels between characters
  std::optional<QFontMetrics> fm;

  int height() const { return ascent + descent; }
  int width(const QString& s) const {
    int w = fm ? fm->horizontalAdvance(s) : (int)s.size() * std::max(1, px / 2);
    // The extra space counts after the last character too: three characters of 20 pixels in all
    // with an extra of 2 measure 26.
    return w + extra * (int)s.size();
  }
  int charWidth(QChar ch) const { return (fm ? fm->horizontalAdvance(ch) : std::max(1, px / 2)) + extra; }
};

FontCtx fontCtx(const DcImpl& d) {
  FontCtx c;
  c.scale = std::fabs(d.sy());
  c.scaleX = std::fabs(d.sx());
  // Mirrored axes are handled by taking the magnitude above. A zero scale becomes 1 because
  // measurements are later divided by it.
  if (c.scale <= 0) c.scale = 1;
  if (c.scaleX <= 0) c.scaleX = 1;
  c.extra = (int)std::lround(d.st.charExtra * c.scaleX);
  c.gui = haveGui();
  std::shared_ptr<FontObj> fo = d.st.font ? d.st.font : font(stock(SYSTEM_FONT));
  if (!c.gui) {
    // no font system: a plain estimate keeps layouts sane in headless tools
    double h = fo->lf.lfHeight ? std::fabs((double)fo->lf.lfHeight) : 12;
    c.px = std::max(1, (int)std::lround(h * c.scale));
    c.ascent = (int)std::lround(c.px * 0.8);
    // Taken as the remainder so that ascent and descent add up to px despite rounding: a height of
    // 16 at scale 1 gives 13 and 3.
    c.descent = c.px - c.ascent;
    c.avg = std::max(1, c.px / 2);
    c.maxw = c.px;
    return c;
  }
  c.font = deviceFont(*fo, c.scale);
  // The drawing font carries the spacing itself, so plain and tabbed text can be drawn a piece at
  // a time and still match the width that width() reports.
  if (c.extra) c.font.setLetterSpacing(QFont::AbsoluteSpacing, c.extra);
  c.fm.emplace(c.font);
  c.px = c.font.pixelSize();
  c.ascent = c.fm->ascent();
  c.descent = c.fm->descent();
  c.leading = std::max(0, c.fm->leading());
  c.avg = c.fm->averageCharWidth();
  c.maxw = c.fm->maxWidth();
  if (c.extra) c.fm.emplace(deviceFont(*fo, c.scale));  // widths without spacing; extra is added by width()
  return c;
}

double escapement(const DcImpl& d) {
  if (!d.st.font) return 0;
  // The field holds tenths of a degree, so 900 means 90 degrees.
  return d.st.font->lf.lfEscapement / 10.0;
}

// Paints text on a raster canvas or a device for the length of one call.
class TextPainter {
public:
  // A null limit means no extra clipping. The painter stays null when there is no font system or
  // the target cannot be opened, so callers must test painter() before use.
  TextPainter(DcImpl& d, const QRect* limit) {
    if (!haveGui()) return;
    if (d.raster()) {
      if (!openCanvas(d, c_, limit)) return;
      QRegion clip;
      clip.setRects(c_.clips.data(), (int)c_.clips.size());
      rp_.emplace(c_.img);
      rp_->setClipRegion(clip);
      p_ = &*rp_;
    } else if ((p_ = beginDevice(d))) {
      device_ = true;
      // Intersecting keeps the clip of the context in force; with none selected, the limit becomes
      // the clip by itself.
      if (limit) p_->setClipRect(*limit, d.st.hasClip ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    if (p_) {
      p_->setRenderHint(QPainter::Antialiasing, false);
      p_->setRenderHint(QPainter::TextAntialiasing, true);
    }
  }
  ~TextPainter() {
    if (rp_) {
      // Painting must be finished before the changed area, cut to the canvas bounds, is reported.
      rp_->end();
      QRect r = dirty_ & c_.bound;
      if (!r.isEmpty()) c_.touch(r.left(), r.top(), r.right(), r.bottom());
    }
    // The device painter is only borrowed: its state is popped and the painter itself is not
    // ended.
    if (device_) p_->restore();
  }
  QPainter* painter() const { return p_; }
  void touched(const QRect& r) { dirty_ |= r; }

private:
  // Declared before the painter that draws into its image, so it is destroyed after it.
  Canvas c_;
  std::optional<QPainter> rp_;
  QPainter* p_ = nullptr;
  bool device_ = false;
  QRect dirty_;
};

struct Run {
  QString text;
  std::vector<int> advances;  // device pixels per character, or empty
  int underline = -1;         // index of the underlined (mnemonic) character
  int tabWidth = 0;           // > 0: expand tabs to multiples of it
};

int runWidth(const FontCtx& fc, const Run& r) {
  // Given advances replace the font's own widths completely, and tabs are not expanded then.
  if (!r.advances.empty()) {
    int w = 0;
    for (int a : r.advances) w += a;
    return w;
  }
  if (r.tabWidth <= 0 || !r.text.contains(QLatin1Char('\t'))) return fc.width(r.text);
  int x = 0;
  const QStringList parts = r.text.split(QLatin1Char('\t'));
  for (int i = 0; i < parts.size(); ++i) {
    x += fc.width(parts[i]);
    // Moves to the next stop strictly beyond x: with stops every 48 pixels, 30 goes to 48 and 48
    // goes to 96.
    if (i + 1 < parts.size()) x = (x / r.tabWidth + 1) * r.tabWidth;
  }
  return x;
}

// Draws one run with its reference point at ref (device pixels) and the context's alignment bits.
void drawRun(TextPainter& tp, const DcImpl& d, const FontCtx& fc, QPoint ref, UINT align, const Run& run, int w) {
  QPainter* p = tp.painter();
  if (!p) return;
  int xoff = 0;
  // The bits of TA_RIGHT are contained in those of TA_CENTER, so the masked value is compared as a
  // whole and not tested bit by bit. The same goes for TA_BOTTOM and TA_BASELINE below.
  if ((align & TA_CENTER) == TA_CENTER)
    xoff = -w / 2;
  else if ((align & TA_CENTER) == TA_RIGHT)
    xoff = -w;
  // Distance from the reference point down to the baseline. With ascent 10 and descent 2, top
  // alignment gives 10, bottom gives -2 and baseline gives 0.
  int base;
  if ((align & TA_BASELINE) == TA_BASELINE)
    base = 0;
  else if ((align & TA_BASELINE) == TA_BOTTOM)
    base = -fc.descent;
  else
    base = fc.ascent;
  QColor fg = QColor::fromRgb(d.color(d.st.text));
  p->save();
  p->translate(ref);
  double angle = escapement(d);
  // Escapement counts counterclockwise and QPainter turns clockwise, hence the sign. The
  // translation comes first, so the text turns about its reference point.
  if (angle != 0) p->rotate(-angle);
  QRect cell(xoff, base - fc.ascent, w, fc.height());
  if (d.st.bkMode == OPAQUE) p->fillRect(cell, QColor::fromRgb(d.color(d.st.bk)));
  p->setFont(fc.font);
  p->setPen(fg);
  if (!run.advances.empty()) {
    int x = xoff;
    for (int i = 0; i < run.text.size(); ++i) {
      p->drawText(QPoint(x, base), QString(run.text[i]));
      // A character without a given advance falls back to its font width.
      x += i < (int)run.advances.size() ? run.advances[(size_t)i] : fc.charWidth(run.text[i]);
    }
  } else if (run.tabWidth > 0 && run.text.contains(QLatin1Char('\t'))) {
    // Tab stops count from the start of the run and not from xoff, so alignment does not change
    // the spacing and the total agrees with runWidth.
    int x = 0;
    const QStringList parts = run.text.split(QLatin1Char('\t'));
    for (int i = 0; i < parts.size(); ++i) {
      p->drawText(QPoint(xoff + x, base), parts[i]);
      x += fc.width(parts[i]);
      if (i + 1 < parts.size()) x = (x / run.tabWidth + 1) * run.tabWidth;
    }
  } else {
    p->drawText(QPoint(xoff, base), run.text);
  }
  if (run.underline >= 0 && run.underline < run.text.size()) {
    int ux = xoff + fc.width(run.text.left(run.underline));
    // Takes the extra spacing off again, so the line ends with the character and does not run into
    // the gap.
    int uw = fc.charWidth(run.text[run.underline]) - fc.extra;
    int uy = base + std::max(1, fc.fm ? fc.fm->underlinePos() : 1);
    p->fillRect(QRect(ux, uy, std::max(1, uw), std::max(1, fc.px / 14)), fg);
  }
  // Done before restore, while the transform still holds the rotation. The margin of 2 allows for
  // glyph edges that reach outside the cell.
  tp.touched(p->transform().mapRect(cell).adjusted(-2, -2, 2, 2));
  p->restore();
}

// Removes mnemonic marks and reports the first marked character as an index into the result:
// "&File && Edit" becomes "File & Edit" with index 0. A single mark at the very end is dropped,
// and with hide set the index stays -1.
QString stripPrefix(const QString& s, int& underline, bool hide) {
  QString out;
  underline = -1;
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] == QLatin1Char('&')) {
      if (i + 1 < s.size() && s[i + 1] == QLatin1Char('&')) {
        out += QLatin1Char('&');
        ++i;
        continue;
      }
      if (i + 1 < s.size() && !hide && underline < 0) underline = (int)out.size();
      continue;
    }
    out += s[i];
  }
  return out;
}

// Greedy word wrap of one paragraph into lines no wider than width; a lone long word overflows unless
// breakWords is set.
void wrap(const FontCtx& fc, const Run& para, int width, bool breakWords, std::vector<Run>& out, int offset,
          int underline) {
  const QString& s = para.text;
  const int n = (int)s.size();
  auto widthOf = [&](int a, int b) {
    Run r;
    r.tabWidth = para.tabWidth;
    r.text = s.mid(a, b - a);
    return runWidth(fc, r);
  };
  // Trims trailing spaces, then turns the mnemonic index from a position in the whole text into
  // one in this line: with offset 10 and a line starting at 4, index 16 becomes 2.
  auto emitLine = [&](int a, int b) {
    while (b > a && s[b - 1] == QLatin1Char(' ')) --b;
    Run r;
    r.tabWidth = para.tabWidth;
    r.text = s.mid(a, b - a);
    if (underline >= offset + a && underline < offset + b) r.underline = underline - offset - a;
    out.push_back(r);
  };
  // An empty paragraph still yields one line, so blank lines keep their height.
  if (n == 0) {
    Run r;
    r.tabWidth = para.tabWidth;
    out.push_back(r);
    return;
  }
  int start = 0;
  while (start < n) {
    int end = start;
    // Adds whole words while they fit; j is the end of the word and k the start of the next.
    // Spaces after the word are not measured. With 6 pixels a character and a width of 32, "aa bb
    // cc" breaks after "aa bb", which takes 30.
    while (end < n) {
      int j = end;
      while (j < n && s[j] != QLatin1Char(' ')) ++j;
      int k = j;
      while (k < n && s[k] == QLatin1Char(' ')) ++k;
      if (widthOf(start, j) <= width) {
        end = k;
        continue;
      }
      if (end == start) {  // the first word alone is too wide
        if (breakWords) {
          // At least one character is taken even if it does not fit, otherwise the outer loop
          // would never advance.
          int m = start + 1;
          while (m < j && widthOf(start, m + 1) <= width) ++m;
          end = m;
        } else {
          end = k;
        }
      }
      break;
    }
    emitLine(start, end);
    start = end;
  }
}

QString elide(const FontCtx& fc, const QString& s, int width, bool path) {
  if (fc.width(s) <= width) return s;
  const QString dots = QStringLiteral("...");
  if (path) {
    // A path keeps its part from the last separator on, and characters are dropped from the end of
    // what precedes it. If that part does not fit even with an empty head, the plain form below is
    // used.
    int cut = std::max(s.lastIndexOf(QLatin1Char('\\')), s.lastIndexOf(QLatin1Char('/')));
    if (cut > 0) {
      QString tail = s.mid(cut), head = s.left(cut);
      while (!head.isEmpty() && fc.width(head + dots + tail) > width) head.chop(1);
      if (fc.width(head + dots + tail) <= width) return head + dots + tail;
    }
  }
  QString head = s;
  while (!head.isEmpty() && fc.width(head + dots) > width) head.chop(1);
  // The dots are returned even when they alone are wider than the limit.
  return head + dots;
}

}  // namespace

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rc, LPCSTR s, UINT n, const INT* dx) {
  auto d = dcOf(dc);
  if (!d || (n && !s) || n > kMaxText) return FALSE;
  bool updateCp = d->st.align & TA_UPDATECP;
  // With TA_UPDATECP the current position is the reference point and the x and y arguments are
  // ignored.
  POINT refLog = updateCp ? d->st.cur : POINT{x, y};
  QPoint ref = d->toDev(refLog.x, refLog.y);
  QRect box = rc ? d->toDevRect(rc->left, rc->top, rc->right, rc->bottom) : QRect();
  // An empty string can still fill the rectangle. This goes through fillDevRect and not
  // TextPainter, so it does not depend on a font system.
  if (!n) {
    if ((options & ETO_OPAQUE) && rc) {
      Paint p;
      p.kind = Paint::Solid;
      p.fg = d->color(d->st.bk) & 0xFFFFFFu;
      fillDevRect(*d, box, p, 0xF0, nullptr);
    }
    return TRUE;
  }
  FontCtx fc = fontCtx(*d);
  Run run;
  run.text = toQString(s, (int)n);
  // Advances are logical units and are scaled here: 10 at a scale of 1.5 becomes 15. The loop is
  // bounded by n as well, since dx is read only for the characters passed in.
  if (dx)
    for (int i = 0; i < run.text.size() && i < (int)n; ++i)
      run.advances.push_back((int)std::lround(dx[i] * fc.scaleX));
  int w = runWidth(fc, run);
  {
    bool clipped = (options & ETO_CLIPPED) && rc;
    // The inner block ends the painter's life before the position is updated, and its destructor
    // reports what was painted.
    TextPainter tp(*d, clipped ? &box : nullptr);
    if (QPainter* p = tp.painter()) {
      if ((options & ETO_OPAQUE) && rc) {
        // Covers the whole rectangle before the text goes on top; the background drawn by drawRun
        // covers just the text cell.
        p->fillRect(box, QColor::fromRgb(d->color(d->st.bk)));
        tp.touched(box);
      }
      drawRun(tp, *d, fc, ref, d->st.align, run, w);
    }
  }
  if (updateCp) {
    // The width goes back to logical units. Left alignment moves the position forward by it, right
    // alignment moves it back, and centred text leaves it where it was.
    int wl = (int)std::lround(w / fc.scaleX);
    if ((d->st.align & TA_CENTER) == TA_LEFT)
      d->st.cur.x += wl;
    else if ((d->st.align & TA_CENTER) == TA_RIGHT)
      d->st.cur.x -= wl;
  }
  return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR s, int n) {
  // Refused before the cast, which would turn a negative count into a huge one.
  if (n < 0) return FALSE;
  return ExtTextOut(dc, x, y, 0, nullptr, s, (UINT)n, nullptr);
}

int DrawText(HDC dc, LPCSTR s, int n, LPRECT rc, UINT fmt) {
  auto d = dcOf(dc);
  if (!d || !rc) return 0;
  if (!s) n = 0;
  // A negative count means the string ends at its terminator.
  if (n < 0) n = s ? (int)std::strlen(s) : 0;
  if ((UINT)n > kMaxText) return 0;
  FontCtx fc = fontCtx(*d);
  QRect R = d->toDevRect(rc->left, rc->top, rc->right, rc->bottom);
  int lineH = fc.height() + ((fmt & DT_EXTERNALLEADING) ? fc.leading : 0);

  QString text = toQString(s, n);
  int underline = -1;
  if (!(fmt & DT_NOPREFIX)) text = stripPrefix(text, underline, fmt & DT_HIDEPREFIX);
  int tabWidth = 0;
  // With DT_TABSTOP the second byte of fmt gives the tab size in characters, otherwise it is 8. An
  // average width of 6 gives 24 pixels for a size of 4 and 48 by default.
  if (fmt & DT_EXPANDTABS) tabWidth = fc.avg * ((fmt & DT_TABSTOP) ? std::max<int>(1, (fmt >> 8) & 0xFF) : 8);

  std::vector<Run> lines;
  // A single line ignores DT_WORDBREAK, and line breaks are removed without putting a space in
  // their place.
  if (fmt & DT_SINGLELINE) {
    Run r;
    r.text = text;
    r.text.remove(QLatin1Char('\r'));
    r.text.remove(QLatin1Char('\n'));
    r.underline = underline;
    r.tabWidth = tabWidth;
    if (!text.isEmpty()) lines.push_back(r);
  } else if (!text.isEmpty()) {
    int pos = 0;
    // The equality lets a newline at the end add one more empty line, so "a\n" gives two.
    while (pos <= text.size()) {
      int nl = text.indexOf(QLatin1Char('\n'), pos);
      int end = nl < 0 ? (int)text.size() : nl;
      // Drops a carriage return before the break. pos and cut still index the unsplit text, so the
      // mnemonic index stays comparable.
      int cut = end > pos && text[end - 1] == QLatin1Char('\r') ? end - 1 : end;
      Run para;
      para.text = text.mid(pos, cut - pos);
      para.tabWidth = tabWidth;
      if (fmt & DT_WORDBREAK) {
        wrap(fc, para, R.width(), fmt & DT_EDITCONTROL, lines, pos, underline);
      } else {
        if (underline >= pos && underline < cut) para.underline = underline - pos;
        lines.push_back(para);
      }
      if (nl < 0) break;
      pos = nl + 1;
    }
  }
  bool ellipsis = fmt & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS);
  std::vector<int> widths;
  int maxW = 0;
  for (Run& l : lines) {
    // While only calculating, the text is left whole so that its full width is reported.
    if (ellipsis && !(fmt & DT_CALCRECT) && runWidth(fc, l) > R.width()) {
      l.text = elide(fc, l.text, R.width(), fmt & DT_PATH_ELLIPSIS);
      // The marked character may have been cut away or replaced by the dots.
      l.underline = -1;
    }
    widths.push_back(runWidth(fc, l));
    maxW = std::max(maxW, widths.back());
  }
  int total = lineH * (int)lines.size();
  int y = R.top();
  if (fmt & DT_SINGLELINE) {
    if (fmt & DT_VCENTER)
      y = R.top() + (R.height() - lineH) / 2;
    else if (fmt & DT_BOTTOM)
      y = R.top() + R.height() - lineH;
  }
  double sy = fc.scale;
  if (fmt & DT_CALCRECT) {
    int wl = (int)std::lround(maxW / fc.scaleX), hl = (int)std::lround(total / sy);
    // On a mirrored axis the logical coordinate runs the other way, so the edge moves in the
    // negative direction. Left and top are never changed.
    rc->right = rc->left + (d->sx() < 0 ? -wl : wl);
    rc->bottom = rc->top + (d->sy() < 0 ? -hl : hl);
    return hl;
  }
  {
    TextPainter tp(*d, (fmt & DT_NOCLIP) ? nullptr : &R);
    for (size_t i = 0; i < lines.size(); ++i) {
      int w = widths[i];
      // A line wider than the rectangle gets a smaller x here: centred text sticks out on both
      // sides and right-aligned text on the left.
      int x = R.left();
      if (fmt & DT_CENTER)
        x = R.left() + (R.width() - w) / 2;
      else if (fmt & DT_RIGHT)
        x = R.left() + R.width() - w;
      // The layout has already placed the line, so the alignment bits of the context are
      // deliberately not passed on.
      drawRun(tp, *d, fc, QPoint(x, y + (int)i * lineH), TA_LEFT | TA_TOP, lines[i], w);
    }
  }
  // For these two alignments the result runs from the top of the rectangle to the bottom of the
  // text: a line of 12 centred in a height of 40 starts at 14 and returns 26 at scale 1.
  if ((fmt & DT_SINGLELINE) && (fmt & (DT_VCENTER | DT_BOTTOM)))
    return (int)std::lround((y + lineH - R.top()) / sy);
  return (int)std::lround(total / sy);
}

BOOL GetTextExtentPoint32(HDC dc, LPCSTR s, int n, LPSIZE sz) {
  auto d = dcOf(dc);
  if (!d || !sz || n < 0 || (n && !s) || (UINT)n > kMaxText) return FALSE;
  FontCtx fc = fontCtx(*d);
  // An empty string has width 0 but still reports the full line height.
  sz->cx = (LONG)std::lround(fc.width(toQString(s, n)) / fc.scaleX);
  sz->cy = (LONG)std::lround(fc.height() / fc.scale);
  return TRUE;
}

BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC tm) {
  auto d = dcOf(dc);
  if (!d || !tm) return FALSE;
  FontCtx fc = fontCtx(*d);
  const LOGFONT& lf = (d->st.font ? d->st.font : font(stock(SYSTEM_FONT)))->lf;
  auto ly = [&](int v) { return (LONG)std::lround(v / fc.scale); };
  auto lx = [&](int v) { return (LONG)std::lround(v / fc.scaleX); };
  *tm = TEXTMETRIC{};
  tm->tmAscent = ly(fc.ascent);
  tm->tmDescent = ly(fc.descent);
  // Summed from the rounded parts and not rounded by itself, so height equals ascent plus descent
  // exactly.
  tm->tmHeight = tm->tmAscent + tm->tmDescent;
  tm->tmInternalLeading = std::max<LONG>(0, tm->tmHeight - ly(fc.px));
  tm->tmExternalLeading = ly(fc.leading);
  tm->tmAveCharWidth = lx(fc.avg);
  tm->tmMaxCharWidth = lx(fc.maxw);
  // A weight of 0 leaves the choice open and is reported as normal. A font that Qt made bold
  // reports at least FW_BOLD.
  int weight = lf.lfWeight > 0 ? lf.lfWeight : FW_NORMAL;
  if (fc.gui && fc.font.bold()) weight = std::max(weight, (int)FW_BOLD);
  tm->tmWeight = weight;
  tm->tmDigitizedAspectX = d->dpiX;
  tm->tmDigitizedAspectY = d->dpiY;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = lf.lfItalic ? 1 : 0;
  tm->tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm->tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  // With a font system the font really matched is asked, which can differ from the one requested;
  // without it the requested pitch bits decide.
  bool fixed = fc.gui ? QFontInfo(fc.font).fixedPitch() : (lf.lfPitchAndFamily & 3) == FIXED_PITCH;
  // the fixed-pitch bit is set for variable-pitch fonts
  tm->tmPitchAndFamily = (BYTE)((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE | (lf.lfPitchAndFamily & 0xF0));
  tm->tmCharSet = lf.lfCharSet;
  return TRUE;
}

int GetTextFace(HDC dc, int n, LPSTR face) {
  auto d = dcOf(dc);
  if (!d) return 0;
  const LOGFONT& lf = (d->st.font ? d->st.font : font(stock(SYSTEM_FONT)))->lf;
  int len = (int)strnlen(lf.lfFaceName, LF_FACESIZE - 1);
  // Without a buffer the result is the size needed, terminator included; with one it is the number
  // of characters copied, without it. "Arial" gives 6 or 5, and a buffer of 4 receives "Ari" and
  // returns 3.
  if (!face || n <= 0) return len + 1;
  int k = std::min(len, n - 1);
  std::memcpy(face, lf.lfFaceName, (size_t)k);
  face[k] = 0;
  return k;
}

BOOL GetCharWidth(HDC dc, UINT first, UINT last, LPINT widths) {
  auto d = dcOf(dc);
  // Both ends are included, so widths must have room for last - first + 1 entries.
  if (!d || !widths || last < first || last - first > 0xFFFF) return FALSE;
  FontCtx fc = fontCtx(*d);
  for (UINT c = first; c <= last; ++c)
    widths[c - first] = (int)std::lround(fc.charWidth(QChar((char16_t)c)) / fc.scaleX);
  return TRUE;
}
