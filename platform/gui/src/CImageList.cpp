// Image strips over one bitmap: the images sit side by side, each with its own rectangle, so that images of
// another size than the list's can be added too.
#include "platgui/CImageList.h"

#include <QImage>

#include <algorithm>
#include <memory>
#include <vector>

#include "platgui/qtbridge.h"
#include "platgui/resources.h"

// Keeps an image list as one wide bitmap plus parallel per-image records. The Create and Add calls
// fill or widen the strip and record a rectangle for each image; Draw and GetImageInfo look an
// image up by its index in those records. rects and alpha grow together, so an index valid in one
// is valid in the other. Until a Create call has made p_, and again after DeleteImageList, adding
// returns -1, drawing returns FALSE and the count is 0.
struct CImageList::Impl {
  HBITMAP strip = nullptr;
  int cx = 0, cy = 0;
  int width = 0, height = 0;  // of the strip
  std::vector<RECT> rects;    // each image's place in the strip
  std::vector<std::shared_ptr<QImage>> alpha;  // per image: its pixels with their alpha, null when opaque
  COLORREF mask = CLR_NONE;
  COLORREF bk = CLR_NONE;
  ~Impl() {
    if (strip) ::DeleteObject(strip);
  }
  // Appends the images of bmp, n images of width w and height h each, to the right of the strip.
  bool append(HBITMAP bmp, int n, int w, int h);
};

// Builds a wider bitmap, copies the old strip to its left end and bmp behind it, then swaps it in.
// A strip 32 wide that gets two images of width 16 becomes 64 wide, with new rectangles 32 to 48
// and 48 to 64. bmp stays the caller's, and a failed bitmap creation leaves the strip as it was.
bool CImageList::Impl::append(HBITMAP bmp, int n, int w, int h) {
  const int newWidth = width + n * w, newHeight = std::max(height, h);
  HBITMAP grown = ::CreateBitmap(newWidth, newHeight, 1, 32, nullptr);
  if (!grown) return false;
  HDC screen = ::CreateCompatibleDC(nullptr);
  HDC dst = ::CreateCompatibleDC(screen), src = ::CreateCompatibleDC(screen);
  HGDIOBJ od = ::SelectObject(dst, grown);
  if (strip) {
    HGDIOBJ os = ::SelectObject(src, strip);
    ::BitBlt(dst, 0, 0, width, height, src, 0, 0, SRCCOPY);
    ::SelectObject(src, os);
  }
  HGDIOBJ os = ::SelectObject(src, bmp);
  ::BitBlt(dst, width, 0, n * w, h, src, 0, 0, SRCCOPY);
  ::SelectObject(src, os);
  ::SelectObject(dst, od);
  ::DeleteDC(src);
  ::DeleteDC(dst);
  ::DeleteDC(screen);
  // The old strip goes after its pixels are copied and it is selected out of src, since GDI does
  // not delete a bitmap that a context still holds.
  if (strip) ::DeleteObject(strip);
  strip = grown;
  for (int i = 0; i < n; ++i) {
    rects.push_back(RECT{width + i * w, 0, width + (i + 1) * w, h});
    alpha.emplace_back();
  }
  // Updated after the loop, because the new rectangles start at the old width.
  width = newWidth;
  height = newHeight;
  return true;
}

CImageList::CImageList() = default;
CImageList::~CImageList() = default;

BOOL CImageList::Create(UINT bitmapId, int cx, int, COLORREF mask) {
  HBITMAP b = ::LoadBitmap(nullptr, MAKEINTRESOURCE(bitmapId));
  if (!b) return FALSE;
  BITMAP bm{};
  ::GetObject(b, sizeof bm, &bm);
  if (cx <= 0 || bm.bmWidth < cx) {
    ::DeleteObject(b);
    return FALSE;
  }
  p_ = std::make_unique<Impl>();
  p_->strip = b;
  p_->cx = cx;
  p_->cy = bm.bmHeight;
  p_->width = bm.bmWidth;
  p_->height = bm.bmHeight;
  // The division drops a partial image at the right end: 70 pixels with cx 16 give 4 images. width
  // stays 70, and later images are appended from there.
  for (int i = 0; i < bm.bmWidth / cx; ++i) {
    p_->rects.push_back(RECT{i * cx, 0, (i + 1) * cx, bm.bmHeight});
    p_->alpha.emplace_back();
  }
  p_->mask = mask;
  return TRUE;
}

BOOL CImageList::Create(int cx, int cy, UINT, int, int) {
  if (cx <= 0 || cy <= 0) return FALSE;
  p_ = std::make_unique<Impl>();
  p_->cx = cx;
  p_->cy = cy;
  return TRUE;
}

BOOL CImageList::DeleteImageList() {
  bool had = p_ != nullptr;
  p_.reset();
  return had;
}

