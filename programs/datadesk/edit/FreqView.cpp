/*
 * Turns a setup's runs and records into what a frequency plot needs, and writes flagging made on
 * the plot back to the file. Selection walks the records once and hands out record numbers, not
 * values, so flagging loads its record again by number. Weight carries the state of a value: 0 is
 * no value, negative is flagged, positive is usable. FqPartValue supplies the value for both the
 * rectangle test and the fit, so flagging must get the part and snr the plot was drawn with.
 */
#include "edit/FreqView.h"

#include <cmath>
#include <memory>
#include <vector>

#include "foundation/ABitArray.h"
#include "numerics/AAproximation.h"
#include "zid/ABaseLine.h"
#include "zid/AUVXComplex.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXFreqs.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXRead.h"
#include "zid/AUVXVisibility.h"
#include "zid/StoredRanges.h"

namespace {

constexpr double kDegrees = 180.0 / M_PI;

// Cut toward zero to the step.
double CutTo(double v, double step) { return std::trunc(v / step) * step; }

// Whether a marked channel has a value of weight not 0 for the Stokes index.
bool HasValue(AUVXVisibility& vis, const ABitArray& mask, int stokes) {
  // The mask and the record may differ in length; the shorter one bounds the loop.
  const int n = std::min(mask.count(), vis.freqs());
  for (int k = 0; k < n; ++k)
    if (mask(k) && vis(k, stokes).weight != 0) return true;
  return false;
}

}  // namespace

int FreqViewTimes(const AUVXPosition& index, int source, int setup, double& start, double& stop) {
  double lo = 1e38, hi = -1e38;
  for (int k = 0; k < index.count(); ++k) {
    const AUVXPositionItem& e = index(k);
    if (e.source != source || e.freqSel != setup) continue;
    lo = std::min(lo, e.start);
    hi = std::max(hi, e.start + e.duration);
  }
  // Bounds still crossed mean that no run matched; start and stop are then left untouched.
  if (lo > hi) return 0;
  start = CutTo(lo, 0.1);
  // Adding just under one step before the floor raises 1.23 to 1.3 but leaves 1.2 at 1.2.
  stop = std::floor((hi + 0.0999) * 10) * 0.1;
  return 1;
}

double RoundUpToHundredth(double t) { return std::floor(t * 100 + 0.9999) * 0.01; }

int AutoViewBand(const AUVXFreqs& freqs, const ABitArray& mask, double& minMHz, double& maxMHz) {
  double lo = 1e300, hi = -1e300;
  for (int k = 0; k < freqs.freqs() && k < mask.count(); ++k)
    if (mask(k)) {
      lo = std::min(lo, freqs(k));
      hi = std::max(hi, freqs(k));
    }
  if (lo > hi) return 0;
  // Marked channels at 1000 and 2000 give d = 100 and a band from 900 to 2100 before scaling. A
  // single marked channel gives d = 0, so its band is not widened.
  const double d = (hi - lo) * 0.1;
  minMHz = std::trunc((lo - d) * 100) * 0.01 * 1e-6;
  maxMHz = std::trunc((hi + d) * 100 + 0.99) * 0.01 * 1e-6;
  return 1;
}

int SelectFreqRecords(AUVXFile& f, int source, int setup, const ABaseLine& set, const ABitArray& mask, int stokes,
                      double start, double& stop, CProgressCtrl* progress, const std::function<int()>& askTruncate,
                      AArray<int>& records) {
  records.Free();
  AUVXRead_FqS reader(&f, source, setup, progress);
  AUVXVisibility vis(f);
  AUVXGroup g;
  int record;
  double last = 0;
  while (reader.GetUVGVis(g, vis, record)) {
    int at;
    // hasBase fills at, so the flag may be looked up only after it has succeeded.
    if (!set.hasBase(ABaseLineItem(g.ant1, g.ant2, false), at) || set(at).flag != 0) continue;
    const double t = g.uvTime();
    // Ends the whole scan, which relies on the reader delivering records in time order.
    if (t > stop) break;
    if (t < start) continue;
    if (!HasValue(vis, mask, stokes)) continue;
    // Reached only by a further matching record, so exactly kFqMaxRecords matches raise no
    // question.
    if (records.count() >= kFqMaxRecords) {
      if (!askTruncate || !askTruncate()) {
        records.Free();
        return 0;
      }
      // Rounding up keeps the last kept record inside the new stop time.
      stop = RoundUpToHundredth(last);
      return 1;
    }
    records.Add(record);
    last = t;
  }
  return 1;
}

