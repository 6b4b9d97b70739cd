/*
 * Keeps an unturned world rectangle and an angle in radians about its centre, and derives nine
 * points from them: corners 0 to 3, side middles 4 to 7 and the turn handle 8. GetHandlePoints
 * turns these and converts them to pixels for hit testing and drawing. Hit codes are the point
 * index plus 2, with 1 for the inside, and TrackHandle moves, turns or resizes by that code.
 * Resizing works about the centre, so the point the rectangle turns on stays put.
 */
#include "interaction/trackers/ARPRotateRectTracker.h"

#include <algorithm>
#include <cmath>

#include <platgui/CDC.h>
#include <platgui/CRgn.h>
#include <platgui/winapi.h>

#include "interaction/trackers/TrackerKit.h"
#include "interaction/trackers/TrackerRecords.h"

IMPLEMENT_SERIAL(ARPRotateRectTracker, ABTracker, 1)

int ARPRotateRectTracker::Load(ABFile& f) {
  if (!ABTracker::Load(f)) return 0;
  RPRotateRectTrackerRecord r;
  if (!ReadRecord(f, r)) return 0;
  // Assigned once the full record is in, so a short read leaves the rectangle and the angle
  // untouched.
  rect = r.rect;
  angle = r.angle;
  minSize = r.minSize;
  angleStep = r.angleStep;
  noMinSize = r.noMinSize;
  return 1;
}

int ARPRotateRectTracker::Store(ABFile& f) {
  if (!ABTracker::Store(f)) return 0;
  const RPRotateRectTrackerRecord r{rect, angle, minSize, angleStep, noMinSize};
  return WriteRecord(f, r);
}

// Turns by -a, which undoes the tracker's angle: TrackHandle uses it to bring the pointer into the
// frame of the unturned rectangle.
APoint<double> ARPRotateRectTracker::PointTransform(APoint<double>& p, APoint<double>& c, double a) {
  return Turn(p, c, std::cos(-a), std::sin(-a));
}

// Takes the cosine and sine ready-made, so loops over many points compute them once. Turning (3,
// 1) about (1, 1) with ca = 0 and sa = 1 gives dx = 2, dy = 0 and the result (1, 3).
APoint<double> ARPRotateRectTracker::Turn(const APoint<double>& p, const APoint<double>& c, double ca, double sa) {
  const double dx = p.x - c.x, dy = p.y - c.y;
  return APoint<double>(c.x + dx * ca - dy * sa, c.y + dx * sa + dy * ca);
}

APoint<double> ARPRotateRectTracker::GetRectPoint(int i, ARect<double>& r) {
  const APoint<double> c = r.CenterPoint();
  switch (i) {
    case 0: return APoint<double>(r.left, r.top);
    case 1: return APoint<double>(r.right, r.top);
    case 2: return APoint<double>(r.right, r.bottom);
    case 3: return APoint<double>(r.left, r.bottom);
    case 4: return APoint<double>(c.x, r.top);
    case 5: return APoint<double>(r.right, c.y);
    case 6: return APoint<double>(c.x, r.bottom);
    case 7: return APoint<double>(r.left, c.y);
    // Halfway from the centre to the side with the larger x: 0 to 100 gives 75. It stays on the +x
    // side for an inverted rectangle too, which lets TrackHandle read the angle straight from the
    // pointer's direction.
    case 8: return APoint<double>((c.x + std::max(r.left, r.right)) / 2, c.y);
  }
  return APoint<double>(0, 0);
}

void ARPRotateRectTracker::GetHandlePoints(AArray<CPoint>& out, ARect<double>& r, double a) {
  out.GrowBy(9);
  // Callers check for nine points before they index the array, as it may come back short.
  if (out.count() < 9) return;
  const APoint<double> c = r.CenterPoint();
  const double ca = std::cos(a), sa = std::sin(a);
  for (int i = 0; i < 9; ++i) out(i) = ToPixel(Turn(GetRectPoint(i, r), c, ca, sa));
}

void ARPRotateRectTracker::GetAreaPoints(AArray<APoint<double>>& points, int) {
  points.GrowBy(4);
  if (points.count() < 4) return;
  const APoint<double> c = rect.CenterPoint();
  const double ca = std::cos(angle), sa = std::sin(angle);
  for (int i = 0; i < 4; ++i) points(i) = Turn(GetRectPoint(i, rect), c, ca, sa);
}

CRect ARPRotateRectTracker::RPtoGP(ARect<double>& r) {
  const CPoint a = ToPixel(APoint<double>(r.left, r.top)), b = ToPixel(APoint<double>(r.right, r.bottom));
  return CRect(a.x, a.y, b.x, b.y);
}

