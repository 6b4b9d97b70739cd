// The clipboard: an open/close protocol over QClipboard, which is used on the GUI thread only.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

#include <mutex>
#include <thread>

#include "gdiimpl.h"
#include "platgui/clipboard.h"

namespace {
// Holds the open state that QClipboard has no notion of: who opened it and on which thread. The
// bitmap in given belongs to this state and is deleted on the next successful read, on emptying or
// on closing.
struct State {
  std::mutex m;
  bool open = false;
  HANDLE owner = nullptr;
  std::thread::id thread;
  HBITMAP given = nullptr;  // bitmap handed out by GetClipboardData
};
State& state() {
  // Allocated once and never deleted, so it stays valid for calls made while statics are destroyed
  // at exit.
  static State* s = new State;
  return *s;
}

// Returns null without a GUI or off the GUI thread, which makes the calls that depend on it fail
// there.
QClipboard* board() {
  if (!plat::gdi::haveGui()) return nullptr;
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) return nullptr;
  return QGuiApplication::clipboard();
}

// The caller must hold the mutex. The thread is compared, not the owner.
bool isOpener(State& s) { return s.open && s.thread == std::this_thread::get_id(); }

void dropGiven(State& s) {
  if (s.given) DeleteObject(s.given);
  s.given = nullptr;
}
}  // namespace

BOOL OpenClipboard(HANDLE owner) {
  if (!board()) return FALSE;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.m);
  // The same owner on the same thread may open again, but opens are not counted: one close ends
  // them all.
  if (s.open && !(s.owner == owner && s.thread == std::this_thread::get_id())) return FALSE;
  s.open = true;
  s.owner = owner;
  s.thread = std::this_thread::get_id();
  return TRUE;
}

BOOL CloseClipboard() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.m);
  if (!isOpener(s)) return FALSE;
  s.open = false;
  s.owner = nullptr;
  dropGiven(s);
  return TRUE;
}

BOOL EmptyClipboard() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.m);
  QClipboard* cb = board();
  if (!isOpener(s) || !cb) return FALSE;
  dropGiven(s);
  cb->clear();
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.m);
  QClipboard* cb = board();
  // On any failure the bitmap still belongs to the caller, which is why ClipboardSetBitmap deletes
  // its copy then.
  if (!isOpener(s) || !cb || !data) return nullptr;
  if (format != CF_BITMAP) return nullptr;
  QImage img = plat::BitmapToImage((HBITMAP)data);
  if (img.isNull()) return nullptr;
  cb->setImage(img.convertToFormat(QImage::Format_RGB32));
  DeleteObject((HBITMAP)data);  // the clipboard owns it now
  return data;
}

HANDLE GetClipboardData(UINT format) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.m);
  QClipboard* cb = board();
  if (!isOpener(s) || !cb) return nullptr;
  if (format != CF_BITMAP) return nullptr;
  QImage img = cb->image();
  if (img.isNull()) return nullptr;
  // The handle from an earlier read dies here, so callers must copy what they want to keep.
  dropGiven(s);
  s.given = plat::ImageToBitmap(img);
  return s.given;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  QClipboard* cb = board();
  if (!cb) return FALSE;
  const QMimeData* md = cb->mimeData();
  if (!md) return FALSE;
  if (format == CF_BITMAP || format == CF_DIB) return md->hasImage();
  if (format == CF_TEXT || format == CF_UNICODETEXT) return md->hasText();
  return FALSE;
}

namespace plat {

namespace {
// Runs fn with the clipboard open for this thread; 0 when it cannot be opened.
template <class F>
int withClipboard(F&& fn) {
  // The address of this static serves as an owner value no window shares, so a clipboard opened
  // for a window makes the call fail even on the same thread.
  static int token;
  if (!OpenClipboard(&token)) return 0;
  int r = fn() ? 1 : 0;
  CloseClipboard();
  return r;
}
}  // namespace

int ClipboardSetBitmap(HBITMAP bmp) {
  // Converting before opening means an unusable bitmap leaves the clipboard contents untouched.
  QImage img = BitmapToImage(bmp);
  if (img.isNull()) return 0;
  return withClipboard([&] {
    if (!EmptyClipboard()) return false;
    // SetClipboardData consumes its handle, so it gets a copy and the caller keeps bmp.
    HBITMAP copy = ImageToBitmap(img);
    if (SetClipboardData(CF_BITMAP, copy)) return true;
    DeleteObject(copy);
    return false;
  });
}

HBITMAP ClipboardGetBitmap() {
  HBITMAP out = nullptr;
  withClipboard([&] {
    HBITMAP h = (HBITMAP)GetClipboardData(CF_BITMAP);
    // Closing deletes h, so the result must be a separate bitmap, which the caller then owns.
    if (h) out = ImageToBitmap(BitmapToImage(h));
    return out != nullptr;
  });
  return out;
}

int ClipboardSetDib(const PackedDib& dib) {
  if (dib.IsNull()) return 0;
  HDC dc = CreateMeasuringDC();
  HBITMAP bmp = CreateDIBitmap(dc, &dib.Info()->bmiHeader, CBM_INIT, dib.Bits(), dib.Info(), DIB_RGB_COLORS);
  DeleteDC(dc);
  if (!bmp) return 0;
  int r = ClipboardSetBitmap(bmp);
  DeleteObject(bmp);
  return r;
}

int ClipboardGetDib(PackedDib& out) {
  HBITMAP bmp = ClipboardGetBitmap();
  if (!bmp) return 0;
  BITMAP bm{};
  GetObject(bmp, sizeof bm, &bm);
  PackedDib dib;
  int ok = dib.Create(bm.bmWidth, bm.bmHeight, 32, 0);
  // Every row must be copied: a bitmap 40 high has to return 40. Until that holds, out is not
  // changed.
  if (ok) ok = GetDIBits(nullptr, bmp, 0, (UINT)bm.bmHeight, dib.Bits(), dib.Info(), DIB_RGB_COLORS) == bm.bmHeight;
  DeleteObject(bmp);
  if (ok) out = dib;
  return ok ? 1 : 0;
}

int ClipboardSetText(const char* text) {
  if (!text) return 0;
  return withClipboard([&] {
    if (!EmptyClipboard()) return false;
    // EmptyClipboard has just succeeded on this thread, so board() is not null here.
    board()->setText(gdi::toQString(text, -1));
    return true;
  });
}

int ClipboardGetText(CString& text) {
  return withClipboard([&] {
    const QMimeData* md = board()->mimeData();
    if (!md || !md->hasText()) return false;
    text = md->text().toUtf8().constData();
    return true;
  });
}

}  // namespace plat
