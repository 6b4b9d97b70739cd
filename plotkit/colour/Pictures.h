// Pictures of device contexts to the clipboard and to files, and ".bmp" files as bitmaps.
#pragma once
#include <platcore/CString.h>
#include <platcore/geometry.h>
#include <platcore/handles.h>
#include <platgui/gditypes.h>

class CDC;
class CWnd;

// The pixels of rect (right and bottom edges excluded) as CF_BITMAP; 1 when the clipboard holds them.
int CopyToClipboard(CWnd* owner, CDC& dc, const CRect& rect);
// The pixels of rect saved as a picture whose format follows the extension of path (".png", ".bmp", ...):
// 0 when the file was written, a negative code otherwise. An existing file is replaced only by a complete one.
int CopyToBMP(CDC& dc, const CRect& rect, const CString& path);
// A ".bmp" file as a colour bitmap; null for a missing or malformed file.
HBITMAP LoadBMP(const CString& path);
// Cursor resource id from whichever module of the resource chain holds it (the program's, the libraries').
HCURSOR ALoadCursor(int id);
