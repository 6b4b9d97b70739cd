// Device contexts: creation, attributes, mapping modes, clipping, saved states, object selection, capabilities.
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QScreen>

#include <cmath>
#include <cstring>

#include "gdiimpl.h"

namespace plat::gdi {

namespace {
// Keeps the state behind each HDC. A handle leads to a DcObj in the object table, and dcOf hands
// out its shared DcImpl, whose DcState holds the attributes, mapping, clip and selected objects.
// The creation functions fill in a DcImpl of one kind and pass it to newDC, which sets the
// defaults and registers the handle. Attribute calls change only that state, while coordinates and
// the effective clip are computed from it on demand. SaveDC and RestoreDC copy it whole. Printing
// needs a Device context and runs StartDoc, then StartPage and EndPage for each page, then EndDoc
// or AbortDoc.
struct DcObj : Object {
  explicit DcObj(int t) : Object(t) {}
  std::shared_ptr<DcImpl> impl;
};

// Stands for "no clip set" when a clip is combined with another region: it spans -16777216 up to
// 16777216 on both axes, so intersecting with it changes nothing of practical size.
const QRect kHuge(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25);

// Rounds halves towards plus infinity on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where
// lround would give -3. Steps across the origin stay even this way.
LONG roundHalfUp(double v) { return (LONG)std::floor(v + 0.5); }

// Falls back to 1920 x 1080 without a GUI application, without a primary screen or when the screen
// reports an empty size, so callers never have to handle a zero size.
QSize screenSize() {
  if (haveGui())
    if (QScreen* s = QGuiApplication::primaryScreen()) {
      QSize z = s->size();
      if (z.width() > 0 && z.height() > 0) return z;
    }
  return QSize(1920, 1080);
}
}  // namespace

// The type test must come before the static_cast, since any kind of GDI object can sit behind a
// handle. The returned shared pointer keeps the DcImpl alive for the caller even if the handle is
// removed meanwhile.
std::shared_ptr<DcImpl> dcOf(HDC dc) {
  ObjPtr o = lookup(dc);
  if (!o || (o->type != OBJ_DC && o->type != OBJ_MEMDC)) return nullptr;
  return static_cast<DcObj*>(o.get())->impl;
}

// Each selected object is stored twice, as the handle to give back and as the shared object to
// draw with; the two must always be set together. Only memory contexts start with a bitmap.
void initDefaults(DcImpl& d) {
  DcState& s = d.st;
  s.hPen = (HPEN)stock(BLACK_PEN);
  s.pen = pen(s.hPen);
  s.hBrush = (HBRUSH)stock(WHITE_BRUSH);
  s.brush = brush(s.hBrush);
  s.hFont = (HFONT)stock(SYSTEM_FONT);
  s.font = font(s.hFont);
  s.hPal = (HPALETTE)stock(DEFAULT_PALETTE);
  s.pal = palette(s.hPal);
  if (d.kind == DcKind::Memory) {
    s.hBmp = defaultBitmap();
    s.bmp = bitmap(s.hBmp);
  }
}

HDC newDC(std::unique_ptr<DcImpl> impl) {
  initDefaults(*impl);
  auto o = std::make_shared<DcObj>(impl->kind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC);
  // The custom deleter ends an active painter before the DcImpl goes. A paint device with a
  // painter still running on it must therefore outlive the last reference to the context.
  o->impl = std::shared_ptr<DcImpl>(impl.release(), [](DcImpl* p) {
    if (p->painter && p->painter->isActive()) p->painter->end();
    delete p;
  });
  return (HDC)insert(o);
}

// A memory context has no surface of its own: the answer follows whichever bitmap is selected at
// the moment, so it must not be kept across a SelectObject. Device and Info contexts give null.
SurfacePtr DcImpl::target() const {
  if (kind == DcKind::Surface) return surface;
  if (kind == DcKind::Memory && st.bmp) return st.bmp->surf;
  return nullptr;
}

// Starts the painter on first use and again after it was ended. A failed begin returns null but
// keeps the idle QPainter, so the next call tries again. The hints are set after every begin,
// because begin resets the painter's state.
QPainter* DcImpl::devicePainter() {
  if (kind != DcKind::Device || !device) return nullptr;
  if (!painter) painter = std::make_unique<QPainter>();
  if (!painter->isActive()) {
    if (!painter->begin(device)) return nullptr;
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
  }
  return painter.get();
}

QSize DcImpl::deviceSize() const {
  switch (kind) {
    case DcKind::Surface:
    case DcKind::Memory: {
      SurfacePtr s = target();
      if (!s) return QSize();
      // The image of a surface is read only under its mutex, here just long enough to copy the
      // size.
      std::lock_guard<std::mutex> lock(s->m);
      return s->img.size();
    }
    case DcKind::Device:
      if (device) return QSize(device->width(), device->height());
      // A document context has no paint device before StartDoc, so its size comes from the caps
      // hook; an answer that is not positive in both directions counts as unknown and gives an
      // invalid QSize.
      if (hooks.caps) {
        int w = hooks.caps(HORZRES), h = hooks.caps(VERTRES);
        if (w > 0 && h > 0) return QSize(w, h);
      }
      return QSize();
    case DcKind::Info:
      return screenSize();
  }
  return QSize();
}

// Looks for a palette in order: the selected one unless it is stock, then the process palette if
// it has entries, then the default. The lock covers only the look at the entries.
std::shared_ptr<PaletteObj> DcImpl::palette() const {
  if (st.pal && !st.pal->stock) return st.pal;
  if (auto proc = processPalette()) {
    std::lock_guard<std::mutex> lock(proc->m);
    if (!proc->entries.empty()) return proc;
  }
  return defaultPalette();
}

// Subtracts the window origin, scales by viewport over window extent, then adds the viewport
// origin, which is in device pixels. With MM_LOENGLISH at 96 dpi and zero origins, (50, -25) gives
// 50 * 96 / 100 = 48 and -25 * -96 / 100 = 24.
QPoint DcImpl::toDev(LONG x, LONG y) const {
  if (st.mapMode == MM_TEXT) return QPoint(x - st.wOrg.x + st.vOrg.x, y - st.wOrg.y + st.vOrg.y);
  return QPoint(roundHalfUp((double)(x - st.wOrg.x) * st.vExt.cx / st.wExt.cx) + st.vOrg.x,
                roundHalfUp((double)(y - st.wOrg.y) * st.vExt.cy / st.wExt.cy) + st.vOrg.y);
}

// Reverses toDev, but rounding can lose detail where logical units are finer than pixels: in
// MM_HIENGLISH at 96 dpi, x = 5 becomes device 0 and comes back as 0. It divides by the viewport
// extent, which the setters keep from being zero.
POINT DcImpl::toLog(int x, int y) const {
  if (st.mapMode == MM_TEXT) return POINT{x - st.vOrg.x + st.wOrg.x, y - st.vOrg.y + st.wOrg.y};
  return POINT{roundHalfUp((double)(x - st.vOrg.x) * st.wExt.cx / st.vExt.cx) + st.wOrg.x,
               roundHalfUp((double)(y - st.vOrg.y) * st.wExt.cy / st.vExt.cy) + st.wOrg.y};
}

// Sorts the corners after conversion, because a negative extent swaps top and bottom. The right
// and bottom edges stay exclusive, as the size is the plain difference.
QRect DcImpl::toDevRect(LONG l, LONG t, LONG r, LONG b) const {
  QPoint a = toDev(l, t), c = toDev(r, b);
  int x0 = std::min(a.x(), c.x()), x1 = std::max(a.x(), c.x());
  int y0 = std::min(a.y(), c.y()), y1 = std::max(a.y(), c.y());
  return QRect(x0, y0, x1 - x0, y1 - y0);
}

// A width of zero or less means one device pixel in every mapping mode, and a scaled width never
// drops below one, so thin pens stay visible.
int DcImpl::penWidthDev(const PenObj& p) const {
  if (p.width <= 0) return 1;
  if (st.mapMode == MM_TEXT) return p.width;
  return std::max(1, (int)roundHalfUp(p.width * std::fabs(sx())));
}

// Shrinks the viewport extent of the axis with the larger physical scale until both match. At 96
// dpi with window 100 x 100 and viewport 400 x 200, x is twice as coarse as y, so the viewport
// becomes 200 x 200.
void DcImpl::fixIsotropic() {
  if (st.mapMode != MM_ISOTROPIC || !st.wExt.cx || !st.wExt.cy) return;
  double xdim = std::fabs((double)st.vExt.cx / dpiX / st.wExt.cx);
  double ydim = std::fabs((double)st.vExt.cy / dpiY / st.wExt.cy);
  if (xdim > ydim) {
    // The sign is taken before scaling: an extent that rounds to zero becomes 1 or -1, which keeps
    // the axis direction and spares toLog a division by zero.
    int minc = st.vExt.cx >= 0 ? 1 : -1;
    st.vExt.cx = roundHalfUp(st.vExt.cx * ydim / xdim);
    if (!st.vExt.cx) st.vExt.cx = minc;
  } else if (ydim > xdim) {
    int minc = st.vExt.cy >= 0 ? 1 : -1;
    st.vExt.cy = roundHalfUp(st.vExt.cy * xdim / ydim);
    if (!st.vExt.cy) st.vExt.cy = minc;
  }
}

// Yields the area that can really be drawn on, in device pixels: the device rectangle cut by the
// system clip and then by the caller's own. Info contexts and those without a size have an empty
// one.
QRegion DcImpl::clipRegion() const {
  QSize sz = deviceSize();
  if (kind == DcKind::Info || sz.isEmpty()) return QRegion();
  QRegion r(QRect(QPoint(0, 0), sz));
  if (hasSysClip) r &= sysClip;
  if (st.hasClip) r &= st.clip;
  return r;
}

}  // namespace plat::gdi

