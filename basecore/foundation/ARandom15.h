// The suite's 15-bit generator as an object with a state of its own: the sequence of the thread's generator
// (Random.h) from the caller's seed.
#pragma once
#include <cstdint>

class ARandom15 {
public:
  explicit ARandom15(unsigned int seed = 1) : state_(seed) {}
  // 0 ... 32767.
  int Next() {
    state_ = state_ * 214013u + 2531011u;
    return (int)((state_ >> 16) & 0x7FFF);
  }
  // Uniform in [0, 1]: Next() / 32767.
  double Unit() { return Next() * (1.0 / 32767.0); }
  void Seed(unsigned int seed) { state_ = seed; }

private:
  uint32_t state_;
};
