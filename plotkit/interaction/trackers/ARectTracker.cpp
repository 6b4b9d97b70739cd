/*
 * Tracks an upright rectangle through a mouse loop that runs until release, cancel or loss. A
 * press is turned into a hit code, GetModifyPointers picks the members of rect that this handle
 * moves, and TrackHandle writes the mouse position straight into them. Each step is then held to
 * the minimum size by AdjustRect and drawn by DrawTrackRect. While inverting is allowed, rect may
 * have left beyond right or top beyond bottom, so the drawing and bounds code works on normalised
 * copies and SetCursor maps the hit code first.
 */
#include "interaction/trackers/ARectTracker.h"

#include <cstdlib>

#include <platgui/CDC.h>
#include <platgui/winapi.h>

#include "interaction/trackers/TrackerKit.h"
#include "interaction/trackers/TrackerRecords.h"

IMPLEMENT_SERIAL(ARectTracker, ABaseTracker, 1)

namespace {
// The member across from each rectangle member, and the side it lies on.
const int kAcross[4] = {2, 3, 0, 1};
// 1 where the member across has the larger coordinate in an uninverted rectangle, -1 where it has
// the smaller. A left side is thus placed at right - minimum, and a right side at left + minimum.
const int kAcrossSign[4] = {1, 1, -1, -1};
}  // namespace

ARectTracker::ARectTracker() : minSize(2 * handleSize, 2 * handleSize) {}

ARectTracker::ARectTracker(CRect& r, UINT trackerStyle) : rect(r), minSize(0, 0) { style = trackerStyle; }

int ARectTracker::Load(ABFile& f) {
  if (!ABaseTracker::Load(f)) return 0;
  RectTrackerRecord r;
  // The record goes into a local first, so a short one leaves rect, minSize and allowInvert alone,
  // although the base part has been read by then.
  if (!ReadRecord(f, r)) return 0;
  rect = r.rect;
  minSize = r.minSize;
  allowInvert = r.allowInvert;
  return 1;
}

int ARectTracker::Store(ABFile& f) {
  if (!ABaseTracker::Store(f)) return 0;
  const RectTrackerRecord r{rect, minSize, allowInvert};
  return WriteRecord(f, r);
}

void ARectTracker::GetAreaPoints(AArray<CPoint>& points) {
  points.GrowBy(4);
  if (points.count() < 4) return;
  points(0) = CPoint(rect.left, rect.top);
  points(1) = CPoint(rect.right, rect.top);
  points(2) = CPoint(rect.right, rect.bottom);
  points(3) = CPoint(rect.left, rect.bottom);
}

int ARectTracker::GetHandleSize(const RECT* r) { return trk::HandleSizeFor(r ? *r : rect, handleSize); }

void ARectTracker::GetTrueRect(RECT* out, CRect& r) {
  // Normalising comes first because InflateRect would move the sides of an inverted rectangle
  // towards each other.
  CRect t = trk::Normalized(r);
  const int d = GetHandleSize() / 2 + ((style & TRK_LINES) ? 1 : 0);
  t.InflateRect(d, d);
  *out = t;
}

void ARectTracker::GetTrueRect(RECT* out) { GetTrueRect(out, rect); }

UINT ARectTracker::GetHandleMask(const CRect& r) { return trk::HandleMask(r, handleSize); }

int ARectTracker::NormalizeHit(int hit) { return trk::NormalizeHit(hit, rect); }

void ARectTracker::GetHandleRect(int hit, CRect* out, const CRect& r) {
  *out = trk::HandleRect(hit, r, rect, GetHandleSize(&r));
}

int ARectTracker::HitTestHandles(CPoint point) {
  CRect t;
  GetTrueRect(&t);
  return trk::HitRectTracker(point, rect, t, GetHandleMask(rect), GetLineSize(), [&](int i) {
    CRect h;
    GetHandleRect(i, &h, rect);
    return h;
  });
}

