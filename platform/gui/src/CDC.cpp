// CDC members: thin calls on the output context, with attribute changes mirrored to the attribute context.
#include <cstdlib>

#include "platgui/CDC.h"

namespace {
// A null wrapper turns into a null handle, so the SelectObject overloads can pass a null pointer
// on without dereferencing it.
HGDIOBJ handleOf(const CGdiObject* o) { return o ? o->m_hObject : nullptr; }
}  // namespace

// A null dc is passed on as a null handle, which in GDI asks for a memory context that matches the
// screen.
BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }
BOOL CDC::CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* devMode) {
  return Attach(::CreateDC(driver, device, output, devMode));
}
BOOL CDC::CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* devMode) {
  return Attach(::CreateIC(driver, device, output, devMode));
}
// The handle leaves the wrapper before it is deleted, so the wrapper never holds a dead context.
// With nothing attached the result is FALSE and GDI is not called.
BOOL CDC::DeleteDC() {
  HDC h = Detach();
  return h ? ::DeleteDC(h) : FALSE;
}

// Both contexts are saved together so that their save stacks stay equally deep. The level returned
// is the output context's when there is one, and 0 when there is no context at all.
int CDC::SaveDC() {
  int r = 0;
  if (both()) r = ::SaveDC(m_hAttribDC);
  if (m_hDC) r = ::SaveDC(m_hDC);
  return r;
}
// The same level goes to both contexts, so an absolute level from SaveDC fits both only while
// every save and restore goes through this class.
BOOL CDC::RestoreDC(int saved) {
  BOOL ok = TRUE;
  if (both()) ok = ::RestoreDC(m_hAttribDC, saved);
  // The call stands before "&& ok" so that a failure on the attribute context does not skip
  // restoring the output context.
  if (m_hDC) ok = ::RestoreDC(m_hDC, saved) && ok;
  return ok;
}
int CDC::GetDeviceCaps(int index) const { return ::GetDeviceCaps(attrib(), index); }

// ---------------------------------------------------------------- objects
HGDIOBJ CDC::SelectObject(HGDIOBJ h) {
  // The attribute context comes second here, the reverse of the attribute setters, so its previous
  // object is the one returned when both() holds.
  HGDIOBJ old = nullptr;
  if (m_hDC) old = ::SelectObject(m_hDC, h);
  if (both()) old = ::SelectObject(m_hAttribDC, h);
  return old;
}
// The unchecked cast relies on GDI replacing an object with one of the same kind: selecting a pen
// hands back the old pen. The same holds for the brush and font overloads.
CPen* CDC::SelectObject(CPen* pen) { return static_cast<CPen*>(CGdiObject::FromHandle(SelectObject(handleOf(pen)))); }
CBrush* CDC::SelectObject(CBrush* brush) {
  return static_cast<CBrush*>(CGdiObject::FromHandle(SelectObject(handleOf(brush))));
}
CFont* CDC::SelectObject(CFont* font) {
  return static_cast<CFont*>(CGdiObject::FromHandle(SelectObject(handleOf(font))));
}
// Bitmaps go to the output context alone, because GDI lets a bitmap be selected into only one
// memory context at a time.
CBitmap* CDC::SelectObject(CBitmap* bmp) {
  return static_cast<CBitmap*>(CGdiObject::FromHandle(::SelectObject(m_hDC, handleOf(bmp))));
}
// The result is the clip region's complexity code, not a previous object, since selecting a region
// means clipping to it.
int CDC::SelectObject(CRgn* rgn) { return SelectClipRgn(rgn); }
CGdiObject* CDC::SelectObject(CGdiObject* obj) {
  // Selecting a region yields a complexity code rather than a handle, so there is no old object to
  // wrap. A null obj skips both type tests and reaches SelectObject as a null handle.
  if (obj && obj->GetObjectType() == OBJ_REGION) return nullptr;
  if (obj && obj->GetObjectType() == OBJ_BITMAP)
    return CGdiObject::FromHandle(::SelectObject(m_hDC, handleOf(obj)));
  return CGdiObject::FromHandle(SelectObject(handleOf(obj)));
}
CGdiObject* CDC::SelectStockObject(int index) {
  HGDIOBJ h = ::GetStockObject(index);
  if (!h) return nullptr;
  DWORD t = ::GetObjectType(h);
  // Palettes cannot go through SelectObject, so the stock palette is sorted out by the type of its
  // handle and selected as a foreground palette.
  if (t == OBJ_PAL) return SelectPalette(CPalette::FromHandle((HPALETTE)h), FALSE);
  return CGdiObject::FromHandle(SelectObject(h));
}
CPalette* CDC::SelectPalette(CPalette* pal, BOOL forceBackground) {
  HPALETTE h = pal ? (HPALETTE)pal->m_hObject : nullptr;
  HPALETTE old = nullptr;
  // As in SelectObject, the attribute context is handled last and its old palette wins.
  if (m_hDC) old = ::SelectPalette(m_hDC, h, forceBackground);
  if (both()) old = ::SelectPalette(m_hAttribDC, h, forceBackground);
  return CPalette::FromHandle(old);
}
UINT CDC::RealizePalette() { return ::RealizePalette(m_hDC); }
// The current objects are read from the output context, unlike the attribute getters, which ask
// attrib(). For the bitmap this is the only right place, as it is never mirrored.
CPen* CDC::GetCurrentPen() const { return CPen::FromHandle((HPEN)::GetCurrentObject(m_hDC, OBJ_PEN)); }
CBrush* CDC::GetCurrentBrush() const { return CBrush::FromHandle((HBRUSH)::GetCurrentObject(m_hDC, OBJ_BRUSH)); }
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle((HFONT)::GetCurrentObject(m_hDC, OBJ_FONT)); }
CBitmap* CDC::GetCurrentBitmap() const { return CBitmap::FromHandle((HBITMAP)::GetCurrentObject(m_hDC, OBJ_BITMAP)); }
CPalette* CDC::GetCurrentPalette() const { return CPalette::FromHandle((HPALETTE)::GetCurrentObject(m_hDC, OBJ_PAL)); }

