// Uniform and normal random numbers from the suite's own 15-bit generator.
//
// The C library of this platform declares `long random(void)` in <stdlib.h>, so the suite's
// no-argument uniform value is spelled randomUnit(); random(1.0) gives the same value.
// An unqualified random() would silently call the C library's function: it is marked
// deprecated below so that such a call draws a warning.
#pragma once
#include <cstdlib>

// Uniform in [0, 1]: the generator's value 0 ... 32767 divided by 32767.
double randomUnit();
// randomUnit() * x.
double random(double x);
// randomUnit() * n truncated: 0 ... n, n only for the generator's largest value.
int random(int n);
// Seeds the calling thread's generator with the current time in seconds, or with a fixed seed.
void randomize();
void randomize(unsigned int seed);

extern "C" {
[[deprecated("the suite's uniform value is randomUnit()")]] long int random(void) noexcept;
}

// Normal values with mean offset * scale and standard deviation scale (polar method, in pairs).
class GRandom {
public:
  GRandom(double offset = 0.0, double scale = 1.0) : offset_(offset), scale_(scale) {}
  double GetValue();

private:
  double cached_ = 0;
  double offset_;
  double scale_;
  unsigned int haveCached_ : 1 = 0;
};
