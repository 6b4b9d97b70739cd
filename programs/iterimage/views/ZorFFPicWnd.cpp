/*
 * Paints the block picture in layers: background, block fills, the picture combined over them,
 * then the state markers. The block rectangles are kept in the file's units and scaled to the
 * client at every paint and hit test, so a resize needs no recalculation. Rectangles, marks and
 * states are parallel lists by block index. A mark of -1 hides a block, 0 fills it white and other
 * values use the highlight colour; a state above 0 picks a marker.
 */
#include "views/ZorFFPicWnd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <colour/HLS.h>
#include <platcore/uihooks.h>
#include <platgui/CDC.h>
#include <platgui/gdi.h>

BEGIN_MESSAGE_MAP(ZorFFPicWnd, ABWindow)
  ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

ZorFFPicWnd::ZorFFPicWnd() {
  background_ = ::GetSysColor(COLOR_BTNFACE);
  // The highlight colour made light enough for the picture's black labels to stay readable on it.
  highlight_ = HLS_TRANSFORM(::GetSysColor(COLOR_HIGHLIGHT), 65, 0);
}

ZorFFPicWnd::~ZorFFPicWnd() = default;

void ZorFFPicWnd::Repaint() {
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void ZorFFPicWnd::LoadPicture(const CString& path) {
  picture_ = plat::PackedDib();
  if (plat::LoadDibFile(path, picture_)) Repaint();
}

int ZorFFPicWnd::ReadBlockRects(FILE* f, RECT& frame, std::vector<RECT>& rects) {
  frame = RECT{0, 0, 0, 0};
  rects.clear();
  char line[81];
  // Kept across lines: after "10, 20, 30, 40" a line "5, x" gives 5, 20, 30, 40, and an empty line
  // repeats the rectangle before it.
  int v[4] = {0, 0, 0, 0};
  bool first = true;
  while (std::fgets(line, sizeof line, f)) {
    const size_t n = std::strlen(line);
    if (n == 0 || line[n - 1] != '\n') break;  // too long, or the last line without a break
    // Fields that do not parse keep the line before's values.
    std::sscanf(line, "%d, %d, %d, %d", &v[0], &v[1], &v[2], &v[3]);
    const RECT r{v[0], v[1], v[2], v[3]};
    if (first) frame = r;
    else rects.push_back(r);
    first = false;
  }
  return (int)rects.size();
}

int ZorFFPicWnd::LoadBlockRects(const CString& path) {
  states_.clear();
  rects_.clear();
  marks_ = std::vector<std::atomic<int>>();
  frame_ = RECT{0, 0, 0, 0};
  FILE* f = std::fopen(path, "rb");
  if (!f) {
    AfxMessageBox("can`t open rect file");
    return 0;
  }
  std::vector<RECT> rects;
  ReadBlockRects(f, frame_, rects);
  std::fclose(f);
  rects_ = rects;
  states_.assign(rects.size(), 0);
  // Atomics can be neither copied nor moved, so the list is built at its full size and swapped in
  // whole. The values are atomic but the list is not: no other thread may use marks during a load.
  marks_ = std::vector<std::atomic<int>>(rects.size());
  // Blocks start hidden: nothing is filled or hit until marks are set.
  for (auto& m : marks_) m.store(-1);
  Repaint();
  return 1;
}

void ZorFFPicWnd::SetAllMarks(int value) {
  // Repaints once after the whole list; SetMark and SetState leave the repaint to their caller.
  for (auto& m : marks_) m.store(value);
  Repaint();
}

void ZorFFPicWnd::SetMark(int block, int value) {
  if (block >= 0 && block < Count()) marks_[(size_t)block].store(value);
}

void ZorFFPicWnd::SetState(int block, int value) {
  if (block >= 0 && block < Count()) states_[(size_t)block] = value;
}

int ZorFFPicWnd::Mark(int block) const { return block >= 0 && block < Count() ? marks_[(size_t)block].load() : -1; }

int ZorFFPicWnd::State(int block) const { return block >= 0 && block < Count() ? states_[(size_t)block] : 0; }

RECT ZorFFPicWnd::ScreenRectOf(const RECT& frame, const RECT& b, const RECT& c) {
  // The client as GetClientRect gives it: right and bottom one past the last pixel. A file's frame may be
  // empty or reversed: its size is taken as 1 then.
  double fw = (double)frame.right - (double)frame.left + 1, fh = (double)frame.bottom - (double)frame.top + 1;
  if (!(fw > 0)) fw = 1;
  if (!(fh > 0)) fh = 1;
  // With a frame from 0 to 99 and a client 250 wide, the scale is 250 / 100 = 2.5, so a block from
  // 3 to 7 covers 7.5 to 17.5 and becomes 8 to 18. The clamp keeps the conversion to int in range.
  const double sx = ((double)c.right - (double)c.left) / fw, sy = ((double)c.bottom - (double)c.top) / fh;
  auto px = [](double v) { return (int)std::clamp(std::ceil(v), -1e9, 1e9); };
  return RECT{px(b.left * sx), px(b.top * sy), px(b.right * sx), px(b.bottom * sy)};
}

RECT ZorFFPicWnd::ScreenRect(int block, const RECT& c) const { return ScreenRectOf(frame_, rects_[(size_t)block], c); }

int ZorFFPicWnd::HitBlock(POINT p, const RECT& client) const {
  for (int i = 0; i < Count(); ++i) {
    const RECT r = ScreenRect(i, client);
    // Right and bottom are exclusive, so a point on an edge shared by two blocks belongs to one of
    // them. A hidden block still covers those listed after it.
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return Mark(i) == -1 ? -1 : i;
  }
  return -1;
}

void ZorFFPicWnd::DrawMarker(CDC& dc, int x, int y, int image) const {
  // Image 0 a filled square, image 1 a parameter box (a page with three dots), image 2 a warning square.
  const COLORREF ink = RGB(0, 0, 128);
  if (image == 1) {
    dc.FillSolidRect(x, y, kMarkerWidth, kMarkerHeight, ink);
    dc.FillSolidRect(x + 1, y + 1, kMarkerWidth - 2, kMarkerHeight - 2, RGB(255, 255, 224));
    for (int k = 0; k < 3; ++k) dc.FillSolidRect(x + 3 + 4 * k, y + 6, 2, 3, ink);
  } else {
    dc.FillSolidRect(x + 2, y + 2, kMarkerWidth - 4, kMarkerHeight - 4, image == 0 ? ink : RGB(192, 0, 0));
  }
}

void ZorFFPicWnd::DrawWindow(CDC& dc, CRect& client, CRect&) {
  dc.FillSolidRect(client, background_);
  if (picture_.IsNull()) return;
  for (int i = 0; i < Count(); ++i) {
    // Read once: a mark the worker sets to -1 after the test would otherwise be painted as a
    // highlight.
    const int m = Mark(i);
    if (m == -1) continue;
    const RECT r = ScreenRect(i, client);
    dc.FillSolidRect(&r, m == 0 ? RGB(255, 255, 255) : highlight_);
  }
  // The picture's white shows the fills through; its lines are drawn over them.
  ::StretchDIBits(dc.GetSafeHdc(), client.left, client.top, client.Width(), client.Height(), 0, 0,
                  picture_.Width(), picture_.Height(), picture_.Bits(), picture_.Info(), DIB_RGB_COLORS, SRCAND);
  // Markers come after the picture, since SRCAND would otherwise mix its pixels into them. State 1
  // gives image 0, state 2 image 1, and higher states the warning square.
  for (int i = 0; i < Count(); ++i) {
    if (Mark(i) == -1 || State(i) <= 0) continue;
    const RECT r = ScreenRect(i, client);
    DrawMarker(dc, r.right - kMarkerWidth - 2, r.bottom - kMarkerHeight - 2, State(i) - 1);
  }
}

void ZorFFPicWnd::OnLButtonDblClk(UINT flags, CPoint point) {
  CWnd::OnLButtonDblClk(flags, point);
  CRect client;
  GetClientRect(&client);
  const int b = HitBlock(point, client);
  if (b >= 0 && GetParent()) GetParent()->SendMessage(kBlockMessage, (WPARAM)b, (LPARAM)State(b));
}