// ---------------------------------------------------------------- attributes
#define BOTH(call, T)                       \
  T r = T();                                \
  if (both()) r = ::call(m_hAttribDC, arg); \
  if (m_hDC) r = ::call(m_hDC, arg);        \
  return r;

// BOTH supplies the whole body, return included, and needs the parameter to be called arg. The
// attribute context is set first, so the value returned is the output context's previous one;
// without any context it is T(), that is zero.
COLORREF CDC::SetTextColor(COLORREF arg) { BOTH(SetTextColor, COLORREF) }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(attrib()); }
COLORREF CDC::SetBkColor(COLORREF arg) { BOTH(SetBkColor, COLORREF) }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(attrib()); }
int CDC::SetBkMode(int arg) { BOTH(SetBkMode, int) }
int CDC::GetBkMode() const { return ::GetBkMode(attrib()); }
int CDC::SetROP2(int arg) { BOTH(SetROP2, int) }
int CDC::GetROP2() const { return ::GetROP2(attrib()); }
int CDC::SetPolyFillMode(int arg) { BOTH(SetPolyFillMode, int) }
int CDC::GetPolyFillMode() const { return ::GetPolyFillMode(attrib()); }
int CDC::SetStretchBltMode(int arg) { BOTH(SetStretchBltMode, int) }
int CDC::GetStretchBltMode() const { return ::GetStretchBltMode(attrib()); }
UINT CDC::SetTextAlign(UINT arg) { BOTH(SetTextAlign, UINT) }
UINT CDC::GetTextAlign() const { return ::GetTextAlign(attrib()); }
int CDC::SetTextCharacterExtra(int arg) { BOTH(SetTextCharacterExtra, int) }
int CDC::GetTextCharacterExtra() const { return ::GetTextCharacterExtra(attrib()); }
COLORREF CDC::GetNearestColor(COLORREF c) const { return ::GetNearestColor(attrib(), c); }
// The mode must reach both contexts: LPtoDP and DPtoLP convert with attrib(), while drawing maps
// through the output context, and the two would drift apart otherwise.
int CDC::SetMapMode(int arg) { BOTH(SetMapMode, int) }
int CDC::GetMapMode() const { return ::GetMapMode(attrib()); }
#undef BOTH

