/*
 * Owns one bitmap and lends it out through a memory context that is made on the first GetDC and
 * shared by a reference count. Replacing the bitmap goes through Destroy and Detach, so the
 * context lets go of it before it is deleted. Blitting borrows the context for one call.
 */
#include "platgui/CImage.h"

#include "platgui/pictures.h"

void CImage::Attach(HBITMAP bmp) {
  Destroy();
  bmp_ = bmp;
}

// Outstanding GetDC references are closed by force, so a context handed out earlier is no longer
// valid afterwards.
HBITMAP CImage::Detach() {
  while (dcRefs_ > 0) ReleaseDC();
  HBITMAP h = bmp_;
  bmp_ = nullptr;
  return h;
}

void CImage::Destroy() {
  HBITMAP h = Detach();
  if (h) DeleteObject(h);
}

BOOL CImage::Create(int width, int height, int bitsPerPixel) {
  Destroy();
  if (width <= 0 || height == 0) return FALSE;
  bmp_ = bitsPerPixel == 1 ? ::CreateBitmap(width, height < 0 ? -height : height, 1, 1, nullptr)
                           : ::CreateCompatibleBitmap(nullptr, width, height < 0 ? -height : height);
  return bmp_ != nullptr;
}

namespace {
BITMAP info(HBITMAP h) {
  BITMAP bm{};
  if (h) ::GetObject(h, sizeof bm, &bm);
  return bm;
}
}  // namespace

int CImage::GetWidth() const { return info(bmp_).bmWidth; }
int CImage::GetHeight() const { return info(bmp_).bmHeight; }
int CImage::GetBPP() const { return info(bmp_).bmBitsPixel; }

HRESULT CImage::Load(LPCSTR path) {
  // The file is read first, so a failed load keeps the current bitmap.
  HBITMAP h = plat::LoadBitmapFile(path);
  if (!h) return E_FAIL;
  Attach(h);
  return S_OK;
}

HRESULT CImage::Save(LPCSTR path) const {
  if (!bmp_) return E_FAIL;
  return plat::SaveBitmapFile(bmp_, path) ? S_OK : E_FAIL;
}

HDC CImage::GetDC() const {
  if (!bmp_) return nullptr;
  if (!dc_) {
    dc_ = ::CreateCompatibleDC(nullptr);
    oldBmp_ = ::SelectObject(dc_, bmp_);
  }
  ++dcRefs_;
  return dc_;
}

void CImage::ReleaseDC() const {
  // Only the last release puts the old bitmap back and deletes the context.
  if (dcRefs_ <= 0 || --dcRefs_ > 0) return;
  ::SelectObject(dc_, oldBmp_);
  ::DeleteDC(dc_);
  dc_ = nullptr;
  oldBmp_ = nullptr;
}

BOOL CImage::BitBlt(HDC dst, int x, int y, DWORD rop) const {
  return StretchBlt(dst, x, y, GetWidth(), GetHeight(), rop);
}

BOOL CImage::StretchBlt(HDC dst, int x, int y, int w, int h, DWORD rop) const {
  HDC src = GetDC();
  if (!src) return FALSE;
  BOOL ok = ::StretchBlt(dst, x, y, w, h, src, 0, 0, GetWidth(), GetHeight(), rop);
  ReleaseDC();
  return ok;
}
