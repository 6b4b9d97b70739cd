// The visibilities of every baseline at one time stamp, held sorted by antenna pair.
#pragma once
#include <cstdint>
#include <vector>

#include <foundation/AArray.h>
#include <zid/AUVXBaseLines.h>
#include <zid/AUVXVisibility.h>

struct DelayfitBLVisItem {
  ABaseLineItem baseline;  // antenna 1, antenna 2, flag = bit 0 of the record's flags byte
  AUVXVisibility values;   // IFs (at least 1) x channels x cross-hand combinations
  AUVXVisibility hands;    // IFs x channels x the parallel hands R, L; empty when not read
  int record = -1;
  float u = 0, v = 0;
  double time = 0;

  int tlsc1() const { return (uint8_t)baseline.ant1; }
  int tlsc2() const { return (uint8_t)baseline.ant2; }
};

class DelayfitBLVisArray : public AObjArray<DelayfitBLVisItem> {
public:
  DelayfitBLVisArray() : AObjArray<DelayfitBLVisItem>(0, 0, 32) {}

  // Inserts in antenna-pair order; a pair already present is kept and the new item dropped (0).
  int Insert(const DelayfitBLVisItem& item);
  // Index of the pair, or -1.
  int Find(int a1, int a2) const;

  double time = -1;
  // Per combination, the hand (0 = R, 1 = L) taken at antenna 1 and at antenna 2; -1 for a combination
  // that is not one product of two hands. Empty when unknown.
  std::vector<int8_t> hand1, hand2;
};

using DelayfitStamps = APtrArray<DelayfitBLVisArray*>;
