// The gains of one solution interval of a calibrator: the interval's baseline means (their values the
// polarisation combinations of the solution) averaged over each IF's channels of weight > 0 into one cell per IF
// and combination, every cell solved, and every antenna's gain merged into the gain array.
#pragma once
#include <complex>
#include <functional>
#include <limits>

#include <foundation/AArray.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXStokes.h>

class AGainArray;
class AUVXFqTbl;
class AUVXTimeMeanArray;
class CWnd;

struct AIntervalGainsSetup {
  int IFs = 1;         // of the file, at least 1
  int combinations = 0;
  int source = -1;     // the calibrator
  int fqId = 0;        // the setup solved
  int setupIndex = 0;  // its position in the frequency table
  AUVXFqTbl* fq = nullptr;
  CWnd* status = nullptr;
  int* stop = nullptr;
  // When finite, every solution is put at this time with no length (the mean time of the records it came from),
  // so that the gains are interpolated between solutions; else it spans the interval.
  double at = std::numeric_limits<double>::quiet_NaN();
  // Told of every gain solved (IF, combination, antenna, gain): the array cannot tell a solved slot from one
  // preset to 1 + 0i.
  std::function<void(int, int, int, std::complex<float>)> onGain;
};

// The polarisation combinations solved for a file's products (the parallel hands, toListMixRL) and the Stokes
// list of a gain array over them (their codes); their number.
int GainCombinations(AUVXStokes& stokes, AArray<AStokesMix>& mixes, AUVXStokes& gainStokes);

// mean: after CalculateMean. 0 when the stop flag was raised after a cell's solve, else 1.
int SolveIntervalGains(AUVXTimeMeanArray& mean, const AIntervalGainsSetup& setup, AGainArray& gains);
