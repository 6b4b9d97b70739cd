// The axis window of the map, profile and projection windows: zoom in by two around a click and back step by
// step, a rectangle drawn with the mouse whose corners go to the region bar, "Cut" to the ranges typed in the
// bar, "Statistics..." of the values inside them, cursors per mode and menu enabling.
#pragma once
#include <foundation/AArray.h>
#include <foundation/Geometry.h>
#include <frames/ABQelWnd.h>
#include <zid/TMnMx.h>

#include "maps/MapIds.h"

class Framekit_RectTracker;

class Framekit_BaseWnd : public ABQelWnd {
  DECLARE_DYNCREATE(Framekit_BaseWnd)
public:
  // Mode bits of the window flags.
  enum { wfCrossLine = 0x100000, wfZoom = 0x200000, wfRectMode = 0x400000 };

  Framekit_BaseWnd();
  ~Framekit_BaseWnd() override;

  // Nonzero when the click was used.
  virtual int LButtonDown(CPoint point);
  // Nonzero when a cursor was set.
  virtual int amSetCursor(CWnd* wnd, const CPoint& point, UINT hitTest, UINT message);
  virtual void amShowCoordinateInStatus(const CPoint& point);
  // The rectangle's corners into the region bar while it is dragged.
  virtual void SendAboutRect(ARect<double>& r);
  using ASelRectWnd::SendAboutRect;
  // Leaves every mode and drops the rectangle; 1 when a rectangle was dropped.
  virtual int opCancel();
  // The axis ranges from the texts (each pair ascending); no redraw.
  virtual void amCut(CString& x1, CString& y1, CString& x2, CString& y2, CString& z1, CString& z2);
  virtual void* GetStatistics(TMinMax& range);
  virtual void ShowStatInfo(void* record);
  // The tracker a new rectangle is drawn with.
  virtual Framekit_RectTracker* NewRectTracker();

  int GetMenuID() override { return IDR_FK_WND_MENU; }
  void amMenuParse(CMenu* popup) override;
  void ServiceDraw(CDC& dc, CRect& client, CRect& update) override;
  void amActivate(int active) override;

  // Zooms in by two around point; 0 outside the plot.
  int ZoomPlus(CPoint point);

  int GetZoomCount() const { return zoomHistory.count(); }
  Framekit_RectTracker* GetRectTracker() const { return tracker; }
  const CRect& GetRectPixels() const { return rectPixels; }

protected:
  afx_msg void OnLButtonDown(UINT keys, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg void OnZoomPlus();
  afx_msg void OnZoomMinus();
  afx_msg void OnRect();
  afx_msg void OnCut();
  afx_msg void OnOpCancel();
  afx_msg void OnStatistics();
  DECLARE_MESSAGE_MAP()

  // The six region-bar texts as numbers (text that is no number reads 0), each pair ascending.
  TMinMax barRange();
  void enable(CMenu* popup, UINT id, bool on);
  // The tracker's drawing rectangle: the rectangle range in pixels, ordered.
  CRect rangePixels();

  AArray<TMinMax> zoomHistory{0, 0, 256};
  Framekit_RectTracker* tracker = nullptr;
  TMinMax rectRange;
  CRect rectPixels;
  HCURSOR zoomCursor = nullptr;
  HCURSOR rectCursor = nullptr;
};

// Each pair ascending.
void OrderPairs(TMinMax& r);
