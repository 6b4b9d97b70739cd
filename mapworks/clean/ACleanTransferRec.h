// What a program gives the CLEAN dialog: the maps (changed in place), the world range, the loop parameters, the
// option word, the texts and the CLEAN boxes. The dialog copies the record; the maps and the boxes stay the
// caller's.
#pragma once
#include <cstdint>

#include <foundation/AMatrix.h>
#include <platcore/CString.h>
#include <zid/TMnMx.h>

class ATrackerArrayInAxis;

struct ACleanTransferRec {
  enum : int32_t {
    kEngineMask = 0xFFFF,
    kShowAtStart = 0x10000,  // open "CLEAN show" at once
    kStartPaused = 0x20000   // with kShowAtStart: pause at the first refresh
  };

  AMatrix<float>* residual = nullptr;  // the dirty map at the start
  AMatrix<float>* dirtyBeam = nullptr;
  AMatrix<float>* components = nullptr;
  AMatrix<float>* restoringKernel = nullptr;
  TMinMax range;  // world x across the columns, world y across the rows, the values
  double gain = 0.1;
  double threshold = 0;
  int32_t maxIterations = 5000;
  int32_t flags = 0;
  CString zUnit;
  CString label2;
  ATrackerArrayInAxis* boxes = nullptr;  // world coordinates; null or empty: the whole map
};
