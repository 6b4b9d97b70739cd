// Internal: drawing objects, the handle table and device-context state. Included only by the sources of platgui.
#pragma once
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platgui/gdi.h"
#include "platgui/qtbridge.h"

namespace plat::gdi {

// ---------------------------------------------------------------- objects
struct Object {
  explicit Object(int t) : type(t) {}
  virtual ~Object() = default;
  int type;
  bool stock = false;
};
using ObjPtr = std::shared_ptr<Object>;

struct PenObj : Object {
  PenObj() : Object(OBJ_PEN) {}
  DWORD style = PS_SOLID;  // full style word (type, cap, join, style)
  int width = 0;           // logical units; 0 = one device pixel
  COLORREF color = 0;
  std::vector<DWORD> user;  // PS_USERSTYLE runs
  int kind() const { return (int)(style & PS_STYLE_MASK); }
};

struct SurfaceImpl;
struct BitmapObj;

struct BrushObj : Object {
  BrushObj() : Object(OBJ_BRUSH) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  std::shared_ptr<BitmapObj> pattern;  // BS_PATTERN: a copy of the bitmap made at creation
};

struct FontObj : Object {
  FontObj() : Object(OBJ_FONT) {}
  LOGFONT lf{};
  // Device font cache (one scale); fonts are shared by threads, so the cache is locked.
  std::mutex cacheMutex;
  double cacheScale = -1;
  QFont cacheFont;
};

struct PaletteObj : Object {
  PaletteObj() : Object(OBJ_PAL) {}
  mutable std::mutex m;
  std::vector<PALETTEENTRY> entries;
};

struct RegionObj : Object {
  RegionObj() : Object(OBJ_REGION) {}
  QRegion rgn;
};

// Pixels of a window surface or a memory bitmap: an ARGB32 image (alpha always opaque) behind a lock.
struct SurfaceImpl {
  mutable std::mutex m;
  QImage img;
  bool mono = false;  // a 1-bit bitmap: pixels are kept black or white
  std::function<void(const RECT&)> onChange;
  std::mutex handlerMutex;
  void notify(const QRect& r);
};
using SurfacePtr = std::shared_ptr<SurfaceImpl>;

struct BitmapObj : Object {
  BitmapObj() : Object(OBJ_BITMAP) {}
  SurfacePtr surf;
  int bpp = 32;  // nominal depth reported by GetObject
  SIZE dimension{0, 0};
};

// ---------------------------------------------------------------- handle table
HGDIOBJ insert(ObjPtr obj);
ObjPtr lookup(HGDIOBJ h, int type = 0);
bool remove(HGDIOBJ h);
int liveCount();
void setDeleteHook(void (*hook)(HGDIOBJ));

template <class T>
std::shared_ptr<T> get(HGDIOBJ h, int type) {
  return std::static_pointer_cast<T>(lookup(h, type));
}
inline std::shared_ptr<PenObj> pen(HGDIOBJ h) { return get<PenObj>(h, OBJ_PEN); }
inline std::shared_ptr<BrushObj> brush(HGDIOBJ h) { return get<BrushObj>(h, OBJ_BRUSH); }
inline std::shared_ptr<FontObj> font(HGDIOBJ h) { return get<FontObj>(h, OBJ_FONT); }
inline std::shared_ptr<PaletteObj> palette(HGDIOBJ h) { return get<PaletteObj>(h, OBJ_PAL); }
inline std::shared_ptr<RegionObj> region(HGDIOBJ h) { return get<RegionObj>(h, OBJ_REGION); }
inline std::shared_ptr<BitmapObj> bitmap(HGDIOBJ h) { return get<BitmapObj>(h, OBJ_BITMAP); }

// Stock objects and the default 1x1 monochrome bitmap of memory device contexts.
HGDIOBJ stock(int i);
HBITMAP defaultBitmap();
std::shared_ptr<PaletteObj> processPalette();
std::shared_ptr<PaletteObj> defaultPalette();

// New bitmap object of the given size; 32-bit unless mono.
std::shared_ptr<BitmapObj> newBitmap(int w, int h, bool mono, QRgb fill = 0xFF000000u);

// ---------------------------------------------------------------- colours
inline QRgb toQRgb(COLORREF c) { return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }
inline COLORREF fromQRgb(QRgb v) { return ((v >> 16) & 0xFFu) | (v & 0xFF00u) | ((v & 0xFFu) << 16); }
// A colour through a palette (palette-index and palette-relative forms), as an opaque pixel value.
QRgb resolve(COLORREF c, const PaletteObj* pal);
int nearestIndex(const std::vector<PALETTEENTRY>& e, QRgb v);

// ---------------------------------------------------------------- fonts and text
QString toQString(const char* s, int n);
QFont makeFont(const LOGFONT& lf, double scale);  // scale: device pixels per logical unit (y)
QFont deviceFont(FontObj& f, double scale);
bool haveGui();

// ---------------------------------------------------------------- device contexts
enum class DcKind { Memory, Surface, Device, Info };

struct DcState {
  HPEN hPen = nullptr;
  std::shared_ptr<PenObj> pen;
  HBRUSH hBrush = nullptr;
  std::shared_ptr<BrushObj> brush;
  HFONT hFont = nullptr;
  std::shared_ptr<FontObj> font;
  HPALETTE hPal = nullptr;
  std::shared_ptr<PaletteObj> pal;
  HBITMAP hBmp = nullptr;
  std::shared_ptr<BitmapObj> bmp;

