// What the maximum-entropy constraint needs of the visibilities that a map is made of: their weighted mean square
// and their noise. The noise comes from the data themselves, not from their weights (which need not be 1 / sigma^2):
// along each baseline, IF and channel, the second difference of three records at equal steps holds no sky that
// changes linearly over them, and its squared magnitude is 12 sigma^2 times an exponential deviate; the median
// over a baseline gives that baseline's sigma^2, and the baselines are averaged by their weights.
#pragma once
#include <cstdint>

class ABMakeParameters;
class AStokesMix;
class AUVXFile;

struct EntromapNoise {
  double meanSquare = 0;   // sum w |V|^2 / sum w
  double noise = 0;        // variance of a real part per unit weight (0 when no baseline gave an estimate)
  double sumW = 0, sumW2 = 0;
  int64_t visibilities = 0;
  int baselines = 0;       // that gave an estimate
};

// The visibilities of setup 1 of the parameters' source as the map making takes them with natural weighting:
// weight = the taper at (u, v), times the data weight when the parameters weigh by it. 0 when stopped or the
// file cannot be read.
int MeasureNoise(AUVXFile& file, const ABMakeParameters& params, const AStokesMix& mix, int* stop, EntromapNoise& out);
