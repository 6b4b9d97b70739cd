/*
 * Fills a model data set record by record while counting the antennas of the input. ChangeHeader
 * reduces the Stokes axis to the combinations of the mix list; Working looks up the record's
 * source and setup and computes the output values from the model components.
 */
#include "DelayfitModel2ZIDWork.h"

#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXVisibility.h>

DelayfitModel2ZIDWork::DelayfitModel2ZIDWork(AUVXFile* in, AUVXFile* out, CProgressCtrl* progress, int* cancel,
                                             const AArray<AStokesMix>& mixes, DelayfitTlscMapArray& statistics,
                                             const DelayfitSrcParArray& sources, const DelayfitModelWorkArray& models)
    : AWork2ZID_STChange(in, out, progress, cancel), m_Mixes(mixes), m_Statistics(statistics), m_Sources(sources),
      m_Models(models) {}

void DelayfitModel2ZIDWork::ChangeHeader(AUVXHeader& header, AUVXFile*) {
  // The header has eight code slots; those without a combination are set to 0.
  const int n = m_Mixes.count() < 8 ? m_Mixes.count() : 8;
  header.stokes.nStokes = (int16_t)n;
  for (int j = 0; j < 8; ++j) header.stokes.codes[j] = (int16_t)(j < n ? m_Mixes(j).GetStokesID() : 0);
}

int DelayfitModel2ZIDWork::Working(AUVXGroup& group, AUVXVisibility&, AUVXVisibility& out, int) {
  // Counting comes before the source lookup, so records of unknown sources are counted too.
  if (group.flags == 0) m_Statistics.CountRecord(group);
  int si = -1;
  for (int s = 0; s < m_Sources.count() && si < 0; ++s)
    if (m_Sources(s).sourceId == group.source) si = s;
  if (si < 0) {
    ++unknownSources;
    return 0;
  }
  const AUVXFqTbl& fq = m_Sources(si).fq;
  const int s = fq.GetFreqSelNum(group.fqSel);
  const int IFs = out.IFs() > 1 ? out.IFs() : 1, channels = out.channels();
  for (int j = 0; j < out.stokes(); ++j)
    for (int k = 0; k < IFs; ++k)
      for (int c = 0; c < channels; ++c) {
        std::complex<float> V(1.f, 0.f);
        if (const AMapComps* comps = m_Models.Model(si, j, s); comps && s >= 0) {
          // U and V scaled by each channel's own frequency let the model phase change across the
          // IF.
          const double f = fq.GetFreq(c, k, s);
          V = comps->GetVis((double)group.U * f, (double)group.V * f);
        }
        out(c, k, j).re = V.real();
        out(c, k, j).im = V.imag();
      }
  return 1;
}
