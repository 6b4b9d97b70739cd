/*
 * Supplies the tracking and clipping limits of a dragged rectangle and passes each change on to
 * the owning window, if there is one.
 */
#include "maps/Framekit_RectTracker.h"

#include <axes/ABAxis.h>
#include <windows/AAxisWnd.h>

#include "maps/Framekit_BaseWnd.h"

IMPLEMENT_DYNCREATE(Framekit_RectTracker, ARectTrackerInAxis)

Framekit_RectTracker::Framekit_RectTracker() { range.init(); }

Framekit_RectTracker::~Framekit_RectTracker() = default;

void Framekit_RectTracker::GetValidRect(RECT* r, CWnd*) { *r = pixels; }

void Framekit_RectTracker::GetClipRect(RECT* r, CWnd* wnd) {
  // For another kind of window, or one without an axis, the caller's rectangle is left as it was.
  auto* w = dynamic_cast<AAxisWnd*>(wnd);
  if (w && w->GetAxis()) *r = w->GetAxis()->getGraphRect();
}

void Framekit_RectTracker::OnChangingRect(ARect<double>&, ARect<double>& now) {
  if (owner) owner->SendAboutRect(now);
}
