/*
 * Looks up the gains of a record's two antennas and divides them out of its values. ApplyAutoGains
 * calls GainItemAt for each antenna, which in turn copies the item FindGainItem picked. The search
 * stops at the first fit, so the items of an antenna must be in time order.
 */
#include "amplitude/AmpfixGainItem.h"

#include <cmath>
#include <memory>

#include <zid/AUVXGroup.h>
#include <zid/AUVXVisibility.h>

AmpfixGainItem::AmpfixGainItem(int channels, int IFs, int stokes)
    : nIFs(IFs > 0 ? IFs : 1), nChannels(channels > 0 ? channels : 1), nStokes(stokes > 0 ? stokes : 1),
      gains((size_t)nIFs * (size_t)nChannels * (size_t)nStokes) {}

int FindGainItem(const APtrArray<AmpfixGainItem*>& items, const AUVXGroup& group, int antenna) {
  const double t = group.time;
  int last = 0;
  for (int k = 0; k < items.count(); ++k) {
    const AmpfixGainItem& it = *items(k);
    if (it.source != group.source || (it.fqId >= 0 && it.fqId != group.fqSel) || it.antenna != antenna) continue;
    // A record before the interval gives a negative difference and passes too, so times ahead of
    // the first solution take that solution.
    if (t - it.time < it.interval) return k + 1;
    if (t > it.time) last = -(k + 1);
  }
  return last;
}

AmpfixGainItem* GainItemAt(const APtrArray<AmpfixGainItem*>& items, const AUVXGroup& group, int antenna) {
  const int r = FindGainItem(items, group, antenna);
  if (r == 0) return nullptr;
  auto* copy = new AmpfixGainItem(*items(r > 0 ? r - 1 : -r - 1));
  // With time 100, interval 10 and a record at 127, floor(2.7) = 2 moves the copy to 120; the
  // stored item keeps its time.
  if (r < 0 && copy->interval > 0) copy->time += std::floor((group.time - copy->time) / copy->interval) * copy->interval;
  return copy;
}

int ApplyAutoGains(const APtrArray<AmpfixGainItem*>& items, const AUVXGroup& group, AUVXVisibility& vis) {
  std::unique_ptr<AmpfixGainItem> g1(GainItemAt(items, group, group.ant1));
  std::unique_ptr<AmpfixGainItem> g2(GainItemAt(items, group, group.ant2));
  // Both are looked up before a value is touched, so a record is not corrected for one antenna
  // alone.
  if (!g1 || !g2) return 0;
  const int IFs = vis.IFs() > 0 ? vis.IFs() : 1;
  for (int i = 0; i < IFs && i < g1->nIFs && i < g2->nIFs; ++i)
    for (int c = 0; c < vis.channels() && c < g1->nChannels && c < g2->nChannels; ++c)
      for (int s = 0; s < vis.stokes() && s < g1->nStokes && s < g2->nStokes; ++s) {
        AUVXComplex& x = vis(c, i, s);
        if (x.weight <= 0) continue;
        const std::complex<double> d = std::complex<double>(g1->gain(c, i, s)) * std::conj(std::complex<double>(g2->gain(c, i, s)));
        if (d == 0.0 || !std::isfinite(d.real()) || !std::isfinite(d.imag())) continue;  // nothing to divide by
        const std::complex<double> y = std::complex<double>(x.re, x.im) / d;
        x.re = (float)y.real();
        x.im = (float)y.imag();
      }
  return 1;
}
