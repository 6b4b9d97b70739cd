// The drawing calls on handles: objects, device contexts, bitmaps, palettes, regions, system colours.
// The classes (CDC, CPen, ...) are thin wrappers over these.
#pragma once
#include "platgui/gditypes.h"

// ---- objects ----
HGDIOBJ GetStockObject(int i);
// Select the object out of any device context first, by selecting back the one it replaced.
BOOL DeleteObject(HGDIOBJ h);
// The structure filled depends on the object's kind, such as LOGPEN for a pen or BITMAP for a
// bitmap; a null out asks for the size needed.
int GetObject(HGDIOBJ h, int cb, LPVOID out);
DWORD GetObjectType(HGDIOBJ h);
// The object's kind decides which slot of the context it replaces. Keep the returned previous
// object and select it back before deleting the new one; for a region the result is a complexity
// code, not a handle.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ h);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
BOOL UnrealizeObject(HGDIOBJ h);

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* lp);
// styleCount and styles describe the dashes of a PS_USERSTYLE pen; with other styles pass 0 and
// null.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD styleCount, const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bmp);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
HFONT CreateFontIndirect(const LOGFONT* lf);
// A negative height asks for a character height and a positive one for a cell height, which
// includes internal leading. Escapement and orientation are in tenths of a degree, so 900 is a
// quarter turn.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR face);

// ---- bitmaps ----
HBITMAP CreateBitmap(int w, int h, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bm);
HBITMAP CreateCompatibleBitmap(HDC dc, int w, int h);
// The pixels are used only when init is CBM_INIT; otherwise the bitmap starts without them.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* hdr, DWORD init, const void* bits, const BITMAPINFO* bmi,
                       UINT usage);
LONG GetBitmapBits(HBITMAP bmp, LONG cb, LPVOID bits);
LONG SetBitmapBits(HBITMAP bmp, DWORD cb, const void* bits);
// DIB rows are padded to 4 bytes: 3 pixels of 24 bits take 9 bytes and occupy 12. A positive
// biHeight means the bottom row comes first, a negative one the top row. The bitmap must not be
// selected into a context during the call.
int GetDIBits(HDC dc, HBITMAP bmp, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO bmi, UINT usage);
int SetDIBits(HDC dc, HBITMAP bmp, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage);
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan, UINT lines,
                      const void* bits, const BITMAPINFO* bmi, UINT usage);

// ---- palettes ----
HPALETTE CreatePalette(const LOGPALETTE* lp);
HPALETTE CreateHalftonePalette(HDC dc);
UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT n, LPPALETTEENTRY out);
UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT n, const PALETTEENTRY* in);
BOOL ResizePalette(HPALETTE pal, UINT n);
BOOL AnimatePalette(HPALETTE pal, UINT start, UINT n, const PALETTEENTRY* in);
UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF color);
// Palettes are selected with this call rather than SelectObject, and RealizePalette follows it.
HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL forceBackground);
UINT RealizePalette(HDC dc);

// ---- regions ----
HRGN CreateRectRgn(int l, int t, int r, int b);
// The right and bottom edges lie outside the region: 0,0,10,10 covers pixels 0 to 9 each way.
HRGN CreateRectRgnIndirect(const RECT* rc);
HRGN CreateEllipticRgn(int l, int t, int r, int b);
HRGN CreateEllipticRgnIndirect(const RECT* rc);
HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h);
HRGN CreatePolygonRgn(const POINT* pts, int n, int mode);
// The polygons' points follow one another in pts, and counts says how many belong to each: counts
// of 3 and 4 read 7 points.
HRGN CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int polys, int mode);
// dst must already be a valid region and may also be one of the sources. The result tells the
// complexity of the region, with ERROR for failure; RGN_COPY uses only a.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
BOOL EqualRgn(HRGN a, HRGN b);
int OffsetRgn(HRGN rgn, int dx, int dy);
int GetRgnBox(HRGN rgn, LPRECT rc);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* rc);
BOOL SetRectRgn(HRGN rgn, int l, int t, int r, int b);

// ---- device contexts ----
HDC CreateCompatibleDC(HDC dc);
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* devMode);
HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* devMode);
BOOL DeleteDC(HDC dc);
int SaveDC(HDC dc);
// A positive number names a level that SaveDC returned and a negative one counts back, -1 being
// the latest. Levels saved after the restored one are dropped: with three saved, restoring 1 also
// discards 2 and 3.
BOOL RestoreDC(HDC dc, int saved);
int GetDeviceCaps(HDC dc, int index);

COLORREF SetTextColor(HDC dc, COLORREF c);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF c);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
// With R2_XORPEN or R2_NOT, drawing the same shape twice restores the pixels, which suits
// rubber-band outlines.
int SetROP2(HDC dc, int rop);
int GetROP2(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetBrushOrgEx(HDC dc, LPPOINT pt);
int SetTextCharacterExtra(HDC dc, int extra);
int GetTextCharacterExtra(HDC dc);
COLORREF GetNearestColor(HDC dc, COLORREF c);

int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
// Mapping is device = (logical - window origin) * viewport extent / window extent + viewport
// origin. With window origin 10, extents 100 and 200 and viewport origin 5, logical 60 becomes 50
// * 200 / 100 + 5 = 105.
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetWindowOrgEx(HDC dc, LPPOINT pt);
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetViewportOrgEx(HDC dc, LPPOINT pt);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT old);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old);
// Extents can be changed only in MM_ISOTROPIC and MM_ANISOTROPIC; in MM_ISOTROPIC set them before
// the viewport extents, which are adjusted to keep the axes equal.
BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE old);
BOOL GetWindowExtEx(HDC dc, LPSIZE sz);
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE old);
BOOL GetViewportExtEx(HDC dc, LPSIZE sz);
BOOL ScaleViewportExtEx(HDC dc, int xn, int xd, int yn, int yd, LPSIZE old);
BOOL ScaleWindowExtEx(HDC dc, int xn, int xd, int yn, int yd, LPSIZE old);
BOOL LPtoDP(HDC dc, LPPOINT pts, int n);
BOOL DPtoLP(HDC dc, LPPOINT pts, int n);