// Reverses RPtoGP, but from whole pixels, so a round trip can shift the edges and the centre
// slightly.
ARect<double> ARPRotateRectTracker::GPtoRP(CRect& r) {
  const APoint<double> a = ToWorld(r.TopLeft()), b = ToWorld(r.BottomRight());
  return ARect<double>(a.x, a.y, b.x, b.y);
}

int ARPRotateRectTracker::GetHandleSize(const RECT* r) {
  return trk::HandleSizeFor(r ? CRect(*r) : RPtoGP(rect), handleSize, 2);
}

void ARPRotateRectTracker::GetHandleRect(int i, CRect* out, AArray<CPoint>& pts, CRect& r) {
  const int s = GetHandleSize(&r);
  const CPoint p = pts(i);
  *out = CRect(p.x - s / 2, p.y - s / 2, p.x - s / 2 + s, p.y - s / 2 + s);
}

void ARPRotateRectTracker::GetAroundRect(ARect<double>& r, double a, RECT* out) {
  AArray<CPoint> pts;
  GetHandlePoints(pts, r, a);
  *out = trk::PointsBounds(pts.lpArray(), pts.count());
}

void ARPRotateRectTracker::GetTrueRect(RECT* out, ARect<double>& r, double a) {
  CRect t;
  GetAroundRect(r, a, &t);
  // Half a handle and two pixels, 5 for a handle size of 6. The handle size is that of the
  // tracker's own rect, not of the r passed in.
  const int d = GetHandleSize() / 2 + 2;
  t.InflateRect(d, d);
  *out = t;
}

int ARPRotateRectTracker::HitTestHandles(CPoint point) {
  AArray<CPoint> pts;
  GetHandlePoints(pts, rect, angle);
  if (pts.count() < 9) return -1;
  CRect r = RPtoGP(rect);
  // All nine points are handles, but the inside is tested with the first four, the corners of the
  // turned rectangle.
  return trk::HitHandlesThenInside(point, 0, 8, [&](int i) {
    CRect h;
    GetHandleRect(i, &h, pts, r);
    return h;
  }, pts.lpArray(), 4);
}

int ARPRotateRectTracker::HitTest(CPoint point, CWnd* wnd) {
  if (!RefreshRects(wnd, point)) return -1;
  CRect t;
  GetTrueRect(&t, rect, angle);
  if (!t.PtInRect(point)) return -1;
  return HitTestHandles(point);
}

int ARPRotateRectTracker::SetCursor(CWnd* wnd, unsigned int hitTest) {
  if (hitTest != HTCLIENT || !IsActive() || !wnd) return 0;
  const CPoint p = trk::CursorInClient(wnd);
  const int hit = HitTest(p, wnd);
  const int cursor = trk::TurnableCursor(hit);
  if (cursor < 0) return 0;
  ::SetCursor(trk::Cursor(cursor));
  return 1;
}

double ARPRotateRectTracker::JustifyAngle(double a, double direction) { return trk::JustifyAngle(a, direction, angleStep); }

void ARPRotateRectTracker::AdjustRect(int hit, ARect<double>& r) {
  // Moving does not alter the size, and noMinSize switches the limit off.
  if (hit == 1 || noMinSize) return;
  const APoint<double> c = r.CenterPoint();
  // minSize is in pixels, so the test needs the pixel rectangle. Edges of 100 and 104 with a
  // minimum of 16 become 94 and 110 about the middle 102. An inverted extent is negative and so
  // falls below a minimum of zero or more as well.
  CRect p = RPtoGP(r);
  const int cx = (p.left + p.right) / 2, cy = (p.top + p.bottom) / 2;
  bool changed = false;
  if (p.right - p.left < minSize.cx) {
    p.left = cx - minSize.cx / 2;
    p.right = cx + minSize.cx / 2;
    changed = true;
  }
  if (p.bottom - p.top < minSize.cy) {
    p.top = cy - minSize.cy / 2;
    p.bottom = cy + minSize.cy / 2;
    changed = true;
  }
  // Returning here spares a large enough rectangle the rounding of the way through pixels.
  if (!changed) return;
  r = GPtoRP(p);
  const APoint<double> n = r.CenterPoint();
  // The halving and the pixel rounding may have shifted the centre; this puts it back, since the
  // turn is made about it.
  r += APoint<double>(c.x - n.x, c.y - n.y);
}

int ARPRotateRectTracker::Track(CWnd* wnd, CPoint point, int, CWnd* clipTo) {
  const int hit = HitTest(point, wnd);
  if (hit < 0) return 0;
  return TrackHandle(hit, wnd, point, clipTo);
}

