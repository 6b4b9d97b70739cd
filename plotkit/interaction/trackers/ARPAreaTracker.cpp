/*
 * Keeps a polygon as world corners and derives its pixel points anew for each hit test, drawing or
 * drag. While TRK_READY is unset, HitTest answers 0 and TrackHandle turns the click into a new
 * corner or picks up the last one; TrackReady sets the bit, after which a drag moves one corner or
 * the whole polygon. TrackHandle changes corners and the pixel copy together and passes the states
 * before and after to DrawTrack, which redraws and then calls OnChangingArea.
 */
#include "interaction/trackers/ARPAreaTracker.h"

#include <algorithm>

#include <platgui/CDC.h>
#include <platgui/CRgn.h>
#include <platgui/winapi.h>

#include "interaction/trackers/TrackerKit.h"
#include "interaction/trackers/TrackerRecords.h"

IMPLEMENT_SERIAL(ARPAreaTracker, ABTracker, 1)

int ARPAreaTracker::Load(ABFile& f) {
  // The base part comes first, as in Store; both must keep the same order for the file to read
  // back.
  if (!ABTracker::Load(f)) return 0;
  return corners.Load(f);
}

int ARPAreaTracker::Store(ABFile& f) {
  if (!ABTracker::Store(f)) return 0;
  return corners.Store(f);
}

// Averages the corners, not the area, so an extra corner on an edge pulls the result: (0,0),
// (4,0), (4,2), (0,2) give (2, 1), and adding (4,1) gives (2.4, 1).
APoint<double> ARPAreaTracker::GetCenter() {
  const int n = corners.count();
  if (n < 1) return APoint<double>(0, 0);
  APoint<double> s(0, 0);
  for (int i = 0; i < n; ++i) s += corners(i);
  return APoint<double>(s.x / n, s.y / n);
}

void ARPAreaTracker::GetGPAreaPoints(AArray<CPoint>& out, AArray<APoint<double>>* pts) {
  AArray<APoint<double>>& w = pts ? *pts : corners;
  out.GrowBy(w.count());
  // A count that differs means the array could not be sized; the points are then not written.
  if (out.count() != w.count()) return;
  for (int i = 0; i < w.count(); ++i) out(i) = ToPixel(w(i));
}

void ARPAreaTracker::GetAroundRect(AArray<CPoint>& pts, RECT* out) {
  *out = trk::PointsBounds(pts.lpArray(), pts.count());
}

void ARPAreaTracker::GetTrueRect(RECT* out, AArray<CPoint>& pts) {
  CRect r;
  GetAroundRect(pts, &r);
  const int d = handleSize / 2 + ((style & TRK_LINES) ? 1 : 0);
  r.InflateRect(d, d);
  *out = r;
}

void ARPAreaTracker::GetTrueRect(RECT* out) {
  AArray<CPoint> pts;
  GetGPAreaPoints(pts);
  GetTrueRect(out, pts);
}

void ARPAreaTracker::GetHandleRect(int k, CRect* out, AArray<CPoint>& pts) {
  const CPoint p = pts(k);
  // Adding s after subtracting s / 2 keeps the full width for odd sizes: s = 7 spans from p.x - 3
  // to p.x + 4.
  const int s = handleSize;
  *out = CRect(p.x - s / 2, p.y - s / 2, p.x - s / 2 + s, p.y - s / 2 + s);
}

int ARPAreaTracker::HitTestHandles(CPoint point) {
  AArray<CPoint> pts;
  GetGPAreaPoints(pts);
  return trk::HitHandlesThenInside(point, 0, pts.count() - 1, [&](int k) {
    CRect h;
    GetHandleRect(k, &h, pts);
    return h;
  }, pts.lpArray(), pts.count());
}