// The region is in device units, unlike the logical rectangle of IntersectClipRect; a null region
// removes the clip.
int SelectClipRgn(HDC dc, HRGN rgn);
int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode);
// Can only shrink the clip, so bracket it with SaveDC and RestoreDC to widen it again.
int IntersectClipRect(HDC dc, int l, int t, int r, int b);
int ExcludeClipRect(HDC dc, int l, int t, int r, int b);
int OffsetClipRgn(HDC dc, int dx, int dy);
int GetClipBox(HDC dc, LPRECT rc);
// Returns 1 when a clip region was stored in rgn, 0 when the context has none and -1 on error; rgn
// must exist beforehand.
int GetClipRgn(HDC dc, HRGN rgn);
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* rc);

// ---- drawing ----
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetCurrentPositionEx(HDC dc, LPPOINT pt);
// Draws from the current position up to but not including the end point, then moves the position
// there: from 0,0 to 5,0 paints x 0 to 4.
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* pts, int n);
BOOL PolylineTo(HDC dc, const POINT* pts, DWORD n);
BOOL PolyPolyline(HDC dc, const POINT* pts, const DWORD* counts, DWORD polys);
BOOL Polygon(HDC dc, const POINT* pts, int n);
BOOL PolyPolygon(HDC dc, const POINT* pts, const INT* counts, int polys);
BOOL Rectangle(HDC dc, int l, int t, int r, int b);
BOOL RoundRect(HDC dc, int l, int t, int r, int b, int w, int h);
BOOL Ellipse(HDC dc, int l, int t, int r, int b);
// The last two points only give directions from the centre, so they need not lie on the ellipse.
BOOL Arc(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye);
BOOL Pie(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye);
BOOL Chord(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye);
int FillRect(HDC dc, const RECT* rc, HBRUSH br);
int FrameRect(HDC dc, const RECT* rc, HBRUSH br);
BOOL InvertRect(HDC dc, const RECT* rc);
BOOL DrawFocusRect(HDC dc, const RECT* rc);
// With BF_ADJUST the rectangle is shrunk to the area inside the edge, which is why it is not
// const.
BOOL DrawEdge(HDC dc, LPRECT rc, UINT edge, UINT flags);
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH br);
BOOL PaintRgn(HDC dc, HRGN rgn);
BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH br, int w, int h);
BOOL InvertRgn(HDC dc, HRGN rgn);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF c);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF c);
COLORREF GetPixel(HDC dc, int x, int y);
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop);
BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, UINT transparent);
BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, LPRECT updateRect);

// ---- text (8-bit strings: UTF-8 where valid, else Latin-1) ----
BOOL TextOut(HDC dc, int x, int y, LPCSTR s, int n);
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rc, LPCSTR s, UINT n, const INT* dx);
// A length of -1 means the text is null-terminated. DT_CALCRECT draws nothing and adjusts rc to
// the text's size instead.
int DrawText(HDC dc, LPCSTR s, int n, LPRECT rc, UINT format);
BOOL GetTextExtentPoint32(HDC dc, LPCSTR s, int n, LPSIZE sz);
BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC tm);
int GetTextFace(HDC dc, int n, LPSTR face);
// widths needs last - first + 1 entries: 26 for a to z.
BOOL GetCharWidth(HDC dc, UINT first, UINT last, LPINT widths);

// ---- printing (a device context over a print target; see platgui/qtbridge.h) ----
typedef BOOL (*ABORTPROC)(HDC, int);
// A job runs StartDoc, then StartPage and EndPage around each page's drawing, then EndDoc;
// AbortDoc ends it early.
int StartDoc(HDC dc, const DOCINFO* di);
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
int SetAbortProc(HDC dc, ABORTPROC proc);

// ---- system colours: the fixed classic scheme ----
DWORD GetSysColor(int index);
// The brush belongs to the system, so callers do not delete it.
HBRUSH GetSysColorBrush(int index);

namespace plat {
// The process palette: palette-index colours resolve through it when a device context has no palette of its own
// selected. The object is shared, not copied: later entry changes show at the next drawing. Null clears it.
void SetProcessPalette(HPALETTE pal);
HPALETTE GetProcessPalette();
// A device context that measures only: 96 dpi, the screen's size, drawing calls succeed and paint nothing.
HDC CreateMeasuringDC();
// Face name the font system really uses for a requested face (Arial -> Liberation Sans and so on).
const char* SubstituteFaceName(const char* face, BYTE pitchAndFamily = 0);
// Live objects in the handle table (stock objects included); tests use it to find leaks.
int GdiObjectCount();
}  // namespace plat