int ARPRotateRectTracker::TrackRubberBand(CWnd* wnd, CPoint point, int) {
  if (!RefreshRects(wnd, point)) return 0;
  const APoint<double> w = ToWorld(point);
  rect = ARect<double>(w.x, w.y, w.x, w.y);
  // Code 4 is point 2, the (right, bottom) corner. The drag works about the centre, so the
  // rectangle grows to both sides of the pressed point, at the angle the tracker already has.
  return TrackHandle(4, wnd, point, nullptr);
}

int ARPRotateRectTracker::TrackHandle(int hit, CWnd* wnd, CPoint point, CWnd* clipTo) {
  if (!wnd || !RefreshRects(wnd, point) || !trk::CaptureFree()) return 0;
  finalErase = 0;
  {
    trk::TrackLoop loop(wnd, clipTo);
    ARect<double> saved = rect;
    const double savedAngle = angle;
    APoint<double> prev = ToWorld(point);
    MSG msg;
    for (;;) {
      const trk::TrackLoop::Event e = loop.Next(msg);
      if (e == trk::TrackLoop::Lost) break;
      if (e == trk::TrackLoop::Cancel) {
        // The current state is passed as the old one and the saved state as the new one before the
        // members are restored, so the picture goes back as well.
        DrawTrack(loop.DC(), rect, angle, saved, savedAngle, wnd);
        rect = saved;
        angle = savedAngle;
        finalErase = 1;
        break;
      }
      ARect<double> oldRect = rect;
      const double oldAngle = angle;
      APoint<double> p = ToWorld(trk::TrackLoop::Point(msg));
      if (hit == 1) {
        const APoint<double> d = p - prev;
        if (d.x != 0 || d.y != 0) {
          rect += d;
          if (!(rect == oldRect)) DrawTrack(loop.DC(), oldRect, oldAngle, rect, oldAngle, wnd);
          // prev follows the pointer by the step just applied, so the next difference covers new
          // movement only.
          prev += d;
        }
      } else if (hit == 10) {
        const APoint<double> c = rect.CenterPoint();
        // At angle 0 the turn handle lies along +x from the centre, so the pointer's direction is
        // the new angle: a pointer straight along +y gives pi / 2.
        double a = std::atan2(p.y - c.y, p.x - c.x);
        if (msg.wParam & MK_SHIFT) {
          const double d = (a - oldAngle) * 180.0 / M_PI;
          // With Shift held, a difference under 4 degrees keeps the old angle exactly, so small
          // movements do not make it jump: from 30 degrees, a pointer at 33 changes nothing, while
          // one at 35 goes on to JustifyAngle with d = 5.
          if (std::fabs(d) < 4) {
            a = oldAngle;
          } else {
            a = JustifyAngle(a, d);
            if (a != oldAngle) {
              AArray<CPoint> pts;
              GetHandlePoints(pts, rect, a);
              if (pts.count() == 9) {
                // Puts the cursor on the handle at its new place, so the next difference is
                // measured from the stepped angle. SetCursorPos takes screen coordinates, hence
                // the conversion.
                CPoint s = pts(8);
                wnd->ClientToScreen(&s);
                ::SetCursorPos(s.x, s.y);
              }
            }
          }
        }
        angle = a;
        DrawTrack(loop.DC(), oldRect, oldAngle, rect, angle, wnd);
      } else if (hit >= 2 && hit <= 9) {
        const APoint<double> q = GetRectPoint(hit - 2, rect);
        APoint<double> c = rect.CenterPoint();
        // Both the pointer and the dragged point are now in the unturned frame, where their
        // difference splits into a change of width and one of height.
        const APoint<double> u = PointTransform(p, c, oldAngle);
        double dx = u.x - q.x, dy = u.y - q.y;
        trk::MirrorDrag(hit, dx, dy);
        // Opposite edges move by the same amount in opposite directions: dx = 2 turns 0 and 10
        // into -2 and 12, and the centre stays at 5. If one edge moved alone, the centre would
        // shift and the turned rectangle would swing away.
        rect.left -= dx;
        rect.right += dx;
        rect.top -= dy;
        rect.bottom += dy;
        AdjustRect(hit, rect);
        if (!(rect == oldRect) || angle != oldAngle) DrawTrack(loop.DC(), oldRect, oldAngle, rect, angle, wnd);
      }
      finalErase = e == trk::TrackLoop::Release ? 1 : 0;
      // Compared with the start of the drag, not with the last step, so a pause away from the
      // start still reports.
      if (!(rect == saved) || angle != savedAngle || finalErase) OnChangedRect(saved, oldAngle);
      if (finalErase) break;
    }
  }
  // Set after a cancel or a lost track too, and the result is 1 in those cases as well.
  style |= TRK_READY;
  finalErase = 0;
  return 1;
}

