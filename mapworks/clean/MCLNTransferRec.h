// What a program gives the multi-scale CLEAN dialog: the CLEAN transfer record, beta and the scales in pixels
// (one negative value: automatic scales).
#pragma once
#include <vector>

#include "clean/ACleanTransferRec.h"

struct MCLNTransferRec : ACleanTransferRec {
  double beta = 0.6;
  std::vector<double> scales{0, 1, 2, 4, 8, 16, 32};
};