  COLORREF text = 0;
  COLORREF bk = 0xFFFFFF;
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int polyFill = ALTERNATE;
  int stretch = BLACKONWHITE;
  UINT align = 0;
  int charExtra = 0;

  int mapMode = MM_TEXT;
  POINT wOrg{0, 0}, vOrg{0, 0};
  SIZE wExt{1, 1}, vExt{1, 1};

  bool hasClip = false;
  QRegion clip;  // device coordinates

  POINT cur{0, 0};
  POINT brushOrg{0, 0};
};

struct DcImpl {
  DcKind kind = DcKind::Info;
  SurfacePtr surface;    // Surface
  bool hasSysClip = false;
  QRegion sysClip;       // a paint context's update region
  // Device (print or picture target)
  QPaintDevice* device = nullptr;
  std::unique_ptr<QPainter> painter;
  PrintHooks hooks;
  bool inDoc = false;
  bool deviceOfDoc = false;  // device made by hooks.startDoc, forgotten at the document's end
  HFONT deviceFont = nullptr;  // a printer's own font, standing for the stock system and device-default fonts
  int pages = 0;
  ABORTPROC abortProc = nullptr;

  int dpiX = 96, dpiY = 96;
  bool printing = false;

  DcState st;
  std::vector<DcState> saved;
  int dashPos = 0;  // phase of styled lines, restarted by MoveTo

  // where the pixels live (null for device and measuring contexts)
  SurfacePtr target() const;
  bool raster() const { return kind == DcKind::Memory || kind == DcKind::Surface; }
  QPainter* devicePainter();  // begins painting on a device target on first use
  QSize deviceSize() const;   // pixels of the drawing area
  std::shared_ptr<PaletteObj> palette() const;  // selected, else process, else default palette
  QRgb color(COLORREF c) const { return resolve(c, palette().get()); }

  // mapping
  bool identity() const { return st.mapMode == MM_TEXT; }
  double sx() const { return (double)st.vExt.cx / st.wExt.cx; }
  double sy() const { return (double)st.vExt.cy / st.wExt.cy; }
  QPoint toDev(LONG x, LONG y) const;
  POINT toLog(int x, int y) const;
  QRect toDevRect(LONG l, LONG t, LONG r, LONG b) const;  // normalised, right/bottom exclusive
  int penWidthDev(const PenObj& p) const;
  void fixIsotropic();

