// The calibrator's factors of the unresolved-source calibration: one block of factors per calibrator record
// (Stokes product x channel x IF, IF fastest), the index of the blocks by baseline, frequency setup and time,
// and the look-up of the one or two blocks around a target record's time.
#pragma once
#include <cstdint>
#include <istream>
#include <ostream>

#include <foundation/AArray.h>

class AmpfixGainArray : public AArray<float> {
public:
  // The elements are not cleared.
  AmpfixGainArray(int nStokes, int nChannels, int nIFs);

  float& at(int s, int c, int i) { return (*this)((nChannels * s + c) * nIFs + i); }
  bool Read(std::istream& in);
  bool Write(std::ostream& out) const;

  int nStokes, nIFs, nChannels;
};

// One calibrator record: its baseline, time, the offset of its block in the scratch file and its setup.
struct ABLTimePosItem {
  int8_t ant1, ant2;
  double time;
  int64_t pos;
  int32_t fqId;
};

// A run of index items of one baseline and frequency setup, positions in the sorted items.
struct ARefIndexItem {
  uint16_t baseline;  // antenna 1 + 256 x antenna 2
  int32_t first, last;
  int32_t fqId;
};

// The items of one baseline and setup bracketing a time: i0 = i1 for one item, -1 for none.
struct AFoundGains {
  int key, i0, i1, fqId;
};

// Sorts by antenna 1, antenna 2, setup and time, and makes one range per baseline and setup.
void SortIndex(AArray<ABLTimePosItem>& items, AArray<ARefIndexItem>& ranges);
AFoundGains FindGains(const AArray<ABLTimePosItem>& items, const AArray<ARefIndexItem>& ranges, double t, int key,
                      int fqId);
