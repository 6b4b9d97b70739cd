// A device context: drawing state and calls over a window surface, a memory bitmap, a print target or a measuring
// context. Output goes to m_hDC; measurements and mapping queries use m_hAttribDC (the same context unless an
// attribute context is set, as a preview does with the printer's), and attribute changes go to both.
#pragma once
#include "platcore/CString.h"
#include "platcore/geometry.h"
#include "platgui/CBitmap.h"
#include "platgui/CBrush.h"
#include "platgui/CFont.h"
#include "platgui/CPalette.h"
#include "platgui/CPen.h"
#include "platgui/CRgn.h"

// Wraps one or two HDCs behind typed drawing calls; the small overloads here unpack a rectangle,
// point or string and pass it to the full form. A context is attached or created first, then
// objects, attributes and mapping are set, and output follows under that state. Two private
// helpers sort out the handles: attrib() picks the one to ask, both() tells whether a change has
// to be made on two contexts. The destructor deletes an attached context, while the attribute and
// output setters only swap handles.
class CDC {
public:
  // Null until a context is attached, created or set; the accessors return it unchecked, so a
  // caller that may hold an empty object has to test for null.
  HDC m_hDC = nullptr;
  // Null means there is no separate attribute context, and attrib() then falls back to m_hDC.
  HDC m_hAttribDC = nullptr;
  // Independent of the handles: the inline set and release calls leave it as it was, so swapping
  // in a printer's HDC does not by itself make IsPrinting true.
  BOOL m_bPrinting = FALSE;

  CDC() = default;
  virtual ~CDC();  // deletes an attached context
  // Copying is barred because each copy's destructor would delete the same HDC.
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  static CDC* FromHandle(HDC dc);
  static void DeleteTempMap();
  // The destructor deletes what is attached, so an HDC that belongs to someone else must be taken
  // out with Detach before the object goes.
  BOOL Attach(HDC dc);
  HDC Detach();
  // Gives null for an object without a context, but it reads a member, so it must not be called
  // through a null CDC pointer.
  HDC GetSafeHdc() const { return m_hDC; }
  // Lets a CDC stand where an HDC is expected. It hands over the output handle, not the attribute
  // one, and ownership does not move.
  operator HDC() const { return m_hDC; }
  // Only stores the handle. Fonts, colours or mapping set earlier on the output context are not
  // carried over, so set this before the attributes that both contexts must share.
  void SetAttribDC(HDC dc) { m_hAttribDC = dc; }
  void SetOutputDC(HDC dc) { m_hDC = dc; }
  // Forgets the handle without deleting it, so its owner still has to free it; queries through
  // attrib() go back to m_hDC.
  void ReleaseAttribDC() { m_hAttribDC = nullptr; }
  // Clears the output handle alone, again without deleting it. An attribute context stays set, so
  // attrib() can still answer while there is nothing to draw on.
  void ReleaseOutputDC() { m_hDC = nullptr; }
  BOOL IsPrinting() const { return m_bPrinting; }

