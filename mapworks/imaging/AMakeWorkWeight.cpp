// The weighting slots of the pipeline: the weight file "weight.$$$" of neighbour or cell counts.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <platcore/files.h>
#include <platcore/uihooks.h>

#include "foundation/AArray.h"
#include "foundation/AFile.h"
#include "foundation/FilePath.h"
#include "imaging/ABMakeParameters.h"
#include "imaging/AMakeWork.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXTable.h"

namespace {

const char kWeightFile[] = "weight.$$$";
const char kCantWrite[] = "Can`t write WEIGHT.";

// A point of the coverage at the largest frequency and its mirror (negative tag).
struct AWeightItem {
  float u;
  float v;
  float weight;
  int32_t tag;  // record number + 1, negated for the mirror
};

// One record in its cell of the weighting grid.
struct AWeightCell {
  int32_t ix;
  int32_t iy;
  int32_t record;
  float weight;
};

// Limits x before the cast, because converting a double outside the int range is undefined. A NaN
// fails the first test and lands on the low limit. Within the limits the fraction is cut towards
// zero, so 2.7 gives 2.
int cellOf(double x) {
  if (!(x > -2e9)) return -2000000000;
  if (!(x < 2e9)) return 2000000000;
  return (int)std::trunc(x);
}

}  // namespace

// The largest IF centre frequency of the selected setups; 0 when there is none.
static double largestCentre(const AUVXFqTbl& fq, const std::function<int(int)>& selected) {
  // Stays 0 when no setup is selected; both callers take that as a failure.
  double fmax = 0;
  for (int s = 0; s < fq.GetFreqSels(); ++s) {
    if (!selected(s)) continue;
    for (int i = 0; i < fq.GetIFs(); ++i) fmax = std::max(fmax, fq.GetCenterIF(i, s));
  }
  return fmax;
}

// Writes the weight file under a scratch name, moves it in and ends the weighting: 1 done,
// 0 (and a message) when it cannot be written.
int AMakeWork::WriteWeights(const std::vector<float>& weights) {
  CString target = workFolder + kWeightFile, scratch;
  AFile f;
  int ok = OpenScratchFile(target, f, scratch);
  if (ok) {
    // With no weights the write is skipped and an empty file is still moved into place.
    ok = weights.empty() || f.WriteL(weights.data(), (int64_t)weights.size() * 4);
    // Close comes before the rename, and its failure counts as a failed write, so an incomplete
    // file never replaces the target.
    if (!f.Close()) ok = 0;
    if (ok && plat::renameFile(scratch, target) != 0) ok = 0;
    if (!ok) plat::removeFile(scratch);
  }
  Status("");
  if (!ok) {
    AfxMessageBox(kCantWrite, MB_OK);
    return 0;
  }
  Progress(0);
  return 1;
}

// A null p keeps the parameters already stored; any other p replaces them for later calls too.
int AMakeWork::Weighting(ABMakeParameters* p) {
  if (p) params = p;
  if (!params) return 0;
  if (params->weighting.type == AWeightPar::kNatural) {
    plat::removeFile(workFolder + kWeightFile);
    return 1;
  }
  if (params->weighting.type == AWeightPar::kCellCount) return WeightingGrid(params);
  if (!CheckFile()) return 0;
  AUVXFile& file = *params->zidFile;
  fq.Init(file, params->srcID);
  const double fmax = largestCentre(fq, [this](int s) { return IsSetupSelected(s); });
  const AWeightPar& wp = params->weighting;
  // Half the sides of the counting box, which is as wide as one cell of WeightingGrid. With uMax
  // 1000, ovrX 2, mapNX 500 and fovRA 1, eu is 1000 * 2 / 1000 / 1 * 0.5 = 1, where WeightingGrid
  // gets cu = 2.
  const double eu = params->uMax * params->ovrX / (2.0 * params->mapNX) / wp.fovRA * 0.5;
  const double ev = params->vMax * params->ovrY / (2.0 * params->mapNY) / wp.fovDEC * 0.5;
  // Written as !(x > 0) so that NaN is refused along with zero and negative values.
  if (!(fmax > 0) || !(wp.fovRA > 0) || !(wp.fovDEC > 0) || !std::isfinite(eu) || !std::isfinite(ev)) return 0;

  // Nothing is written before WriteWeights, so a stop leaves an existing weight file untouched.
  auto stopped = [this] {
    Status("");
    return 0;
  };
  Status("Weighting.  Read ZID data...");
  AArray<AWeightItem> items(0, 1024, 1024);
  int ok = ForEachRecord([&](AUVXGroup& g, AUVXVisibility&, int n) {
    float u = (float)(g.u() * fmax), v = (float)(g.v() * fmax);
    // The + 1 lets the sign mark the mirror even for record 0, whose tags are 1 and -1.
    return items.Add(AWeightItem{u, v, 1.0f, n + 1}) >= 0 && items.Add(AWeightItem{-u, -v, 1.0f, -(n + 1)}) >= 0;
  });
  if (!ok) return stopped();

  Status("Weighting.  Sorting...");
  AWeightItem* a = items.lpArray();
  const int count = items.count();
  // Order by u lets the neighbour scans below end at the first point beyond eu. The ties on v and
  // tag make the order definite.
  std::sort(a, a + count, [](const AWeightItem& x, const AWeightItem& y) {
    if (x.u != y.u) return x.u < y.u;
    if (x.v != y.v) return x.v < y.v;
    return x.tag < y.tag;
  });

  Status("Weighting.  Calculate...");
  int last = -1;
  for (int k = 0; k < count; ++k) {
    // Mirrors count as neighbours but get no weight of their own.
    if (a[k].tag <= 0) continue;
    if (!Step(k, count, last)) return stopped();
    const double uk = a[k].u, vk = a[k].v;
    // Starts at 1 for the point itself. A point close to the origin also counts its own mirror:
    // with eu and ev 1, the point (0.4, 0) has its mirror 0.8 away and gets 2.
    int n = 1;
    for (int j = k + 1; j < count && a[j].u - uk <= eu; ++j)
      if (std::fabs(a[j].v - vk) <= ev) ++n;
    for (int j = k - 1; j >= 0 && uk - a[j].u <= eu; --j)
      if (std::fabs(a[j].v - vk) <= ev) ++n;
    a[k].weight = (float)n;
  }

  Status("Weighting.  Resorting...");
  // Back to record order, each point just before its mirror, since the file holds weights by
  // position without record numbers.
  std::sort(a, a + count, [](const AWeightItem& x, const AWeightItem& y) {
    int ax = std::abs(x.tag), ay = std::abs(y.tag);
    return ax != ay ? ax < ay : x.tag > y.tag;
  });
  Status("Weighting.  Write to file...");
  std::vector<float> weights;
  weights.reserve((size_t)count / 2);
  for (int k = 0; k < count; ++k)
    if (a[k].tag > 0) weights.push_back(a[k].weight);
  return WriteWeights(weights);
}

