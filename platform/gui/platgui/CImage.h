// A picture object over a bitmap: attach, save by file extension, load, draw.
#pragma once
#include "platgui/gdi.h"

class CImage {
public:
  CImage() = default;
  ~CImage() { Destroy(); }
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;

  void Attach(HBITMAP bmp);
  HBITMAP Detach();
  void Destroy();
  BOOL Create(int width, int height, int bitsPerPixel);
  bool IsNull() const { return bmp_ == nullptr; }
  operator HBITMAP() const { return bmp_; }
  int GetWidth() const;
  int GetHeight() const;
  int GetBPP() const;

  HRESULT Load(LPCSTR path);        // S_OK or E_FAIL
  HRESULT Save(LPCSTR path) const;  // format from the extension: S_OK or E_FAIL

  // A memory context with the picture selected; pair each GetDC with ReleaseDC.
  HDC GetDC() const;
  void ReleaseDC() const;
  BOOL BitBlt(HDC dst, int x, int y, DWORD rop = SRCCOPY) const;
  BOOL Draw(HDC dst, int x, int y) const { return BitBlt(dst, x, y); }
  BOOL StretchBlt(HDC dst, int x, int y, int w, int h, DWORD rop = SRCCOPY) const;

private:
  HBITMAP bmp_ = nullptr;
  mutable HDC dc_ = nullptr;
  mutable HGDIOBJ oldBmp_ = nullptr;
  mutable int dcRefs_ = 0;
};