using namespace plat::gdi;

namespace {
int regionType(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
QRegion baseClip(const DcImpl& d) { return d.st.hasClip ? d.st.clip : QRegion(kHuge); }
}  // namespace

// ---------------------------------------------------------------- creation
HDC CreateCompatibleDC(HDC dc) {
  auto impl = std::make_unique<DcImpl>();
  impl->kind = DcKind::Memory;
  // A null dc keeps the DcImpl's initial resolution, while a non-null handle that is no context
  // makes the call fail. Only resolution and the printing flag are inherited, not the selected
  // objects or the mapping.
  if (dc) {
    auto src = dcOf(dc);
    if (!src) return nullptr;
    impl->dpiX = src->dpiX;
    impl->dpiY = src->dpiY;
    impl->printing = src->printing;
  }
  return newDC(std::move(impl));
}

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR, const void*) {
  // The device name counts only when the driver is null. The result is an Info context, which
  // measures and reports capabilities but whose clip region is always empty.
  bool display = (driver && strcasecmp(driver, "DISPLAY") == 0) || (!driver && device && strcasecmp(device, "DISPLAY") == 0);
  if (!display) return nullptr;  // printer contexts come through CreatePaintDeviceDC
  return plat::CreateMeasuringDC();
}

HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* devMode) {
  return CreateDC(driver, device, output, devMode);
}

