// The spectrum view's data side: time-averaged spectra of the selected baselines and products per interval,
// read in one pass over a ZID file, and their text blocks.
#pragma once
#include <complex>
#include <cstdint>
#include <atomic>
#include <functional>

#include <foundation/AArray.h>
#include <platcore/CString.h>
#include <zid/ABaseLine.h>
#include <zid/AStokesMix.h>

class AUVXFile;

// One spectrum: the mean complex value of each selected (IF, channel) over the records of one interval.
class AFV_Data {
public:
  AFV_Data(int n, const AStokesMix& product, int visType, int phaseRange, const ABaseLineItem& base, double start,
           double end);

  int records = 0;
  int n = 0;                               // channels x IFs of the ranges, IF by IF
  AArray<std::complex<float>> values;
  AStokesMix stokes;
  int visType = 1;
  uint8_t phaseRange = 0;
  ABaseLineItem baseline;
  double start = 0, end = 0;
  const AArray<double>* axis = nullptr;  // Hz above the reference frequency; the reader's
  const AArray<int>* bounds = nullptr;   // first and one past the last axis index of each IF
  int boundCount = 0;
};

// The value drawn for a kind: 0 amplitude, 1 phase in degrees, 3 real part, 4 imaginary part.
float FVValue(const std::complex<float>& v, int kind);

// The panel title of a kind: "Amplitude, " ... + baseline + ", " + product + ", " + start + " - " + end + "  ".
CString FVTitle(const AFV_Data& d, int kind);
// "# " + title, then one "%.7e\t%.7e" line per axis point.
CString FVTextBlock(const AFV_Data& d, int kind);

// Writes the text through a scratch file beside the path, moved over it only when complete; 1 on success.
int WriteTextFile(const CString& path, const CString& text);

// The reading: parameters, the one pass and its results.
class AFV_Reader {
public:
  AUVXFile* file = nullptr;
  int source = 1;
  ABaseLine baselines;               // items of flag 0 are selected
  AArray<AStokesMix> products;       // the marked products
  int IFs = 0, channels = 0;         // the file's numbers
  int firstIF = 1, lastIF = 1, firstChannel = 1, lastChannel = 1;
  int visType = 1, phaseRange = 0;
  double start = 0, stop = 0, step = 300;

  APtrArray<AFV_Data*> results{0, 0, 16};
  AArray<double> axis{0, 0, 256};
  AArray<int> bounds{0, 0, 16};
  double refFreq = 0;

  // The range check before a read: empty when fine, else "Invalid IF parameter" or "Invalid channel
  // parameter" (also for a file without a setup of FQ id 1, which gives no frequency axis).
  CString Check() const;
  // One pass: 0 finished, 1 broken (break polled per record), -1 when the file cannot be read. Percentages go
  // to progress only when they change.
  int Read(const std::atomic<int32_t>* breakFlag, const std::function<void(int)>& progress = {});
  // Called with each record's number before the break flag is looked at.
  std::function<void(int)> onRecord;

private:
  void MoveOpen();
  APtrArray<AFV_Data*> open_{0, 0, 16};
};
