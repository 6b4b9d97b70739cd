/*
 * Wraps a GDI bitmap handle: each creation call shown in full passes the new handle to the base's
 * Take and returns what Take reports, and the queries work on m_hObject.
 */
#pragma once
#include "platgui/CGdiObject.h"

class CDC;

class CBitmap : public CGdiObject {
public:
  // The downcast is unchecked, so h must name a bitmap.
  static CBitmap* FromHandle(HBITMAP h) { return static_cast<CBitmap*>(CGdiObject::FromHandle(h)); }
  operator HBITMAP() const { return (HBITMAP)m_hObject; }

  BOOL CreateBitmap(int w, int h, UINT planes, UINT bitsPerPixel, const void* bits) {
    return Take(::CreateBitmap(w, h, planes, bitsPerPixel, bits));
  }
  BOOL CreateBitmapIndirect(LPBITMAP bm) { return Take(::CreateBitmapIndirect(bm)); }
  BOOL CreateCompatibleBitmap(CDC* dc, int w, int h);
  // Gives an ordinary compatible bitmap; nothing marks it as discardable.
  BOOL CreateDiscardableBitmap(CDC* dc, int w, int h) { return CreateCompatibleBitmap(dc, w, h); }
  // From the bitmap resources of the registered modules (platgui/resources.h).
  BOOL LoadBitmap(UINT id);
  BOOL LoadBitmap(LPCSTR name);
  // Fills in only the BITMAP header; the pixels come through GetBitmapBits.
  int GetBitmap(BITMAP* bm) const { return ::GetObject(m_hObject, sizeof(BITMAP), bm); }
  DWORD GetBitmapBits(DWORD count, LPVOID bits) const { return (DWORD)::GetBitmapBits((HBITMAP)m_hObject, (LONG)count, bits); }
  DWORD SetBitmapBits(DWORD count, const void* bits) { return (DWORD)::SetBitmapBits((HBITMAP)m_hObject, count, bits); }
  CSize SetBitmapDimension(int w, int h);
  CSize GetBitmapDimension() const;
};