BOOL DeleteDC(HDC dc) {
  // Checking the type first keeps DeleteDC from removing a pen, bitmap or other object passed by
  // mistake.
  auto d = dcOf(dc);
  if (!d) return FALSE;
  return remove(dc) ? TRUE : FALSE;
}

namespace plat {
HDC CreateMeasuringDC() {
  auto impl = std::make_unique<gdi::DcImpl>();
  impl->kind = gdi::DcKind::Info;
  return gdi::newDC(std::move(impl));
}

HDC CreatePaintDeviceDC(QPaintDevice* dev, const PrintHooks& hooks, bool printing) {
  if (!dev) return nullptr;
  auto impl = std::make_unique<gdi::DcImpl>();
  impl->kind = gdi::DcKind::Device;
  impl->device = dev;
  impl->hooks = hooks;
  impl->printing = printing;
  // At least 1, because SetMapMode copies the resolution into the viewport extents and
  // fixIsotropic divides by it.
  impl->dpiX = std::max(1, dev->logicalDpiX());
  impl->dpiY = std::max(1, dev->logicalDpiY());
  return gdi::newDC(std::move(impl));
}

HDC CreateDocumentDC(const PrintHooks& hooks, int dpiX, int dpiY, HFONT deviceFont) {
  auto impl = std::make_unique<gdi::DcImpl>();
  impl->kind = gdi::DcKind::Device;
  impl->hooks = hooks;
  impl->printing = true;
  impl->dpiX = std::max(1, dpiX);
  impl->dpiY = std::max(1, dpiY);
  impl->deviceFont = deviceFont;
  HDC dc = gdi::newDC(std::move(impl));
  // Replaces the system font that newDC selected; the null test leaves that one in place when no
  // device font was given.
  if (dc && deviceFont) ::SelectObject(dc, deviceFont);
  return dc;
}
}  // namespace plat

