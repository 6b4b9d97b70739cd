#include "foundation/Random.h"

#include <cmath>
#include <cstdint>
#include <ctime>

#include "foundation/ARandom15.h"

namespace {
// The generator of the C run time the suite was written on, one state per thread, seeded 1.
thread_local ARandom15 tGenerator(1);

int next15() { return tGenerator.Next(); }
}  // namespace

double randomUnit() { return next15() * 3.051850947599719e-5; }

double random(double x) { return randomUnit() * x; }

int random(int n) { return (int)(randomUnit() * n); }

void randomize() { tGenerator.Seed((unsigned int)std::time(nullptr)); }

void randomize(unsigned int seed) { tGenerator.Seed(seed); }

double GRandom::GetValue() {
  haveCached_ = !haveCached_;
  if (!haveCached_) return cached_;
  double p, q, w;
  do {
    p = random(2.0) - 1;
    q = random(2.0) - 1;
    w = p * p + q * q;
  } while (w > 1 || w == 0);
  double f = std::sqrt(-2 * std::log(w) / w);
  cached_ = (q * f + offset_) * scale_;
  return (p * f + offset_) * scale_;
}
