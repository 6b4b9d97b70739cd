/*
 * Font wrapper over the drawing-object base, which holds the handle and deletes it. The inline
 * creators pass the new handle to the base's Take, so one object can be reused for a new font and
 * the old one goes.
 */
#pragma once
#include "platgui/CGdiObject.h"

class CDC;

class CFont : public CGdiObject {
public:
  // The cast checks nothing at run time, so h has to be a font handle.
  static CFont* FromHandle(HFONT h) { return static_cast<CFont*>(CGdiObject::FromHandle(h)); }
  operator HFONT() const { return (HFONT)m_hObject; }

  BOOL CreateFontIndirect(const LOGFONT* lf) { return Take(::CreateFontIndirect(lf)); }
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, LPCSTR face) {
    return Take(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                             outPrecision, clipPrecision, quality, pitchAndFamily, face));
  }
  // Size in tenths of a point, converted through the context's resolution and mapping (the screen's when null).
  BOOL CreatePointFont(int pointSize, LPCSTR face, CDC* dc = nullptr);
  BOOL CreatePointFontIndirect(const LOGFONT* lf, CDC* dc = nullptr);
  // The result is GetObject's byte count, 0 on failure, rather than a BOOL.
  int GetLogFont(LOGFONT* lf) const { return ::GetObject(m_hObject, sizeof(LOGFONT), lf); }
};
