/*
 * Tracks a rectangle in window pixels that can be turned about its centre. rect is kept unturned
 * beside angle, and what is drawn or hit comes from the nine points that GetHandlePoints turns by
 * that angle. Resizing goes the other way: TrackHandle turns the mouse back into the unturned
 * frame and changes rect there. Hit code 1 is the inside, 2 to 9 stand for points 0 to 7, and 10
 * is the turn handle, point 8. Each drag step goes through DrawTrack, which needs both the state
 * before and the state after it.
 */
#include "interaction/trackers/ARotateRectTracker.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <platgui/CDC.h>
#include <platgui/CRgn.h>
#include <platgui/winapi.h>

#include "interaction/trackers/TrackerKit.h"
#include "interaction/trackers/TrackerRecords.h"

IMPLEMENT_SERIAL(ARotateRectTracker, ABaseTracker, 1)

int ARotateRectTracker::Load(ABFile& f) {
  if (!ABaseTracker::Load(f)) return 0;
  RotateRectTrackerRecord r;
  if (!ReadRecord(f, r)) return 0;
  // Window pixels lie within 16 bits; the ellipse's outline takes a point for every pixel of its larger half
  // axis, gigabytes for a rectangle of 2^31 pixels.
  for (LONG v : {r.rect.left, r.rect.top, r.rect.right, r.rect.bottom})
    if (v < -32767 || v > 32767) return 0;
  rect = r.rect;
  angle = r.angle;
  minSize = r.minSize;
  angleStep = r.angleStep;
  return 1;
}

int ARotateRectTracker::Store(ABFile& f) {
  if (!ABaseTracker::Store(f)) return 0;
  const RotateRectTrackerRecord r{rect, angle, minSize, angleStep};
  return WriteRecord(f, r);
}

int ARotateRectTracker::GetHandleSize(const RECT* r) { return trk::HandleSizeFor(r ? *r : rect, handleSize); }

// Points 0 to 3 are the corners clockwise from (left, top), 4 to 7 the side middles from the top
// one on, and 8 the turn handle, halfway from the centre to the right side. For sides at 0 and 100
// the centre is at 50 and the handle at 75. TrackHandle and the drawing code rely on this order.
CPoint ARotateRectTracker::GetRectPoint(int i, CRect& r) {
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  switch (i) {
    case 0: return CPoint(r.left, r.top);
    case 1: return CPoint(r.right, r.top);
    case 2: return CPoint(r.right, r.bottom);
    case 3: return CPoint(r.left, r.bottom);
    case 4: return CPoint(cx, r.top);
    case 5: return CPoint(r.right, cy);
    case 6: return CPoint(cx, r.bottom);
    case 7: return CPoint(r.left, cy);
    case 8: return CPoint((r.right + cx) / 2, cy);
  }
  return CPoint(0, 0);
}

// Turns p about c. As y grows downwards, a positive a looks clockwise on screen: a quarter turn
// takes the offset (10, 0) to (0, 10), below the centre. Truncation towards zero treats opposite
// offsets alike, so the shape stays symmetrical about c.
CPoint ARotateRectTracker::PointTransform(CPoint& p, CPoint& c, double a) {
  if (!std::isfinite(a)) a = 0;  // a stored angle that is no angle turns nothing
  const double dx = p.x - c.x, dy = p.y - c.y, ca = std::cos(a), sa = std::sin(a);
  return CPoint(c.x + (int)std::trunc(dx * ca - dy * sa), c.y + (int)std::trunc(dx * sa + dy * ca));
}

