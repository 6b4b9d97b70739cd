/*
 * Calibrates each record as the copy passes it through. The record's setup is first turned into
 * its position q in the frequency table; then its source decides the path. Calibrator records take
 * the gains and a flux density per IF, the others the ready factors of element q of m_scales.
 */
#include "tasks/ACopyAndApplyScale.h"

#include <cmath>

#include <gains/AGainArray.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXVisibility.h>

int ACopyAndApplyScale::Working(AUVXGroup& group, AUVXVisibility& vis, int) {
  if (!m_scales || !m_fq || !m_gains) return 1;
  const int q = m_fq->GetFreqSelNum(group.fqSel);
  if (q < 0) return 1;  // a setup the calibrator never used
  const int I = vis.IFs() > 1 ? vis.IFs() : 1, C = vis.channels(), S = vis.stokes();
  if (group.source == srcId) {
    if (!m_gains->Linear(group, vis, *m_fq, srcId, 1, 1, m_dataStokes, m_gainStokes)) {
      // The flux scaling is skipped too, so the record stays wholly as read.
      ++m_uncorrected;
      return 1;
    }
    for (int i = 0; i < I; ++i) {
      const double flux = CalibratorFlux(m_entry, m_fq->GetFreq(0, i, q));
      if (!std::isfinite(flux)) continue;
      for (int c = 0; c < C; ++c)
        for (int s = 0; s < S; ++s) {
          AUVXComplex& v = vis(c, i, s);
          v.re = (float)(v.re * flux), v.im = (float)(v.im * flux);
        }
    }
    return 1;
  }
  if (q >= (int)m_scales->size()) return 1;
  const AMatrix<double>& f = (*m_scales)[(size_t)q];
  for (int i = 0; i < I && i < (int)f.rows(); ++i)
    for (int s = 0; s < S && s < (int)f.columns(); ++s) {
      const double k = f(i, s);
      if (!std::isfinite(k)) {
        // One factor serves all C channels, so its absence counts C values.
        m_unscaled += C;
        continue;
      }
      for (int c = 0; c < C; ++c) {
        AUVXComplex& v = vis(c, i, s);
        v.re = (float)(v.re * k), v.im = (float)(v.im * k);
      }
    }
  return 1;
}