// The brush origin is kept on the output context only, which is why GetBrushOrg asks m_hDC and not
// attrib().
CPoint CDC::SetBrushOrg(int x, int y) {
  POINT old{0, 0};
  ::SetBrushOrgEx(m_hDC, x, y, &old);
  return CPoint(old);
}
CPoint CDC::GetBrushOrg() const {
  POINT p{0, 0};
  ::GetBrushOrgEx(m_hDC, &p);
  return CPoint(p);
}

// ---------------------------------------------------------------- mapping
#define PAIR(call, T, a, b)                          \
  T old;                                             \
  if (both()) call(m_hAttribDC, a, b, &old);         \
  if (m_hDC) call(m_hDC, a, b, &old);                \
  return old;

// PAIR fills old from the attribute context first and then overwrites it with the output context's
// value.
CPoint CDC::SetWindowOrg(int x, int y) { PAIR(::SetWindowOrgEx, CPoint, x, y) }
// Offsets add to each context's own origin, so a difference between the two origins survives the
// call.
CPoint CDC::OffsetWindowOrg(int x, int y) { PAIR(::OffsetWindowOrgEx, CPoint, x, y) }
CPoint CDC::SetViewportOrg(int x, int y) { PAIR(::SetViewportOrgEx, CPoint, x, y) }
CPoint CDC::OffsetViewportOrg(int x, int y) { PAIR(::OffsetViewportOrgEx, CPoint, x, y) }
CSize CDC::SetWindowExt(int x, int y) { PAIR(::SetWindowExtEx, CSize, x, y) }
CSize CDC::SetViewportExt(int x, int y) { PAIR(::SetViewportExtEx, CSize, x, y) }
#undef PAIR

// Each extent is multiplied by its numerator and divided by its denominator: a width of 100 with
// xn 3 and xd 2 becomes 150.
CSize CDC::ScaleViewportExt(int xn, int xd, int yn, int yd) {
  CSize old;
  if (both()) ::ScaleViewportExtEx(m_hAttribDC, xn, xd, yn, yd, &old);
  if (m_hDC) ::ScaleViewportExtEx(m_hDC, xn, xd, yn, yd, &old);
  return old;
}
CSize CDC::ScaleWindowExt(int xn, int xd, int yn, int yd) {
  CSize old;
  if (both()) ::ScaleWindowExtEx(m_hAttribDC, xn, xd, yn, yd, &old);
  if (m_hDC) ::ScaleWindowExtEx(m_hDC, xn, xd, yn, yd, &old);
  return old;
}
CPoint CDC::GetWindowOrg() const {
  CPoint p;
  ::GetWindowOrgEx(attrib(), &p);
  return p;
}
CPoint CDC::GetViewportOrg() const {
  CPoint p;
  ::GetViewportOrgEx(attrib(), &p);
  return p;
}
CSize CDC::GetWindowExt() const {
  CSize s;
  ::GetWindowExtEx(attrib(), &s);
  return s;
}
CSize CDC::GetViewportExt() const {
  CSize s;
  ::GetViewportExtEx(attrib(), &s);
  return s;
}

namespace {
// Computes a * b / c in 64 bits, so the product cannot overflow 32-bit operands, and rounds halves
// away from zero: 7 * 3 / 2 gives 11 and -7 * 3 / 2 gives -11. A zero divisor gives -1.
LONG mulDiv(LONG a, LONG b, LONG c) {
  if (!c) return -1;
  long long n = (long long)a * b;
  long long q = n / c, r = n % c;
  // The sign comes from n and c because q may already be 0: for -2 / 3, q is 0 and r is -2, and
  // since 4 >= 3 the result becomes -1.
  if (2 * std::llabs(r) >= std::llabs((long long)c)) q += ((n < 0) != (c < 0)) ? -1 : 1;
  return (LONG)q;
}
}  // namespace