int ARPAreaTracker::HitTest(CPoint point, CWnd*) {
  // Any place counts while the polygon is being built, because 0 passes the hit < 0 test in Track
  // and leads to a new corner.
  if (!IsReady()) return 0;
  CRect t;
  GetTrueRect(&t);
  if (!t.PtInRect(point)) return -1;
  return HitTestHandles(point);
}

int ARPAreaTracker::SetCursor(CWnd* wnd, unsigned int hitTest) {
  if (hitTest != HTCLIENT || !IsActive() || !wnd) return 0;
  const CPoint p = trk::CursorInClient(wnd);
  const int hit = HitTest(p, wnd);
  const int cursor = trk::AreaCursor(hit);
  if (cursor < 0) return 0;
  ::SetCursor(trk::Cursor(cursor));
  return 1;
}

int ARPAreaTracker::Track(CWnd* wnd, CPoint point, int, CWnd* clipTo) {
  const int hit = HitTest(point, wnd);
  if (hit < 0) return 0;
  return TrackHandle(hit, wnd, point, clipTo);
}

int ARPAreaTracker::TrackRubberBand(CWnd* wnd, CPoint point, int) {
  if (!RefreshRects(wnd, point)) return 0;
  return TrackHandle(0, wnd, point, nullptr);
}

int ARPAreaTracker::TrackHandle(int hit, CWnd* wnd, CPoint point, CWnd* clipTo) {
  // Adding a corner has no meaning on a closed polygon.
  if (hit == 0 && IsReady()) return 0;
  if (!wnd || !RefreshRects(wnd, point) || !trk::CaptureFree()) return 0;
  finalErase = 0;
  trk::TrackLoop loop(wnd, clipTo);
  AArray<CPoint> pts;
  GetGPAreaPoints(pts);
  // Copied before a corner is added, so a cancel also takes back the corner this click created.
  AArray<APoint<double>> saved = corners;
  if (!IsReady()) {
    CRect last;
    if (pts.count() > 0) GetHandleRect(pts.count() - 1, &last, pts);
    if (pts.count() > 0 && last.PtInRect(point)) {
      // Hit codes are the corner index plus 2: with three corners, a press on the last handle
      // gives 4 and so k = 2 in the loop.
      hit = pts.count() - 1 + 2;
    } else {
      AArray<APoint<double>> before = corners;
      // Added before the loop starts, so a click without any movement still leaves its corner. The
      // pixel copy grows with it, since the loop uses one index for both arrays.
      corners.Add(ToWorld(point));
      pts.Add(point);
      hit = corners.count() - 1 + 2;
      DrawTrack(loop.DC(), before, style, corners, style, corners.count() - 1, wnd);
    }
  }
  CPoint lastPos = point;
  MSG msg;
  for (;;) {
    const trk::TrackLoop::Event e = loop.Next(msg);
    // Unlike a cancel, a lost track does not restore saved: the corners stay as the last step left
    // them.
    if (e == trk::TrackLoop::Lost) break;
    if (e == trk::TrackLoop::Cancel) {
      // The drawn outline goes and the saved one comes back as the tracker draws it.
      DrawTrack(loop.DC(), corners, style, saved, style, -1, wnd);
      corners = saved;
      break;
    }
    const CPoint m = trk::TrackLoop::Point(msg);
    const int k = hit - 2;
    if (k >= 0 && k < corners.count() && k < pts.count()) {
      AArray<APoint<double>> before = corners;
      // Holds the corner within validRect, edges included; std::clamp needs left <= right and top
      // <= bottom there.
      const CPoint c(std::clamp((int)m.x, (int)validRect.left, (int)validRect.right),
                     std::clamp((int)m.y, (int)validRect.top, (int)validRect.bottom));
      pts(k) = c;
      corners(k) = ToWorld(c);
      DrawTrack(loop.DC(), before, style, corners, style, k, wnd);
    } else if (hit == 1 && pts.count() > 0) {
      CRect b;
      GetAroundRect(pts, &b);
      int dx = m.x - lastPos.x, dy = m.y - lastPos.y;
      trk::LimitStep(b, validRect, dx, dy);
      if (dx || dy) {
        AArray<APoint<double>> before = corners;
        for (int i = 0; i < pts.count(); ++i) pts(i).Offset(dx, dy);
        // Subtracting the world position of pixel (0, 0) removes the origin and leaves the scale:
        // with world = 0.5 * pixel + 10, dx = 4 gives 12 - 10 = 2. Shifting the world corners,
        // instead of converting the moved pixels back, keeps pixel rounding out of the shape.
        const APoint<double> shift = ToWorld(CPoint(dx, dy)) - ToWorld(CPoint(0, 0));
        for (int i = 0; i < corners.count(); ++i) corners(i) += shift;
        DrawTrack(loop.DC(), before, style, corners, style, -1, wnd);
        // Advances by the step taken, not to the pointer. If the pointer went from 100 to 130 but
        // the step was 10, lastPos is 110, and the polygon stays put until the pointer has come
        // back past that.
        lastPos.Offset(dx, dy);
      }
    }
    // Set after the step is handled, so the position at the release still counts as the last move.
    finalErase = e == trk::TrackLoop::Release ? 1 : 0;
    if (finalErase) break;
  }
  return 1;
}