void ARPRotateRectTracker::DrawTrack(CDC* dc, ARect<double>& old, double oldAngle, ARect<double>& now,
                                     double nowAngle, CWnd* wnd) {
  AArray<CPoint> po, pn;
  GetHandlePoints(po, old, oldAngle);
  GetHandlePoints(pn, now, nowAngle);
  const CRect bounds = trk::PointsSpan(po.lpArray(), po.count(), pn.lpArray(), pn.count());
  trk::RedrawStep(dc, wnd, bounds, handleSize + 3, clipRect, (style & TRK_BUFFERED) != 0,
                  [&](CDC* d, CPoint off, int which) {
                    AArray<CPoint> pts = which ? pn : po;
                    for (int i = 0; i < pts.count(); ++i) pts(i) += off;
                    // The points are already shifted; the offset goes along for overrides that
                    // compute an outline of their own from the rectangle, as ARPEllipseTracker
                    // does.
                    DrawActive(d, pts, off, which ? now : old, which ? nowAngle : oldAngle);
                  });
  OnChangingRect(old, oldAngle, now, nowAngle);
}

void ARPRotateRectTracker::Draw(CDC* dc, CWnd* wnd) {
  AArray<CPoint> pts;
  GetHandlePoints(pts, rect, angle);
  const CPoint zero(0, 0);
  GetClipRect(&clipRect, wnd);
  trk::DrawClipped(dc, clipRect, IsActive(), [&] { DrawActive(dc, pts, zero, rect, angle); }, [&] { DrawNotActive(dc, pts, zero, rect, angle); });
}

void ARPRotateRectTracker::DrawCentreLines(CDC* dc, AArray<CPoint>& pts, double a, COLORREF dashColour,
                                           COLORREF dotColour, bool from4, bool from5) {
  // Shows the user whether the angle is on a step: dashed lines if so, dotted if not. The pen has
  // width 0, as GDI draws wider pens of these styles solid.
  const bool step = trk::OnAngleStep(a);
  trk::PenScope pen(dc, step ? PS_DASH : PS_DOT, 0, step ? dashColour : dotColour);
  // The flags choose the end each line starts from, and the dash pattern starts there as well.
  // Callers make sure that pts holds the side middles 4 to 7.
  dc->MoveTo(pts(from4 ? 4 : 6));
  dc->LineTo(pts(from4 ? 6 : 4));
  dc->MoveTo(pts(from5 ? 5 : 7));
  dc->LineTo(pts(from5 ? 7 : 5));
}

void ARPRotateRectTracker::DrawActive(CDC* dc, AArray<CPoint>& pts, const CPoint&, ARect<double>& r, double a) {
  CRect p = RPtoGP(r);
  if (p.Width() == 0 || p.Height() == 0 || pts.count() < 9) return;
  trk::BeginInverted(dc);
  if (style & TRK_HANDLES)
    for (int i = 0; i < 9; ++i) {
      CRect h;
      GetHandleRect(i, &h, pts, p);
      trk::DrawHandle(dc, h, i == 8);
    }
  if (style & TRK_LINES) {
    {
      trk::PenScope pen(dc, trk::LinePenStyle(style), GetLineSize(), RGB(0, 0, 0));
      // The first four points are the corners; the braces end this pen before DrawCentreLines
      // creates its own.
      dc->Polygon(pts.lpArray(), 4);
    }
    // The lines start at the larger y and the smaller x of the unturned rectangle. With top = 0
    // and bottom = 5 from4 is false, so the line starts at point 6, and after an inversion it
    // starts at point 4, again the larger y.
    DrawCentreLines(dc, pts, a, RGB(0, 0, 0), RGB(0, 0, 0), r.top >= r.bottom, r.left >= r.right);
  }
  dc->SelectClipRgn(nullptr);
}

void ARPRotateRectTracker::DrawNotActive(CDC* dc, AArray<CPoint>& pts, const CPoint&, ARect<double>& r,
                                         double a) {
  CRect p = RPtoGP(r);
  if (p.Width() == 0 || p.Height() == 0 || pts.count() < 9) return;
  dc->SetBkMode(TRANSPARENT);
  {
    trk::PenScope pen(dc, PS_SOLID, 3, RGB(0, 128, 0));
    dc->Polygon(pts.lpArray(), 4);
  }
  // Here the comparisons are reversed, so the lines start at the smaller y and the larger x. Frame
  // and centre lines are drawn whatever TRK_LINES says, unlike in DrawActive.
  DrawCentreLines(dc, pts, a, RGB(0, 128, 0), RGB(0, 128, 0), r.bottom >= r.top, r.right >= r.left);
}
