// What a caller and the CLEAN parameter dialog exchange: the map axis, the CLEAN boxes, the loop parameters, the
// option word and the restoring beam. The pointers stay the caller's.
#pragma once
#include <cstdint>

#include "interaction/dialogs/ACleanBeamPar.h"

class A2_3DAxis;
class ATrackerArrayInAxis;

struct ACLNSelectParameters {
  // Option bits the parameter dialogs read or write; bits 0x1 to 0x800 are engine options passed on.
  enum : int32_t {
    kPositiveOnly = 0x4,     // "Non-negativity"
    kStopAtNegative = 0x8,   // "till first negative component"
    kEngineMask = 0xFFF,
    kShowBeamShape = 0x1000, // show "CLEAN beam shape..."
    kHideCondition = 0x2000  // hide the condition combo box
  };

  A2_3DAxis* axis = nullptr;
  ATrackerArrayInAxis* trackers = nullptr;  // null: the whole map
  double gain = 0.1;
  double threshold = 0;
  int32_t iterations = 5000;
  int32_t flags = 0;
  ACleanBeamPar beam;
};
