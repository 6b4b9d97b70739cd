// A strip of small images (from a bitmap resource or added bitmaps, equally wide unless added with their own
// size), drawn opaque or with a mask colour left out; images added with an alpha channel are blended over what
// lies below them.
#pragma once
#include <memory>

#include "platgui/CBitmap.h"
#include "platgui/CDC.h"

class QImage;

#define ILC_MASK 0x0001u
#define ILC_COLOR 0x0000u
#define ILC_COLOR24 0x0018u
#define ILC_COLOR32 0x0020u
#define ILD_NORMAL 0x0000u
#define ILD_TRANSPARENT 0x0001u
#ifndef CLR_NONE
#define CLR_NONE 0xFFFFFFFFu
#endif

struct IMAGEINFO {
  HBITMAP hbmImage;
  HBITMAP hbmMask;
  int Unused1;
  int Unused2;
  RECT rcImage;
};

class CImageList {
public:
  CImageList();
  ~CImageList();
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  // Images of width cx cut from a bitmap resource; mask is the colour drawn transparent (CLR_NONE: none).
  BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  BOOL DeleteImageList();
  int Add(CBitmap* bmp, COLORREF mask);  // index of the first image added, -1 on failure
  // One image of the bitmap's own size (the list's size may differ); its index, -1 on failure.
  int AddSized(CBitmap* bmp, COLORREF mask);
  // One image with a per-pixel alpha channel, of its own size; its index, -1 on failure.
  int AddImage(const QImage& argb);
  int GetImageCount() const;
  BOOL GetImageInfo(int image, IMAGEINFO* info) const;
  COLORREF SetBkColor(COLORREF c);
  BOOL Draw(CDC* dc, int image, POINT pt, UINT style);
  BOOL IsValid() const;
  operator bool() const { return IsValid(); }

private:
  struct Impl;
  std::unique_ptr<Impl> p_;
};
