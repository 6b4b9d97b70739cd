// Window surfaces and the Qt bridge for surfaces and bitmaps.
#include <QPainter>

#include <cstring>

#include "gdiimpl.h"

using namespace plat::gdi;

namespace plat {

// Keeps a premultiplied 32-bit Qt image behind a mutex and gives access to it as pixels, hashes,
// device contexts and Qt images. Resize, Fill and WithSurfaceImage change the image under the lock
// and call notify after releasing it, because the mutex is not recursive and code reached from
// there may want to read the surface. Device contexts share ownership of the image, so they can
// outlive the Surface object.
Surface::Surface(int cx, int cy, COLORREF fill) : p_(std::make_shared<gdi::SurfaceImpl>()) {
  cx = std::max(0, cx);
  cy = std::max(0, cy);
  p_->img = QImage(cx, cy, QImage::Format_ARGB32_Premultiplied);
  p_->img.fill(toQRgb(fill));
}

Surface::~Surface() = default;

void Surface::Resize(int cx, int cy, COLORREF fill) {
  cx = std::max(0, cx);
  cy = std::max(0, cy);
  {
    std::lock_guard<std::mutex> lock(p_->m);
    // An unchanged size leaves the contents alone, ignores the fill colour and sends no
    // notification.
    if (p_->img.width() == cx && p_->img.height() == cy) return;
    QImage next(cx, cy, QImage::Format_ARGB32_Premultiplied);
    next.fill(toQRgb(fill));
    int w = std::min(cx, p_->img.width()), h = std::min(cy, p_->img.height());
    // Keeps the overlap at the top left: going from 100x50 to 120x40 copies 100 pixels in each of
    // 40 rows. Rows are copied singly because their strides can differ.
    for (int y = 0; w > 0 && y < h; ++y)
      std::memcpy(next.scanLine(y), p_->img.constScanLine(y), (size_t)w * 4);
    p_->img = next;
  }
  p_->notify(QRect(0, 0, cx, cy));
}

CSize Surface::GetSize() const {
  std::lock_guard<std::mutex> lock(p_->m);
  return CSize(p_->img.width(), p_->img.height());
}

void Surface::Fill(COLORREF c) {
  QRect r;
  {
    std::lock_guard<std::mutex> lock(p_->m);
    p_->img.fill(toQRgb(c));
    r = p_->img.rect();
  }
  p_->notify(r);
}

COLORREF Surface::GetPixel(int x, int y) const {
  std::lock_guard<std::mutex> lock(p_->m);
  if (!p_->img.valid(x, y)) return CLR_INVALID;
  return fromQRgb(reinterpret_cast<const QRgb*>(p_->img.constScanLine(y))[x]);
}

namespace {
unsigned long long fnv(const QImage& img, QRect r) {
  unsigned long long h = 1469598103934665603ull;
  // Clipping keeps the reads inside the image. If nothing overlaps, the loops do not run and the
  // starting value is returned.
  r &= img.rect();
  for (int y = r.top(); y <= r.bottom(); ++y) {
    auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = r.left(); x <= r.right(); ++x) {
      QRgb v = row[x];
      // Alpha is left out, so only the stored colour channels and their order count.
      for (int k : {qRed(v), qGreen(v), qBlue(v)}) {
        h ^= (unsigned)k;
        h *= 1099511628211ull;
      }
    }
  }
  return h;
}
}  // namespace

unsigned long long Surface::Hash() const {
  std::lock_guard<std::mutex> lock(p_->m);
  return fnv(p_->img, p_->img.rect());
}

