/*
 * Finds weak records of one baseline and drops them by turning their weights negative in the file.
 * P4MeanPass fills the item list, P4Marks sets the marks, and P4NegateWeights changes the marked
 * records and has P4RefreshRanges bring the header up to date. The items carry record numbers, so
 * they belong to the file they were read from.
 */
#include "pulsar/ACorrscopeP4data.h"

#include <cmath>

#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXMinMax.h>
#include <zid/AUVXVisibility.h>
#include <zid/ZIDTransform.h>

namespace {

void sendPercent(const std::function<void(int)>& progress, int done, int total, int& last) {
  if (!progress || total <= 0) return;
  // 1 of 300 rounds to 0 and 2 of 300 to 1. Callers start last at -1, so the first value is sent
  // even when it is 0.
  const int p = (int)std::lround(100.0 * done / total);
  if (p != last) progress(p);
  last = p;
}

}  // namespace

int P4MeanPass(AUVXFile& file, int source, int stokesIndex, int IF, int ant1, int ant2, AP4Items& items,
               const int32_t* stop, const std::function<void(int)>& progress) {
  items.Free();
  AUVXVisibility vis(file);
  const int IFs = vis.IFs() >= 1 ? vis.IFs() : 1;
  if (stokesIndex < 0 || stokesIndex >= vis.stokes() || IF < 0 || IF >= IFs) return -1;
  const int records = file.count();
  if (!file.SeekUVGroup(0)) return -1;
  int last = -1;
  for (int r = 0; r < records; ++r) {
    if (stop && *stop) return 0;
    sendPercent(progress, r + 1, records, last);
    AUVXGroup g;
    // Group and visibilities are both read before the filter below, because the file is read in
    // sequence and a skipped record must still be passed over. A failed read ends the pass with
    // the items found so far.
    if (!file.Read(&g, (int)sizeof g) || !vis.load(file)) break;
    if (g.source != source || g.ant1 != ant1 || g.ant2 != ant2) continue;
    int n = 0;
    double re = 0, im = 0;
    for (int c = 0; c < vis.channels(); ++c) {
      const AUVXComplex& v = vis(c, IF, stokesIndex);
      // Leaves out negated weights too, so channels dropped earlier do not enter the mean.
      if (!(v.weight > 0)) continue;
      ++n, re += v.re, im += v.im;
    }
    // The complex values are averaged before the amplitude is taken, so opposite phases cancel:
    // (1, 0) and (-1, 0) give 0, not 1. Weights only select channels and do not scale them.
    if (n > 0) items.Add({(float)g.time, (float)std::hypot(re / n, im / n), r, 0});
  }
  return 0;
}

void P4Marks(AP4Items& items, double k, double* meanOut, double* sigmaOut) {
  const int n = items.count();
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += items(i).amplitude;
  const double mean = n > 0 ? sum / n : 0;
  double s2 = 0;
  for (int i = 0; i < n; ++i) s2 += (items(i).amplitude - mean) * (items(i).amplitude - mean);
  const double sigma = n > 0 ? std::sqrt(s2 / n) : 0;
  // Amplitudes 1, 2, 3 have mean 2 and sigma 0.816; with k = 1 the limit is 2.816, so 1 and 2 are
  // marked. Earlier marks are overwritten.
  for (int i = 0; i < n; ++i) items(i).mark = mean + k * sigma > items(i).amplitude ? 1 : 0;
  if (meanOut) *meanOut = mean;
  if (sigmaOut) *sigmaOut = sigma;
}

int P4RefreshRanges(AUVXFile& file) {
  AUVXHeader header;
  if (!header.load(file)) return 0;
  AUVXVisibility vis(file);
  AUVXMinMax ranges;
  ranges.init();
  if (!file.SeekUVGroup(0)) return 0;
  for (int r = 0; r < file.count(); ++r) {
    AUVXGroup g;
    if (!file.Read(&g, (int)sizeof g) || !vis.load(file)) return 0;
    g.check(ranges);
    zid::CheckValues(vis, ranges);
  }
  // Reached only when every record was read; the other header fields stay as loaded.
  header.mnmx = ranges;
  return header.store(file) && !file.Failed() ? 1 : 0;
}

int P4NegateWeights(AUVXFile& file, int stokesIndex, int IF, const AP4Items& items, int& done, const int32_t* stop,
                    const std::function<void(int)>& progress) {
  done = 0;
  AUVXVisibility vis(file);
  const int IFs = vis.IFs() >= 1 ? vis.IFs() : 1;
  if (stokesIndex < 0 || stokesIndex >= vis.stokes() || IF < 0 || IF >= IFs) return -1;
  int last = -1, result = 0;
  const int n = items.count();
  for (int i = 0; i < n; ++i) {
    if (stop && *stop) {
      result = 1;
      break;
    }
    sendPercent(progress, i + 1, n, last);
    const ACorrscopeP4data& it = items(i);
    if (!it.mark) continue;
    if (it.record < 0 || it.record >= file.count() || !file.SeekUVVis(it.record) || !vis.load(file)) {
      result = -1;
      break;
    }
    for (int c = 0; c < vis.channels(); ++c) {
      AUVXComplex& v = vis(c, IF, stokesIndex);
      // Only the sign changes, so the size of the weight is kept, and a weight that is already
      // negative is left alone.
      if (v.weight > 0) v.weight = -v.weight;
    }
    // Loading moved the file position, so it is set back to the same record before storing.
    if (!file.SeekUVVis(it.record) || !vis.store(file) || file.Failed()) {
      result = -1;
      break;
    }
    ++done;
  }
  // Runs after a stop or a failure as well, as the records already changed affect the ranges. A
  // failed refresh turns the result into -1.
  if (done > 0 && !P4RefreshRanges(file)) return -1;
  return result;
}