int AMakeWork::WeightingGrid(ABMakeParameters* p) {
  if (p) params = p;
  if (!CheckFile()) return 0;
  AUVXFile& file = *params->zidFile;
  fq.Init(file, params->srcID);
  const double fmax = largestCentre(fq, [this](int s) { return IsSetupSelected(s); });
  const AWeightPar& wp = params->weighting;
  // The full cell size, in the units of u times fmax. Unlike Weighting, this count uses no
  // mirrors.
  const double cu = params->uMax * params->ovrX / params->mapNX * 0.5 / wp.fovRA;
  const double cv = params->vMax * params->ovrY / params->mapNY * 0.5 / wp.fovDEC;
  if (!(fmax > 0) || !(cu > 0) || !(cv > 0) || !std::isfinite(cu) || !std::isfinite(cv)) return 0;

  int step = 1024;
  {
    std::unique_ptr<AUVXTable> nx(file.GetTable("NX"));
    // The array's growth step follows the source's count in the NX table, and is kept at least 1
    // if that count is zero.
    if (nx) step = std::max(1, AUVXPosition(*nx).CountForSrc(params->srcID));
  }
  auto stopped = [this] {
    Status("");
    return 0;
  };
  Status("Weighting.  Read ZID data...");
  AArray<AWeightCell> items(0, 0, step);
  int ok = ForEachRecord([&](AUVXGroup& g, AUVXVisibility&, int n) {
    int ix = cellOf(g.u() * fmax / cu - 0.5), iy = cellOf(g.v() * fmax / cv - 0.5);
    return items.Add(AWeightCell{ix, iy, n, 1.0f}) >= 0;
  });
  if (!ok) return stopped();

  Status("Weighting.  Sorting...");
  AWeightCell* a = items.lpArray();
  const int count = items.count();
  // Brings the records of one cell together, so that each cell is a single run.
  std::sort(a, a + count, [](const AWeightCell& x, const AWeightCell& y) {
    if (x.ix != y.ix) return x.ix < y.ix;
    if (x.iy != y.iy) return x.iy < y.iy;
    return x.record < y.record;
  });

  Status("Weighting.  Calculate...");
  int last = -1;
  for (int k = 0; k < count;) {
    // The run k to e - 1 shares one cell and each member gets its length: k = 4 and e = 7 give
    // three weights of 3. Since a[k] matches itself, e always moves past k and the outer loop
    // ends.
    int e = k;
    while (e < count && a[e].ix == a[k].ix && a[e].iy == a[k].iy) ++e;
    for (int j = k; j < e; ++j) {
      if (!Step(j, count, last)) return stopped();
      a[j].weight = (float)(e - k);
    }
    k = e;
  }

  Status("Weighting.  Resorting...");
  // Restores record order, so weights[k] belongs to the k-th record kept by the selection.
  std::sort(a, a + count, [](const AWeightCell& x, const AWeightCell& y) { return x.record < y.record; });
  Status("Weighting.  Write to file...");
  std::vector<float> weights((size_t)count);
  for (int k = 0; k < count; ++k) weights[(size_t)k] = a[k].weight;
  return WriteWeights(weights);
}
