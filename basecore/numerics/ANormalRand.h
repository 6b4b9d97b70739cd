// Normal deviates by the polar method on a 15-bit linear congruential source.
#pragma once
#include <cstdint>

class ANormalRand {
public:
  explicit ANormalRand(unsigned seed) : state(seed) {}

  // The next value 0..32767 of the uniform source.
  int Rand15();
  // The generator's current state: a generator seeded with it continues the uniform sequence.
  unsigned GetSeed() const { return state; }
  // mean + sigma * a standard normal deviate; deviates come in pairs, the second cached.
  double Next(double mean, double sigma);

private:
  int32_t cached = 0;
  double cachedValue = 0;
  uint32_t state;
  double u1 = 0;
  double u2 = 0;
  double last = 0;
};
