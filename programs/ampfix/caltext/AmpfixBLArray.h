// The Tsys series of one antenna: points in ascending time, each with the same number of values.
#pragma once
#include <cstdint>
#include <vector>

#include <foundation/AArray.h>

// One point of a series; time is a day of the year with fraction (1.0 = 1 January, 0h UT).
class AmpfixTimeIFItem : public AArray<float> {
public:
  explicit AmpfixTimeIFItem(int values = 0) : AArray<float>(values) {
    for (int k = 0; k < count(); ++k) (*this)(k) = 0;
  }

  double time = 0;
  int32_t bad = 0;  // a value was not positive (tables only)
};

class AmpfixBLArray : public APtrArray<AmpfixTimeIFItem*> {
public:
  AmpfixBLArray() { SetItemAutoDelete(1); }
  AmpfixBLArray(const AmpfixBLArray&) = delete;
  AmpfixBLArray& operator=(const AmpfixBLArray&) = delete;

  // Points in ascending time; points of equal time keep their order.
  void SortByTime();
  // The values at day d into out (nValues of them): the first point's up to it, the last point's after it,
  // linear between the two points around it. 0 for an empty series.
  int Interpolate(double d, std::vector<double>& out) const;

  int32_t antenna = 0;  // tables only
  int32_t fqId = 0;     // tables only
  int32_t nValues = 0;
};
