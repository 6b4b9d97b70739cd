// A window split into rows and columns of panes, with bars between them that the user drags. The layout is kept
// here and the bars and pane borders are drawn on the splitter's own surface through OnDrawSplitter; a drag ends
// in TrackColumnSize or TrackRowSize and then RecalcLayout, all of them virtual.
#pragma once
#include <vector>

#include "platcore/CWnd.h"

#ifndef AFX_IDW_PANE_FIRST
#define AFX_IDW_PANE_FIRST 0xE900
#endif
#ifndef AFX_IDW_PANE_LAST
#define AFX_IDW_PANE_LAST 0xE9FF
#endif

class CDC;

class CSplitterWnd : public CWnd {
  DECLARE_DYNCREATE(CSplitterWnd)
public:
  enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };
  // What a point of the client area is on: nothing, a column bar, a row bar, or where two bars cross.
  enum { noHit = 0, vSplitterBar1 = 101, hSplitterBar1 = 201, splitterIntersection1 = 301 };
  static constexpr int kMaxPanes = 16;  // per row and per column

  CSplitterWnd();
  ~CSplitterWnd() override;

  // A splitter of rows x cols panes that never change in number; the caller makes the panes as children of the
  // splitter with the ids IdFromRowCol gives, and sets their sizes with SetRowInfo and SetColumnInfo.
  virtual BOOL CreateStatic(CWnd* parent, int rows, int cols, DWORD style = WS_CHILD | WS_VISIBLE,
                            UINT id = AFX_IDW_PANE_FIRST);

  int GetRowCount() const { return (int)rows_.size(); }
  int GetColumnCount() const { return (int)cols_.size(); }
  // Current size (after the last layout) and minimum; a row or column below its minimum is hidden (size 0).
  void GetRowInfo(int row, int& cur, int& min) const;
  void SetRowInfo(int row, int ideal, int min);
  void GetColumnInfo(int col, int& cur, int& min) const;
  void SetColumnInfo(int col, int ideal, int min);

  int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * kMaxPanes + col; }
  CWnd* GetPane(int row, int col) const;
  BOOL IsChildPane(CWnd* wnd, int* row, int* col) const;

  // Lays the rows and columns out from their ideal sizes in the client area and moves the panes.
  virtual void RecalcLayout();
  // Draws one part; with no dc the part's rectangle is only invalidated.
  virtual void OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect);
  // Shows the tracker (the bar that follows the mouse during a drag) at rect over the panes, or takes it away
  // when it shows there already: called twice with the same rectangle, nothing is left.
  virtual void OnInvertTracker(const CRect& rect);
  // The end of a drag: the bar before row (column) was let go with its top (left) edge at y (x), client
  // coordinates. The row (column) takes that size, or is hidden when that is below its minimum.
  virtual void TrackRowSize(int y, int row);
  virtual void TrackColumnSize(int x, int col);

  // Which bar a client point is on (noHit, vSplitterBar1 + column, hSplitterBar1 + row, or
  // splitterIntersection1 + row * kMaxPanes + column).
  int HitTest(CPoint pt) const;
  BOOL IsTracking() const { return m_bTracking; }

  // Sizes: the width of a bar and of the border drawn round each pane.
  int m_cxSplitterGap = 3, m_cySplitterGap = 3;
  int m_cxBorder = 2, m_cyBorder = 2;

protected:
  struct CRowColInfo {
    int nMinSize = 0;
    int nIdealSize = 0;
    int nCurSize = -1;  // -1 before the first layout
  };
  std::vector<CRowColInfo> rows_, cols_;
  // Sizes along one direction in size pixels (bars excluded).
  static void LayoutLine(std::vector<CRowColInfo>& line, int size);

  // The area the rows and columns share (the client area).
  virtual void GetInsideRect(CRect& rect) const;
  // The cell of a pane (its border included) and the bar after a column or row, client coordinates.
  CRect CellRect(int row, int col) const;
  CRect ColumnBarRect(int col) const;
  CRect RowBarRect(int row) const;
  int ColumnLeft(int col) const;
  int RowTop(int row) const;

  void StartTracking(int hit, CPoint pt);
  void StopTracking(BOOL accept);

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg void OnLButtonDown(UINT keys, CPoint pt);
  afx_msg void OnMouseMove(UINT keys, CPoint pt);
  afx_msg void OnLButtonUp(UINT keys, CPoint pt);
  afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnCancelMode();
  afx_msg void OnCaptureChanged(CWnd* wnd);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  BOOL m_bTracking = FALSE;
  int m_htTrack = noHit;
  CRect m_rectTracker, m_rectTracker2;  // the column tracker and, at an intersection, the row tracker
  CPoint m_ptTrackOffset;               // mouse point less the tracker's top left at the press
  CRect m_rectLimit;                    // where the tracker may go

private:
  std::vector<std::pair<CRect, HWND>> trackers_;  // the tracker windows shown
};
