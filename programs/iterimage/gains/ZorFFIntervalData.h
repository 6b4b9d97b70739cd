// The data of one solution interval: the observed-to-model ratios and the models of every baseline, time point
// and frequency point, averaged from two record-aligned ZID files.
#pragma once
#include <complex>
#include <cstdint>

#include <foundation/AArray.h>

class ABaseLine;
class AStokesMix;
class AUVXFile;
class AUVXFqTbl;
class CProgressCtrl;
class ZorFFUVXTimes;

struct ZorFFTimeDataItem {
  std::complex<float> ratio;  // the sum of the observed values while reading, the ratio afterwards
  std::complex<float> model;
  float weight;
  int32_t count;
};

static_assert(sizeof(ZorFFTimeDataItem) == 24, "interval cell");

// Cells of nBL baselines x nT time points x nF frequency points; cell (b, t, f) is element (b nT + t) nF + f.
class ZorFFTimeDataArray : public AArray<ZorFFTimeDataItem> {
public:
  ZorFFTimeDataArray() : AArray<ZorFFTimeDataItem>(0, 0, 256) {}
  // Zero-filled cells of that shape.
  void Shape(int baselines, int timePoints, int freqPoints);
  ZorFFTimeDataItem& Cell(int b, int t, int f) { return (*this)(((b * nT) + t) * nF + f); }
  const ZorFFTimeDataItem& Cell(int b, int t, int f) const { return (*this)(((b * nT) + t) * nF + f); }

  int32_t nBL = 0;
  int32_t nT = 0;
  int32_t nF = 0;
};

class ZorFFIntervalData {
public:
  // The collected items (indices into times) of one interval of a source; channels first..last are flat
  // indices over the IFs of the FQ ID of the first item. The single flags make one time or frequency point.
  ZorFFIntervalData(ZorFFUVXTimes* times, const AArray<int>& indices, int source, int firstChannel, int lastChannel,
                    AUVXFqTbl* fq, int singleTime, int singleFreq);

  // Averages the records of the items: the combination of the observed values against the model file's Stokes
  // slot, as vectors (vector 1) or as amplitude and unwrapped phase (vector 0). Records of other sources and of
  // baselines the selection leaves out are skipped, as are records whose antennas the interval does not list
  // (counted; one message per call). 1 when read, 0 when stopped or a record cannot be read.
  int Read(AUVXFile* observed, AUVXFile* model, const AStokesMix* mix, int modelSlot, int vector,
           CProgressCtrl* progress, int* stop, const ABaseLine* baselines);

  // The position of an antenna number in the list, -1 when absent.
  int Position(int antenna) const;
  // The baseline of positions p < q.
  int Baseline(int p, int q) const { return offsets(p) + q - p - 1; }

  AArray<double> times;
  AArray<double> freqs;
  AArray<int> antennas;
  AArray<int> offsets;
  ZorFFUVXTimes* list;
  AArray<int> items;
  int32_t firstChannel;
  int32_t lastChannel;
  int32_t source;
  int32_t singleTime;
  int32_t singleFreq;
  ZorFFTimeDataArray cells;
  int32_t missing[2] = {0, 0};  // records skipped because antenna 1 or antenna 2 is not listed
};