int ARectTracker::HitTest(CPoint point, CWnd*) {
  CRect t;
  GetTrueRect(&t);
  if (!t.PtInRect(point)) return -1;
  // Without handles there is nothing to resize by, so any point within the bounds counts as the
  // middle.
  if (!(style & TRK_HANDLES)) return trk::kHitMiddle;
  return HitTestHandles(point);
}

void ARectTracker::GetModifyPointers(int hit, int** px, int** py, int* x, int* y) {
  // The middle is treated as handle 0, so a move drags one corner and TrackHandle rebuilds the
  // other two sides from the saved size.
  if (hit == trk::kHitMiddle) hit = 0;
  if (hit < 0 || hit > 7) {
    *px = *py = nullptr;
    *x = rect.left;
    *y = rect.top;
    return;
  }
  const trk::Handle& h = trk::kHandles[hit];
  // A handle that mirroring in x maps to itself does not move along x. It gets a null pointer,
  // which TrackHandle skips. The same test in y follows below.
  if (h.invertX != hit) {
    *px = &trk::Member(rect, h.xMember);
    *x = **px;
  } else {
    *px = nullptr;
    *x = rect.left + std::abs(rect.Width()) / 2;
  }
  if (h.invertY != hit) {
    *py = &trk::Member(rect, h.yMember);
    *y = **py;
  } else {
    *py = nullptr;
    *y = rect.top + std::abs(rect.Height()) / 2;
  }
}

// Puts the moved side back to the minimum distance from the side across from it, which stays where
// it is. With a minimum of 8 and inverting allowed, a left side dragged 3 past the right one has w
// = -3, a = 3 and d = -1, so it lands at right + 8 and the rectangle stays inverted. Without
// inverting, d is 1 and it returns to right - 8. A width of 0 also takes d = 1, which avoids the
// division.
void ARectTracker::AdjustRect(int hit, RECT* r) {
  if (hit == trk::kHitMiddle || hit < 0 || hit > 7) return;
  const trk::Handle& h = trk::kHandles[hit];
  const bool movesX = h.invertX != hit, movesY = h.invertY != hit;
  auto keep = [&](bool moves, int member, int minimum, int w) {
    if (!moves) return;
    const int a = allowInvert ? std::abs(w) : w;
    if (a >= minimum) return;
    const int d = a != 0 ? w / a : 1;
    trk::Member(*r, member) = trk::Member(*r, kAcross[member]) - kAcrossSign[member] * minimum * d;
  };
  keep(movesX, h.xMember, minSize.cx, r->right - r->left);
  keep(movesY, h.yMember, minSize.cy, r->bottom - r->top);
}

int ARectTracker::TrackRubberBand(CWnd* wnd, CPoint point, int invert) {
  allowInvert = invert;
  if (!RefreshRects(wnd, point)) return 0;
  // The rectangle starts empty at the press, and dragging handle 2 opens it from there.
  rect = CRect(point, point);
  return TrackHandle(2, wnd, point, nullptr);
}

int ARectTracker::Track(CWnd* wnd, CPoint point, int invert, CWnd* clipTo) {
  const int hit = HitTestHandles(point);
  if (hit < 0) return 0;
  allowInvert = invert;
  return TrackHandle(hit, wnd, point, clipTo);
}

