/*
 * Averages each baseline over its channels, per IF and Stokes combination, solves every such cell
 * for one gain per antenna and files the results as gain items. A return of 0 means a stop; items
 * added before it stay in the array.
 */
#include "solver/AIntervalGains.h"

#include <complex>
#include <cmath>
#include <limits>

#include <gains/AGainArray.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXTimeMeanArray.h>

#include "solver/AGenSelfCalWork.h"
#include "solver/ASelfGenDaArray.h"

int GainCombinations(AUVXStokes& stokes, AArray<AStokesMix>& mixes, AUVXStokes& gainStokes) {
  const int K = toListMixRL(stokes, mixes);
  gainStokes = AUVXStokes();
  // Only the code list is cut at eight: 10 mixes give 8 codes and a return of 10.
  gainStokes.nStokes = (int16_t)(K < 8 ? K : 8);
  for (int k = 0; k < gainStokes.nStokes; ++k) gainStokes.codes[k] = (int16_t)mixes(k).GetStokesID();
  return K;
}

int SolveIntervalGains(AUVXTimeMeanArray& mean, const AIntervalGainsSetup& s, AGainArray& gains) {
  const int I = s.IFs > 0 ? s.IFs : 1, K = s.combinations;
  if (K < 1) return 1;
  ASelfGenDaArray cells(I, K);
  const double t0 = mean.GetStartTime(), t1 = mean.GetStopTime();
  // The solver copies the span from its cell when constructed, so it is set first.
  for (int k = 0; k < cells.count(); ++k) cells(k).t0 = t0, cells(k).t1 = t1;
  for (int b = 0; b < mean.count(); ++b) {
    AUVXTimeMeanItem& item = mean.item(b);
    AUVXVisibility& v = item.m_Vis;
    const int C = v.channels();
    for (int c = 0; c < K && c < v.stokes(); ++c)
      for (int i = 0; i < I && i < (v.IFs() > 1 ? v.IFs() : 1); ++i) {
        double re = 0, im = 0;
        int n = 0;
        for (int ch = 0; ch < C; ++ch) {
          const AUVXComplex& x = v(ch, i, c);
          // Negated so that a NaN weight is skipped too; the weight selects channels but does not
          // scale them.
          if (!(x.weight > 0)) continue;
          re += x.re, im += x.im, ++n;
        }
        // Without a usable channel the pair adds no term, instead of a zero or a division by zero.
        if (n > 0) cells.Item(i, c).AddVisibility({re / n, im / n}, item.m_BL);
      }
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int c = 0; c < K; ++c)
    for (int i = 0; i < I; ++i) {
      ASelfGenData& cell = cells.Item(i, c);
      cell.BuildMatrix();
      if (cell.size() < 1) continue;
      const double f = s.fq ? s.fq->GetFreq(0, i, s.setupIndex) : 0.0;
      AArray<std::complex<float>> g;
      {
        AGenSelfCalWork solver(cell, s.status, s.stop);
        solver.fStart = solver.fEnd = f;
        solver.Solve(100);
        if (s.stop && *s.stop) return 0;
        solver.GetGains(g);
      }
      const bool point = std::isfinite(s.at);
      for (int a = 0; a < g.count() && a < cell.antennas.count(); ++a) {
        AGainItem item;
        item.time = point ? s.at : t0;
        item.length = point ? 0.0 : t1 - t0;
        item.source = s.source;
        item.freqSel = s.fqId;
        item.antenna = cell.antennas(a);
        item.refAnt = cell.antennas(0);
        item.stokes = c;
        // Each item has a slot for every IF, but only the solved one is filled: with I = 4 and i =
        // 2, slots 0, 1 and 3 hold NaN.
        for (int j = 0; j < I; ++j) {
          AGainParItem p;
          p.t0 = item.time;
          p.f0 = f;
          p.c[0] = j == i ? g(a).real() : nan;
          p.c[1] = j == i ? g(a).imag() : nan;
          item.pars.Add(p);
        }
        item.K = item.pars.count();
        gains.Add(item);
        if (s.onGain && std::isfinite(g(a).real()) && std::isfinite(g(a).imag())) s.onGain(i, c, item.antenna, g(a));
      }
    }
  return 1;
}
