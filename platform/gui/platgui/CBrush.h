/*
 * Wraps a GDI brush handle: each creation call makes a brush and returns what the base's Take
 * reports for it.
 */
#pragma once
#include "platgui/CBitmap.h"
#include "platgui/CGdiObject.h"

class CBrush : public CGdiObject {
public:
  CBrush() = default;
  /* The constructors drop the creation result, so test the handle where failure matters. */
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
  explicit CBrush(CBitmap* bmp) { CreatePatternBrush(bmp); }
  static CBrush* FromHandle(HBRUSH h) { return static_cast<CBrush*>(CGdiObject::FromHandle(h)); }
  operator HBRUSH() const { return (HBRUSH)m_hObject; }

  BOOL CreateSolidBrush(COLORREF color) { return Take(::CreateSolidBrush(color)); }
  BOOL CreateHatchBrush(int hatch, COLORREF color) { return Take(::CreateHatchBrush(hatch, color)); }
  BOOL CreateBrushIndirect(const LOGBRUSH* lb) { return Take(::CreateBrushIndirect(lb)); }
  /* A null bitmap returns FALSE before Take is reached, so this object is left as it was. */
  BOOL CreatePatternBrush(CBitmap* bmp) { return bmp ? Take(::CreatePatternBrush((HBITMAP)bmp->m_hObject)) : FALSE; }
  /* The colour is read once, here; a later change of the system colour does not reach the brush. */
  BOOL CreateSysColorBrush(int index) { return Take(::CreateSolidBrush(::GetSysColor(index))); }
  int GetLogBrush(LOGBRUSH* lb) const { return ::GetObject(m_hObject, sizeof(LOGBRUSH), lb); }
};
