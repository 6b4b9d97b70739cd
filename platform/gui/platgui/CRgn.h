// A region (pixel set) for clipping and filling.
#pragma once
#include "platcore/geometry.h"
#include "platgui/CGdiObject.h"

class CRgn : public CGdiObject {
public:
  static CRgn* FromHandle(HRGN h) { return static_cast<CRgn*>(CGdiObject::FromHandle(h)); }
  operator HRGN() const { return (HRGN)m_hObject; }

  // The right and bottom edges lie outside the region: (0, 0, 10, 10) holds pixel (9, 9) but not
  // (10, 10).
  BOOL CreateRectRgn(int l, int t, int r, int b) { return Take(::CreateRectRgn(l, t, r, b)); }
  BOOL CreateRectRgnIndirect(LPCRECT rc) { return Take(::CreateRectRgnIndirect(rc)); }
  BOOL CreateEllipticRgn(int l, int t, int r, int b) { return Take(::CreateEllipticRgn(l, t, r, b)); }
  BOOL CreateEllipticRgnIndirect(LPCRECT rc) { return Take(::CreateEllipticRgnIndirect(rc)); }
  BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) { return Take(::CreateRoundRectRgn(l, t, r, b, w, h)); }
  BOOL CreatePolygonRgn(const POINT* pts, int n, int mode) { return Take(::CreatePolygonRgn(pts, n, mode)); }
  // The polygons lie back to back in pts and counts gives the points of each, so counts {3, 4}
  // with polys 2 reads seven points.
  BOOL CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int polys, int mode) {
    return Take(::CreatePolyPolygonRgn(pts, counts, polys, mode));
  }
  // The result replaces the shape of this region, whose handle must already exist; nothing is
  // created here. The answer is a region kind, not a BOOL: ERROR is 0, while an empty result is
  // NULLREGION, 1.
  int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    return ::CombineRgn((HRGN)m_hObject, a ? (HRGN)a->m_hObject : nullptr, b ? (HRGN)b->m_hObject : nullptr, mode);
  }
  // RGN_COPY reads only the first operand, hence the null second one.
  int CopyRgn(const CRgn* src) { return CombineRgn(src, nullptr, RGN_COPY); }
  BOOL EqualRgn(const CRgn* o) const { return o && ::EqualRgn((HRGN)m_hObject, (HRGN)o->m_hObject); }
  int OffsetRgn(int dx, int dy) { return ::OffsetRgn((HRGN)m_hObject, dx, dy); }
  int OffsetRgn(POINT p) { return OffsetRgn(p.x, p.y); }
  int GetRgnBox(LPRECT rc) const { return ::GetRgnBox((HRGN)m_hObject, rc); }
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion((HRGN)m_hObject, x, y); }
  BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
  BOOL RectInRegion(LPCRECT rc) const { return ::RectInRegion((HRGN)m_hObject, rc); }
  // Reshapes the existing region and keeps its handle, unlike CreateRectRgn, which takes a new
  // one.
  void SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn((HRGN)m_hObject, l, t, r, b); }
  void SetRectRgn(LPCRECT rc) { SetRectRgn(rc->left, rc->top, rc->right, rc->bottom); }
};
