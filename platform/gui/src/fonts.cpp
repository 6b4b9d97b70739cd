// LOGFONT to QFont: face substitution, character and cell heights, weights; the 8-bit text codec.
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "gdiimpl.h"

namespace plat::gdi {

// False without an application object or with a plain QCoreApplication; SubstituteFaceName then
// leaves the font database alone.
bool haveGui() { return dynamic_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

namespace {
// Decides between UTF-8 and Latin-1 in toQString. Latin-1 "café" ends in 0xE9, which announces
// three bytes where one is left, so the text is rejected and read as Latin-1.
bool validUtf8(const unsigned char* s, int n) {
  int i = 0;
  while (i < n) {
    unsigned c = s[i];
    // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so 2. A continuation byte in
    // lead position gives 0 and fails.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (!len || i + len > n) return false;
    if (len == 2 && c < 0xC2) return false;  // overlong
    for (int k = 1; k < len; ++k)
      if ((s[i + k] & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

// The space belongs to the match: "Arial Bold" qualifies, "Semibold" does not.
bool endsWithBold(const char* face) {
  size_t n = std::strlen(face);
  return n >= 5 && strncasecmp(face + n - 5, " Bold", 5) == 0;
}

struct Sub {
  const char* from;
  const char* to;
};
// Searched before the installed fonts, so a face listed here is replaced even where it is
// installed.
const Sub kSubs[] = {
    {"Arial", "Liberation Sans"},
    {"Arial Bold", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"MS Shell Dlg", "Liberation Sans"},
    {"MS Shell Dlg 2", "Liberation Sans"},
    {"Tahoma", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Verdana", "Liberation Sans"},
    {"System", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Terminal", "Liberation Mono"},
    {"Fixedsys", "Liberation Mono"},
    {"Lucida Console", "Liberation Mono"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"MS Serif", "Liberation Serif"},
};

// Ratio of character height (em) to cell height (ascent + descent) per face and style.
double emPerCell(const QFont& base) {
  static std::mutex m;
  static std::map<std::string, double> cache;
  // Size is not part of the key, because the ratio is taken as the same for every size.
  std::string key = base.family().toStdString() + (base.bold() ? "/b" : "/n") + (base.italic() ? "i" : "r");
  {
    std::lock_guard<std::mutex> lock(m);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
  }
  QFont ref(base);
  // Measured large to keep rounding small. Ascent 180 and descent 45 give 200 / 225, about 0.89.
  ref.setPixelSize(200);
  QFontMetricsF fm(ref);
  double cell = fm.ascent() + fm.descent();
  double ratio = cell > 0 ? 200.0 / cell : 1.0;
  // The lock is not held while measuring; two threads may both measure a face, and the later one
  // merely stores the ratio again.
  std::lock_guard<std::mutex> lock(m);
  cache[key] = ratio;
  return ratio;
}
}  // namespace

// A negative n means text up to its terminating zero; a null s gives a null string.
QString toQString(const char* s, int n) {
  if (!s) return QString();
  if (n < 0) n = (int)std::strlen(s);
  if (validUtf8(reinterpret_cast<const unsigned char*>(s), n)) return QString::fromUtf8(s, n);
  return QString::fromLatin1(s, n);
}

QFont makeFont(const LOGFONT& lf, double scale) {
  char face[LF_FACESIZE];
  // The name may fill the whole array without a terminator, so the copy is terminated by hand.
  std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
  face[LF_FACESIZE - 1] = 0;
  QFont f;
  f.setFamily(QString::fromLatin1(plat::SubstituteFaceName(face, lf.lfPitchAndFamily)));
  int family = lf.lfPitchAndFamily & 0xF0;
  if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH || family == FF_MODERN)
    f.setStyleHint(QFont::Monospace);
  else if (family == FF_ROMAN)
    f.setStyleHint(QFont::Serif);
  else
    f.setStyleHint(QFont::SansSerif);
  // Zero or a negative weight means normal; others are clamped to the 1 to 1000 that Qt accepts.
  int weight = lf.lfWeight > 0 ? std::clamp<int>(lf.lfWeight, 1, 1000) : FW_NORMAL;
  // Substitution turns "Arial Bold" into a family name without the bold, so it is restored as a
  // weight. A heavier weight asked for is kept.
  if (endsWithBold(face)) weight = std::max(weight, FW_BOLD);
  f.setWeight(QFont::Weight(weight));
  f.setItalic(lf.lfItalic != 0);
  f.setUnderline(lf.lfUnderline != 0);
  f.setStrikeOut(lf.lfStrikeOut != 0);
  f.setKerning(false);
  f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));  // greyscale
  f.setHintingPreference(QFont::PreferFullHinting);
  if (scale <= 0) scale = 1;
  double px;
  // Negative heights are character heights, positive ones cell heights: -12 at scale 2 gives 24
  // px, 18 at scale 1 with a ratio of 0.89 gives 16 px. emPerCell looks at bold and italic, so
  // both must be set by now.
  if (lf.lfHeight < 0)
    px = -(double)lf.lfHeight * scale;
  else if (lf.lfHeight > 0)
    px = lf.lfHeight * scale * emPerCell(f);
  else
    px = 12 * scale;
  f.setPixelSize(std::max(1, (int)std::lround(px)));
  // Needs the pixel size set first, since the stretch is a percentage of the natural average
  // width: 9 wanted against 6 measured gives 150.
  if (lf.lfWidth > 0) {
    QFontMetricsF fm(f);
    double avg = fm.averageCharWidth();
    if (avg > 0) f.setStretch(std::clamp((int)std::lround(100.0 * lf.lfWidth * scale / avg), 1, 4000));
  }
  return f;
}

// Each font object remembers one font, for the last scale used; alternating scales rebuild it each
// time. The result is a copy, so it stays valid after the lock is released.
QFont deviceFont(FontObj& fo, double scale) {
  std::lock_guard<std::mutex> lock(fo.cacheMutex);
  if (fo.cacheScale != scale) {
    fo.cacheFont = makeFont(fo.lf, scale);
    fo.cacheScale = scale;
  }
  return fo.cacheFont;
}

}  // namespace plat::gdi

namespace plat {

// The result is either a string constant or face itself, so it must not be used after the caller's
// buffer is gone.
const char* SubstituteFaceName(const char* face, BYTE pitchAndFamily) {
  if (face && *face) {
    for (const auto& s : gdi::kSubs)
      if (strcasecmp(face, s.from) == 0) return s.to;
    if (gdi::haveGui() && QFontDatabase::hasFamily(QString::fromLatin1(face))) return face;
  }
  int family = pitchAndFamily & 0xF0;
  if ((pitchAndFamily & 3) == FIXED_PITCH || family == FF_MODERN) return "Liberation Mono";
  if (family == FF_ROMAN) return "Liberation Serif";
  return "Liberation Sans";
}

QFont FontToQFont(HFONT font, double pixelsPerUnit) {
  auto f = gdi::font(font);
  // A handle that yields no font object falls back to the stock GUI font, so the caller still gets
  // a usable font.
  if (!f) f = gdi::font(gdi::stock(DEFAULT_GUI_FONT));
  return gdi::deviceFont(*f, pixelsPerUnit);
}

QString ToQString(const char* s, int n) { return gdi::toQString(s, n); }
QByteArray FromQString(const QString& s) { return s.toUtf8(); }

}  // namespace plat
