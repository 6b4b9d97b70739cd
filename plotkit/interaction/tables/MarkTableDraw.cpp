/*
 * Formats frequencies, draws one-line cell texts and fills bit arrays for tables; the functions
 * share no state, and the drawing ones work on a copy of the cell rectangle.
 */
#include "interaction/tables/MarkTableDraw.h"

#include <cmath>

#include <foundation/ABitArray.h>
#include <foundation/Convert.h>
#include <platgui/CDC.h>

namespace marktables {

CString FreqToStr(double hz) {
  if (!std::isfinite(hz)) return valToStr(hz);
  // Counted in steps of 10 kHz and cut towards zero: 25999 Hz is 2.5999 steps, cut to 2, which
  // gives 0.02; -25999 gives -0.02.
  return valToStr(std::trunc(hz / 10000.0) / 100.0);
}

void DrawCentred(CDC& dc, const CRect& r, const CString& text) {
  CRect t = r;
  dc.DrawText(text, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void DrawRowHeader(CDC& dc, const CRect& r, const CString& text) {
  CRect t = r;
  dc.DrawText(text + " ", &t, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void DrawHeaderText(CDC& dc, const CRect& r, int row, const CString& text) {
  CRect t = r;
  dc.DrawText(text, &t, (row == 0 ? DT_CENTER : DT_RIGHT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void DrawAfterMark(CDC& dc, const CRect& r, const CString& text, int dx) {
  CRect t = r;
  t.left += dx;
  dc.DrawText(text, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void SetAllBits(ABitArray& bits, int on) {
  bits = 0;
  if (on)
    for (int i = 0; i < bits.count(); ++i) bits(i, 1);
}

}  // namespace marktables
