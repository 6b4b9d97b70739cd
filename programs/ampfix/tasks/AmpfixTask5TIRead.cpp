/*
 * Reduces each record to one averaged channel per IF and polarisation combination before the base
 * class accumulates it, and notes its setup for the caller.
 */
#include "tasks/AmpfixTask5TIRead.h"

#include <zid/AUVXGroup.h>

AmpfixTask5TIRead::AmpfixTask5TIRead(AUVXRead* reader, double start, double end, AArray<AStokesMix>* mixes, int IFs)
    : AUVXTIRead(reader, start, end, -1.0, 1), m_pMixes(mixes), m_Mean(IFs > 0 ? IFs : 1, 1, mixes ? mixes->count() : 0) {}

void AmpfixTask5TIRead::AddToArray(AUVXGroup& group, AUVXVisibility& vis, int record, double start, double end) {
  fqSel = group.fqSel;
  const int nMix = m_pMixes ? m_pMixes->count() : 0;
  const int nIF = m_Mean.IFs() > 0 ? m_Mean.IFs() : 1;
  const int recIF = vis.IFs() > 1 ? vis.IFs() : 1, nC = vis.channels();
  for (int i = 0; i < nIF; ++i)
    for (int m = 0; m < nMix; ++m) {
      const AStokesMix& mix = (*m_pMixes)(m);
      double re = 0, im = 0, w = 0;
      int n = 0;
      for (int c = 0; c < nC && i < recIF; ++c) {
        const AUVXComplex x = mix.GetVisible(vis(nC * i + c), 0);
        if (!(x.weight > 0)) continue;
        re += x.re, im += x.im, w += x.weight, ++n;
      }
      // Both values and weights are plain means over the channels of positive weight: re 1 and 3
      // with weights 2 and 4 give 2 and 3. Writing a zero slot otherwise keeps the previous
      // record's mean from staying in m_Mean.
      m_Mean(0, i, m) = n ? AUVXComplex((float)(re / n), (float)(im / n), (float)(w / n)) : AUVXComplex(0, 0, 0);
    }
  AUVXTIRead::AddToArray(group, m_Mean, record, start, end);
}
