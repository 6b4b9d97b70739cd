// The noise of visibilities from their own second differences: three values of one stream (one baseline, IF and
// channel) at equal time steps, within a tenth, hold no sky that changes linearly over them, and the squared
// magnitude of v1 - 2 v2 + v3 is 12 sigma^2 times an exponential deviate (sigma of one part, real or imaginary),
// so the median over a baseline's differences gives sigma^2.
#pragma once
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class ASecondDifferences {
public:
  // The next value z of a stream, at time t; streams are told apart by their keys, each of one baseline.
  void Add(int64_t baseline, int64_t stream, double t, std::complex<double> z) {
    std::vector<float>& d2 = d2_[baseline];
    Stream& s = streams_[stream];
    if (s.have >= 2) {
      const double g1 = s.t1 - s.t2, g2 = t - s.t1;
      if (g1 > 0 && g2 > 0 && std::fabs(g1 - g2) <= 0.1 * std::max(g1, g2))
        d2.push_back((float)std::norm(z - 2.0 * s.v1 + s.v2));
    }
    s.v2 = s.v1;
    s.t2 = s.t1;
    s.v1 = z;
    s.t1 = t;
    s.have = std::min(s.have + 1, 2);
  }
  // sigma^2 of one part of the baseline's values; -1 with fewer than `least` differences.
  double Sigma2(int64_t baseline, int least) {
    auto it = d2_.find(baseline);
    if (it == d2_.end() || (int)it->second.size() < least || it->second.empty()) return -1;
    std::vector<float>& d2 = it->second;
    auto mid = d2.begin() + (ptrdiff_t)(d2.size() / 2);
    std::nth_element(d2.begin(), mid, d2.end());
    return *mid / (12 * std::log(2.0));
  }

private:
  struct Stream {  // its last two values
    double t1 = 0, t2 = 0;
    std::complex<double> v1, v2;
    int have = 0;
  };
  std::map<int64_t, Stream> streams_;
  std::map<int64_t, std::vector<float>> d2_;  // squared magnitudes of the second differences, by baseline
};
