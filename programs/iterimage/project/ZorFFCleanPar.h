// The CLEAN parameters of one work item, with its CLEAN boxes.
#pragma once
#include <cstdint>

#include <interaction/trackers/ATrackerArrayInAxis.h>

class ABFile;

class ZorFFCleanPar {
public:
  ZorFFCleanPar() { Reset(); }

  // The defaults: to process, gain 0.1, stop level 0.5, 10000 iterations, no flags, no boxes.
  void Reset();
  // The record followed by zeros to the end of its 2048-byte slot. 0 and nothing written when the boxes would
  // take the record past its slot or a write fails.
  int Store(ABFile& file);
  // 0 at the first failed part.
  int Load(ABFile& file);

  int32_t process;
  double gain;
  double stopLevel;
  int32_t iterations;
  int32_t flags;  // 4 non-negative components, 8 till the first negative component
  ATrackerArrayInAxis boxes;
};
