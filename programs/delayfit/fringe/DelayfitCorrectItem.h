// One antenna's phase model over time t and frequency f: [0] phase, [1] rate, [2] delay (phase slope
// in radians per Hz), [3] t^2, [4] t*f, [5] f^2. The search keeps its signal-to-noise ratio in [5].
#pragma once

struct DelayfitCorrectItem {
  double v[6];

  double& operator[](int i) { return v[i]; }
  double operator[](int i) const { return v[i]; }
  void Set(double x) {
    for (double& e : v) e = x;
  }
};
