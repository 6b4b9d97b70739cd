// The clipboard over the window system's clipboard (GUI thread only). Bitmaps travel as CF_BITMAP (a bitmap
// handle, owned by the clipboard once set) or CF_DIB (a packed DIB through plat::ClipboardSetDib).
#pragma once
#include "platcore/CString.h"
#include "platgui/gdi.h"
#include "platgui/pictures.h"

// Opening fails while another owner (or another thread) holds the clipboard open. The owner is any non-null
// identity (a window handle); null opens for the calling thread.
BOOL OpenClipboard(HANDLE owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// CF_BITMAP: the bitmap handle passes to the clipboard (deleted by it); the handle is returned on success.
HANDLE SetClipboardData(UINT format, HANDLE data);
// CF_BITMAP: a bitmap handle owned by the clipboard, valid until the clipboard is emptied or closed.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);

namespace plat {
// One-call forms (open, empty, set, close); 1 on success.
int ClipboardSetBitmap(HBITMAP bmp);  // copies the bitmap; the caller keeps it
HBITMAP ClipboardGetBitmap();         // a new bitmap owned by the caller, or null
int ClipboardSetDib(const PackedDib& dib);
int ClipboardGetDib(PackedDib& out);  // 32-bit DIB of the clipboard image
int ClipboardSetText(const char* text);
int ClipboardGetText(CString& text);
}  // namespace plat
