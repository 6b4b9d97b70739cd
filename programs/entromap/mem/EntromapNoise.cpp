/*
 * Reads the source's records once and turns them into the sums and the noise figure that
 * EntromapNoise carries. Each sample that passes the checks gets its natural weight, enters the
 * running sums over the whole file and the weight of its own baseline, and is handed to the second
 * differences under a key for its series. Only after the last record are the baselines' variances
 * asked for and averaged by their summed weights, so a baseline with more weight in the map counts
 * for more in the noise.
 */
#include "mem/EntromapNoise.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <memory>
#include <vector>

#include "imaging/ABMakeParameters.h"
#include "imaging/AB3DFunc.h"
#include "imaging/AMakeWork.h"
#include "imaging/ASecondDifferences.h"
#include "imaging/AStopFlag.h"
#include "zid/AStokesMix.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXFqTbl.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXRead.h"
#include "zid/AUVXVisibility.h"

namespace {

const int kLeastSamples = 5;

struct Baseline {
  double sumW = 0;
};

}  // namespace

int MeasureNoise(AUVXFile& file, const ABMakeParameters& params, const AStokesMix& mix, int* stop, EntromapNoise& out) {
  out = EntromapNoise();
  AUVXFqTbl fq(file, params.srcID);
  const int setup = std::max(0, fq.GetFreqSelNum(1));
  std::unique_ptr<AB3DFunc> taper(AMakeWork::NewTaper(params));
  if (!taper) return 0;
  const int IFs = std::max(file.IFs(), 1), channels = std::max(file.channels(), 1), stokes = file.stokes();
  const double ax = params.shiftX * 2 * 3.14159265358979323846 / 206264.80624709636;
  const double ay = params.shiftY * 2 * 3.14159265358979323846 / 206264.80624709636;
  ASecondDifferences differences;
  std::map<int, Baseline> baselines;
  double sumW = 0, sumW2 = 0, sumWV2 = 0;
  int64_t count = 0;

  AUVXRead_FqS reader(&file, params.srcID, 1, nullptr);
  AUVXVisibility vis(file);
  AUVXGroup group;
  int record = 0;
  while (reader.GetUVGVis(group, vis, record)) {
    if (IsStopRaised(stop)) return 0;
    if (group.isFlagged() || group.sourceNo() != params.srcID || vis.count() != IFs * channels * stokes) continue;
    const int key = group.tlsc1() * 1024 + group.tlsc2();
    Baseline& b = baselines[key];
    for (int i = 0; i < IFs; ++i)
      for (int c = 0; c < channels; ++c) {
        const int k = i * channels + c;
        AUVXComplex V = mix.GetVisible(vis(k), 0);
        if (!(V.weight > 0) || !std::isfinite(V.re) || !std::isfinite(V.im)) continue;
        const double f = fq.GetFreq(c, i, setup);
        if (!(f > 0) || !std::isfinite(f)) continue;
        const double u = group.u() * f, v = group.v() * f;
        if (!std::isfinite(u) || !std::isfinite(v)) continue;
        double w = taper->GetValue(u, v);
        if (params.snrWeight) w *= V.weight;
        if (!(w > 0) || !std::isfinite(w)) continue;
        std::complex<double> z(V.re, V.im);
        // The factor has magnitude 1, so norm(z) and the mean square stay as they are. The shift
        // matters to the second differences, because it changes how fast the phase turns from one
        // record to the next.
        if (ax != 0 || ay != 0) z *= std::polar(1.0, -(ax * u + ay * v));
        sumW += w;
        sumW2 += w * w;
        sumWV2 += w * std::norm(z);
        b.sumW += w;
        ++count;
        // One series per baseline, IF and channel: key 3079 (3 * 1024 + 7), IF 1, channel 2 gives
        // (3079 * 4096 + 1) * 65536 + 2 = 826512834562. That is beyond 32 bits, hence the cast
        // before the first product.
        differences.Add(key, ((int64_t)key * 4096 + i) * 65536 + c, group.uvTime(), z);
      }
  }
  if (reader.Failed() || count == 0 || !(sumW > 0)) return 0;
  out.sumW = sumW;
  out.sumW2 = sumW2;
  out.meanSquare = sumWV2 / sumW;
  out.visibilities = count;
  double weighted = 0, weights = 0;
  for (auto& [key, b] : baselines) {
    const double sigma2 = differences.Sigma2(key, kLeastSamples);
    if (sigma2 < 0) continue;
    weighted += b.sumW * sigma2;
    weights += b.sumW;
    ++out.baselines;
  }
  // With no usable baseline the noise stays 0 while the result is still 1; MaxEntropyIteration
  // then refuses the data for want of a noise figure.
  if (weights > 0) out.noise = weighted / weights;
  return 1;
}