// ---------------------------------------------------------------- capabilities
int GetDeviceCaps(HDC dc, int index) {
  auto d = dcOf(dc);
  if (!d) return 0;
  if (d->kind == DcKind::Device && d->hooks.caps) {
    // The hook answers first, and a negative value means it leaves the index to the table below.
    int v = d->hooks.caps(index);
    if (v >= 0) return v;
  }
  // Surface and memory contexts report the size of the screen, not that of their window or bitmap.
  QSize sz = d->kind == DcKind::Device ? d->deviceSize() : screenSize();
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return d->printing ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZRES:
    case DESKTOPHORZRES: return sz.width();
    case VERTRES:
    case DESKTOPVERTRES: return sz.height();
    case HORZSIZE:
      if (d->kind == DcKind::Device && d->device) return d->device->widthMM();
      // Works the physical width out from the resolution: 1920 pixels at 96 dpi give 1920 * 25.4 /
      // 96 = 508 mm.
      return (int)std::lround(sz.width() * 25.4 / d->dpiX);
    case VERTSIZE:
      if (d->kind == DcKind::Device && d->device) return d->device->heightMM();
      return (int)std::lround(sz.height() * 25.4 / d->dpiY);
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case NUMMARKERS:
    case NUMFONTS: return 0;
    case CURVECAPS: return 511;
    case LINECAPS: return 254;
    case POLYGONALCAPS: return 255;
    case TEXTCAPS: return 0x7807;
    case CLIPCAPS: return 1;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB |
             RC_FLOODFILL;
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX: return d->dpiX;
    case LOGPIXELSY: return d->dpiY;
    case SIZEPALETTE: return 0;
    case NUMRESERVED: return 20;
    case COLORRES: return 24;
    case PHYSICALWIDTH: return d->kind == DcKind::Device ? sz.width() : 0;
    case PHYSICALHEIGHT: return d->kind == DcKind::Device ? sz.height() : 0;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return 0;
    case VREFRESH: return 60;
    default: return 0;
  }
}

// ---------------------------------------------------------------- saved states
int SaveDC(HDC dc) {
  auto d = dcOf(dc);
  if (!d) return 0;
  // The copy holds shared pointers to the selected objects, so they stay alive while saved. The
  // level returned counts from 1, leaving 0 free for failure.
  d->saved.push_back(d->st);
  return (int)d->saved.size();
}

BOOL RestoreDC(HDC dc, int saved) {
  auto d = dcOf(dc);
  if (!d) return FALSE;
  int n = (int)d->saved.size();
  // A negative value counts back from the newest state: with three saved, -1 means level 3 and -3
  // means level 1. Zero and levels beyond the stack are refused.
  int target = saved < 0 ? n + saved + 1 : saved;
  if (target < 1 || target > n) return FALSE;
  d->st = d->saved[(size_t)target - 1];
  // Drops the restored level as well as those above it: restoring level 2 of 3 leaves only level
  // 1.
  d->saved.resize((size_t)target - 1);
  return TRUE;
}

// ---------------------------------------------------------------- attributes
#define DC_OR(ret)      \
  auto d = dcOf(dc);    \
  if (!d) return ret;