namespace {
int clampTo(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

// Returns 1 only if the rectangle differs from the one at the press. Cancelling restores that one,
// while losing the loop keeps the last step reached.
int ARectTracker::TrackHandle(int hit, CWnd* wnd, CPoint point, CWnd* clipTo) {
  if (!wnd || !RefreshRects(wnd, point) || !trk::CaptureFree()) return 0;
  const int width = rect.Width(), height = rect.Height();
  const CRect saved = rect;
  bool moved = false;
  {
    trk::TrackLoop loop(wnd, clipTo);
    int *px = nullptr, *py = nullptr, sx = 0, sy = 0;
    GetModifyPointers(hit, &px, &py, &sx, &sy);
    // The distance between the press and the member's value is kept through the drag, so the side
    // does not jump to the pointer. A press at 103 on a side at 100 gives 3, and a mouse at 120
    // then puts the side at 117.
    const int dx = point.x - sx, dy = point.y - sy;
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
      CRect old = rect;
      if (px) *px = clampTo(m.x - dx, validRect.left, validRect.right);
      if (py) *py = clampTo(m.y - dy, validRect.top, validRect.bottom);
      if (hit == trk::kHitMiddle) {
        // The pointers moved only one corner, so the other two sides follow from the saved size.
        // The clamp above did not see them, which is why each pair is checked against validRect
        // again.
        rect.right = rect.left + width;
        rect.bottom = rect.top + height;
        trk::KeepInside(rect.left, rect.right, width, validRect.left, validRect.right);
        trk::KeepInside(rect.top, rect.bottom, height, validRect.top, validRect.bottom);
      }
      // This runs after the clamp, so the minimum size has the last word.
      AdjustRect(hit, &rect);
      finalStep = e == trk::TrackLoop::Release ? 1 : 0;
      if (rect != old || finalStep) {
        OnChangedRect(old);
        if (!finalStep) moved = true;
      }
      // The release's own step is drawn too, so that the feedback left is the rectangle kept.
      if (rect != old && moved) DrawTrackRect(loop.DC(), rect, old, wnd);
      if (finalStep) break;
    }
    if (cancelled) {
      // Feedback has been drawn only if a step moved the rectangle, so only then is the saved one
      // drawn in its place.
      if (moved) {
        finalStep = 1;
        CRect back = saved;
        DrawTrackRect(loop.DC(), back, rect, wnd);
      }
      rect = saved;
    }
  }
  // A change that comes with the release alone does not count as a drag, so a plain click leaves
  // the rectangle as it was.
  if (!moved) rect = saved;
  style |= TRK_READY;
  finalStep = 0;
  return rect != saved ? 1 : 0;
}

// Draws old and new in one step over the area that spans both. OnChangingRect follows the drawing
// and gets normalised copies, whereas OnChangedRect runs before it and gets the old rectangle as
// it stood.
void ARectTracker::DrawTrackRect(CDC* dc, CRect& now, CRect& old, CWnd* wnd) {
  CRect n = trk::Normalized(now), o = trk::Normalized(old);
  trk::RedrawStep(dc, wnd, trk::Span(n, o), handleSize + 3, clipRect, (style & TRK_BUFFERED) != 0,
                  [&](CDC* d, CPoint off, int which) { DrawActive(d, (which ? n : o) + off); });
  OnChangingRect(o, n);
}

void ARectTracker::Draw(CDC* dc, CWnd* wnd) {
  GetClipRect(&clipRect, wnd);
  trk::DrawClipped(dc, clipRect, IsActive(), [&] { DrawActive(dc, rect); }, [&] { DrawNotActive(dc, rect); });
}

void ARectTracker::DrawActive(CDC* dc, const CRect& r) {
  trk::DrawRectInverted(dc, r, style, GetHandleMask(r), GetLineSize(), [&](int i) {
    CRect h;
    GetHandleRect(i, &h, r);
    return h;
  });
}

void ARectTracker::DrawNotActive(CDC* dc, const CRect& r) { trk::DrawRectPlain(dc, r); }

int ARectTracker::SetCursor(CWnd* wnd, UINT hitTest) {
  if (hitTest != HTCLIENT || !IsActive() || !wnd) return 0;
  const CPoint p = trk::CursorInClient(wnd);
  int hit = HitTestHandles(p);
  if (hit < 0) return 0;
  hit = NormalizeHit(hit);
  // The hit area is wider than rect, so a middle hit outside rect lies on the margin and gets the
  // border cursor.
  if (hit == trk::kHitMiddle && !rect.PtInRect(p)) hit = trk::kHitBorder;
  ::SetCursor(trk::Cursor(hit));
  return 1;
}
