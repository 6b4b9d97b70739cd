// The frequency view's data side: the time range and view band of a setup, the records shown, the values of
// one record per channel, flagging inside a rectangle and the fitted curve of an amplitude spectrum.
#pragma once
#include <functional>

#include <platcore/CString.h>

#include "foundation/AArray.h"

class ABAproximation;
class ABaseLine;
class ABitArray;
class AUVXComplex;
class AUVXFile;
class AUVXFreqs;
class AUVXPosition;
class AUVXVisibility;
class CProgressCtrl;

// Visibility parts of the view.
enum { kFqReal, kFqImag, kFqAmpl, kFqPhase, kFqReIm, kFqAmplPhase };

// Records kept at most in one view.
constexpr int kFqMaxRecords = 2048;

// The times of the setup's runs in "NX": the smallest start cut to 0.1 toward zero and the largest end raised
// to the next 0.1. 0 when the setup has no run.
int FreqViewTimes(const AUVXPosition& index, int source, int setup, double& start, double& stop);
// A stop time after a truncation: up to the next 0.01.
double RoundUpToHundredth(double t);

// The view band in MHz over the marked channels, 10 % wider at each end; 0 when no channel is marked.
int AutoViewBand(const AUVXFreqs& freqs, const ABitArray& mask, double& minMHz, double& maxMHz);

// The records of the source and setup between start and stop whose baseline is marked in set and which have
// a value of weight not 0 for the Stokes index on a marked channel. Beyond kFqMaxRecords askTruncate decides:
// 0 discards everything (result 0), else the kept ones stay and stop becomes the last one's time rounded up.
int SelectFreqRecords(AUVXFile& f, int source, int setup, const ABaseLine& set, const ABitArray& mask, int stokes,
                      double start, double& stop, CProgressCtrl* progress, const std::function<int()>& askTruncate,
                      AArray<int>& records);

// The value drawn for a part (0 to 3): real, imaginary or amplitude times |weight| with snr, or the phase in
// degrees.
double FqPartValue(const AUVXComplex& v, int part, int snr);

// Flags (flag 1) or unflags the values of the record whose point (frequency - viewMin, value) lies in the
// rectangle; values of weight 0 stay. The values are written back when one changed: 1 then, 0 when none did,
// -1 with error set when the record could not be read or written.
int FlagFreqRegion(AUVXFile& f, int record, const ABitArray& mask, int stokes, int part, int snr,
                   const AUVXFreqs& freqs, double viewMin, double x1, double y1, double x2, double y2, int flag,
                   CString& error);

// The fitted amplitude spectrum of a record (type 2: polynomial of the degree, else the power law); null when
// the fit fails. The caller deletes it.
ABAproximation* FitFreqRecord(AUVXVisibility& vis, const ABitArray& mask, int stokes, int snr, const AUVXFreqs& freqs,
                              double viewMin, int type, int degree);

// The choices of one run of the frequency view; they last across its rounds.
struct AFqViewChoice {
  int stokes = 0;
  int part = kFqAmpl;
  int aprType = 0;  // 0 power law, 1 "Gauss" (computed as the power law), 2 Chebyshev
  int degree = 4;
  int snr = 0;
  int approximate = 0;
  double minMHz = 0, maxMHz = 0;
  double validStart = 0, validStop = 0;
  double start = 0, stop = 0;
};