COLORREF SetTextColor(HDC dc, COLORREF c) {
  // DC_OR declares d for the rest of the function and returns the given value when the handle is
  // no context, so each function below uses it once, at its start.
  DC_OR(CLR_INVALID);
  COLORREF old = d->st.text;
  d->st.text = c;
  return old;
}
COLORREF GetTextColor(HDC dc) {
  DC_OR(CLR_INVALID);
  return d->st.text;
}
COLORREF SetBkColor(HDC dc, COLORREF c) {
  DC_OR(CLR_INVALID);
  COLORREF old = d->st.bk;
  d->st.bk = c;
  return old;
}
COLORREF GetBkColor(HDC dc) {
  DC_OR(CLR_INVALID);
  return d->st.bk;
}
int SetBkMode(HDC dc, int mode) {
  DC_OR(0);
  // An unknown mode returns 0 and leaves the current one unchanged, as in the other checked
  // setters.
  if (mode != OPAQUE && mode != TRANSPARENT) return 0;
  int old = d->st.bkMode;
  d->st.bkMode = mode;
  return old;
}
int GetBkMode(HDC dc) {
  DC_OR(0);
  return d->st.bkMode;
}
int SetROP2(HDC dc, int rop) {
  DC_OR(0);
  if (rop < R2_BLACK || rop > R2_WHITE) return 0;
  int old = d->st.rop2;
  d->st.rop2 = rop;
  return old;
}
int GetROP2(HDC dc) {
  DC_OR(0);
  return d->st.rop2;
}
int SetPolyFillMode(HDC dc, int mode) {
  DC_OR(0);
  if (mode != ALTERNATE && mode != WINDING) return 0;
  int old = d->st.polyFill;
  d->st.polyFill = mode;
  return old;
}
int GetPolyFillMode(HDC dc) {
  DC_OR(0);
  return d->st.polyFill;
}
int SetStretchBltMode(HDC dc, int mode) {
  DC_OR(0);
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  int old = d->st.stretch;
  d->st.stretch = mode;
  return old;
}
int GetStretchBltMode(HDC dc) {
  DC_OR(0);
  return d->st.stretch;
}
UINT SetTextAlign(HDC dc, UINT align) {
  DC_OR(GDI_ERROR);
  UINT old = d->st.align;
  d->st.align = align;
  return old;
}
UINT GetTextAlign(HDC dc) {
  DC_OR(GDI_ERROR);
  return d->st.align;
}
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old) {
  DC_OR(FALSE);
  if (old) *old = d->st.brushOrg;
  d->st.brushOrg = POINT{x, y};
  return TRUE;
}
BOOL GetBrushOrgEx(HDC dc, LPPOINT pt) {
  DC_OR(FALSE);
  if (pt) *pt = d->st.brushOrg;
  return TRUE;
}
int SetTextCharacterExtra(HDC dc, int extra) {
  // Zero is a normal spacing, so failure needs a value of its own.
  DC_OR((int)0x80000000);
  int old = d->st.charExtra;
  d->st.charExtra = extra;
  return old;
}
int GetTextCharacterExtra(HDC dc) {
  DC_OR((int)0x80000000);
  return d->st.charExtra;
}
COLORREF GetNearestColor(HDC dc, COLORREF c) {
  DC_OR(CLR_INVALID);
  return fromQRgb(d->color(c));
}

