// CPoint, CSize and CRect over the plain POINT, SIZE and RECT records.
#pragma once
#include "wintypes.h"

// Adds arithmetic, comparison and rectangle operations to the plain integer records by deriving
// from them, with no data members of its own, so an object can stand wherever the record is
// expected. A rectangle includes its left and top edges but not its right and bottom ones, and the
// width, emptiness and hit tests rest on that rule. Edges are stored as given, so a rectangle may
// be inverted until NormalizeRect is called. Intersection and union give all zeros when nothing is
// left.
class CSize;
class CRect;

class CPoint : public POINT {
public:
  CPoint() { x = 0; y = 0; }
  CPoint(int ix, int iy) { x = ix; y = iy; }
  CPoint(POINT p) { x = p.x; y = p.y; }
  // Both halves are read as signed 16-bit numbers, so a low word of 0xFFFB gives x = -5. Being
  // explicit, it keeps a plain integer from silently becoming a point.
  explicit CPoint(LPARAM lp) { x = GET_X_LPARAM(lp); y = GET_Y_LPARAM(lp); }
  void Offset(int dx, int dy) { x += dx; y += dy; }
  void SetPoint(int ix, int iy) { x = ix; y = iy; }
  // The same-class forms are the exact match of both argument orders, which C++20 would otherwise find ambiguous.
  bool operator==(const CPoint& p) const { return x == p.x && y == p.y; }
  bool operator!=(const CPoint& p) const { return !(*this == p); }
  bool operator==(const POINT& p) const { return x == p.x && y == p.y; }
  bool operator!=(const POINT& p) const { return !(*this == p); }
  CPoint operator+(const POINT& p) const { return CPoint(x + p.x, y + p.y); }
  CPoint operator-(const POINT& p) const { return CPoint(x - p.x, y - p.y); }
  CPoint operator-() const { return CPoint(-x, -y); }
  CPoint& operator+=(const POINT& p) { x += p.x; y += p.y; return *this; }
  CPoint& operator-=(const POINT& p) { x -= p.x; y -= p.y; return *this; }
  inline CPoint operator+(const SIZE& s) const;
  inline CPoint operator-(const SIZE& s) const;
  inline CPoint& operator+=(const SIZE& s);
  inline CPoint& operator-=(const SIZE& s);
};

class CSize : public SIZE {
public:
  CSize() { cx = 0; cy = 0; }
  CSize(int x, int y) { cx = x; cy = y; }
  CSize(SIZE s) { cx = s.cx; cy = s.cy; }
  // Explicit, so that a position does not turn into an extent unless the caller writes the
  // conversion.
  explicit CSize(POINT p) { cx = p.x; cy = p.y; }
  bool operator==(const CSize& s) const { return cx == s.cx && cy == s.cy; }
  bool operator!=(const CSize& s) const { return !(*this == s); }
  bool operator==(const SIZE& s) const { return cx == s.cx && cy == s.cy; }
  bool operator!=(const SIZE& s) const { return !(*this == s); }
  CSize operator+(const SIZE& s) const { return CSize(cx + s.cx, cy + s.cy); }
  CSize operator-(const SIZE& s) const { return CSize(cx - s.cx, cy - s.cy); }
  CSize operator-() const { return CSize(-cx, -cy); }
  CSize& operator+=(const SIZE& s) { cx += s.cx; cy += s.cy; return *this; }
  CSize& operator-=(const SIZE& s) { cx -= s.cx; cy -= s.cy; return *this; }
};

inline CPoint CPoint::operator+(const SIZE& s) const { return CPoint(x + s.cx, y + s.cy); }
inline CPoint CPoint::operator-(const SIZE& s) const { return CPoint(x - s.cx, y - s.cy); }
inline CPoint& CPoint::operator+=(const SIZE& s) { x += s.cx; y += s.cy; return *this; }
inline CPoint& CPoint::operator-=(const SIZE& s) { x -= s.cx; y -= s.cy; return *this; }

