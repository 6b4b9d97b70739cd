// The usable rows of a "BP" table, with the element counts of its columns (the same in every row), how the rows
// are found for a record and how they are averaged.
#pragma once
#include <vector>

#include <foundation/AArray.h>

#include "bandpass/AmpfixBPTblItem.h"

class AUVXTable;

class AmpfixBPTblArray : public AArray<AmpfixBPTblItem> {
public:
  AmpfixBPTblArray() : AArray<AmpfixBPTblItem>(0, 0, 64) {}

  // Elements of the table's columns: CHN_SHIFT, the first polarisation's (the least of WEIGHT 1, REAL 1 and
  // IMAG 1) and the second's (of WEIGHT 2, REAL 2 and IMAG 2; 0 without them).
  int shifts = 0, points1 = 0, points2 = 0;

protected:
  AmpfixBPTblItem* AMALLOC(int n) override {
    AmpfixBPTblItem* p = AArray<AmpfixBPTblItem>::AMALLOC(n);
    if (p)
      for (int k = 0; k < n; ++k) p[k] = AmpfixBPTblItem();
    return p;
  }
};

// Empties the array and reads the rows of the table into it: a row is refused when its first CHN_SHIFT is
// negative, its first WEIGHT 1 not above 0, its first WEIGHT 2 negative or a first REAL or IMAG value not
// finite; a column missing from the table keeps the previous row's value. Columns that do not lie inside the
// row are not read. The number of rows taken.
int LoadBPTable(const AUVXTable& table, AmpfixBPTblArray& rows);

// The row of the source, setup and antenna nearest to t (seconds, truncated to whole seconds), the first of a
// tie; -1 when none matches.
int FindNearestRow(const AmpfixBPTblArray& rows, int source, int freqID, int antenna, double t);

// The mean bandpass of the rows of a source, setup and antenna over n frequency points.
struct ABPAverage {
  std::vector<float> re1, im1, re2, im2, sum1, sum2;
  bool second = false;  // some row had the second polarisation
};
// averaging 1: the plain mean; 2: weighted by WEIGHT 1 and WEIGHT 2. Each polarisation is divided by the sum of
// its own weights. 0 (no result) when no row matches.
int AverageBandpass(const AmpfixBPTblArray& rows, int n, int source, int freqID, int antenna, int averaging,
                    ABPAverage& out);
