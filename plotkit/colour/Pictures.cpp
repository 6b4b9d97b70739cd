/*
 * Copies part of a device context into a bitmap for the clipboard or an image file, and loads
 * bitmaps and cursors. Both exports start from takePicture, whose result belongs to the caller:
 * the clipboard takes it over when SetClipboardData succeeds, and the file export attaches it to a
 * CImage.
 */
#include "colour/Pictures.h"

#include <foundation/AFile.h>
#include <foundation/FilePath.h>
#include <platcore/CWnd.h>
#include <platcore/files.h>
#include <platgui/CDC.h>
#include <platgui/CImage.h>
#include <platgui/clipboard.h>
#include <platgui/pictures.h>
#include <platgui/winapi.h>

namespace {

HBITMAP takePicture(CDC& dc, const CRect& rect) {
  int w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (w <= 0 || h <= 0) return nullptr;
  HDC mem = CreateCompatibleDC(dc.GetSafeHdc());
  if (!mem) return nullptr;
  HBITMAP bmp = CreateCompatibleBitmap(dc.GetSafeHdc(), w, h);
  if (bmp) {
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, dc.GetSafeHdc(), rect.left, rect.top, SRCCOPY);
    // The bitmap must be out of the memory context before that is deleted and before the bitmap is
    // handed on, since a selected bitmap can be neither deleted nor put on the clipboard properly.
    SelectObject(mem, old);
  }
  DeleteDC(mem);
  return bmp;
}

}  // namespace

int CopyToClipboard(CWnd* owner, CDC& dc, const CRect& rect) {
  HBITMAP bmp = takePicture(dc, rect);
  if (!bmp) return 0;
  if (!OpenClipboard((HANDLE)CWnd::SafeHwnd(owner))) {
    DeleteObject(bmp);
    return 0;
  }
  bool ok = EmptyClipboard() && SetClipboardData(CF_BITMAP, bmp) != nullptr;
  CloseClipboard();
  // After a successful SetClipboardData the system owns the bitmap and deleting it would spoil the
  // clipboard; otherwise it is still ours to free.
  if (!ok) DeleteObject(bmp);
  return ok ? 1 : 0;
}

int CopyToBMP(CDC& dc, const CRect& rect, const CString& path) {
  HBITMAP bmp = takePicture(dc, rect);
  if (!bmp) return (int)E_FAIL;
  CImage image;
  image.Attach(bmp);
  // Written to a fresh scratch name with the same extension beside the target, then moved over it.
  CString folder = getfPath(path), ext = getfExt(path);
  CString scratch;
  // A name is taken once a file could be opened under it. If the open fails although no such file
  // exists, the name was not the obstacle and another would not help, so the loop ends; if the
  // file exists, the next name is tried, up to 100. The file object goes out of scope before Save
  // writes to the name.
  for (int attempt = 0; attempt < 100 && scratch.IsEmpty(); ++attempt) {
    CString p = folder + GetTempFileNameA() + ext;
    AFile f;
    if (f.Open(p, 0x8501)) scratch = p;
    else if (!plat::fileExists(p)) break;
  }
  if (scratch.IsEmpty()) return (int)E_FAIL;
  HRESULT r = image.Save(scratch);
  // A failed save and a failed rename share the clean-up below, which removes the scratch file; a
  // failed save keeps its own code as the result.
  if (r == S_OK && plat::renameFile(scratch, path) != 0) r = E_FAIL;
  if (r != S_OK) plat::removeFile(scratch);
  return (int)r;
}

HBITMAP LoadBMP(const CString& path) {
  plat::PackedDib dib;  // headers and sizes are checked against the file
  if (!plat::LoadDibFile(path, dib)) return nullptr;
  return CreateDIBitmap(nullptr, &dib.Info()->bmiHeader, CBM_INIT, dib.Bits(), dib.Info(), DIB_RGB_COLORS);
}

HCURSOR ALoadCursor(int id) { return LoadCursor(nullptr, MAKEINTRESOURCE(id)); }