void CDC::LPtoDP(LPPOINT pts, int n) const { ::LPtoDP(attrib(), pts, n); }
// A RECT is laid out as two consecutive points, left/top and right/bottom, hence the count of 2.
// The corners are not reordered, so an axis that the mapping flips leaves top greater than bottom.
void CDC::LPtoDP(LPRECT rc) const { ::LPtoDP(attrib(), reinterpret_cast<LPPOINT>(rc), 2); }
// Only the extents matter for a size, not the origins. Their absolute values keep a flipped axis
// from changing the sign: with a window extent of 1000 and a viewport extent of -500, 30 becomes
// 15.
void CDC::LPtoDP(LPSIZE sz) const {
  CSize w = GetWindowExt(), v = GetViewportExt();
  sz->cx = mulDiv(sz->cx, std::abs(v.cx), std::abs(w.cx));
  sz->cy = mulDiv(sz->cy, std::abs(v.cy), std::abs(w.cy));
}
void CDC::DPtoLP(LPPOINT pts, int n) const { ::DPtoLP(attrib(), pts, n); }
void CDC::DPtoLP(LPRECT rc) const { ::DPtoLP(attrib(), reinterpret_cast<LPPOINT>(rc), 2); }
// The inverse ratio of LPtoDP. Rounding can make a round trip inexact: with extents 1000 and 500,
// 31 becomes 16 and comes back as 32.
void CDC::DPtoLP(LPSIZE sz) const {
  CSize w = GetWindowExt(), v = GetViewportExt();
  sz->cx = mulDiv(sz->cx, std::abs(w.cx), std::abs(v.cx));
  sz->cy = mulDiv(sz->cy, std::abs(w.cy), std::abs(v.cy));
}

// ---------------------------------------------------------------- clipping
int CDC::SelectClipRgn(CRgn* rgn) {
  // A null region gives a null handle, which in GDI removes the clipping.
  HRGN h = rgn ? (HRGN)rgn->m_hObject : nullptr;
  // RGN_ERROR is what the caller sees when there is no context to clip.
  int r = RGN_ERROR;
  if (both()) r = ::SelectClipRgn(m_hAttribDC, h);
  if (m_hDC) r = ::SelectClipRgn(m_hDC, h);
  return r;
}
int CDC::SelectClipRgn(CRgn* rgn, int mode) {
  HRGN h = rgn ? (HRGN)rgn->m_hObject : nullptr;
  int r = RGN_ERROR;
  if (both()) r = ::ExtSelectClipRgn(m_hAttribDC, h, mode);
  if (m_hDC) r = ::ExtSelectClipRgn(m_hDC, h, mode);
  return r;
}
int CDC::IntersectClipRect(int l, int t, int r, int b) {
  int res = RGN_ERROR;
  if (both()) res = ::IntersectClipRect(m_hAttribDC, l, t, r, b);
  if (m_hDC) res = ::IntersectClipRect(m_hDC, l, t, r, b);
  return res;
}
int CDC::ExcludeClipRect(int l, int t, int r, int b) {
  int res = RGN_ERROR;
  if (both()) res = ::ExcludeClipRect(m_hAttribDC, l, t, r, b);
  if (m_hDC) res = ::ExcludeClipRect(m_hDC, l, t, r, b);
  return res;
}
int CDC::OffsetClipRgn(int dx, int dy) {
  int res = RGN_ERROR;
  if (both()) res = ::OffsetClipRgn(m_hAttribDC, dx, dy);
  if (m_hDC) res = ::OffsetClipRgn(m_hDC, dx, dy);
  return res;
}
// Visibility is asked of the output context, since that is the one being drawn on.
int CDC::GetClipBox(LPRECT rc) const { return ::GetClipBox(m_hDC, rc); }
BOOL CDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
BOOL CDC::RectVisible(LPCRECT rc) const { return ::RectVisible(m_hDC, rc); }