  // the region drawing may touch, in device coordinates
  QRegion clipRegion() const;
};

std::shared_ptr<DcImpl> dcOf(HDC dc);
HDC newDC(std::unique_ptr<DcImpl> impl);
void initDefaults(DcImpl& d);

// Pixels of a raster context locked for one drawing call.
struct Canvas {
  SurfacePtr surf;
  std::unique_lock<std::mutex> lock;
  QImage* img = nullptr;
  uint32_t* bits = nullptr;
  int stride = 0;  // in pixels
  int w = 0, h = 0;
  std::vector<QRect> clips;
  QRect bound;  // bounding rect of clips
  int dx0 = 1 << 30, dy0 = 1 << 30, dx1 = -(1 << 30), dy1 = -(1 << 30);  // changed pixels, inclusive
  void touch(int x0, int y0, int x1, int y1) {
    dx0 = std::min(dx0, x0);
    dy0 = std::min(dy0, y0);
    dx1 = std::max(dx1, x1);
    dy1 = std::max(dy1, y1);
  }
  QRect dirty() const { return dx1 < dx0 ? QRect() : QRect(QPoint(dx0, dy0), QPoint(dx1, dy1)); }
  bool ok() const { return bits != nullptr && !clips.empty(); }
  bool visible(int x, int y) const {
    if (!bound.contains(x, y)) return false;
    if (clips.size() == 1) return true;
    for (const QRect& r : clips)
      if (r.contains(x, y)) return true;
    return false;
  }
  uint32_t& at(int x, int y) { return bits[(size_t)y * stride + x]; }
  ~Canvas();
};
// Locks the target and computes the clip; limit (device rect) narrows the work area when given.
bool openCanvas(DcImpl& d, Canvas& c, const QRect* limit = nullptr);

// Brush as seen by one drawing call.
struct Paint {
  enum Kind { None, Solid, Hatch, Pattern } kind = None;
  uint32_t fg = 0, bg = 0;
  bool opaqueGaps = true;
  uint8_t rows[8] = {};
  QImage pat;
  int ox = 0, oy = 0;
  bool colorAt(int x, int y, uint32_t& c) const;
};
Paint makePaint(const DcImpl& d, const BrushObj* b);

inline uint32_t applyRop2(int r, uint32_t d, uint32_t p) {
  switch (r) {
    case R2_COPYPEN: return p;
    case R2_NOT: return ~d;
    case R2_XORPEN: return d ^ p;
    case R2_NOTXORPEN: return ~(d ^ p);
    case R2_NOP: return d;
    case R2_BLACK: return 0;
    case R2_WHITE: return 0xFFFFFFFFu;
    case R2_MASKPEN: return d & p;
    case R2_MERGEPEN: return d | p;
    case R2_NOTCOPYPEN: return ~p;
    default: {
      int code = (r - 1) & 15;
      uint32_t v = 0;
      for (int i = 0; i < 4; ++i)
        if (code >> i & 1) v |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
      return v;
    }
  }
}
uint32_t applyRop3(int code, uint32_t p, uint32_t s, uint32_t d);
inline bool ropUsesSource(int code) { return ((code >> 2) ^ code) & 0x33; }
inline bool ropUsesPattern(int code) { return ((code >> 4) ^ code) & 0x0F; }

// Raster primitives (device coordinates). Each call touches every covered pixel once.
void plotPixel(Canvas& c, int x, int y, uint32_t color, int rop2);
void fillSpan(Canvas& c, int y, int x0, int x1, const Paint& p, int rop2);
void fillRectRop3(Canvas& c, const QRect& r, const Paint& p, int rop3);
void finishCanvas(Canvas& c);  // mono targets: fold to black and white; notify

// An 8-bit coverage mask over a bounding box: 1 = fill, 2 = outline, 3 = outline gap (styled pens).
struct Mask {
  QRect box;
  std::vector<uint8_t> v;
  explicit Mask(const QRect& b) : box(b), v((size_t)std::max(0, b.width()) * std::max(0, b.height()), 0) {}
  uint8_t& at(int x, int y) { return v[(size_t)(y - box.top()) * box.width() + (x - box.left())]; }
  bool inside(int x, int y) const { return box.contains(x, y); }
  void set(int x, int y, uint8_t val) {
    if (inside(x, y)) at(x, y) = val;
  }
  // Draws with Qt (aliased) and marks the touched pixels with val; fill pixels never overwrite outline ones.
  void render(const std::function<void(QPainter&)>& fn, uint8_t val);
};

}  // namespace plat::gdi
