// The marker strip of the palette editor: the 226 scale colours as cells with the markers above and below them.
// Markers are moved by dragging and by the arrow keys, inserted with Insert or the right button, deleted with
// Delete and recoloured with Enter, Space or a double click; the scale is interpolated between neighbours. The
// first marker stays at entry 0 and the last at 225; places never decrease along the list.
#pragma once
#include <foundation/AArray.h>
#include <platgui/CImageList.h>
#include <windows/ABWindow.h>

#include "PaletteFile.h"

class APalEditWnd : public ABWindow {
public:
  APalEditWnd();

  // The scale from the markers.
  void RebuildColors();
  // Edits; x is a pixel column of the window.
  void MoveMarker(int x);
  void InsertMarkerAfter();
  void InsertMarkerAt(int x);
  void DeleteMarker();
  void SelectNextMarker();
  void SelectPrevMarker();
  void EditMarkerColor();
  // The marker whose image (above or below the strip) holds the point, -1 if none.
  int HitMarker(CPoint point);
  // The current marker's entry and colour into the dialog's controls 1004 and 1005.
  virtual void UpdateMarkerInfo();
  // Entry and colour under the point into the dialog's controls 1023 and 1024.
  virtual void ShowColorAt(CPoint point);
  // Has the dialog build a new palette for its palette view.
  void NotifyPalette();

  // The strip rectangle inside the frames, and the column of a marker in it.
  CRect StripRect();
  int MarkerColumn(int marker);
  // The markers given, with the current marker kept inside the list.
  void SetMarkers(const AArray<APalInfoItem>& list);
  COLORREF ScaleColor(int entry) const;

  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;
  void ServiceDraw(CDC& dc, CRect& client, CRect& update) override;
  void SetUpWindow() override;

  AArray<APalInfoItem> markers{0, 0, 256};
  int current = 0;
  unsigned char colors[kScaleColors][3] = {};
  int modified = 0;

  static constexpr int kMarkerWidth = 9;
  static constexpr int kMarkerHeight = 10;

protected:
  afx_msg void OnLButtonDown(UINT keys, CPoint point);
  afx_msg void OnLButtonUp(UINT keys, CPoint point);
  afx_msg void OnMouseMove(UINT keys, CPoint point);
  afx_msg void OnLButtonDblClk(UINT keys, CPoint point);
  afx_msg void OnRButtonDown(UINT keys, CPoint point);
  afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT keyFlags);
  afx_msg void OnKeyUp(UINT ch, UINT repeat, UINT keyFlags);
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnKillFocus(CWnd* next);
  DECLARE_MESSAGE_MAP()

private:
  void DrawCells(CDC& dc, const CRect& strip);
  void DrawMarker(CDC& dc, const CRect& strip, int marker, int image);
  void Repaint();
  void Insert(int at, double position);
  void ShowProbe(bool show);

  CImageList images_;
  bool dragging_ = false;
  bool probing_ = false;
};
