/*
 * Keeps a polygon as a list of window pixels and lets the mouse build, reshape and move it. Track
 * turns a point into a hit code through HitTest, and TrackHandle runs the whole gesture for that
 * code in its own message loop. Each step there copies the points, changes them and hands both
 * versions to DrawTrack, which redraws and then calls OnChangingArea. Until TrackReady sets
 * TRK_READY, a gesture can only place a new vertex or take up the last one.
 */
#include "interaction/trackers/AAreaTracker.h"

#include <algorithm>

#include <platgui/CDC.h>
#include <platgui/CRgn.h>
#include <platgui/winapi.h>

#include "interaction/trackers/TrackerKit.h"
#include "interaction/trackers/TrackerRecords.h"

IMPLEMENT_SERIAL(AAreaTracker, ABaseTracker, 1)

int AAreaTracker::Load(ABFile& f) {
  // The head comes first, in the order Store writes it; a failed head leaves the points as they
  // were.
  if (!ABaseTracker::Load(f)) return 0;
  return points.Load(f);
}

int AAreaTracker::Store(ABFile& f) {
  if (!ABaseTracker::Store(f)) return 0;
  return points.Store(f);
}

void AAreaTracker::GetAroundRect(AArray<CPoint>& pts, RECT* out) { *out = trk::PointsBounds(pts.lpArray(), pts.count()); }

// Grows the vertex bounds so that handles on the outermost vertices count as part of the shape: 3
// pixels for handle size 6, and 1 more when lines are drawn.
void AAreaTracker::GetTrueRect(RECT* out, AArray<CPoint>& pts) {
  CRect r;
  GetAroundRect(pts, &r);
  const int d = handleSize / 2 + ((style & TRK_LINES) ? 1 : 0);
  r.InflateRect(d, d);
  *out = r;
}

// The far edges are the near ones plus handleSize, so an odd size keeps its full width: at x =
// 100, size 6 spans 97 to 103 and size 7 spans 97 to 104.
void AAreaTracker::GetHandleRect(int i, CRect* out, AArray<CPoint>& pts) {
  const CPoint p = pts(i);
  *out = CRect(p.x - handleSize / 2, p.y - handleSize / 2, p.x - handleSize / 2 + handleSize,
               p.y - handleSize / 2 + handleSize);
}

int AAreaTracker::HitTestHandles(CPoint point) {
  return trk::HitHandlesThenInside(point, 0, points.count() - 1, [&](int i) {
    CRect h;
    GetHandleRect(i, &h, points);
    return h;
  }, points.lpArray(), points.count());
}

// An unfinished polygon answers 0 for whatever point, which lets Track start a new vertex
// anywhere. A finished one first rejects points outside its true rectangle with -1, before handles
// and inside are tested.
int AAreaTracker::HitTest(CPoint point, CWnd*) {
  if (!IsReady()) return 0;
  CRect t;
  GetTrueRect(&t);
  if (!t.PtInRect(point)) return -1;
  return HitTestHandles(point);
}

// Returning 0 tells the caller that no cursor was set: outside the client area, while inactive, or
// when the hit has no cursor of its own.
int AAreaTracker::SetCursor(CWnd* wnd, UINT hitTest) {
  if (hitTest != HTCLIENT || !IsActive() || !wnd) return 0;
  const CPoint p = trk::CursorInClient(wnd);
  const int hit = HitTest(p, wnd);
  const int cursor = trk::AreaCursor(hit);
  if (cursor < 0) return 0;
  ::SetCursor(trk::Cursor(cursor));
  return 1;
}

int AAreaTracker::Track(CWnd* wnd, CPoint point, int, CWnd* clipTo) {
  const int hit = HitTest(point, wnd);
  if (hit < 0) return 0;
  return TrackHandle(hit, wnd, point, clipTo);
}

// Hit code 0 places a vertex while the polygon is unfinished. On a finished one it matches no
// branch of the loop in TrackHandle, so the points stay unchanged.
int AAreaTracker::TrackRubberBand(CWnd* wnd, CPoint point, int) {
  if (!RefreshRects(wnd, point)) return 0;
  return TrackHandle(0, wnd, point, nullptr);
}

