/*
 * Scales the cross products of antenna pairs by the antennas' own mean autocorrelation spectra.
 * Init builds one item per antenna row with a plane for R and one for L, AddAutoSpectrum sums real
 * parts into it, Normalize turns the sums into means and square roots, and Divide multiplies
 * visibilities by the reciprocal of two roots. The calls need that order, and Reset opens the next
 * accumulation. Factors are cached per pair and derive from the roots, so Reset and Normalize both
 * empty the cache.
 */
#include "engine/ABPArray.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <zid/AUVXAntenns.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXVisibility.h>

namespace phasebin {

// Maps a Stokes code to the plane of the first and of the second antenna, with R as 0 and L as 1.
// Code -3 is RL and gives 0 and 1. Any other code returns 0 and leaves both planes unwritten, so
// callers must test the result before using them.
int PlanesOf(int code, int& planeA, int& planeB) {
  switch (code) {
    case -1: planeA = planeB = 0; return 1;
    case -2: planeA = planeB = 1; return 1;
    case -3: planeA = 0; planeB = 1; return 1;
    case -4: planeA = 1; planeB = 0; return 1;
    default: return 0;
  }
}

// An empty list of products counts as not circular, and a single code without planes is enough to
// refuse the whole list.
bool IsCircular(const AUVXStokes& stokes) {
  if (stokes.nStokes < 1 || stokes.nStokes > 8) return false;
  int a, b;
  for (int j = 0; j < stokes.nStokes; ++j)
    if (!PlanesOf(stokes.codes[j], a, b)) return false;
  return true;
}

}  // namespace phasebin

ABPArray::ABPArray() = default;
ABPArray::~ABPArray() = default;

bool ABPArray::Init(AUVXFile& input, const AUVXAntenns* antennas) {
  Free();
  // Reset leaves this counter alone, so it runs on over successive accumulations until the next
  // Init.
  flagged = 0;
  antennas_.reset();
  if (!header.load(input)) return false;
  if (antennas) {
    antennas_ = std::make_unique<AUVXAntenns>(*antennas);
  } else {
    std::unique_ptr<AUVXTable> an(input.GetTable("AN"));
    if (!an) return false;
    antennas_ = std::make_unique<AUVXAntenns>();
    if (!antennas_->Init(*an)) return false;
  }
  if (antennas_->count() < 1) return false;
  // Two planes, R and L, whatever the order of the products; a file without an IF axis has its channels
  // as one IF.
  if (header.IFs < 0 || header.channels < 0) return false;
  // With no IF axis and 16 channels an item holds 1 * 16 * 2 = 32 values.
  const int IFs = header.IFs >= 1 ? header.IFs : 1, channels = header.channels, planes = 2;
  for (int r = 0; r < antennas_->count(); ++r) {
    auto item = std::make_unique<ABPItem>((*antennas_)(r).number, IFs, channels, planes);
    if (item->count() != IFs * channels * planes) return false;
    // The item is released only after its size has been checked, so the early return above still
    // frees it.
    Add(item.release());
  }
  Reset();
  return true;
}

void ABPArray::Reset() {
  factors_.clear();
  factorBytes_ = 0;
  for (int i = 0; i < count(); ++i) {
    (*this)(i)->ZeroInit();
    (*this)(i)->accumCount = 0;
  }
}

// Returns null when no item has the number. If numbers repeat, as in 5, 7, 5, a search for 5 gives
// the first item, or the third when last is set.
ABPItem* ABPArray::Find(int antenna, bool last) const {
  ABPItem* found = nullptr;
  for (int i = 0; i < count(); ++i) {
    ABPItem* item = (*this)(i);
    if (item->antenna != antenna) continue;
    found = item;
    if (!last) break;
  }
  return found;
}

bool ABPArray::AnyAccumulated() const {
  for (int i = 0; i < count(); ++i)
    if ((*this)(i)->accumCount >= 1) return true;
  return false;
}

bool ABPArray::AddAutoSpectrum(int antenna, const AUVXVisibility& values) {
  return AddAutoSpectrum(antenna, values, header.stokes);
}

bool ABPArray::AddAutoSpectrum(int antenna, const AUVXVisibility& values, const AUVXStokes& codes) {
  ABPItem* item = Find(antenna);
  if (!item) return false;
  // Only the shape both sides share is taken: no index passes the item's size.
  const int IFs = std::min(item->nIFs, values.IFs() >= 1 ? values.IFs() : 1);
  const int channels = std::min(item->nChannels, values.channels());
  // The codes may describe fewer products than the values hold, so the shorter of the two bounds
  // the loop.
  const int S = std::min<int>(values.stokes(), codes.nStokes);
  const AUVXComplex* v = values.lpArray();
  for (int j = 0; j < S; ++j) {
    int code = codes.codes[j];
    if (code != -1 && code != -2) continue;
    const int plane = code == -1 ? 0 : 1;
    for (int k = 0; k < IFs; ++k)
      for (int l = 0; l < channels; ++l) item->at(plane, k, l) += (double)v[values.index(l, k, j)].re;
  }
  // Counted once per call and not per product, because both planes share this one divisor.
  item->accumCount += 1;
  return true;
}

