/*
 * Keeps a rectangle in world coordinates and edits it through its pixel image. Track finds the hit
 * code and TrackHandle runs the drag: each step changes the pixel rectangle, lets AdjustRect
 * enforce the minimum, writes the changed edges back to rect and redraws through DrawTrackRect.
 * Codes 0 to 3 are the corners from left-top round to left-bottom, 4 to 7 the top, right, bottom
 * and left sides, and kHitMiddle moves the whole. TrackRubberBand enters the same loop with an
 * empty rectangle.
 */
#include "interaction/trackers/ARPRectTracker.h"

#include <algorithm>

#include <platgui/CDC.h>
#include <platgui/winapi.h>

#include "interaction/trackers/TrackerKit.h"
#include "interaction/trackers/TrackerRecords.h"

IMPLEMENT_SERIAL(ARPRectTracker, ABTracker, 1)

ARPRectTracker::ARPRectTracker() : minSize(2 * handleSize, 2 * handleSize) {}

// With a minimum of 0 and allowInvert at 0, AdjustRect still stops a dragged edge at the opposite
// one. The style belongs to the base class and so is assigned in the body.
ARPRectTracker::ARPRectTracker(ARect<double>& r, UINT trackerStyle) : rect(r), minSize(0, 0) { style = trackerStyle; }

int ARPRectTracker::Load(ABFile& f) {
  if (!ABTracker::Load(f)) return 0;
  RPRectTrackerRecord r;
  // The members are assigned after the whole record has been read, so a failed read leaves them as
  // they were; the base part is loaded by then.
  if (!ReadRecord(f, r)) return 0;
  rect = r.rect;
  minSize = r.minSize;
  allowInvert = r.allowInvert;
  return 1;
}

int ARPRectTracker::Store(ABFile& f) {
  if (!ABTracker::Store(f)) return 0;
  const RPRectTrackerRecord r{rect, minSize, allowInvert};
  return WriteRecord(f, r);
}

void ARPRectTracker::GetAreaPoints(AArray<APoint<double>>& points, int) {
  points.GrowBy(4);
  if (points.count() < 4) return;
  points(0) = APoint<double>(rect.left, rect.top);
  points(1) = APoint<double>(rect.right, rect.top);
  points(2) = APoint<double>(rect.right, rect.bottom);
  points(3) = APoint<double>(rect.left, rect.bottom);
}

CRect ARPRectTracker::RPtoGP(ARect<double>& r) {
  const CPoint a = ToPixel(APoint<double>(r.left, r.top)), b = ToPixel(APoint<double>(r.right, r.bottom));
  return CRect(a.x, a.y, b.x, b.y);
}

int ARPRectTracker::GetHandleSize(const RECT* r) {
  return trk::HandleSizeFor(r ? CRect(*r) : RPtoGP(rect), handleSize);
}

void ARPRectTracker::GetTrueRect(RECT* out, CRect& r) {
  // PtInRect finds nothing in an unordered rectangle, so the result is normalised before it is
  // widened. With a handle size of 6 and TRK_LINES each side moves out by 3 + 1 + 1 = 5.
  CRect t = trk::Normalized(r);
  const int d = GetHandleSize() / 2 + 1 + ((style & TRK_LINES) ? 1 : 0);
  t.InflateRect(d, d);
  *out = t;
}

void ARPRectTracker::GetTrueRect(RECT* out) {
  CRect r = RPtoGP(rect);
  GetTrueRect(out, r);
}

UINT ARPRectTracker::GetHandleMask(const CRect& r) { return trk::HandleMask(r, handleSize); }

int ARPRectTracker::NormalizeHit(int hit) { return trk::NormalizeHit(hit, RPtoGP(rect)); }

void ARPRectTracker::GetHandleRect(int hit, CRect* out, const CRect& r) {
  *out = trk::HandleRect(hit, r, RPtoGP(rect), GetHandleSize(&r));
}

int ARPRectTracker::HitTestHandles(CPoint point) {
  CRect r = RPtoGP(rect);
  CRect t;
  GetTrueRect(&t);
  return trk::HitRectTracker(point, r, t, GetHandleMask(r), GetLineSize(), [&](int i) {
    CRect h;
    GetHandleRect(i, &h, r);
    return h;
  });
}

