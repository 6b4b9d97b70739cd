// Helpers of the mark table tests: frequency tables from their stored form, the protected geometry of a
// table, the check box a cell shows, and a drag selection driven by the table's timer.
#pragma once
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <foundation/AFile.h>
#include <platgui/qtbridge.h>
#include <plattest/GuiTest.h>
#include <zid/AUVXFqTbl.h>

#include "tables/ATableWnd.h"

#include "kit_test_util.h"

namespace marktest {

template <class T>
void put(std::string& s, T v) {
  s.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// The stored form of a frequency table: setups with the given numbers, realIFs IFs (0: no IF axis) of
// channels channels; IF i of setup s starts at start(s, i) Hz with channel step step Hz.
inline std::string FqRecord(const std::vector<int>& ids, int realIFs, int channels,
                            const std::function<double(int, int)>& start, double step) {
  int IFs = realIFs > 0 ? realIFs : 1;
  std::string s;
  put<int32_t>(s, (int32_t)ids.size());
  put<int32_t>(s, IFs);
  for (size_t r = 0; r < ids.size(); ++r)
    for (int i = 0; i < IFs; ++i) {
      put<double>(s, start((int)r, i));
      put<double>(s, step);
    }
  put<int32_t>(s, (int32_t)ids.size());
  for (int id : ids) put<int32_t>(s, id);
  put<int32_t>(s, realIFs);
  put<int32_t>(s, IFs);
  put<int32_t>(s, channels);
  return s;
}

// Loads a record into obj through a file; the result of Load.
template <class Obj>
int LoadFrom(Obj& obj, const std::string& bytes) {
  kittest::TempDir dir;
  std::string path = dir.path("record.bin");
  kittest::writeAll(path, bytes);
  AFile f;
  if (!f.Open(path.c_str(), 0x8000)) return -1;
  return obj.Load(f);
}

// The bytes obj stores.
template <class Obj>
std::string StoredBytes(const Obj& obj) {
  kittest::TempDir dir;
  std::string path = dir.path("stored.bin");
  {
    AFile f;
    if (!f.Open(path.c_str(), 0x0001 | 0x0100 | 0x8000)) return std::string();
    if (!obj.Store(f)) return "store failed";
  }
  return kittest::readAll(path);
}

inline AUVXFqTbl FqTable(const std::vector<int>& ids, int realIFs, int channels,
                         const std::function<double(int, int)>& start, double step) {
  AUVXFqTbl t;
  EXPECT_EQ(LoadFrom(t, FqRecord(ids, realIFs, channels, start, step)), 1);
  return t;
}

// A table with its geometry in reach.
template <class T>
class Shown : public T {
public:
  using T::cellRect;
  using T::isOptSet;
  // A popup of w x h at (0, 0).
  BOOL Make(int w, int h, CWnd* parent = nullptr) {
    DWORD style = parent ? WS_CHILD | WS_VISIBLE | WS_TABSTOP : WS_POPUP | WS_VISIBLE;
    return this->CreateEx(0, nullptr, "", style, 0, 0, w, h, CWnd::SafeHwnd(parent), nullptr);
  }
  // The rectangle a cell is drawn in.
  CRect DrawRect(int row, int col) {
    CRect r = cellRect(row, col);
    return CRect(r.left, r.top, r.right - 1, r.bottom - 1);
  }
  // Where a cell draws its check box.
  POINT MarkCorner(int row, int col, int dx = 4, int dy = 1) {
    CRect r = DrawRect(row, col);
    return POINT{r.left + dx, r.top + dy + (r.Height() - 16) / 2};
  }
  POINT Centre(int row, int col) {
    CRect r = cellRect(row, col);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};

// The middle of the right end of a row of a table with a header row and the first rows in view.
inline POINT RowCentre(ATableWnd& t, int row) {
  CRect c;
  t.GetClientRect(&c);
  int ch = t.GetCellHeight();
  return POINT{c.right - 8, row * ch + ch / 2};
}

inline COLORREF Px(const QImage& img, int x, int y) {
  QRgb p = img.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

// The check box drawn with its picture's corner at (x, y): 10 marked, 11 unmarked, 12 and 13 their grey
// forms, -1 none of them (the inner frame of 10 and 11 is black, of 12 and 13 light grey; the mark is black
// or grey, the ground of an empty box lets the cell through).
inline int MarkAt(const QImage& img, int x, int y) {
  COLORREF frame = Px(img, x + 2, y + 2), mark = Px(img, x + 6, y + 9);
  if (frame == RGB(0, 0, 0)) return mark == RGB(0, 0, 0) ? 10 : 11;
  if (frame == RGB(192, 192, 192)) return mark == RGB(128, 128, 128) ? 12 : 13;
  return -1;
}

inline bool HasPureBlue(const QImage& img) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (Px(img, x, y) == RGB(0, 0, 255)) return true;
  return false;
}

// A window with its children, as on screen (after the pending paints).
inline QImage Grab(HWND h) {
  QWidget* w = plat::WindowWidget(h);
  return w ? w->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// With MARK_SHOTS naming a folder the picture is kept there, and under a display (xvfb-run) the whole screen.
inline void KeepShot(const QImage& img, const char* name) {
  const char* dir = std::getenv("MARK_SHOTS");
  if (!dir || !*dir) return;
  img.save(QString("%1/%2-grab.png").arg(dir, name));
  if (QGuiApplication::platformName() != QLatin1String("offscreen"))
    QProcess::execute("import", {"-window", "root", QString("%1/%2-screen.png").arg(dir, name)});
}

// Presses at from, holds the button over to while the selection timer ticks, releases.
inline void DragSelect(plat::test::GuiTest& t, HWND h, POINT from, POINT to) {
  PostMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
  t.Pump();
  POINT s = to;
  ClientToScreen(h, &s);
  SetCursorPos(s.x, s.y);
  t.FireTimer(h, 11);
  PostMessage(h, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
  t.Pump();
}

}  // namespace marktest
