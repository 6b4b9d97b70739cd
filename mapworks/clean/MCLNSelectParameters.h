// The CLEAN parameter record with the multi-scale settings: beta and the scales in pixels (one negative value:
// automatic scales).
#pragma once
#include <vector>

#include <interaction/dialogs/ACLNSelectParameters.h>

struct MCLNSelectParameters : ACLNSelectParameters {
  double beta = 0.6;
  std::vector<double> scales{0, 1, 2, 4, 8, 16, 32};
};
