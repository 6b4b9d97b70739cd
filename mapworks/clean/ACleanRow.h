// The inner loop of CLEAN's subtraction: one stretch of a map row at a time.
#pragma once

namespace cleanrow {

// For c in [c0, c1): res[c] = float(double(res[c]) - double(beam[c + off]) * f). Returns the
// larger of best and the largest candidate among the pixels whose window bit is set (bit c % 8
// of window[c / 8]): |res[c]|, or with positiveOnly res[c] when above 0. NaN never counts.
// beam = null subtracts nothing.
typedef float (*SegmentFn)(float* res, const float* beam, int off, int c0, int c1, double f,
                           const unsigned char* window, int positiveOnly, float best);

float SegmentScalar(float* res, const float* beam, int off, int c0, int c1, double f, const unsigned char* window,
                    int positiveOnly, float best);
// The widest form the processor runs (the scalar one where nothing wider is available).
SegmentFn Segment();

// The candidate value the loops compare: what the peak search ranks a pixel by.
inline float Candidate(float v, int positiveOnly) {
  if (positiveOnly) return v > 0 ? v : 0.0f;
  return v < 0 ? -v : (v > 0 ? v : 0.0f);
}

}  // namespace cleanrow
