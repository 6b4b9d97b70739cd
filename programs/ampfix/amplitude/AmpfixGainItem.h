// One antenna's gains of one solution interval of the gain search for every frequency: a complex gain per
// channel, IF and Stokes product, and the look-up and application of the gains to autocorrelation records.
#pragma once
#include <complex>
#include <cstdint>
#include <vector>

#include <foundation/AArray.h>

class AUVXGroup;
class AUVXVisibility;

class AmpfixGainItem {
public:
  AmpfixGainItem(int channels, int IFs, int stokes);

  std::complex<float>& gain(int c, int i, int s) { return gains[(size_t)((nIFs * c + i) * nStokes + s)]; }

  double time = -1.0;      // start of the interval, seconds
  double interval = -1.0;  // its length
  int32_t antenna = 0;
  int32_t source = -1;
  int32_t fqId = -1;  // -1: any setup
  int32_t nIFs, nChannels, nStokes;
  std::vector<std::complex<float>> gains;  // zeroed
};

// k + 1 for the first item of the record's source and setup and of the antenna whose interval holds the record's
// time or lies after it; -(k + 1) for the last such item before the time; 0 for none.
int FindGainItem(const APtrArray<AmpfixGainItem*>& items, const AUVXGroup& group, int antenna);
// A copy (the caller's) of the item found, its time moved to the start of the grid cell holding the record
// after the last interval; null for none.
AmpfixGainItem* GainItemAt(const APtrArray<AmpfixGainItem*>& items, const AUVXGroup& group, int antenna);
// Divides every value of weight > 0 by g1 x conj(g2); 0, the record unchanged, when an antenna has no gains.
int ApplyAutoGains(const APtrArray<AmpfixGainItem*>& items, const AUVXGroup& group, AUVXVisibility& vis);
