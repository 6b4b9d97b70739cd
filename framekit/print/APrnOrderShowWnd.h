// The page of the order dialog: the printer page's shape fitted into the window, tiled into the places, each
// cell with its number and its window's title, the current one highlighted. A click makes a cell current, a
// double click also offers another place to swap with.
#pragma once
#include <windows/ABWindow.h>

#include "print/APrnSelWndItem.h"
#include "print/ATile.h"

class APrnOrderDlg;

class APrnOrderShowWnd : public ABWindow {
public:
  APrnOrderShowWnd() { SetFlag(wfBuffered | wfNoWaitCursor, 1); }

  void SetParameters(APrnOrderDlg* dlg, const CRect& page, int horizontal);
  // The tiling of the page as drawn in a client rectangle.
  ATile PageTile(const CRect& client) const;
  // The cell under a client point, or -1.
  int CellAt(CPoint pt) const;

  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;
  const char* GetWndClassName() override { return "APrnOrderShowWnd"; }

  static constexpr COLORREF kBackground = 0x808080;

protected:
  afx_msg void OnLButtonDown(UINT keys, CPoint point);
  afx_msg void OnLButtonDblClk(UINT keys, CPoint point);
  DECLARE_MESSAGE_MAP()

private:
  APrnOrderDlg* dlg_ = nullptr;
  CRect page_{0, 0, 1, 1};
  int horizontal_ = 0;
};