// Returns 0 only when the gesture could not start; once the loop has run the result is 1, even
// after a cancel.
int AAreaTracker::TrackHandle(int hit, CWnd* wnd, CPoint point, CWnd* clipTo) {
  if (!wnd || !RefreshRects(wnd, point) || !trk::CaptureFree()) return 0;
  finalStep = 0;
  trk::TrackLoop loop(wnd, clipTo);
  // Taken before a vertex is added, so that a cancel also removes the vertex this gesture placed.
  AArray<CPoint> saved = points;
  if (!IsReady()) {
    CRect last;
    if (points.count() > 0) GetHandleRect(points.count() - 1, &last, points);
    if (points.count() > 0 && last.PtInRect(point)) {
      // A press on the last vertex's handle drags that vertex again instead of stacking a second
      // one on it. The hit code becomes 2 + index: with 4 vertices it is 5, for vertex 3.
      hit = 2 + points.count() - 1;
    } else {
      AArray<CPoint> before = points;
      points.Add(point);
      hit = 2 + points.count() - 1;
      DrawTrack(loop.DC(), before, style, points, style, points.count() - 1, wnd);
    }
  }
  CPoint lastPos = point;
  MSG msg;
  for (;;) {
    const trk::TrackLoop::Event e = loop.Next(msg);
    // When tracking is lost, the points keep their latest positions; only a cancel restores the
    // saved ones.
    if (e == trk::TrackLoop::Lost) break;
    if (e == trk::TrackLoop::Cancel) {
      // The drawn outline goes, the saved one comes back as the tracker draws it.
      DrawTrack(loop.DC(), points, style, saved, style, -1, wnd);
      points = saved;
      break;
    }
    const CPoint m = trk::TrackLoop::Point(msg);
    const int k = hit - 2;
    if (k >= 0 && k < points.count()) {
      AArray<CPoint> before = points;
      // The right and bottom edges are allowed values here, although PtInRect counts them as
      // outside.
      points(k) = CPoint(std::clamp((int)m.x, (int)validRect.left, (int)validRect.right),
                         std::clamp((int)m.y, (int)validRect.top, (int)validRect.bottom));
      DrawTrack(loop.DC(), before, style, points, style, k, wnd);
    } else if (hit == 1 && points.count() > 0) {
      CRect b;
      GetAroundRect(points, &b);
      int dx = m.x - lastPos.x, dy = m.y - lastPos.y;
      trk::LimitStep(b, validRect, dx, dy);
      if (dx || dy) {
        AArray<CPoint> before = points;
        for (int i = 0; i < points.count(); ++i) points(i).Offset(dx, dy);
        DrawTrack(loop.DC(), before, style, points, style, -1, wnd);
        // Advances by the step applied, not to the mouse position. If 10 of 30 pixels were
        // applied, the other 20 stay in the next difference, so the polygon keeps its place under
        // the pointer once the pointer comes back.
        lastPos.Offset(dx, dy);
      }
    }
    finalStep = e == trk::TrackLoop::Release ? 1 : 0;
    if (finalStep) break;
  }
  return 1;
}

// Finishes the outline once; a polygon that is already finished gives 0. The member style changes
// only after DrawTrack, which needs the old and the new style to redraw the change.
int AAreaTracker::TrackReady(CWnd* wnd, CPoint point) {
  if (!wnd || !RefreshRects(wnd, point) || IsReady()) return 0;
  {
    CClientDC dc(wnd);
    DrawTrack(&dc, points, style, points, style | TRK_READY, -1, wnd);
  }
  style |= TRK_READY;
  return 1;
}

void AAreaTracker::DrawTrack(CDC* dc, AArray<CPoint>& old, UINT oldStyle, AArray<CPoint>& now, UINT nowStyle,
                             int index, CWnd* wnd) {
  const CRect bounds = trk::PointsSpan(old.lpArray(), old.count(), now.lpArray(), now.count());
  // The argument which picks the old shape (0) or the new one. An offset is applied to a copy,
  // because pts refers to the caller's array and must not move.
  auto draw = [&](CDC* d, CPoint off, int which) {
    AArray<CPoint>& pts = which ? now : old;
    const UINT st = which ? nowStyle : oldStyle;
    if (off == CPoint(0, 0)) {
      DrawActive(d, pts, st);
      return;
    }
    AArray<CPoint> shifted = pts;
    for (int i = 0; i < shifted.count(); ++i) shifted(i) += off;
    DrawActive(d, shifted, st);
  };
  if (old.count() > 0 || now.count() > 0)
    trk::RedrawStep(dc, wnd, bounds, handleSize + 3, clipRect, (style & TRK_BUFFERED) != 0, draw);
  // Called even when both shapes are empty and nothing was drawn.
  OnChangingArea(old, oldStyle, now, nowStyle, index);
}

// Handles come from the virtual GetHandleRect, as in HitTestHandles, so an override moves the
// drawn and the clickable handle together.
void AAreaTracker::DrawActive(CDC* dc, AArray<CPoint>& pts, UINT st) {
  trk::DrawPolygonInverted(dc, pts.lpArray(), pts.count(), st, GetLineSize(), [&](int k) {
    CRect h;
    GetHandleRect(k, &h, pts);
    return h;
  });
}

void AAreaTracker::DrawNotActive(CDC* dc, AArray<CPoint>& pts, UINT st) {
  trk::DrawPolygonPlain(dc, pts.lpArray(), pts.count(), st);
}

void AAreaTracker::Draw(CDC* dc, CWnd* wnd) {
  // Refreshed at every paint, since the window may have changed size since the last gesture.
  GetClipRect(&clipRect, wnd);
  trk::DrawClipped(dc, clipRect, IsActive(), [&] { DrawActive(dc, points, style); }, [&] { DrawNotActive(dc, points, style); });
}
