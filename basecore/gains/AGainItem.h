// One gain solution as a solver delivers it: one parameter record per IF for one Stokes index.
#pragma once
#include <cstdint>

#include "foundation/AArray.h"
#include "gains/AGainParItem.h"

class ABFile;

class AGainItem {
public:
  AGainItem() : pars(0, 0, 256) {}
  AGainItem(const AGainItem& o) = default;
  AGainItem& operator=(const AGainItem& o) = default;

  // Work-file form: time, length, six int32 (source, setup, antenna, reference antenna,
  // Stokes index, count), then count x 64 bytes; the count written is that of the list.
  int Store(ABFile& file) const;
  int Load(ABFile& file);

  int count() const { return pars.count(); }

  double time = 0;
  double length = 0;
  int32_t source = 0;
  int32_t freqSel = 0;
  int32_t antenna = 0;
  int32_t refAnt = 0;
  int32_t stokes = 0;  // the Stokes index s of the records
  int32_t K = 0;       // number of parameter records, kept equal to the list's count by Load
  AArray<AGainParItem> pars;  // record i belongs to IF i
};
