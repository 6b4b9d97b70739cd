/*
 * Builds solution records whose items start as NaN, so an antenna without a solution can be told
 * from one whose delay is 0, and finds the record that covers a given time.
 */
#include "DelayfitCorrectArray.h"

#include <limits>

// A dimension of zero or less is stored as 0 and leaves no items. A = 2, B = 2 and C = 10 give 40
// items.
DelayfitCorrectItemArray::DelayfitCorrectItemArray(int a, int b, int c)
    : AArray<DelayfitCorrectItem>(a > 0 && b > 0 && c > 0 ? a * b * c : 0),
      B(b > 0 ? b : 0), A(a > 0 ? a : 0), C(c > 0 ? c : 0), refFreq(A), freqStep(A) {
  for (int i = 0; i < count(); ++i) (*this)(i).Set(std::numeric_limits<double>::quiet_NaN());
  for (int i = 0; i < refFreq.count(); ++i) refFreq(i) = 0;
  for (int i = 0; i < freqStep.count(); ++i) freqStep(i) = 0;
}

DelayfitCorrectItemArray::DelayfitCorrectItemArray(const DelayfitCorrectItemArray& o)
    : AArray<DelayfitCorrectItem>(o), source(o.source), setup(o.setup), reference(o.reference), start(o.start),
      end(o.end), baseline(o.baseline), B(o.B), A(o.A), C(o.C), refFreq(o.refFreq), freqStep(o.freqStep) {}

DelayfitCorrectItemArray::DelayfitCorrectItemArray(const DelayfitCorrectItemArray& o, int b)
    : DelayfitCorrectItemArray(o.A, b, o.C) {
  source = o.source;
  setup = o.setup;
  reference = o.reference;
  start = o.start;
  end = o.end;
  baseline = o.baseline;
  // A stays the same, so the lengths differ only when storage failed; the zeros then stay.
  if (refFreq.count() == o.refFreq.count()) refFreq = o.refFreq;
  if (freqStep.count() == o.freqStep.count()) freqStep = o.freqStep;
}

DelayfitCorrectItemArray* DelayfitCorrectArray::Find(int source, int setup, double time) const {
  for (int i = 0; i < count(); ++i) {
    DelayfitCorrectItemArray* r = (*this)(i);
    if (r && r->source == source && r->setup == setup && r->start <= time && time < r->end) return r;
  }
  return nullptr;
}
