// The base of the trackers that keep a shape in window pixels: style bits, handle size, the rectangles that
// bound a gesture, the stored record, and the operations a tracker array drives (each a no-op here).
#pragma once
#include <foundation/AArray.h>
#include <foundation/AFile.h>
#include <platcore/CObject.h>
#include <platcore/CWnd.h>
#include <platcore/geometry.h>
#include <zid/TMnMx.h>

#include "interaction/trackers/TrackerIds.h"

class CDC;

class ABaseTracker : public CObject {
  DECLARE_SERIAL(ABaseTracker)
public:
  ABaseTracker();
  ABaseTracker(const ABaseTracker& o);
  ABaseTracker& operator=(const ABaseTracker& o);
  ~ABaseTracker() override = default;

  // The 56-byte head: style, handle size, the valid rectangle twice (read back into the same field), clip.
  virtual int Load(ABFile& f);
  virtual int Store(ABFile& f);
  virtual int IsReady() { return (style & TRK_READY) ? 1 : 0; }
  virtual int IsActive() { return (style & TRK_ACTIVE) ? 1 : 0; }
  virtual void SetActive(int active);
  // A copy owned by the caller; null here.
  virtual ABaseTracker* Duplicate() { return nullptr; }
  // The outline in window pixels.
  virtual void GetAreaPoints(AArray<CPoint>& points);
  virtual int Track(CWnd* wnd, CPoint point, int allowInvert = 0, CWnd* clipTo = nullptr);
  virtual int TrackRubberBand(CWnd* wnd, CPoint point, int allowInvert = 1);
  virtual int TrackHandle(int hit, CWnd* wnd, CPoint point, CWnd* clipTo);
  // Completes a shape built point by point.
  virtual int TrackReady(CWnd* wnd, CPoint point);
  // 1 when the tracker set the cursor.
  virtual int SetCursor(CWnd* wnd, UINT hitTest);
  virtual int HitTest(CPoint point, CWnd* wnd);
  virtual int HitTestHandles(CPoint point);
  virtual void Draw(CDC* dc, CWnd* wnd);
  virtual void GetTrueRect(RECT* out);
  // Re-maps the shape when the plot area or the range behind it changes; screen shapes stay as they are.
  virtual void Scale(CRect& oldRect, TMinMax& oldRange, CRect& newRect, TMinMax& newRange, int xDirection,
                     int yDirection);

  UINT style = TRK_DEFAULT_STYLE;
  int handleSize = 6;
  CRect validRect;  // where the tracker may be tracked; refreshed at each start
  CRect clipRect;   // where a gesture may start and drawing is clipped
  int finalStep = 0;  // set from the step that reports the last change until the gesture ends

protected:
  // The client rectangle of wnd; "NULL" is shown without a window.
  virtual void GetValidRect(RECT* r, CWnd* wnd);
  // The valid rectangle less 10 pixels on every side.
  virtual void GetClipRect(RECT* r, CWnd* wnd);
  virtual int GetLineSize() { return 1; }
  virtual int GetHandleSize(const RECT* r = nullptr);
  void Construct();
  // Refreshes both rectangles from wnd; whether point lies in both.
  bool RefreshRects(CWnd* wnd, CPoint point);
};
