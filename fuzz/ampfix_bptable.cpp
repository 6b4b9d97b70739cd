// A "BP" table as the calibration program's bandpass task reads it, from memory: the table, its usable rows and
// every element they point to, the nearest row and the means of every antenna in both weightings.
#include <foundation/AMemFile.h>
#include <zid/AUVXTable.h>

#include <bandpass/AmpfixBPTblArray.h>

#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AMemFile f(data, size);
  AUVXTable table;
  if (!table.Load(f)) return 0;
  AmpfixBPTblArray rows;
  LoadBPTable(table, rows);
  for (int k = 0; k < rows.count() && k < 64; ++k) {
    const AmpfixBPTblItem& r = rows(k);
    for (int p = 0; p < rows.points1; ++p)
      if (r.real1 && r.imag1 && r.weight1) Sink(BPValue(r.real1, p) + BPValue(r.imag1, p) + BPValue(r.weight1, p));
    for (int p = 0; p < rows.points2; ++p)
      if (r.real2 && r.imag2 && r.weight2) Sink(BPValue(r.real2, p) + BPValue(r.imag2, p) + BPValue(r.weight2, p));
    for (int i = 0; i < rows.shifts; ++i)
      if (r.chnShift) Sink(BPValue(r.chnShift, i));
    Sink(FindNearestRow(rows, r.source, r.freqID, r.antenna, r.time * 86400 + 1));
    for (int mode : {1, 2}) {
      ABPAverage mean;
      if (AverageBandpass(rows, rows.points1 < 4096 ? rows.points1 + 1 : 4096, r.source, r.freqID, r.antenna, mode, mean))
        Sink(mean.re1.size() + mean.re2.size());
    }
  }
  return 0;
}
