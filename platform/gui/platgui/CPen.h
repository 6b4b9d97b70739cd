/*
 * Wraps pen handles: each create method makes a new pen and hands it to the base's Take, whose
 * result it returns. The constructors drop that result, so code that must notice a failure
 * default-constructs the pen and calls a create method itself.
 */
#pragma once
#include "platgui/CGdiObject.h"

class CPen : public CGdiObject {
public:
  CPen() = default;
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  CPen(int style, int width, const LOGBRUSH* lb, int styleCount = 0, const DWORD* styles = nullptr) {
    CreatePen(style, width, lb, styleCount, styles);
  }
  static CPen* FromHandle(HPEN h) { return static_cast<CPen*>(CGdiObject::FromHandle(h)); }
  operator HPEN() const { return (HPEN)m_hObject; }

  BOOL CreatePen(int style, int width, COLORREF color) { return Take(::CreatePen(style, width, color)); }
  /* The entries in styles are dash and gap lengths, read for PS_USERSTYLE; other styles keep the
     defaults of 0 and null. */
  BOOL CreatePen(int style, int width, const LOGBRUSH* lb, int styleCount = 0, const DWORD* styles = nullptr) {
    return Take(::ExtCreatePen((DWORD)style, (DWORD)width, lb, (DWORD)styleCount, styles));
  }
  BOOL CreatePenIndirect(LPLOGPEN lp) { return Take(::CreatePenIndirect(lp)); }
  int GetLogPen(LOGPEN* lp) const { return ::GetObject(m_hObject, sizeof(LOGPEN), lp); }
};