double FqPartValue(const AUVXComplex& v, int part, int snr) {
  // The absolute weight keeps a flagged value on the same side of zero as before flagging.
  const double w = snr ? std::fabs((double)v.weight) : 1.0;
  switch (part) {
    case kFqReal: return v.re * w;
    case kFqImag: return v.im * w;
    case kFqAmpl: return v.ampl() * w;
    // Phase ignores snr, since scaling an angle by a weight would distort it.
    default: return v.phase() * kDegrees;
  }
}

int FlagFreqRegion(AUVXFile& f, int record, const ABitArray& mask, int stokes, int part, int snr,
                   const AUVXFreqs& freqs, double viewMin, double x1, double y1, double x2, double y2, int flag,
                   CString& error) {
  AUVXVisibility vis(f);
  if (!f.SeekUVVis(record) || !vis.load(f)) {
    error.Format("Error reading record #%d", record);
    return -1;
  }
  int changed = 0;
  const int n = std::min({mask.count(), vis.freqs(), freqs.freqs()});
  for (int k = 0; k < n; ++k) {
    if (!mask(k)) continue;
    AUVXComplex& v = vis(k, stokes);
    if (v.weight == 0) continue;
    const double x = freqs(k) - viewMin, y = FqPartValue(v, part, snr);
    if (x < x1 || x > x2 || y < y1 || y > y2) continue;
    // Only the sign changes, so unflagging brings back the original weight: 2.5 becomes -2.5 and
    // then 2.5 again.
    const float w = flag ? -std::fabs(v.weight) : std::fabs(v.weight);
    if (w != v.weight) {
      v.weight = w;
      changed = 1;
    }
  }
  if (!changed) return 0;
  zid::StoredRanges stored;
  // The position is set to the record again because load has already read from it.
  const int written = f.SeekUVVis(record) && vis.store(f) && !f.Failed();
  if (written) stored.Note(vis);
  // Store stands first in the condition, so it runs even when writing the values failed.
  if (!stored.Store(f) || !written) {
    error.Format("Error writing record #%d", record);
    return -1;
  }
  return 1;
}

ABAproximation* FitFreqRecord(AUVXVisibility& vis, const ABitArray& mask, int stokes, int snr, const AUVXFreqs& freqs,
                              double viewMin, int type, int degree) {
  std::vector<float> x, y;
  const int n = std::min({mask.count(), vis.freqs(), freqs.freqs()});
  for (int k = 0; k < n; ++k) {
    if (!mask(k)) continue;
    const AUVXComplex& v = vis(k, stokes);
    if (!(v.weight > 0)) continue;
    // Subtracting in double before narrowing keeps channels apart: near 5e9 neighbouring floats
    // lie 512 apart.
    x.push_back((float)(freqs(k) - viewMin));
    y.push_back((float)FqPartValue(v, kFqAmpl, snr));
  }
  if (x.empty()) return nullptr;
  // "Gauss" (type 1) is computed as the power law, as files and settings expect.
  std::unique_ptr<ABAproximation> fit;
  if (type == 2)
    fit = std::make_unique<AAproxPoly>(degree);
  else
    fit = std::make_unique<AAproxPower>();
  // The last argument is the index of the last point, not the count.
  if (fit->Approximate(x.data(), y.data(), 0, (int)x.size() - 1) != 0) return nullptr;
  return fit.release();
}