int ARPRectTracker::HitTest(CPoint point, CWnd*) {
  CRect t;
  GetTrueRect(&t);
  if (!t.PtInRect(point)) return -1;
  // Without handles the whole widened rectangle takes hold of the tracker for moving.
  if (!(style & TRK_HANDLES)) return trk::kHitMiddle;
  return HitTestHandles(point);
}

int ARPRectTracker::SetCursor(CWnd* wnd, unsigned int hitTest) {
  if (hitTest != HTCLIENT || !IsActive() || !wnd) return 0;
  const CPoint p = trk::CursorInClient(wnd);
  int hit = HitTestHandles(p);
  if (hit < 0) return 0;
  hit = NormalizeHit(hit);
  // A middle hit outside the rectangle's own pixels gets the border cursor.
  if (hit == trk::kHitMiddle && !RPtoGP(rect).PtInRect(p)) hit = trk::kHitBorder;
  ::SetCursor(trk::Cursor(hit));
  return 1;
}

// Pushes back the dragged edge and leaves the opposite one in place. With minSize.cx = 16,
// dragging the left edge to 95 against a right edge of 100 sets left to 84. Sizes are in pixels,
// and an inverted rectangle has a negative extent, which falls under the minimum too.
void ARPRectTracker::AdjustRect(int hit, CRect& r) {
  if (allowInvert || hit == trk::kHitMiddle) return;
  if (r.right - r.left < minSize.cx) {
    if (hit == 0 || hit == 3 || hit == 7) r.left = r.right - minSize.cx;
    if (hit == 1 || hit == 2 || hit == 5) r.right = r.left + minSize.cx;
  }
  if (r.bottom - r.top < minSize.cy) {
    if (hit == 0 || hit == 1 || hit == 4) r.top = r.bottom - minSize.cy;
    if (hit == 2 || hit == 3 || hit == 6) r.bottom = r.top + minSize.cy;
  }
}

int ARPRectTracker::Track(CWnd* wnd, CPoint point, int invert, CWnd* clipTo) {
  const int hit = HitTestHandles(point);
  if (hit < 0) return 0;
  // Replaces the flag that Load or an earlier drag left, and it stays in force afterwards.
  allowInvert = invert;
  return TrackHandle(hit, wnd, point, clipTo);
}

int ARPRectTracker::TrackRubberBand(CWnd* wnd, CPoint point, int invert) {
  allowInvert = invert;
  if (!RefreshRects(wnd, point)) return 0;
  const APoint<double> w = ToWorld(point);
  // The old rectangle is given up here: TrackHandle saves this empty one, so a cancel or a click
  // without movement ends with an empty rectangle at the point and returns 0. Hit 2 then drags the
  // right-bottom corner.
  rect = ARect<double>(w.x, w.y, w.x, w.y);
  return TrackHandle(2, wnd, point, nullptr);
}


