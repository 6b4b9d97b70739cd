/*
 * Derives the linear map applied to the abscissas before a fit.
 */
#include "maps/ADPolyApr_X0.h"

void ADPolyApr_X0::Normalize(double* x, double*, int first, int last) {
  double lo = x[first], hi = x[first];
  for (int k = first + 1; k <= last; ++k) {
    if (x[k] < lo) lo = x[k];
    if (x[k] > hi) hi = x[k];
  }
  if (hi > lo) {
    // With lo 2 and hi 6 the scale is 0.5 and the offset -2, so 2 goes to -1 and 6 to 1.
    m_scale = 2 / (hi - lo);
    m_offset = -2 * lo / (hi - lo) - 1;
  } else {
    m_scale = 0;
    m_offset = 0;
  }
}
