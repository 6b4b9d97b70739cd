// The averaging plan and the averaging of gain solutions over longer intervals.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <platcore/CProgressCtrl.h>

#include "gains/AGainArray.h"

namespace {

// One bin of solutions of one antenna: sums in double, the first item's phases as reference
// for the circular mean of model-1 phases.
class Bin {
public:
  Bin(int records) : sums_((size_t)records * 13), sin_((size_t)records), cos_((size_t)records), ref_((size_t)records) {
    item_.pars.GrowBy(records);
  }

  int records() const { return item_.pars.count(); }
  int empty() const { return n_ == 0; }
  double key() const { return key_; }
  AGainArrayItem& item() { return item_; }

  void start(double key, double start, double length, const AGainArrayItem& first) {
    key_ = key;
    n_ = 0;
    item_.time = start;
    item_.length = length;
    item_.model = first.model;
    item_.refAnt = first.refAnt;
    std::fill(sums_.begin(), sums_.end(), 0.0);
    std::fill(sin_.begin(), sin_.end(), 0.0);
    std::fill(cos_.begin(), cos_.end(), 0.0);
    for (int k = 0; k < records(); ++k) {
      AGainParItem p;
      if (k < first.pars.count()) {
        p = first.pars(k);
      } else if (first.model == 0) {
        p.c[0] = 1;  // a record the item lacks counts as the unit gain
      }
      item_.pars(k) = p;
      ref_[(size_t)k] = p.c[0];
    }
    add(first);
  }

  void add(const AGainArrayItem& it) {
    for (int k = 0; k < records(); ++k) {
      AGainParItem p = k < it.pars.count() ? it.pars(k) : item_.pars(k);
      double* s = &sums_[(size_t)k * 13];
      s[0] += p.f0;
      for (int j = 0; j < 12; ++j) s[1 + j] += p.c[j];
      double d = p.c[0] - ref_[(size_t)k];
      sin_[(size_t)k] += std::sin(d);
      cos_[(size_t)k] += std::cos(d);
    }
    ++n_;
  }

  // The mean of the bin; phases of the phase model are averaged on the circle.
  const AGainArrayItem& close() {
    double inv = 1.0 / n_;
    float finv = (float)inv;
    for (int k = 0; k < records(); ++k) {
      AGainParItem& p = item_.pars(k);
      const double* s = &sums_[(size_t)k * 13];
      p.t0 = item_.time;
      p.f0 = s[0] * inv;
      for (int j = 0; j < 12; ++j) p.c[j] = (float)s[1 + j] * finv;
      double sn = sin_[(size_t)k], cs = cos_[(size_t)k];
      if (item_.model == 1 && std::hypot(sn, cs) > 1e-9 * n_) p.c[0] = (float)(ref_[(size_t)k] + std::atan2(sn, cs));
    }
    n_ = 0;
    return item_;
  }

private:
  AGainArrayItem item_;
  std::vector<double> sums_;  // f0 and c0..c11 per record
  std::vector<double> sin_, cos_, ref_;
  double key_ = 0;
  int n_ = 0;
};

}  // namespace

AArray<AGainMeanInfo>* GetGainMeanInfo(AGainArray& gains) {
  auto* plan = new AArray<AGainMeanInfo>(0, 0, 256);
  for (int k = 0; k < gains.count(); ++k) {
    const AGainArrayItem& it = gains(k);
    int line = -1;
    for (int j = 0; j < plan->count() && line < 0; ++j)
      if ((*plan)(j).source == it.source && (*plan)(j).freqSel == it.freqSel) line = j;
    if (line < 0) {
      plan->Add(AGainMeanInfo{it.source, it.freqSel, it.length, it.length, it.time});
      continue;
    }
    AGainMeanInfo& m = (*plan)(line);
    if (it.length < m.minInterval) m.minInterval = it.length;
    m.interval = m.minInterval;
    if (it.time < m.start) m.start = it.time;
  }
  return plan;
}

AGainArray* GainAverrage(AArray<AGainMeanInfo>& plan, AGainArray& gains, CProgressCtrl* progress) {
  auto* result = new AGainArray(gains.GetIFs(), gains.GetStokes());
  AArray<int> antennas;
  gains.GetTelescopeMap(antennas);
  // The records of an averaged item: the header's IFs x Stokes, but never more than the longest item has, so
  // that a header's count alone (which a damaged file may set to anything) sizes nothing.
  int64_t records = (int64_t)gains.GetIFs() * gains.GetStokes();
  int longest = 0;
  for (int k = 0; k < gains.count(); ++k) longest = std::max(longest, gains(k).pars.count());
  records = std::clamp<int64_t>(records, 0, longest);
  Bin bin((int)records);
  if (progress) progress->SetPos(0);
  int steps = plan.count() * antennas.count(), step = 0, shown = 0;

  for (int l = 0; l < plan.count(); ++l) {
    AGainMeanInfo line = plan(l);
    for (int a = 0; a < antennas.count(); ++a) {
      ++step;
      if (progress) {
        int pct = (int)((double)step / steps * 100 + 0.5);
        if (pct != shown) progress->SetPos(shown = pct);
      }
      AGainArrayItem& acc = bin.item();
      acc.source = (int16_t)line.source;
      acc.freqSel = (int16_t)line.freqSel;
      acc.antenna = (int16_t)antennas(a);
      bool averaging = std::isfinite(line.interval) && line.interval > 0;
      for (int k = 0; k < gains.count(); ++k) {
        const AGainArrayItem& it = gains(k);
        if (it.source != line.source || it.freqSel != line.freqSel || it.antenna != antennas(a)) continue;
        if (!averaging) {
          // No interval to average over: the solution stays as it is.
          result->Add(it);
          continue;
        }
        double b = std::trunc((it.length / 2 + it.time - line.start) / line.interval);
        if (!bin.empty() && b == bin.key()) {
          bin.add(it);
          continue;
        }
        if (!bin.empty()) result->Add(bin.close());
        bin.start(b, line.start + b * line.interval, line.interval, it);
      }
      if (!bin.empty()) result->Add(bin.close());
    }
  }
  if (progress) progress->SetWindowText("Sorting...");
  result->SortByTime();
  return result;
}