void ARotateRectTracker::GetHandlePoints(AArray<CPoint>& out, CRect& r, double a) {
  out.GrowBy(9);
  // A short array is the sign of failure here, so users of the points test for nine before
  // indexing them.
  if (out.count() < 9) return;
  CPoint c((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  for (int i = 0; i < 9; ++i) {
    CPoint p = GetRectPoint(i, r);
    // The minus sign makes a positive angle counter-clockwise on screen.
    out(i) = PointTransform(p, c, -a);
  }
}

void ARotateRectTracker::GetAroundRect(CRect& r, double a, RECT* out) {
  AArray<CPoint> pts;
  GetHandlePoints(pts, r, a);
  *out = trk::PointsBounds(pts.lpArray(), pts.count());
}

void ARotateRectTracker::GetTrueRect(RECT* out, CRect& r, double a) {
  CRect t;
  GetAroundRect(r, a, &t);
  const int d = GetHandleSize() / 2 + 2;
  t.InflateRect(d, d);
  *out = t;
}

void ARotateRectTracker::GetHandleRect(int i, CRect* out, AArray<CPoint>& pts, const CRect& r) {
  const int s = GetHandleSize(&r);
  // The square is built from its first edge plus s, so an odd size stays exact: with s = 7 it runs
  // from p - 3 to p + 4, the right edge being exclusive.
  const CPoint p = pts(i);
  *out = CRect(p.x - s / 2, p.y - s / 2, p.x - s / 2 + s, p.y - s / 2 + s);
}

void ARotateRectTracker::GetAreaPoints(AArray<CPoint>& out) {
  AArray<CPoint> pts;
  GetHandlePoints(pts, rect, angle);
  out.GrowBy(4);
  if (out.count() < 4 || pts.count() < 9) return;
  for (int i = 0; i < 4; ++i) out(i) = pts(i);
}

int ARotateRectTracker::HitTestHandles(CPoint point) {
  AArray<CPoint> pts;
  GetHandlePoints(pts, rect, angle);
  if (pts.count() < 9) return -1;
  // All nine handles are offered first, then the polygon of the four turned corners as the inside.
  return trk::HitHandlesThenInside(point, 0, 8, [&](int i) {
    CRect h;
    GetHandleRect(i, &h, pts, rect);
    return h;
  }, pts.lpArray(), 4);
}

int ARotateRectTracker::HitTest(CPoint point, CWnd* wnd) {
  if (!RefreshRects(wnd, point)) return -1;
  // The upright bounds of the turned shape rule out distant points before the handles are tested
  // one by one.
  CRect t;
  GetTrueRect(&t, rect, angle);
  if (!t.PtInRect(point)) return -1;
  return HitTestHandles(point);
}

int ARotateRectTracker::SetCursor(CWnd* wnd, UINT hitTest) {
  if (hitTest != HTCLIENT || !IsActive() || !wnd) return 0;
  const CPoint p = trk::CursorInClient(wnd);
  const int hit = HitTest(p, wnd);
  const int cursor = trk::TurnableCursor(hit);
  if (cursor < 0) return 0;
  ::SetCursor(trk::Cursor(cursor));
  return 1;
}

// Restores the minimum size evenly about the centre. A side dragged past the centre gives a
// negative width, which is also below the minimum, so the rectangle never stays inverted: left 60
// and right 40 with a minimum of 8 become 46 and 54.
void ARotateRectTracker::AdjustRect(CRect& r) {
  const CPoint c((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  if (r.right - r.left < minSize.cx) {
    r.left = c.x - minSize.cx / 2;
    r.right = c.x + minSize.cx / 2;
  }
  if (r.bottom - r.top < minSize.cy) {
    r.top = c.y - minSize.cy / 2;
    r.bottom = c.y + minSize.cy / 2;
  }
}

double ARotateRectTracker::JustifyAngle(double a, double direction) { return trk::JustifyAngle(a, direction, angleStep); }

int ARotateRectTracker::Track(CWnd* wnd, CPoint point, int, CWnd* clipTo) {
  const int hit = HitTest(point, wnd);
  if (hit < 0) return 0;
  return TrackHandle(hit, wnd, point, clipTo);
}

int ARotateRectTracker::TrackRubberBand(CWnd* wnd, CPoint point, int) {
  if (!RefreshRects(wnd, point)) return 0;
  rect = CRect(point, point);
  // Code 4 is the (right, bottom) corner. Resizing is symmetrical, so the press point becomes the
  // centre of the new rectangle, and the present angle is kept.
  return TrackHandle(4, wnd, point, nullptr);
}

// Returns 1 whenever the loop has run, even if the drag was cancelled or changed nothing. 0 means
// that it could not start.
int ARotateRectTracker::TrackHandle(int hit, CWnd* wnd, CPoint point, CWnd* clipTo) {
  if (!wnd || !RefreshRects(wnd, point) || !trk::CaptureFree()) return 0;
  finalStep = 0;
  {
    trk::TrackLoop loop(wnd, clipTo);
    CRect saved = rect;
    const double savedAngle = angle;
    CPoint last = point;
    MSG msg;
    for (;;) {
      const trk::TrackLoop::Event e = loop.Next(msg);
      if (e == trk::TrackLoop::Lost) break;
      CRect old = rect;
      const double oldAngle = angle;
      if (e == trk::TrackLoop::Cancel) {
        // The drawing comes before the restore because it needs the state now on screen as the old
        // one.
        DrawTrack(loop.DC(), rect, angle, saved, savedAngle, wnd);
        rect = saved;
        angle = savedAngle;
        break;
      }
      CPoint m = trk::TrackLoop::Point(msg);
      // The centre is taken anew at each step, since moving the rectangle shifts it.
      CPoint c((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
      CPoint ref = last;
      CPoint u = m;
      if (hit > 1) {
        ref = GetRectPoint(hit - 2, rect);
        // Turning by +angle undoes the turn made in GetHandlePoints, so u can be compared with the
        // handle's place in the unturned rectangle. At a quarter turn, the right side's handle at
        // offset (10, 0) is seen at (0, -10), and this brings it back to (10, 0).
        u = PointTransform(m, c, angle);
      }
      int dx = u.x - ref.x, dy = u.y - ref.y;
      if (hit == 1) {
        if (dx || dy) rect.OffsetRect(dx, dy);
        if (rect != old || angle != oldAngle) DrawTrack(loop.DC(), old, oldAngle, rect, angle, wnd);
        // Moving works from step to step, so the reference point follows the mouse.
        last.Offset(dx, dy);
      } else if (hit == 10) {
        // The turn handle lies to the right of the centre at angle 0, so the direction from centre
        // to mouse is the angle itself. y is negated because pixels count downwards.
        double a = std::atan2(-(double)(m.y - c.y), (double)(m.x - c.x));
        if (msg.wParam & MK_SHIFT) {
          if (a * oldAngle < 0) a += 2 * M_PI;
          const double diff = (a - oldAngle) * 180.0 / M_PI;
          // With Shift held, less than 4 degrees from the present angle counts as no turn, so a
          // small tremor does not set off a step.
          if (std::fabs(diff) < 4) {
            a = oldAngle;
          } else {
            const double j = JustifyAngle(a, diff);
            a = oldAngle;
            if (j != oldAngle) {
              a = j;
              // The pointer is set onto the handle at its new angle, so the next difference is
              // measured from the step just taken. SetCursorPos needs screen coordinates, hence
              // the conversion.
              AArray<CPoint> pts;
              GetHandlePoints(pts, rect, a);
              if (pts.count() == 9) {
                CPoint s = pts(8);
                wnd->ClientToScreen(&s);
                ::SetCursorPos(s.x, s.y);
              }
            }
          }
        }
        angle = a;
        DrawTrack(loop.DC(), old, oldAngle, rect, angle, wnd);
      } else if (hit >= 2 && hit <= 9) {
        trk::MirrorDrag(hit, dx, dy);
        // Opposite sides move by the same amount in opposite directions, which keeps the centre in
        // place: 40 and 60 with dx = 5 become 35 and 65.
        rect.left -= dx;
        rect.right += dx;
        rect.top -= dy;
        rect.bottom += dy;
        AdjustRect(rect);
        if (rect != old || angle != oldAngle) DrawTrack(loop.DC(), old, oldAngle, rect, angle, wnd);
      }
      finalStep = e == trk::TrackLoop::Release ? 1 : 0;
      // Called at each step while the shape differs from the one at the press, and on release even
      // without a change. Cancel and loss leave the loop before reaching it.
      if (rect != saved || angle != savedAngle || finalStep) OnChangedRect(saved, oldAngle);
      if (finalStep) break;
    }
  }
  style |= TRK_READY;
  finalStep = 0;
  return 1;
}

void ARotateRectTracker::DrawTrack(CDC* dc, CRect& old, double oldAngle, CRect& now, double nowAngle, CWnd* wnd) {
  AArray<CPoint> po, pn;
  GetHandlePoints(po, old, oldAngle);
  GetHandlePoints(pn, now, nowAngle);
  const CRect bounds = trk::PointsSpan(po.lpArray(), po.count(), pn.lpArray(), pn.count());
  trk::RedrawStep(dc, wnd, bounds, handleSize + 3, clipRect, (style & TRK_BUFFERED) != 0,
                  [&](CDC* d, CPoint off, int which) {
                    // The offset is added to a copy, so po and pn stay in window coordinates for
                    // any further call.
                    AArray<CPoint> pts = which ? pn : po;
                    for (int i = 0; i < pts.count(); ++i) pts(i) += off;
                    DrawActive(d, pts, (which ? now : old) + off, which ? nowAngle : oldAngle);
                  });
  OnChangingRect(old, oldAngle, now, nowAngle);
}

void ARotateRectTracker::Draw(CDC* dc, CWnd* wnd) {
  AArray<CPoint> pts;
  GetHandlePoints(pts, rect, angle);
  GetClipRect(&clipRect, wnd);
  trk::DrawClipped(dc, clipRect, IsActive(), [&] { DrawActive(dc, pts, rect, angle); }, [&] { DrawNotActive(dc, pts, rect, angle); });
}

// Joins the middles of opposite sides. The pen turns from dotted to dashed when the angle is on a
// step, which shows during a turn that one has been reached. pts must hold at least eight points,
// and both callers test for nine.
void ARotateRectTracker::DrawCentreLines(CDC* dc, AArray<CPoint>& pts, double a, COLORREF dashColour,
                                         COLORREF dotColour) {
  const bool step = trk::OnAngleStep(a);
  trk::PenScope pen(dc, step ? PS_DASH : PS_DOT, 1, step ? dashColour : dotColour);
  dc->MoveTo(pts(4));
  dc->LineTo(pts(6));
  dc->MoveTo(pts(5));
  dc->LineTo(pts(7));
}

void ARotateRectTracker::DrawActive(CDC* dc, AArray<CPoint>& pts, const CRect& r, double a) {
  if (pts.count() < 9) return;
  trk::BeginInverted(dc);
  if (style & TRK_HANDLES)
    for (int i = 0; i < 9; ++i) {
      CRect h;
      GetHandleRect(i, &h, pts, r);
      // The flag sets the turn handle apart from the eight that resize.
      trk::DrawHandle(dc, h, i == 8);
    }
  if (style & TRK_LINES) {
    {
      trk::PenScope pen(dc, trk::LinePenStyle(style), GetLineSize(), RGB(0, 0, 0));
      dc->Polygon(pts.lpArray(), 4);
    }
    DrawCentreLines(dc, pts, a, RGB(0, 0, 0), RGB(0, 0, 0));
  }
  // Selecting a null region removes the clipping from dc, so whatever is drawn after this call is
  // not limited by a region chosen earlier.
  dc->SelectClipRgn(nullptr);
}

void ARotateRectTracker::DrawNotActive(CDC* dc, AArray<CPoint>& pts, const CRect&, double a) {
  if (pts.count() < 9) return;
  // Lets the picture show through the gaps of the dashed or dotted centre lines.
  dc->SetBkMode(TRANSPARENT);
  {
    trk::PenScope pen(dc, PS_SOLID, 3, RGB(0, 128, 0));
    dc->Polygon(pts.lpArray(), 4);
  }
  DrawCentreLines(dc, pts, a, RGB(0, 128, 0), RGB(0, 128, 0));
}
