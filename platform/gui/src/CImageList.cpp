// Image strips over one bitmap.
#include "platgui/CImageList.h"

#include "platgui/resources.h"

struct CImageList::Impl {
  HBITMAP strip = nullptr;
  int cx = 0, cy = 0, count = 0;
  COLORREF mask = CLR_NONE;
  COLORREF bk = CLR_NONE;
  ~Impl() {
    if (strip) ::DeleteObject(strip);
  }
};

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
  p_->count = bm.bmWidth / cx;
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
  HDC screen = ::CreateCompatibleDC(nullptr);
  HBITMAP grown = ::CreateBitmap((p_->count + n) * p_->cx, p_->cy, 1, 32, nullptr);
  HDC dst = ::CreateCompatibleDC(screen), src = ::CreateCompatibleDC(screen);
  HGDIOBJ od = ::SelectObject(dst, grown);
  if (p_->strip) {
    HGDIOBJ os = ::SelectObject(src, p_->strip);
    ::BitBlt(dst, 0, 0, p_->count * p_->cx, p_->cy, src, 0, 0, SRCCOPY);
    ::SelectObject(src, os);
  }
  HGDIOBJ os = ::SelectObject(src, bmp->m_hObject);
  ::BitBlt(dst, p_->count * p_->cx, 0, n * p_->cx, p_->cy, src, 0, 0, SRCCOPY);
  ::SelectObject(src, os);
  ::SelectObject(dst, od);
  ::DeleteDC(src);
  ::DeleteDC(dst);
  ::DeleteDC(screen);
  if (p_->strip) ::DeleteObject(p_->strip);
  p_->strip = grown;
  if (mask != CLR_NONE) p_->mask = mask;
  int first = p_->count;
  p_->count += n;
  return first;
}

int CImageList::GetImageCount() const { return p_ ? p_->count : 0; }

BOOL CImageList::GetImageInfo(int image, IMAGEINFO* info) const {
  if (!p_ || !info || image < 0 || image >= p_->count) return FALSE;
  *info = IMAGEINFO{p_->strip, nullptr, 0, 0, RECT{image * p_->cx, 0, (image + 1) * p_->cx, p_->cy}};
  return TRUE;
}

COLORREF CImageList::SetBkColor(COLORREF c) {
  if (!p_) return CLR_NONE;
  COLORREF old = p_->bk;
  p_->bk = c;
  return old;
}

BOOL CImageList::Draw(CDC* dc, int image, POINT pt, UINT style) {
  if (!p_ || !dc || image < 0 || image >= p_->count) return FALSE;
  HDC src = ::CreateCompatibleDC(dc->m_hDC);
  HGDIOBJ old = ::SelectObject(src, p_->strip);
  BOOL ok;
  if (p_->mask != CLR_NONE && (style & ILD_TRANSPARENT || p_->bk == CLR_NONE))
    ok = ::TransparentBlt(dc->m_hDC, pt.x, pt.y, p_->cx, p_->cy, src, image * p_->cx, 0, p_->cx, p_->cy, p_->mask);
  else
    ok = ::BitBlt(dc->m_hDC, pt.x, pt.y, p_->cx, p_->cy, src, image * p_->cx, 0, SRCCOPY);
  ::SelectObject(src, old);
  ::DeleteDC(src);
  return ok;
}

BOOL CImageList::IsValid() const { return p_ != nullptr; }