// ---------------------------------------------------------------- mapping
int SetMapMode(HDC dc, int mode) {
  DC_OR(0);
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  DcState& s = d->st;
  int old = s.mapMode;
  s.mapMode = mode;
  // The negative y extent makes y grow upwards in these modes. MM_TWIPS at 96 dpi sets 1440 units
  // against 96 pixels, so 15 units make a pixel.
  auto metric = [&](int unitsPerInch) {
    s.wExt = SIZE{unitsPerInch, unitsPerInch};
    s.vExt = SIZE{d->dpiX, -d->dpiY};
  };
  switch (mode) {
    case MM_TEXT:
      s.wExt = s.vExt = SIZE{1, 1};
      break;
    case MM_LOMETRIC: metric(254); break;
    case MM_HIMETRIC: metric(2540); break;
    case MM_LOENGLISH: metric(100); break;
    case MM_HIENGLISH: metric(1000); break;
    case MM_TWIPS: metric(1440); break;
    case MM_ISOTROPIC:
      // Starts from the MM_LOMETRIC extents; later extent calls change them and fixIsotropic evens
      // out the axes.
      metric(254);
      break;
    // Keeps the extents of the previous mode until the caller sets others.
    case MM_ANISOTROPIC:
      break;
  }
  return old;
}
int GetMapMode(HDC dc) {
  DC_OR(0);
  return d->st.mapMode;
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old) {
  DC_OR(FALSE);
  if (old) *old = d->st.wOrg;
  d->st.wOrg = POINT{x, y};
  return TRUE;
}
BOOL GetWindowOrgEx(HDC dc, LPPOINT pt) {
  DC_OR(FALSE);
  if (pt) *pt = d->st.wOrg;
  return TRUE;
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old) {
  DC_OR(FALSE);
  if (old) *old = d->st.vOrg;
  d->st.vOrg = POINT{x, y};
  return TRUE;
}
BOOL GetViewportOrgEx(HDC dc, LPPOINT pt) {
  DC_OR(FALSE);
  if (pt) *pt = d->st.vOrg;
  return TRUE;
}
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT old) {
  DC_OR(FALSE);
  if (old) *old = d->st.wOrg;
  d->st.wOrg.x += dx;
  d->st.wOrg.y += dy;
  return TRUE;
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old) {
  DC_OR(FALSE);
  if (old) *old = d->st.vOrg;
  d->st.vOrg.x += dx;
  d->st.vOrg.y += dy;
  return TRUE;
}
BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE old) {
  DC_OR(FALSE);
  if (old) *old = d->st.wExt;
  // In the fixed modes the call succeeds without changing anything, though old has already been
  // filled.
  if (d->st.mapMode != MM_ISOTROPIC && d->st.mapMode != MM_ANISOTROPIC) return TRUE;
  if (!x || !y) return FALSE;
  d->st.wExt = SIZE{x, y};
  // Setting the window extent may change the viewport extent too, since fixIsotropic only ever
  // adjusts that one.
  d->fixIsotropic();
  return TRUE;
}
BOOL GetWindowExtEx(HDC dc, LPSIZE sz) {
  DC_OR(FALSE);
  if (sz) *sz = d->st.wExt;
  return TRUE;
}
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE old) {
  DC_OR(FALSE);
  if (old) *old = d->st.vExt;
  if (d->st.mapMode != MM_ISOTROPIC && d->st.mapMode != MM_ANISOTROPIC) return TRUE;
  if (!x || !y) return FALSE;
  d->st.vExt = SIZE{x, y};
  d->fixIsotropic();
  return TRUE;
}
BOOL GetViewportExtEx(HDC dc, LPSIZE sz) {
  DC_OR(FALSE);
  if (sz) *sz = d->st.vExt;
  return TRUE;
}
BOOL ScaleViewportExtEx(HDC dc, int xn, int xd, int yn, int yd, LPSIZE old) {
  DC_OR(FALSE);
  if (old) *old = d->st.vExt;
  if (d->st.mapMode != MM_ISOTROPIC && d->st.mapMode != MM_ANISOTROPIC) return TRUE;
  if (!xd || !yd) return FALSE;
  // Multiplies before the integer division to keep precision: 96 by 1/2 gives 48, while 96 by
  // 1/200 gives 0 and is refused, as a zero extent would break the conversions.
  LONG x = d->st.vExt.cx * xn / xd, y = d->st.vExt.cy * yn / yd;
  if (!x || !y) return FALSE;
  d->st.vExt = SIZE{x, y};
  d->fixIsotropic();
  return TRUE;
}
BOOL ScaleWindowExtEx(HDC dc, int xn, int xd, int yn, int yd, LPSIZE old) {
  DC_OR(FALSE);
  if (old) *old = d->st.wExt;
  if (d->st.mapMode != MM_ISOTROPIC && d->st.mapMode != MM_ANISOTROPIC) return TRUE;
  if (!xd || !yd) return FALSE;
  LONG x = d->st.wExt.cx * xn / xd, y = d->st.wExt.cy * yn / yd;
  if (!x || !y) return FALSE;
  d->st.wExt = SIZE{x, y};
  d->fixIsotropic();
  return TRUE;
}
BOOL LPtoDP(HDC dc, LPPOINT pts, int n) {
  DC_OR(FALSE);
  // A null array or a count of zero or less converts nothing and still succeeds.
  for (int i = 0; pts && i < n; ++i) {
    QPoint p = d->toDev(pts[i].x, pts[i].y);
    pts[i] = POINT{p.x(), p.y()};
  }
  return TRUE;
}
BOOL DPtoLP(HDC dc, LPPOINT pts, int n) {
  DC_OR(FALSE);
  for (int i = 0; pts && i < n; ++i) pts[i] = d->toLog(pts[i].x, pts[i].y);
  return TRUE;
}

// ---------------------------------------------------------------- clipping
int SelectClipRgn(HDC dc, HRGN rgn) { return ExtSelectClipRgn(dc, rgn, RGN_COPY); }

int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode) {
  DC_OR(RGN_ERROR);
  // A null region with RGN_COPY removes the clip. That differs from selecting an empty region,
  // which sets a clip that hides everything.
  if (!rgn) {
    if (mode != RGN_COPY) return RGN_ERROR;
    d->st.hasClip = false;
    d->st.clip = QRegion();
    return regionType(d->clipRegion());
  }
  auto r = region(rgn);
  if (!r) return RGN_ERROR;
  // With no clip set, the combination starts from the huge rectangle, so RGN_DIFF leaves
  // everything except the given region. The region's coordinates are taken as device pixels,
  // without conversion.
  QRegion cur = baseClip(*d);
  QRegion res;
  switch (mode) {
    case RGN_COPY: res = r->rgn; break;
    case RGN_AND: res = cur & r->rgn; break;
    case RGN_OR: res = cur | r->rgn; break;
    case RGN_XOR: res = cur ^ r->rgn; break;
    case RGN_DIFF: res = cur - r->rgn; break;
    default: return RGN_ERROR;
  }
  // Stores a copy, so changing or deleting the caller's region later does not affect the context.
  // The value returned describes the effective clip, not just this part.
  d->st.clip = res;
  d->st.hasClip = true;
  return regionType(d->clipRegion());
}