class CRect : public RECT {
public:
  CRect() { left = top = right = bottom = 0; }
  CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
  CRect(const RECT& r) { left = r.left; top = r.top; right = r.right; bottom = r.bottom; }
  // The record is converted by the constructor above and then assigned; r is dereferenced at once
  // and must not be null.
  CRect(LPCRECT r) { *this = *r; }
  // The far corner is derived: point (10, 20) with size (30, 40) gives right = 40 and bottom = 60.
  CRect(POINT p, SIZE s) { left = p.x; top = p.y; right = p.x + s.cx; bottom = p.y + s.cy; }
  CRect(POINT tl, POINT br) { left = tl.x; top = tl.y; right = br.x; bottom = br.y; }

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  // Integer division drops the fraction toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  // The pointer refers to this object itself, so a callee writes straight into it and must not
  // keep it beyond the rectangle's life.
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  // An inverted rectangle counts as empty too. IsRectNull is narrower: (5, 5, 5, 5) is empty but
  // not null.
  bool IsRectEmpty() const { return left >= right || top >= bottom; }
  bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // With (0, 0, 10, 10) the point (9, 9) is inside and (10, 10) is not, so two rectangles sharing
  // an edge do not both claim a point on it.
  bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
  void SetRectEmpty() { left = top = right = bottom = 0; }
  void CopyRect(LPCRECT r) { *this = *r; }
  bool EqualRect(LPCRECT r) const { return left == r->left && top == r->top && right == r->right && bottom == r->bottom; }
  // Both sides move, so the width grows by twice dx. DeflateRect relies on negative amounts
  // working here: width 10 deflated by 6 becomes -2, which is an empty rectangle.
  void InflateRect(int dx, int dy) { left -= dx; top -= dy; right += dx; bottom += dy; }
  void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
  void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
  void DeflateRect(int l, int t, int r, int b) { left += l; top += t; right -= r; bottom -= b; }
  void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
  // The right edge must be set first, because Width() still needs the old left. From 10..30,
  // MoveToX(5) gives right = 25, then left = 5.
  void MoveToX(int x) { right = x + Width(); left = x; }
  void MoveToY(int y) { bottom = y + Height(); top = y; }
  void MoveToXY(int x, int y) { MoveToX(x); MoveToY(y); }
  void NormalizeRect() {
    if (left > right) { LONG t = left; left = right; right = t; }
    if (top > bottom) { LONG t = top; top = bottom; bottom = t; }
  }
  // Intersection; an empty result is all zeros, as the framework gives it.
  bool IntersectRect(LPCRECT a, LPCRECT b) {
    // The overlap is built in a local, so a or b may point to this rectangle. (0, 0, 10, 10) and
    // (5, 5, 20, 20) give (5, 5, 10, 10).
    CRect r(max_of(a->left, b->left), max_of(a->top, b->top), min_of(a->right, b->right), min_of(a->bottom, b->bottom));
    if (r.IsRectEmpty()) { SetRectEmpty(); return false; }
    *this = r;
    return true;
  }
  bool UnionRect(LPCRECT a, LPCRECT b) {
    // Copies are taken first, so the result may overwrite a or b.
    CRect ra(*a), rb(*b);
    // An empty operand adds nothing, whatever its position; otherwise an all-zero rectangle would
    // stretch the result to the origin.
    if (ra.IsRectEmpty()) { *this = rb; } else if (rb.IsRectEmpty()) { *this = ra; }
    else *this = CRect(min_of(a->left, b->left), min_of(a->top, b->top), max_of(a->right, b->right), max_of(a->bottom, b->bottom));
    if (IsRectEmpty()) { SetRectEmpty(); return false; }
    return true;
  }
  bool operator==(const CRect& r) const { return EqualRect(&r); }
  bool operator!=(const CRect& r) const { return !EqualRect(&r); }
  bool operator==(const RECT& r) const { return EqualRect(&r); }
  bool operator!=(const RECT& r) const { return !EqualRect(&r); }
  CRect& operator+=(POINT p) { OffsetRect(p); return *this; }
  CRect& operator-=(POINT p) { OffsetRect(-p.x, -p.y); return *this; }
  CRect operator+(POINT p) const { CRect r(*this); r.OffsetRect(p); return r; }
  CRect operator-(POINT p) const { CRect r(*this); r.OffsetRect(-p.x, -p.y); return r; }
  CRect operator&(const RECT& o) const { CRect r; r.IntersectRect(this, &o); return r; }
  CRect operator|(const RECT& o) const { CRect r; r.UnionRect(this, &o); return r; }
};
