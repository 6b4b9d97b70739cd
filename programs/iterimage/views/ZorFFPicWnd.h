// The block picture of the main dialog: the flow chart of a run ("hybrid.png") stretched over the pane, its
// blocks (rectangles from "hybrid.ari") filled by their marks and carrying markers by their states. A
// double-click on a block that is not hidden tells the parent its index.
#pragma once
#include <atomic>
#include <cstdio>
#include <vector>

#include <platcore/CString.h>
#include <platgui/pictures.h>
#include <windows/ABWindow.h>

class ZorFFPicWnd : public ABWindow {
public:
  // Sent to the parent: wParam the block, lParam its state.
  static constexpr UINT kBlockMessage = WM_USER + 208;
  static constexpr int kMarkerWidth = 16, kMarkerHeight = 15;

  ZorFFPicWnd();
  ~ZorFFPicWnd() override;

  // The picture (none when it cannot be read; no message).
  void LoadPicture(const CString& path);
  // Reads the rectangle file: line 1 the frame, each further line one block; a line of 80 characters or more,
  // or a last line without a line break, ends the reading and is not taken. Without the file: the message
  // "can`t open rect file" and no blocks.
  int LoadBlockRects(const CString& path);
  // The frame and the blocks of an open rectangle file, read as LoadBlockRects reads them; the block count.
  static int ReadBlockRects(FILE* f, RECT& frame, std::vector<RECT>& rects);
  void SetAllMarks(int value);
  // Single marks and states; the worker writes marks while the window paints.
  void SetMark(int block, int value);
  void SetState(int block, int value);
  int Mark(int block) const;
  int State(int block) const;
  int Count() const { return (int)rects_.size(); }
  const RECT& Frame() const { return frame_; }
  bool HasPicture() const { return !picture_.IsNull(); }

  // A block's rectangle in a client area (as GetClientRect gives it): scaled by client pixels / (frame size + 1)
  // per axis, rounded up.
  RECT ScreenRect(int block, const RECT& client) const;
  static RECT ScreenRectOf(const RECT& frame, const RECT& block, const RECT& client);
  // The first block whose screen rectangle holds the point; -1 for none or when that block is hidden.
  int HitBlock(POINT p, const RECT& client) const;

  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;

protected:
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

private:
  void DrawMarker(CDC& dc, int x, int y, int image) const;
  void Repaint();

  std::vector<int> states_;
  std::vector<RECT> rects_;
  std::vector<std::atomic<int>> marks_;
  RECT frame_{0, 0, 0, 0};
  COLORREF background_;
  COLORREF highlight_;
  plat::PackedDib picture_;
};
