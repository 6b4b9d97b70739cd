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
#include "imaging/AStopFlag.h"
#include "zid/AStokesMix.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXFqTbl.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXRead.h"
#include "zid/AUVXVisibility.h"

namespace {

const int kLeastSamples = 5;

// The last two values of one baseline, IF and channel.
struct Stream {
  double t1 = 0, t2 = 0;
  std::complex<double> v1, v2;
  int have = 0;
};

struct Baseline {
  std::vector<float> d2;  // squared magnitudes of the second differences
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
  std::map<long long, Stream> streams;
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
        if (ax != 0 || ay != 0) z *= std::polar(1.0, -(ax * u + ay * v));
        sumW += w;
        sumW2 += w * w;
        sumWV2 += w * std::norm(z);
        b.sumW += w;
        ++count;
        // Three records at equal steps (within a tenth) give a second difference.
        Stream& s = streams[((long long)key * 4096 + i) * 65536 + c];
        const double t = group.uvTime();
        if (s.have >= 2) {
          const double g1 = s.t1 - s.t2, g2 = t - s.t1;
          if (g1 > 0 && g2 > 0 && std::fabs(g1 - g2) <= 0.1 * std::max(g1, g2))
            b.d2.push_back((float)std::norm(z - 2.0 * s.v1 + s.v2));
        }
        s.v2 = s.v1;
        s.t2 = s.t1;
        s.v1 = z;
        s.t1 = t;
        s.have = std::min(s.have + 1, 2);
      }
  }
  if (reader.Failed() || count == 0 || !(sumW > 0)) return 0;
  out.sumW = sumW;
  out.sumW2 = sumW2;
  out.meanSquare = sumWV2 / sumW;
  out.visibilities = count;
  double weighted = 0, weights = 0;
  for (auto& [key, b] : baselines) {
    if ((int)b.d2.size() < kLeastSamples) continue;
    auto mid = b.d2.begin() + (ptrdiff_t)(b.d2.size() / 2);
    std::nth_element(b.d2.begin(), mid, b.d2.end());
    const double sigma2 = *mid / (12 * std::log(2.0));
    weighted += b.sumW * sigma2;
    weights += b.sumW;
    ++out.baselines;
  }
  if (weights > 0) out.noise = weighted / weights;
  return 1;
}