// ---------------------------------------------------------------- drawing
CPoint CDC::MoveTo(int x, int y) {
  POINT old{0, 0};
  if (both()) ::MoveToEx(m_hAttribDC, x, y, &old);
  ::MoveToEx(m_hDC, x, y, &old);
  return CPoint(old);
}
// Nothing is drawn on the attribute context; only its current position moves to the line's end, so
// that GetCurrentPosition, which reads attrib(), stays in step.
BOOL CDC::LineTo(int x, int y) {
  if (both()) ::MoveToEx(m_hAttribDC, x, y, nullptr);
  return ::LineTo(m_hDC, x, y);
}
CPoint CDC::GetCurrentPosition() const {
  POINT p{0, 0};
  ::GetCurrentPositionEx(attrib(), &p);
  return CPoint(p);
}
BOOL CDC::Polyline(const POINT* pts, int n) { return ::Polyline(m_hDC, pts, n); }
BOOL CDC::PolylineTo(const POINT* pts, int n) {
  // The position ends at the last point, for n = 3 at pts[2]. The test on n keeps an empty list
  // from reading before the array. Polyline needs no such step, as it leaves the position alone.
  if (both() && n > 0) ::MoveToEx(m_hAttribDC, pts[n - 1].x, pts[n - 1].y, nullptr);
  return ::PolylineTo(m_hDC, pts, (DWORD)n);
}
BOOL CDC::PolyPolyline(const POINT* pts, const DWORD* counts, int polys) {
  return ::PolyPolyline(m_hDC, pts, counts, (DWORD)polys);
}
BOOL CDC::Polygon(const POINT* pts, int n) { return ::Polygon(m_hDC, pts, n); }
BOOL CDC::PolyPolygon(const POINT* pts, const INT* counts, int polys) { return ::PolyPolygon(m_hDC, pts, counts, polys); }
BOOL CDC::Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
BOOL CDC::RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
BOOL CDC::Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
BOOL CDC::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ::Arc(m_hDC, l, t, r, b, xs, ys, xe, ye);
}
BOOL CDC::Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ::Pie(m_hDC, l, t, r, b, xs, ys, xe, ye);
}
BOOL CDC::Chord(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ::Chord(m_hDC, l, t, r, b, xs, ys, xe, ye);
}

void CDC::FillRect(LPCRECT rc, CBrush* brush) { ::FillRect(m_hDC, rc, brush ? (HBRUSH)brush->m_hObject : nullptr); }
// An opaque text call without text paints just the rectangle in the background colour, so no brush
// has to be created. The colour c stays set on the output context afterwards.
void CDC::FillSolidRect(LPCRECT rc, COLORREF c) {
  ::SetBkColor(m_hDC, c);
  ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, rc, nullptr, 0, nullptr);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c) {
  // Right and bottom are exclusive. A negative cx or cy gives a reversed rectangle, which
  // Draw3dRect uses for its far edges.
  RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, c);
}
void CDC::FrameRect(LPCRECT rc, CBrush* brush) { ::FrameRect(m_hDC, rc, brush ? (HBRUSH)brush->m_hObject : nullptr); }
void CDC::InvertRect(LPCRECT rc) { ::InvertRect(m_hDC, rc); }
void CDC::Draw3dRect(LPCRECT rc, COLORREF topLeft, COLORREF bottomRight) {
  Draw3dRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, topLeft, bottomRight);
}
// The top and left bars stop one pixel short, so the top right and bottom left corners take the
// bottomRight colour.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  // A width of -1 reaches back from the far edge: with x = 0 and cx = 10 the rectangle runs from
  // 10 to 9 and stands for column 9.
  FillSolidRect(x + cx, y, -1, cy, bottomRight);
  FillSolidRect(x, y + cy, cx, -1, bottomRight);
}
void CDC::DrawFocusRect(LPCRECT rc) { ::DrawFocusRect(m_hDC, rc); }
BOOL CDC::DrawEdge(LPRECT rc, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rc, edge, flags); }
// A missing region or brush gives FALSE before either is dereferenced.
BOOL CDC::FillRgn(CRgn* rgn, CBrush* brush) {
  return rgn && brush && ::FillRgn(m_hDC, (HRGN)rgn->m_hObject, (HBRUSH)brush->m_hObject);
}
BOOL CDC::PaintRgn(CRgn* rgn) { return rgn && ::PaintRgn(m_hDC, (HRGN)rgn->m_hObject); }
BOOL CDC::FrameRgn(CRgn* rgn, CBrush* brush, int w, int h) {
  return rgn && brush && ::FrameRgn(m_hDC, (HRGN)rgn->m_hObject, (HBRUSH)brush->m_hObject, w, h);
}
BOOL CDC::InvertRgn(CRgn* rgn) { return rgn && ::InvertRgn(m_hDC, (HRGN)rgn->m_hObject); }