int IntersectClipRect(HDC dc, int l, int t, int r, int b) {
  DC_OR(RGN_ERROR);
  // The rectangle is converted with the mapping in force now; later changes to origin or extents
  // do not move the clip.
  d->st.clip = baseClip(*d) & d->toDevRect(l, t, r, b);
  d->st.hasClip = true;
  return regionType(d->clipRegion());
}

int ExcludeClipRect(HDC dc, int l, int t, int r, int b) {
  DC_OR(RGN_ERROR);
  d->st.clip = baseClip(*d) - d->toDevRect(l, t, r, b);
  d->st.hasClip = true;
  return regionType(d->clipRegion());
}

int OffsetClipRgn(HDC dc, int dx, int dy) {
  DC_OR(RGN_ERROR);
  // A distance is only scaled, so the origins play no part. Without a clip of the caller's own
  // nothing moves, and the system clip stays where it is.
  if (d->st.hasClip) d->st.clip.translate(roundHalfUp(dx * d->sx()), roundHalfUp(dy * d->sy()));
  return regionType(d->clipRegion());
}

int GetClipBox(HDC dc, LPRECT rc) {
  DC_OR(RGN_ERROR);
  if (!rc) return RGN_ERROR;
  QRegion eff = d->clipRegion();
  if (eff.isEmpty()) {
    *rc = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  QRect b = eff.boundingRect();
  // QRect's right and bottom name the last pixel inside, so 1 is added to get exclusive edges. The
  // corners are sorted afterwards because toLog may flip an axis.
  POINT a = d->toLog(b.left(), b.top()), c = d->toLog(b.right() + 1, b.bottom() + 1);
  *rc = RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
  return regionType(eff);
}

int GetClipRgn(HDC dc, HRGN rgn) {
  DC_OR(-1);
  auto r = region(rgn);
  if (!r) return -1;
  // Only the caller's clip is reported, never the system clip; with none set the result is 0 and
  // the region passed in stays as it was.
  if (!d->st.hasClip) return 0;
  r->rgn = d->st.clip;
  return 1;
}

BOOL PtVisible(HDC dc, int x, int y) {
  DC_OR(FALSE);
  return d->clipRegion().contains(d->toDev(x, y));
}

BOOL RectVisible(HDC dc, const RECT* rc) {
  DC_OR(FALSE);
  if (!rc) return FALSE;
  QRect q = d->toDevRect(rc->left, rc->top, rc->right, rc->bottom);
  // A rectangle that is empty after conversion is never visible, even when it lies inside the
  // clip.
  return !q.isEmpty() && d->clipRegion().intersects(q);
}

// ---------------------------------------------------------------- selection
HGDIOBJ SelectObject(HDC dc, HGDIOBJ h) {
  DC_OR(nullptr);
  ObjPtr o = lookup(h);
  if (!o) return nullptr;
  DcState& s = d->st;
  HGDIOBJ old = nullptr;
  switch (o->type) {
    case OBJ_PEN:
      old = s.hPen;
      s.hPen = (HPEN)h;
      s.pen = std::static_pointer_cast<PenObj>(o);
      return old;
    case OBJ_BRUSH:
      old = s.hBrush;
      s.hBrush = (HBRUSH)h;
      s.brush = std::static_pointer_cast<BrushObj>(o);
      return old;
    case OBJ_FONT:
      // A context with a device font uses it in place of these two stock fonts. The object is
      // looked up again so that handle and object still match, and GetCurrentObject then reports
      // the device font.
      if (d->deviceFont && (h == stock(SYSTEM_FONT) || h == stock(DEVICE_DEFAULT_FONT))) {
        h = d->deviceFont;
        if (!(o = lookup(h))) return nullptr;
      }
      old = s.hFont;
      s.hFont = (HFONT)h;
      s.font = std::static_pointer_cast<FontObj>(o);
      return old;
    case OBJ_BITMAP:
      // Other kinds draw on a fixed surface or device, so selecting a bitmap into them fails.
      if (d->kind != DcKind::Memory) return nullptr;
      old = s.hBmp;
      s.hBmp = (HBITMAP)h;
      s.bmp = std::static_pointer_cast<BitmapObj>(o);
      return old;
    case OBJ_REGION:
      // This result is a region type cast to a handle, not an earlier object, so it must not be
      // selected back.
      return (HGDIOBJ)(intptr_t)SelectClipRgn(dc, (HRGN)h);
    default:
      return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  DC_OR(nullptr);
  switch (type) {
    case OBJ_PEN: return d->st.hPen;
    case OBJ_BRUSH: return d->st.hBrush;
    case OBJ_FONT: return d->st.hFont;
    case OBJ_PAL: return d->st.hPal;
    case OBJ_BITMAP: return d->st.hBmp;
    default: return nullptr;
  }
}

// Palettes go through here because SelectObject does not accept them. The background flag is
// ignored.
HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL) {
  DC_OR(nullptr);
  auto p = palette(pal);
  if (!p) return nullptr;
  HPALETTE old = d->st.hPal;
  d->st.hPal = pal;
  d->st.pal = p;
  return old;
}

UINT RealizePalette(HDC dc) {
  DC_OR(GDI_ERROR);
  if (!d->st.pal || d->st.pal->stock) return 0;
  std::lock_guard<std::mutex> lock(d->st.pal->m);
  return (UINT)d->st.pal->entries.size();
}

// ---------------------------------------------------------------- printing
int StartDoc(HDC dc, const DOCINFO* di) {
  DC_OR(SP_ERROR);
  if (d->kind != DcKind::Device || d->inDoc) return SP_ERROR;
  // Without a paint device, the hook supplies one for this document only; deviceOfDoc records that
  // it must be let go when the document ends.
  if (!d->device && d->hooks.startDoc) {
    d->device = d->hooks.startDoc(di);
    if (!d->device) return SP_ERROR;
    d->deviceOfDoc = true;
  }
  if (!d->devicePainter()) {
    // If painting cannot start, the hook is told the document failed and its device is dropped, so
    // a later StartDoc can ask for a new one.
    if (d->deviceOfDoc) {
      if (d->hooks.endDoc) d->hooks.endDoc(false);
      d->device = nullptr;
      d->deviceOfDoc = false;
    }
    return SP_ERROR;
  }
  d->inDoc = true;
  d->pages = 0;
  return 1;
}

int StartPage(HDC dc) {
  DC_OR(SP_ERROR);
  if (!d->inDoc) return SP_ERROR;
  // Starting the painter has already opened the first page, so a new one is requested only after
  // an EndPage. The newPage hook takes precedence over QPagedPaintDevice.
  if (d->pages > 0) {
    bool ok = true;
    if (d->hooks.newPage)
      ok = d->hooks.newPage();
    else if (auto* paged = dynamic_cast<QPagedPaintDevice*>(d->device))
      ok = paged->newPage();
    if (!ok) return SP_ERROR;
  }
  return 1;
}

int EndPage(HDC dc) {
  DC_OR(SP_ERROR);
  if (!d->inDoc) return SP_ERROR;
  ++d->pages;
  return 1;
}

int EndDoc(HDC dc) {
  DC_OR(SP_ERROR);
  if (!d->inDoc) return SP_ERROR;
  d->inDoc = false;
  bool ok = true;
  // The painter ends before the hook runs, while its device still exists. The hook is called even
  // if ending failed, because it stands first in the && below.
  if (d->painter && d->painter->isActive()) ok = d->painter->end();
  if (d->hooks.endDoc) ok = d->hooks.endDoc(true) && ok;
  if (d->deviceOfDoc) {
    d->device = nullptr;
    d->deviceOfDoc = false;
  }
  return ok ? 1 : SP_ERROR;
}

int AbortDoc(HDC dc) {
  DC_OR(SP_ERROR);
  if (!d->inDoc) return SP_ERROR;
  d->inDoc = false;
  // The abort hook comes before the painter ends, so the job is already cancelled when the output
  // is closed; endDoc(false) then reports that the document was not completed.
  if (d->hooks.abort) d->hooks.abort();
  if (d->painter && d->painter->isActive()) d->painter->end();
  if (d->hooks.endDoc) d->hooks.endDoc(false);
  if (d->deviceOfDoc) {
    d->device = nullptr;
    d->deviceOfDoc = false;
  }
  return 1;
}

int SetAbortProc(HDC dc, ABORTPROC proc) {
  DC_OR(SP_ERROR);
  d->abortProc = proc;
  return 1;
}
