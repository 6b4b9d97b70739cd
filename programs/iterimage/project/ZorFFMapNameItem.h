// One model map handed to the model step: the map (or model file), the work item's Stokes combination and its
// frequency group with the group's first and last flat channel index.
#pragma once
#include <cstdint>

#include <platcore/CString.h>
#include <zid/AStokesMix.h>

struct ZorFFMapNameItem {
  CString mapName;
  AStokesMix mix;
  int32_t group = 0;
  int32_t firstFreq = 0;
  int32_t lastFreq = 0;
};