  BOOL CreateCompatibleDC(CDC* dc);
  BOOL CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* devMode);
  BOOL CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* devMode);
  BOOL DeleteDC();

  int SaveDC();
  BOOL RestoreDC(int saved);
  int GetDeviceCaps(int index) const;

  // ---- objects
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bmp);
  // Returns an int where the other overloads return an object: a region becomes the clipping area,
  // so there is no previous object to hand back and select again later.
  int SelectObject(CRgn* rgn);
  // Overloads are chosen by the pointer's static type: a CFont held in a CGdiObject* lands here,
  // not in the CFont version.
  CGdiObject* SelectObject(CGdiObject* obj);
  HGDIOBJ SelectObject(HGDIOBJ h);
  CGdiObject* SelectStockObject(int index);
  CPalette* SelectPalette(CPalette* pal, BOOL forceBackground);
  UINT RealizePalette();
  CPen* GetCurrentPen() const;
  CBrush* GetCurrentBrush() const;
  CFont* GetCurrentFont() const;
  CBitmap* GetCurrentBitmap() const;
  CPalette* GetCurrentPalette() const;

  // ---- attributes
  COLORREF SetTextColor(COLORREF c);
  COLORREF GetTextColor() const;
  COLORREF SetBkColor(COLORREF c);
  COLORREF GetBkColor() const;
  int SetBkMode(int mode);
  int GetBkMode() const;
  int SetROP2(int mode);
  int GetROP2() const;
  int SetPolyFillMode(int mode);
  int GetPolyFillMode() const;
  int SetStretchBltMode(int mode);
  int GetStretchBltMode() const;
  UINT SetTextAlign(UINT flags);
  UINT GetTextAlign() const;
  int SetTextCharacterExtra(int extra);
  int GetTextCharacterExtra() const;
  CPoint SetBrushOrg(int x, int y);
  CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
  CPoint GetBrushOrg() const;
  COLORREF GetNearestColor(COLORREF c) const;

  // ---- mapping
  int SetMapMode(int mode);
  int GetMapMode() const;
  CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  CPoint GetWindowOrg() const;
  CPoint OffsetWindowOrg(int dx, int dy);
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  CPoint GetViewportOrg() const;
  CPoint OffsetViewportOrg(int dx, int dy);
  CSize SetWindowExt(int x, int y);
  CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
  CSize GetWindowExt() const;
  CSize SetViewportExt(int x, int y);
  CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
  CSize GetViewportExt() const;
  // Each extent is multiplied by the first number and divided by the second: a horizontal extent
  // of 100 with xn = 3 and xd = 2 becomes 150. The divisors must not be zero.
  CSize ScaleViewportExt(int xn, int xd, int yn, int yd);
  CSize ScaleWindowExt(int xn, int xd, int yn, int yd);
  // n counts points, not coordinates, and the default converts just one; a rectangle's two corners
  // need the LPRECT overload or n = 2.
  void LPtoDP(LPPOINT pts, int n = 1) const;
  void LPtoDP(LPRECT rc) const;
  void LPtoDP(LPSIZE sz) const;  // magnitudes scale by the extents' absolute ratio
  void DPtoLP(LPPOINT pts, int n = 1) const;
  void DPtoLP(LPRECT rc) const;
  void DPtoLP(LPSIZE sz) const;

  // ---- clipping (regions in device units, rectangles in logical units)
  int SelectClipRgn(CRgn* rgn);
  int SelectClipRgn(CRgn* rgn, int mode);
  int IntersectClipRect(int l, int t, int r, int b);
  // The rectangle is dereferenced at once, so unlike the region pointer of SelectClipRgn it can
  // never be null.
  int IntersectClipRect(LPCRECT rc) { return IntersectClipRect(rc->left, rc->top, rc->right, rc->bottom); }
  int ExcludeClipRect(int l, int t, int r, int b);
  int ExcludeClipRect(LPCRECT rc) { return ExcludeClipRect(rc->left, rc->top, rc->right, rc->bottom); }
  int OffsetClipRgn(int dx, int dy);
  int GetClipBox(LPRECT rc) const;
  BOOL PtVisible(int x, int y) const;
  BOOL PtVisible(POINT p) const { return PtVisible(p.x, p.y); }
  BOOL RectVisible(LPCRECT rc) const;

  // ---- lines and figures (right and bottom edges excluded, a line's end point is not drawn)
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  CPoint GetCurrentPosition() const;
  BOOL Polyline(const POINT* pts, int n);
  BOOL PolylineTo(const POINT* pts, int n);
  BOOL PolyPolyline(const POINT* pts, const DWORD* counts, int polys);
  BOOL Polygon(const POINT* pts, int n);
  BOOL PolyPolygon(const POINT* pts, const INT* counts, int polys);
  BOOL Rectangle(int l, int t, int r, int b);
  BOOL Rectangle(LPCRECT rc) { return Rectangle(rc->left, rc->top, rc->right, rc->bottom); }
  BOOL RoundRect(int l, int t, int r, int b, int w, int h);
  // The POINT is a size, not a position: {8, 6} gives corner ellipses 8 wide and 6 high.
  BOOL RoundRect(LPCRECT rc, POINT p) { return RoundRect(rc->left, rc->top, rc->right, rc->bottom, p.x, p.y); }
  BOOL Ellipse(int l, int t, int r, int b);
  BOOL Ellipse(LPCRECT rc) { return Ellipse(rc->left, rc->top, rc->right, rc->bottom); }
  BOOL Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye);
  BOOL Arc(LPCRECT rc, POINT s, POINT e) { return Arc(rc->left, rc->top, rc->right, rc->bottom, s.x, s.y, e.x, e.y); }
  BOOL Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye);
  BOOL Pie(LPCRECT rc, POINT s, POINT e) { return Pie(rc->left, rc->top, rc->right, rc->bottom, s.x, s.y, e.x, e.y); }
  BOOL Chord(int l, int t, int r, int b, int xs, int ys, int xe, int ye);
  BOOL Chord(LPCRECT rc, POINT s, POINT e) { return Chord(rc->left, rc->top, rc->right, rc->bottom, s.x, s.y, e.x, e.y); }

  // ---- fills
  void FillRect(LPCRECT rc, CBrush* brush);
  // Fills with a solid colour; like the framework, leaves that colour as the background colour.
  void FillSolidRect(LPCRECT rc, COLORREF c);
  // Takes a width and height, unlike Rectangle, which takes edges: x = 10 with cx = 30 covers 10
  // up to, but not including, 40.
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF c);
  void FrameRect(LPCRECT rc, CBrush* brush);
  void InvertRect(LPCRECT rc);
  void Draw3dRect(LPCRECT rc, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  void DrawFocusRect(LPCRECT rc);
  BOOL DrawEdge(LPRECT rc, UINT edge, UINT flags);
  BOOL FillRgn(CRgn* rgn, CBrush* brush);
  BOOL PaintRgn(CRgn* rgn);
  BOOL FrameRgn(CRgn* rgn, CBrush* brush, int w, int h);
  BOOL InvertRgn(CRgn* rgn);

  // ---- pixels and copies
  COLORREF SetPixel(int x, int y, COLORREF c);
  COLORREF SetPixel(POINT p, COLORREF c) { return SetPixel(p.x, p.y, c); }
  BOOL SetPixelV(int x, int y, COLORREF c);
  BOOL SetPixelV(POINT p, COLORREF c) { return SetPixelV(p.x, p.y, c); }
  COLORREF GetPixel(int x, int y) const;
  COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }
  BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop);
  BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, DWORD rop);
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop);
  BOOL TransparentBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, UINT transparent);
  BOOL ScrollDC(int dx, int dy, LPCRECT scroll, LPCRECT clip, CRgn* update, LPRECT updateRect);

  // ---- text
  BOOL TextOut(int x, int y, LPCSTR s, int n);
  // Passes the string's stored length, so the end of the text does not depend on finding a
  // terminator.
  BOOL TextOut(int x, int y, const CString& s) { return TextOut(x, y, s.GetString(), s.GetLength()); }
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rc, LPCSTR s, UINT n, LPINT dx);
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rc, const CString& s, LPINT dx) {
    return ExtTextOut(x, y, options, rc, s.GetString(), (UINT)s.GetLength(), dx);
  }
  // rc is writable because DT_CALCRECT stores the measured rectangle in it instead of drawing;
  // pass a copy when the original is still needed.
  int DrawText(LPCSTR s, int n, LPRECT rc, UINT format);
  int DrawText(const CString& s, LPRECT rc, UINT format) { return DrawText(s.GetString(), s.GetLength(), rc, format); }
  CSize GetTextExtent(LPCSTR s, int n) const;
  CSize GetTextExtent(const CString& s) const { return GetTextExtent(s.GetString(), s.GetLength()); }
  CSize GetOutputTextExtent(LPCSTR s, int n) const;
  CSize GetOutputTextExtent(const CString& s) const { return GetOutputTextExtent(s.GetString(), s.GetLength()); }
  BOOL GetTextMetrics(LPTEXTMETRIC tm) const;
  BOOL GetOutputTextMetrics(LPTEXTMETRIC tm) const;
  int GetTextFace(int n, LPSTR face) const;
  int GetTextFace(CString& face) const;
  BOOL GetCharWidth(UINT first, UINT last, LPINT widths) const;

  // ---- printing
  int StartDoc(LPDOCINFO di);
  int StartDoc(LPCSTR name);
  int StartPage();
  int EndPage();
  int EndDoc();
  int AbortDoc();
  // A plain function pointer carries no object or captured state, so whatever the callback needs
  // beyond its two arguments must be reachable from static data.
  int SetAbortProc(BOOL (*proc)(HDC, int));

private:
  // With m_hDC = A and no attribute context this gives A; with the attribute context set to P it
  // gives P, even while m_hDC is null.
  HDC attrib() const { return m_hAttribDC ? m_hAttribDC : m_hDC; }
  // False when both members hold the same handle, which keeps a relative change from being applied
  // twice to one context: an offset of 10 would otherwise move the origin by 20.
  bool both() const { return m_hAttribDC && m_hAttribDC != m_hDC; }
};