int CImageList::Add(CBitmap* bmp, COLORREF mask) {
  if (!p_ || !bmp || !bmp->m_hObject) return -1;
  BITMAP bm{};
  bmp->GetBitmap(&bm);
  int n = bm.bmWidth / p_->cx;
  if (n <= 0) return -1;
  const int first = (int)p_->rects.size();
  if (!p_->append((HBITMAP)bmp->m_hObject, n, p_->cx, p_->cy)) return -1;
  // One mask serves the whole list, so a new one also applies to the opaque images added earlier.
  if (mask != CLR_NONE) p_->mask = mask;
  return first;
}

int CImageList::AddSized(CBitmap* bmp, COLORREF mask) {
  if (!p_ || !bmp || !bmp->m_hObject) return -1;
  BITMAP bm{};
  bmp->GetBitmap(&bm);
  if (bm.bmWidth <= 0 || bm.bmHeight <= 0) return -1;
  const int first = (int)p_->rects.size();
  if (!p_->append((HBITMAP)bmp->m_hObject, 1, bm.bmWidth, bm.bmHeight)) return -1;
  if (mask != CLR_NONE) p_->mask = mask;
  return first;
}

int CImageList::AddImage(const QImage& argb) {
  if (!p_ || argb.isNull()) return -1;
  auto img = std::make_shared<QImage>(argb.convertToFormat(QImage::Format_ARGB32));
  // The strip holds the picture over black, for those who read the pixels through GetImageInfo.
  QImage over(img->size(), QImage::Format_ARGB32);
  over.fill(0xFF000000u);
  for (int y = 0; y < img->height(); ++y)
    for (int x = 0; x < img->width(); ++x) {
      const QRgb p = img->pixel(x, y);
      const int a = qAlpha(p);
      // Scaling by alpha is the same as mixing with black: red 200 at alpha 128 becomes 200 * 128
      // / 255 = 100.
      over.setPixel(x, y, qRgb(qRed(p) * a / 255, qGreen(p) * a / 255, qBlue(p) * a / 255));
    }
  HBITMAP bmp = plat::ImageToBitmap(over);
  if (!bmp) return -1;
  const int first = (int)p_->rects.size();
  const bool ok = p_->append(bmp, 1, img->width(), img->height());
  ::DeleteObject(bmp);
  if (!ok) return -1;
  // append has just pushed an empty entry for this image, so back() is its slot.
  p_->alpha.back() = img;
  return first;
}

int CImageList::GetImageCount() const { return p_ ? (int)p_->rects.size() : 0; }

BOOL CImageList::GetImageInfo(int image, IMAGEINFO* info) const {
  if (!p_ || !info || image < 0 || image >= GetImageCount()) return FALSE;
  *info = IMAGEINFO{p_->strip, nullptr, 0, 0, p_->rects[(size_t)image]};
  return TRUE;
}

COLORREF CImageList::SetBkColor(COLORREF c) {
  if (!p_) return CLR_NONE;
  COLORREF old = p_->bk;
  p_->bk = c;
  return old;
}

BOOL CImageList::Draw(CDC* dc, int image, POINT pt, UINT style) {
  if (!p_ || !dc || image < 0 || image >= GetImageCount()) return FALSE;
  const RECT& r = p_->rects[(size_t)image];
  const int w = r.right - r.left, h = r.bottom - r.top;
  // An image with its own alpha is mixed pixel by pixel from the QImage; strip, mask and style
  // play no part for it.
  if (const std::shared_ptr<QImage>& img = p_->alpha[(size_t)image]) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const QRgb s = img->pixel(x, y);
        const int a = qAlpha(s);
        if (a == 0) continue;
        // An opaque pixel has a destination weight of 0, so the slow read is spared and any value
        // will do.
        const COLORREF d = a == 255 ? 0 : dc->GetPixel(pt.x + x, pt.y + y);
        if (d == CLR_INVALID) continue;
        auto mix = [a](int sc, int dc) { return (BYTE)((sc * a + dc * (255 - a) + 127) / 255); };
        dc->SetPixelV(pt.x + x, pt.y + y, RGB(mix(qRed(s), GetRValue(d)), mix(qGreen(s), GetGValue(d)), mix(qBlue(s), GetBValue(d))));
      }
    return TRUE;
  }
  HDC src = ::CreateCompatibleDC(dc->m_hDC);
  HGDIOBJ old = ::SelectObject(src, p_->strip);
  BOOL ok;
  if (p_->mask != CLR_NONE && (style & ILD_TRANSPARENT || p_->bk == CLR_NONE))
    ok = ::TransparentBlt(dc->m_hDC, pt.x, pt.y, w, h, src, r.left, r.top, w, h, p_->mask);
  else
    ok = ::BitBlt(dc->m_hDC, pt.x, pt.y, w, h, src, r.left, r.top, SRCCOPY);
  ::SelectObject(src, old);
  ::DeleteDC(src);
  return ok;
}

BOOL CImageList::IsValid() const { return p_ != nullptr; }
