// The averaged OFF spectrum of one antenna: nPlanes x nIFs x nChannels doubles, the value of plane p,
// IF k, channel l at (nIFs x p + k) x nChannels + l. Plane 0 holds R, plane 1 L.
#pragma once
#include <cstdint>

#include <foundation/AArray.h>

class ABPItem : public AArray<double> {
public:
  ABPItem(int antennaNumber, int IFs, int channels, int planes)
      : antenna(antennaNumber), nIFs(IFs), nChannels(channels), nPlanes(planes) {
    GrowBy(IFs * channels * planes);
    ZeroInit();
  }

  int index(int plane, int IF, int channel) const { return (nIFs * plane + IF) * nChannels + channel; }
  double& at(int plane, int IF, int channel) { return (*this)(index(plane, IF, channel)); }

  int32_t antenna;         // NOSTA of the antenna's row in the input's "AN" table
  int32_t accumCount = 0;  // records added since the last reset
  int32_t nIFs;
  int32_t nChannels;
  int32_t nPlanes;
  // The square root of every value as Normalize left it, 0 where the value cannot divide (0, negative
  // or not finite).
  AArray<double> roots;
};
