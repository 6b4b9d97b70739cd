// The base of the trackers that keep their shape in world coordinates (the units of a plot axis) and convert to
// window pixels only to draw, hit-test and track, so that a shape stays on its data when the plot is zoomed and
// can be turned into a mask over a map of any size.
#pragma once
#include <foundation/AArray.h>
#include <foundation/AFile.h>
#include <foundation/Geometry.h>
#include <platcore/CObject.h>
#include <platcore/CWnd.h>
#include <platcore/geometry.h>

#include "interaction/trackers/TrackerIds.h"

class ABAxis;
class CDC;

class ABTracker : public CObject {
  DECLARE_SERIAL(ABTracker)
public:
  ABTracker();
  ABTracker(const ABTracker& o);
  ABTracker& operator=(const ABTracker& o);
  ~ABTracker() override = default;

  // The 56-byte head (style, handle size, valid rectangle twice, clip rectangle); Load unbinds the axis.
  virtual int Load(ABFile& f);
  virtual int Store(ABFile& f);
  virtual int IsReady() { return (style & TRK_READY) ? 1 : 0; }
  virtual int IsActive() { return (style & TRK_ACTIVE) ? 1 : 0; }
  virtual void SetActive(int active);
  virtual ABTracker* Duplicate() { return nullptr; }
  // The outline in world coordinates; n asks for a number of points where the shape is curved.
  virtual void GetAreaPoints(AArray<APoint<double>>& points, int n);
  virtual APoint<double> GetCenter() { return APoint<double>(0, 0); }
  virtual int Track(CWnd* wnd, CPoint point, int allowInvert = 0, CWnd* clipTo = nullptr);
  virtual int TrackRubberBand(CWnd* wnd, CPoint point, int allowInvert = 1);
  virtual int TrackHandle(int hit, CWnd* wnd, CPoint point, CWnd* clipTo);
  virtual int TrackReady(CWnd* wnd, CPoint point);
  virtual int SetCursor(CWnd* wnd, unsigned int hitTest);
  virtual int HitTest(CPoint point, CWnd* wnd);
  virtual int HitTestHandles(CPoint point);
  virtual void Draw(CDC* dc, CWnd* wnd);
  virtual void GetTrueRect(RECT* out);
  // World point to window pixel through the axis (truncated without one), and back.
  virtual APoint<int> RPtoGP(APoint<double>& p);
  virtual APoint<double> GPtoRP(APoint<int>& p);

  void SetAxis(ABAxis* a) { axis = a; }
  ABAxis* GetAxis() const { return axis; }

  UINT style = TRK_DEFAULT_STYLE;
  int handleSize = 6;
  CRect validRect;  // window pixels; a gesture starts inside it and dragged edges stay in it
  CRect clipRect;   // drawing is clipped to it; the axis's plotting area, else the valid rectangle
  ABAxis* axis = nullptr;  // not owned
  int finalErase = 0;

protected:
  virtual void GetValidRect(RECT* r, CWnd* wnd);
  virtual void GetClipRect(RECT* r, CWnd* wnd);
  virtual int GetLineSize() { return 1; }
  virtual int GetHandleSize(const RECT* r = nullptr);
  void Construct();
  // Refreshes both rectangles from wnd; whether point lies in both.
  bool RefreshRects(CWnd* wnd, CPoint point);
  // The conversions on the window's own point type.
  APoint<double> ToWorld(CPoint p) {
    APoint<int> q(p.x, p.y);
    return GPtoRP(q);
  }
  CPoint ToPixel(APoint<double> p) {
    const APoint<int> q = RPtoGP(p);
    return CPoint(q.x, q.y);
  }
};
