// A splitter whose panes may be windows that already exist, with flat pane borders on request, that keeps the
// proportions of its panes when it is resized and tells its parent when the user has dragged a bar.
#pragma once
#include <platgui/CSplitterWnd.h>

// Posted to the parent after a bar drag: wParam 1 a column was resized, 2 a row; lParam 0.
#define WM_SPLITTER_RESIZED (WM_USER + 207)

class ASplitterWnd : public CSplitterWnd {
  DECLARE_DYNCREATE(ASplitterWnd)
public:
  enum {
    sfFlatBorders = 1,   // pane borders in the face colour instead of sunken ones
    sfFrameLine = 2,     // with sfFlatBorders: an inner line in the window-frame colour
    sfProportional = 4,  // a resize scales the pane sizes by the change of the inside size
  };

  ASplitterWnd();
  ~ASplitterWnd() override;

  // Makes wnd (through its own Create) a visible child in the pane (row, col) with the pane's id and the ideal
  // size, which the row and column take as theirs. Non-zero when the window was made.
  int CreateWnd(int row, int col, CWnd* wnd, SIZE ideal);
  // The same for a window that already exists (it becomes the pane's child and takes its id when it has not got
  // them yet): 1 when a window was given, else 0.
  int SetExistsWnd(int row, int col, CWnd* wnd, SIZE ideal);

  using CSplitterWnd::RecalcLayout;
  // A layout that starts each column (row) from its current size times sx (sy) when that factor is not 1.
  void RecalcLayout(double sx, double sy);

  void SetFlags(int f) { flags = f; }
  int GetFlags() const { return flags; }
  int IsFlagSet(int mask) const { return (flags & mask) == mask ? 1 : 0; }
  // Forgets the size of the last layout, so that the next resize lays out from the ideal sizes unscaled.
  void ResetInsideRect() { insideRect.SetRectEmpty(); }
  const CRect& GetLastInsideRect() const { return insideRect; }

  void OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect) override;
  void TrackRowSize(int y, int row) override;
  void TrackColumnSize(int x, int col) override;

protected:
  // The inside rectangle less the bars (its right and bottom move in by the bars between the panes).
  CRect InsideLessBars() const;
  // The ideal size a row or column takes from a caller's SIZE, its minimum kept.
  void TakeIdealSize(int row, int col, SIZE ideal);

  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

  CRect insideRect;
  int flags = 7;
};