unsigned long long Surface::Hash(const RECT& r) const {
  std::lock_guard<std::mutex> lock(p_->m);
  // RECT excludes its right and bottom edges while this QRect constructor includes its corners,
  // hence the -1: 0 to 10 becomes 0 to 9.
  return fnv(p_->img, QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
}

HDC Surface::CreateDC(const RECT* clip) const {
  auto impl = std::make_unique<gdi::DcImpl>();
  impl->kind = gdi::DcKind::Surface;
  impl->surface = p_;
  if (clip) {
    // Set even when the rectangle is empty, which keeps a clip that admits nothing apart from
    // having no clip.
    impl->hasSysClip = true;
    if (clip->right > clip->left && clip->bottom > clip->top)
      impl->sysClip = QRegion(QRect(QPoint(clip->left, clip->top), QPoint(clip->right - 1, clip->bottom - 1)));
  }
  return gdi::newDC(std::move(impl));
}

HDC CreateSurfaceDC(const Surface& s, const QRegion& clip) {
  auto impl = std::make_unique<gdi::DcImpl>();
  impl->kind = gdi::DcKind::Surface;
  impl->surface = s.impl();
  impl->hasSysClip = true;
  impl->sysClip = clip;
  return gdi::newDC(std::move(impl));
}

void Surface::SetChangeHandler(std::function<void(const RECT&)> fn) {
  std::lock_guard<std::mutex> lock(p_->handlerMutex);
  p_->onChange = std::move(fn);
}

QImage SurfaceImage(const Surface& s) {
  std::lock_guard<std::mutex> lock(s.impl()->m);
  // A deep copy, so later drawing on the surface does not touch the caller's image.
  return s.impl()->img.copy();
}

void PaintSurface(QPainter& p, const Surface& s, const QRect& r) {
  std::lock_guard<std::mutex> lock(s.impl()->m);
  p.drawImage(r.topLeft(), s.impl()->img, r);
}

void WithSurfaceImage(const Surface& s, const std::function<void(QImage&)>& fn) {
  QRect r;
  {
    std::lock_guard<std::mutex> lock(s.impl()->m);
    // Runs with the lock held, so fn must not call Surface methods that lock the same surface. It
    // may replace the image, which is why the rectangle is read afterwards.
    fn(s.impl()->img);
    r = s.impl()->img.rect();
  }
  s.impl()->notify(r);
}

QImage BitmapToImage(HBITMAP bmp) {
  auto b = gdi::bitmap(bmp);
  if (!b) return QImage();
  std::lock_guard<std::mutex> lock(b->surf->m);
  return b->surf->img.copy();
}

HBITMAP ImageToBitmap(const QImage& img) {
  if (img.isNull()) return nullptr;
  auto b = gdi::newBitmap(img.width(), img.height(), false);
  if (!b) return nullptr;
  // Blending below needs plain colour values, not ones already multiplied by alpha.
  QImage conv = img.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < conv.height(); ++y) {
    auto* s = reinterpret_cast<const QRgb*>(conv.constScanLine(y));
    auto* d = reinterpret_cast<QRgb*>(b->surf->img.scanLine(y));
    for (int x = 0; x < conv.width(); ++x) {
      // transparent pixels are laid over white, as a picture on a page
      QRgb v = s[x];
      int a = qAlpha(v);
      if (a == 255) {
        d[x] = v;
      } else {
        // Adding 127 rounds the division: a channel of 100 at alpha 128 gives 45312 / 255, which
        // is 177.
        auto mix = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
        d[x] = qRgb(mix(qRed(v)), mix(qGreen(v)), mix(qBlue(v)));
      }
    }
  }
  return (HBITMAP)gdi::insert(b);
}

QRgb ColorToRgb(COLORREF c, HPALETTE pal) {
  std::shared_ptr<gdi::PaletteObj> p = pal ? gdi::palette(pal) : nullptr;
  // An absent or unknown palette falls back to the process palette, then to the default one.
  if (!p) p = gdi::processPalette();
  if (!p) p = gdi::defaultPalette();
  return gdi::resolve(c, p.get());
}

QRegion RegionToQRegion(HRGN rgn) {
  auto r = gdi::region(rgn);
  return r ? r->rgn : QRegion();
}

}  // namespace plat