COLORREF CDC::SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
BOOL CDC::SetPixelV(int x, int y, COLORREF c) { return ::SetPixelV(m_hDC, x, y, c); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
// A null src is allowed through as a null handle, for raster operations that use no source.
BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop) {
  return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, rop);
}
BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, DWORD rop) {
  return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, ws, hs, rop);
}
BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
BOOL CDC::TransparentBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, UINT transparent) {
  return ::TransparentBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, ws, hs, transparent);
}
BOOL CDC::ScrollDC(int dx, int dy, LPCRECT scroll, LPCRECT clip, CRgn* update, LPRECT updateRect) {
  return ::ScrollDC(m_hDC, dx, dy, scroll, clip, update ? (HRGN)update->m_hObject : nullptr, updateRect);
}

// ---------------------------------------------------------------- text
BOOL CDC::TextOut(int x, int y, LPCSTR s, int n) { return ::TextOut(m_hDC, x, y, s, n); }
BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rc, LPCSTR s, UINT n, LPINT dx) {
  return ::ExtTextOut(m_hDC, x, y, options, rc, s, n, dx);
}
int CDC::DrawText(LPCSTR s, int n, LPRECT rc, UINT format) { return ::DrawText(m_hDC, s, n, rc, format); }
// Measures on the attribute context, so layout follows the device being described, for example the
// printer in a print preview; GetOutputTextExtent measures on the context actually drawn to.
CSize CDC::GetTextExtent(LPCSTR s, int n) const {
  SIZE sz{0, 0};
  ::GetTextExtentPoint32(attrib(), s, n, &sz);
  return CSize(sz);
}
CSize CDC::GetOutputTextExtent(LPCSTR s, int n) const {
  SIZE sz{0, 0};
  ::GetTextExtentPoint32(m_hDC, s, n, &sz);
  return CSize(sz);
}
BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const { return ::GetTextMetrics(attrib(), tm); }
BOOL CDC::GetOutputTextMetrics(LPTEXTMETRIC tm) const { return ::GetTextMetrics(m_hDC, tm); }
int CDC::GetTextFace(int n, LPSTR face) const { return ::GetTextFace(m_hDC, n, face); }
int CDC::GetTextFace(CString& face) const {
  // The zeroed buffer leaves face empty if the call writes nothing.
  char buf[LF_FACESIZE] = {};
  int n = ::GetTextFace(m_hDC, LF_FACESIZE, buf);
  face = buf;
  return n;
}
BOOL CDC::GetCharWidth(UINT first, UINT last, LPINT widths) const {
  return ::GetCharWidth(attrib(), first, last, widths);
}

// ---------------------------------------------------------------- printing
int CDC::StartDoc(LPDOCINFO di) { return ::StartDoc(m_hDC, di); }
int CDC::StartDoc(LPCSTR name) {
  // The null output name leaves the job's destination to the device itself.
  DOCINFO di{sizeof(DOCINFO), name, nullptr, nullptr, 0};
  return ::StartDoc(m_hDC, &di);
}
int CDC::StartPage() { return ::StartPage(m_hDC); }
int CDC::EndPage() { return ::EndPage(m_hDC); }
int CDC::EndDoc() { return ::EndDoc(m_hDC); }
int CDC::AbortDoc() { return ::AbortDoc(m_hDC); }
int CDC::SetAbortProc(BOOL (*proc)(HDC, int)) { return ::SetAbortProc(m_hDC, proc); }