int ARPAreaTracker::TrackReady(CWnd* wnd, CPoint point) {
  if (!wnd || !RefreshRects(wnd, point) || IsReady()) return 0;
  {
    CClientDC dc(wnd);
    // The style bit is set only after this call, which gets both styles as arguments: the old
    // picture is the open polygon, the new one has TRK_READY.
    DrawTrack(&dc, corners, style, corners, style | TRK_READY, -1, wnd);
  }
  style |= TRK_READY;
  return 1;
}

void ARPAreaTracker::DrawTrack(CDC* dc, AArray<APoint<double>>& old, unsigned int oldStyle,
                               AArray<APoint<double>>& now, unsigned int nowStyle, int index, CWnd* wnd) {
  AArray<CPoint> po, pn;
  GetGPAreaPoints(po, &old);
  GetGPAreaPoints(pn, &now);
  // Without points on either side there are no bounds to redraw, but OnChangingArea below is still
  // told of the step.
  if (po.count() > 0 || pn.count() > 0) {
    const CRect bounds = trk::PointsSpan(po.lpArray(), po.count(), pn.lpArray(), pn.count());
    trk::RedrawStep(dc, wnd, bounds, handleSize + 3, clipRect, (style & TRK_BUFFERED) != 0,
                    [&](CDC* d, CPoint off, int which) {
                      // Works on a copy, so the offset does not add up in po or pn when a picture
                      // is drawn more than once.
                      AArray<CPoint> pts = which ? pn : po;
                      for (int i = 0; i < pts.count(); ++i) pts(i) += off;
                      DrawActive(d, pts, which ? nowStyle : oldStyle);
                    });
  }
  OnChangingArea(old, oldStyle, now, nowStyle, index);
}

void ARPAreaTracker::DrawActive(CDC* dc, AArray<CPoint>& pts, unsigned int st) {
  trk::DrawPolygonInverted(dc, pts.lpArray(), pts.count(), st, GetLineSize(), [&](int k) {
    CRect h;
    GetHandleRect(k, &h, pts);
    return h;
  });
}

void ARPAreaTracker::DrawNotActive(CDC* dc, AArray<CPoint>& pts, unsigned int st) {
  trk::DrawPolygonPlain(dc, pts.lpArray(), pts.count(), st);
}

void ARPAreaTracker::Draw(CDC* dc, CWnd* wnd) {
  AArray<CPoint> pts;
  GetGPAreaPoints(pts);
  // Stored in the member because DrawTrack reads clipRect too.
  GetClipRect(&clipRect, wnd);
  trk::DrawClipped(dc, clipRect, IsActive(), [&] { DrawActive(dc, pts, style); }, [&] { DrawNotActive(dc, pts, style); });
}
