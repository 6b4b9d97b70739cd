// The data side of weak-pulse dropping: the mean amplitude of every record of one baseline, the marks of the
// weak ones against mean + k sigma, and the in-place negation of the marked records' weights.
#pragma once
#include <cstdint>
#include <functional>

#include <foundation/AArray.h>

class AUVXFile;

// One record of the baseline.
struct ACorrscopeP4data {
  float time;       // seconds
  float amplitude;  // of the mean value over the IF's channels
  int32_t record;   // in the file
  int32_t mark;     // 1 weak (to be dropped), 0 kept
};
static_assert(sizeof(ACorrscopeP4data) == 16, "pulse item size");

using AP4Items = AArray<ACorrscopeP4data>;

// The mean amplitude of each record of the source and baseline over the channels of the IF whose weight of
// the product is positive; records without such a value get no item. 0 finished or stopped, -1 when the
// records cannot be read from the start. Percentages go to progress only when they change.
int P4MeanPass(AUVXFile& file, int source, int stokesIndex, int IF, int ant1, int ant2, AP4Items& items,
               const int32_t* stop = nullptr, const std::function<void(int)>& progress = {});

// Population mean and sigma of the amplitudes; each mark = 1 when mean + k sigma > amplitude.
void P4Marks(AP4Items& items, double k, double* mean = nullptr, double* sigma = nullptr);

// Negates the positive weights of the product in the IF of every marked record, in place, then refreshes
// the header's value ranges. done: the records changed. 0 finished, 1 stopped (the records done stay
// negated, the ranges refreshed), -1 failed (the file does not take writes or a record does not read).
int P4NegateWeights(AUVXFile& file, int stokesIndex, int IF, const AP4Items& items, int& done,
                    const int32_t* stop = nullptr, const std::function<void(int)>& progress = {});

// The header's seven ranges from every record of the file; 1 when written.
int P4RefreshRanges(AUVXFile& file);
