// The RR/LL view's data side: per selected baseline and marked IF, one item per time interval with the
// channel-averaged ratio of two products (or one product over the constant 1), read in one pass over a ZID
// file, and the values a graph draws of an item.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

#include <foundation/AArray.h>
#include <foundation/ABitArray.h>
#include <zid/ABaseLine.h>

class AUVXFile;
class AUVXFqTbl;

// One interval of one baseline and IF. A new item holds X = Y = (0, 0, weight 1).
struct ARRLL_T_Item {
  float xRe = 0, xIm = 0, xW = 1;
  float yRe = 0, yIm = 0, yW = 1;
  int32_t count = 0;
  float u = 0, v = 0;  // wavelengths
  double start = 0, end = 0;
};

class ARRLL_T_Array : public AArray<ARRLL_T_Item> {
public:
  ARRLL_T_Array(int IF, int ant1, int ant2) : AArray<ARRLL_T_Item>(0, 0, 256), IF(IF), ant1(ant1), ant2(ant2) {}
  int IF;  // 0-based
  int ant1, ant2;
};

// The value of an item for a kind: 0 amplitude, 1 phase in degrees, 3 real part, 4 imaginary part, 5 weight.
double RRLLValue(const ARRLL_T_Item& item, int kind);
// The x of an item for an axis: 0 the interval's middle, 1 U, 2 V, 3 R = sqrt(U^2 + V^2).
double RRLLAxisX(const ARRLL_T_Item& item, int xAxis);

class ARRLL_T_Reader {
public:
  AUVXFile* file = nullptr;
  const AUVXFqTbl* fq = nullptr;  // the source's setups; the first gives the frequencies of U and V
  int source = 1;
  ABaseLine baselines;       // items of flag 0 are selected
  const ABitArray* IFs = nullptr;  // bit l: IF l + 1 is marked
  int firstChannel = 1, lastChannel = 1;  // 1-based
  int xProduct = 1, yProduct = 0;  // 0 the constant 1, p the file's product p
  int sumRatio = 0;                // 1 averages X/Y, 0 divides the summed X by the summed Y
  double start = 0, stop = 0, step = 300;

  // One array per selected baseline (outer) and marked IF (inner).
  APtrArray<ARRLL_T_Array*> results{0, 0, 16};

  // One pass: 0 finished, 1 broken (break polled per record), -1 when the file cannot be read. Percentages go
  // to progress only when they change.
  int Read(const std::atomic<int32_t>* breakFlag, const std::function<void(int)>& progress = {});
  // Called with each record's number before the break flag is looked at.
  std::function<void(int)> onRecord;
};
