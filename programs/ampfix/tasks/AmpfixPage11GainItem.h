// The gains of one antenna found in one solution interval of task 11: per channel and IF, one array per
// parallel hand.
#pragma once
#include <complex>
#include <cstdint>

class AmpfixPage11GainItem {
public:
  AmpfixPage11GainItem() = default;
  ~AmpfixPage11GainItem();
  AmpfixPage11GainItem(const AmpfixPage11GainItem&) = delete;
  AmpfixPage11GainItem& operator=(const AmpfixPage11GainItem&) = delete;

  // Zero-filled arrays of channels x IFs gains; gains2 only when there are two products or more.
  void AllocateGains(int channels, int IFs, int products);

  int32_t source = -1;
  int32_t freqID = -1;
  int32_t antenna = -1;
  double time = -1.0;      // the mean time of the interval's data, seconds
  double interval = -1.0;  // the interval's end minus its start
  std::complex<float>* gains1 = nullptr;  // index IF x channels + channel; the R (or X) hand
  std::complex<float>* gains2 = nullptr;  // the L (or Y) hand
  int points = 0;                         // of each array

  double start() const { return time - interval / 2; }
  double end() const { return start() + interval; }
};