// A sum of 8 after 2 spectra becomes a mean of 4 and a root of 2. The means replace the sums while
// accumCount stays, so this runs once per accumulation, and Reset must precede further spectra.
void ABPArray::Normalize() {
  factors_.clear();
  factorBytes_ = 0;
  for (int i = 0; i < count(); ++i) {
    ABPItem* item = (*this)(i);
    if (item->accumCount <= 0) continue;
    const double f = 1.0 / item->accumCount;
    double* d = item->lpArray();
    if (item->roots.count() != item->count()) item->roots.GrowBy(item->count());
    double* r = item->roots.lpArray();
    for (int n = 0; n < item->count() && r; ++n) {
      d[n] *= f;
      // A mean that is zero, negative, infinite or NaN gets root 0, which MakeFactors later turns
      // into the flag marker.
      r[n] = d[n] > 0 && std::isfinite(d[n]) ? std::sqrt(d[n]) : 0.0;
    }
  }
}

void ABPArray::MakeFactors(ABPItem* A, ABPItem* B, const AUVXVisibility& values, std::vector<double>& x) const {
  // Zero is the starting value, so products without planes and cells outside the shared shape stay
  // unscaled in Divide.
  x.assign((size_t)values.count(), 0.0);
  const int IFs = std::min(A->nIFs, values.IFs() >= 1 ? values.IFs() : 1);
  const int channels = std::min(A->nChannels, values.channels());
  const int S = std::min<int>(values.stokes(), header.stokes.nStokes);
  const double* ra = A->roots.lpArray();
  const double* rb = B->roots.lpArray();
  for (int j = 0; j < S; ++j) {
    int pa, pb;
    if (!phasebin::PlanesOf(header.stokes.codes[j], pa, pb)) continue;
    for (int k = 0; k < IFs; ++k)
      for (int l = 0; l < channels; ++l) {
        // Each antenna contributes the plane of its own hand: RL takes R from A and L from B.
        // Roots 2 and 4 give the factor 1 / 8.
        const double a = ra[A->index(pa, k, l)], b = rb[B->index(pb, k, l)];
        // 1 / (sqrt(b) sqrt(a)); -1 marks a value that is flagged, 0 one that is left alone.
        x[(size_t)values.index(l, k, j)] = a > 0 && b > 0 ? 1.0 / (b * a) : -1.0;
      }
  }
}

const std::vector<double>& ABPArray::PairFactors(ABPItem* A, ABPItem* B, const AUVXVisibility& values) {
  // The pair is ordered, because swapping the antennas swaps the planes used for RL and LR.
  const auto key = std::make_pair((const ABPItem*)A, (const ABPItem*)B);
  auto it = factors_.find(key);
  if (it != factors_.end() && it->second.size() == (size_t)values.count()) return it->second;
  const size_t bytes = (size_t)values.count() * sizeof(double);
  // The cache holds at most 64 MiB of factors: at 4096 values, or 32768 bytes, per pair that is
  // 2048 pairs. Beyond it, or when the pair is cached with another size, the shared buffer is
  // used, and its contents last only until the next such call.
  if (it != factors_.end() || factorBytes_ + bytes > (64u << 20)) {
    MakeFactors(A, B, values, ownFactors_);
    return ownFactors_;
  }
  std::vector<double> x;
  MakeFactors(A, B, values, x);
  factorBytes_ += bytes;
  return factors_.emplace(key, std::move(x)).first->second;
}

// Returns false with the values untouched when either antenna is missing, has no spectra or has no
// roots of full size. The divided marks are cleared even then.
bool ABPArray::Divide(const AUVXGroup& group, AUVXVisibility& values, std::vector<char>* divided) {
  if (divided) divided->assign((size_t)values.count(), 0);
  ABPItem* A = Find(group.ant1, true);
  ABPItem* B = Find(group.ant2, true);
  if (!A || !B || A->accumCount == 0 || B->accumCount == 0) return false;
  if (A->roots.count() != A->count() || B->roots.count() != B->count()) return false;
  const std::vector<double>& factors = PairFactors(A, B, values);
  AUVXComplex* v = values.lpArray();
  char* done = divided ? divided->data() : nullptr;
  const double* x = factors.data();
  for (int n = 0; n < values.count(); ++n) {
    if (x[n] == 0) continue;  // a product without planes
    AUVXComplex& c = v[n];
    if (x[n] < 0) [[unlikely]] {
      // A negative weight marks the value as flagged. Taking fabs first keeps an already negative
      // weight negative, and the real and imaginary parts stay as they were.
      c.weight = -std::fabs(c.weight);
      ++flagged;
      continue;
    }
    c.re = (float)(c.re * x[n]);
    c.im = (float)(c.im * x[n]);
    // Marks scaled values alone; flagged and skipped ones keep 0.
    if (done) done[n] = 1;
  }
  return true;
}
