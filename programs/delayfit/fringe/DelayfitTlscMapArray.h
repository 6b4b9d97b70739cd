// Record counts per antenna for each source and frequency setup, for the automatic reference.
#pragma once
#include <cstdint>

#include <foundation/AArray.h>

class AUVXGroup;

// Counters indexed by antenna number, as many as the highest antenna seen needs.
struct DelayfitTlscMapItem {
  int16_t source = 0;
  int16_t setup = 0;
  AArray<int32_t> counters{0, 0, 16};

  void Count(int antenna);
};

class DelayfitTlscMapArray : public APtrArray<DelayfitTlscMapItem*> {
public:
  DelayfitTlscMapArray() : APtrArray<DelayfitTlscMapItem*>(0, 0, 16) {}

  // Adds 1 to the counters of the record's two antennas in the item of its source and setup.
  void CountRecord(const AUVXGroup& group);
  void CountRecord(int source, int setup, int antenna1, int antenna2);
  // The antenna with the largest counter (the lowest number on ties); -1 without an item or counts.
  int BestAntenna(int source, int setup) const;

private:
  DelayfitTlscMapItem* Find(int source, int setup) const;
};
