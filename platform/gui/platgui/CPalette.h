// A logical palette: a colour table that palette-index colours resolve through.
#pragma once
#include "platgui/CGdiObject.h"

class CDC;

class CPalette : public CGdiObject {
public:
  // The downcast is unchecked, so h must be a palette's handle.
  static CPalette* FromHandle(HPALETTE h) { return static_cast<CPalette*>(CGdiObject::FromHandle(h)); }
  operator HPALETTE() const { return (HPALETTE)m_hObject; }

  BOOL CreatePalette(LPLOGPALETTE lp) { return Take(::CreatePalette(lp)); }
  BOOL CreateHalftonePalette(CDC* dc);
  void AnimatePalette(UINT start, UINT n, LPPALETTEENTRY entries) {
    ::AnimatePalette((HPALETTE)m_hObject, start, n, entries);
  }
  UINT GetNearestPaletteIndex(COLORREF c) const { return ::GetNearestPaletteIndex((HPALETTE)m_hObject, c); }
  BOOL ResizePalette(UINT n) { return ::ResizePalette((HPALETTE)m_hObject, n); }
  // GetObject reports a palette's size as a single WORD, the number of entries, so a two-byte
  // buffer is enough. A failed call gives 0.
  int GetEntryCount() const {
    WORD n = 0;
    return ::GetObject(m_hObject, sizeof n, &n) ? n : 0;
  }
  // The range is n entries from the zero-based start: start 10 with n 4 covers entries 10 to 13,
  // and out needs room for all four.
  UINT GetPaletteEntries(UINT start, UINT n, LPPALETTEENTRY out) const {
    return ::GetPaletteEntries((HPALETTE)m_hObject, start, n, out);
  }
  UINT SetPaletteEntries(UINT start, UINT n, LPPALETTEENTRY in) {
    return ::SetPaletteEntries((HPALETTE)m_hObject, start, n, in);
  }
};
