// The engine over one series of gapfill: sample values (real and imaginary, or amplitude and phase), their
// times in seconds, and the grid's start and end.
#pragma once
#include "AMLDarn4.h"

class AIDRN : public AMLDarn4 {
public:
  AIDRN() = default;

  AArray<std::complex<float>>* values = nullptr;
  AArray<double>* times = nullptr;
  double start = 1e38;
  double end = -1e38;

  const float* GetValue(int i) override;
  double GetTime(int i) override;
  int GetCount() override;
  std::pair<double, double> GetRange() override;
};