int ARPRectTracker::TrackHandle(int hit, CWnd* wnd, CPoint point, CWnd* clipTo) {
  if (!wnd || !RefreshRects(wnd, point) || !trk::CaptureFree()) return 0;
  const ARect<double> saved = rect;
  bool moved = false;
  {
    trk::TrackLoop loop(wnd, clipTo);
    CRect r = RPtoGP(rect);
    // Taken once at the start: r is recomputed from world values after each step, and rounding
    // could otherwise let the size drift while the rectangle is moved.
    const int width = r.Width(), height = r.Height();
    CPoint last = point;
    MSG msg;
    bool cancelled = false;
    for (;;) {
      const trk::TrackLoop::Event e = loop.Next(msg);
      if (e == trk::TrackLoop::Lost) break;
      if (e == trk::TrackLoop::Cancel) {
        cancelled = true;
        break;
      }
      const CPoint m = trk::TrackLoop::Point(msg);
      const CRect old = r;
      ARect<double> oldWorld = rect;
      const int left = std::max((int)m.x, (int)validRect.left), top = std::max((int)m.y, (int)validRect.top);
      const int right = std::min((int)m.x, (int)validRect.right), bottom = std::min((int)m.y, (int)validRect.bottom);
      switch (hit) {
        case 0: r.left = left; r.top = top; break;
        case 1: r.top = top; r.right = right; break;
        case 2: r.right = right; r.bottom = bottom; break;
        case 3: r.bottom = bottom; r.left = left; break;
        case 4: r.top = top; break;
        case 5: r.right = right; break;
        case 6: r.bottom = bottom; break;
        case 7: r.left = left; break;
        case trk::kHitMiddle:
          r.OffsetRect(m.x - last.x, m.y - last.y);
          last = m;
          r.right = r.left + width;
          r.bottom = r.top + height;
          trk::KeepInside(r.left, r.right, width, validRect.left, validRect.right);
          trk::KeepInside(r.top, r.bottom, height, validRect.top, validRect.bottom);
          break;
      }
      AdjustRect(hit, r);
      // Only the edges that moved take new world values; the others keep theirs exactly.
      if (r.left != old.left || r.top != old.top) {
        const APoint<double> w = ToWorld(CPoint(r.left, r.top));
        if (r.left != old.left) rect.left = w.x;
        if (r.top != old.top) rect.top = w.y;
      }
      if (r.right != old.right || r.bottom != old.bottom) {
        const APoint<double> w = ToWorld(CPoint(r.right, r.bottom));
        if (r.right != old.right) rect.right = w.x;
        if (r.bottom != old.bottom) rect.bottom = w.y;
      }
      // Read back from the world values, so that the comparison with old tells whether the
      // rectangle really changed on the screen.
      r = RPtoGP(rect);
      finalErase = e == trk::TrackLoop::Release ? 1 : 0;
      // The release reports through OnChangedRect even without a change, with finalErase already
      // set for an override to see. Only a change before the release counts as movement.
      if (r != old || finalErase) {
        OnChangedRect(oldWorld);
        if (!finalErase) moved = true;
      }
      // The release's own step is drawn too, so that the feedback left is the rectangle kept.
      if (r != old && moved) DrawTrackRect(loop.DC(), rect, oldWorld, wnd);
      if (finalErase) break;
    }
    if (cancelled) {
      // The drawn feedback needs replacing only if a step was drawn; rect is restored either way.
      if (moved) {
        finalErase = 1;
        ARect<double> back = saved;
        DrawTrackRect(loop.DC(), back, rect, wnd);
      }
      rect = saved;
    }
  }
  // Drops a shift that came with the release alone, so a plain click does not nudge the rectangle.
  // After a lost track a moved rectangle is kept.
  if (!moved) rect = saved;
  style |= TRK_READY;
  finalErase = 0;
  return rect == saved ? 0 : 1;
}

void ARPRectTracker::DrawTrackRect(CDC* dc, ARect<double>& now, ARect<double>& old, CWnd* wnd) {
  const CRect n = RPtoGP(now), o = RPtoGP(old);
  // The margin of handleSize + 3 around both rectangles takes in the handles, which stick out
  // beyond the edges. The callback draws the new picture for a nonzero which, else the old one.
  trk::RedrawStep(dc, wnd, trk::Span(n, o), handleSize + 3, clipRect, (style & TRK_BUFFERED) != 0,
                  [&](CDC* d, CPoint off, int which) { DrawActive(d, (which ? n : o) + off); });
  OnChangingRect(old, now);
}

void ARPRectTracker::Draw(CDC* dc, CWnd* wnd) {
  const CRect r = RPtoGP(rect);
  GetClipRect(&clipRect, wnd);
  trk::DrawClipped(dc, clipRect, IsActive(), [&] { DrawActive(dc, r); }, [&] { DrawNotActive(dc, r); });
}

void ARPRectTracker::DrawActive(CDC* dc, const CRect& r) {
  trk::DrawRectInverted(dc, r, style, GetHandleMask(r), GetLineSize(), [&](int i) {
    CRect h;
    GetHandleRect(i, &h, r);
    return h;
  });
}

void ARPRectTracker::DrawNotActive(CDC* dc, const CRect& r) { trk::DrawRectPlain(dc, r); }
