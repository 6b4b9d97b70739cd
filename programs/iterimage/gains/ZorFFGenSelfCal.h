// The gain solver on the data of one solution interval: the cells' ratios and models, the interval's times and
// frequencies, the stop flag, and the iteration shown in a text window now and then.
#pragma once
#include <complex>
#include <cstdint>
#include <functional>

#include <selfcal/GenSelfCal.h>

class AInfoTextWnd;
class ZorFFGainInitParFile;
class ZorFFIntervalData;

class ZorFFGenSelfCal : public GenSelfCal {
public:
  // Takes the data set's times, frequencies and antenna count; the caller sets the spans and quadratic.
  ZorFFGenSelfCal(ZorFFIntervalData* data, AInfoTextWnd* text, int workItem, int* stop);

  // The base's start, then the enabled terms of every antenna from the work item's block of the gain start file
  // (when one is attached and its block reads).
  void Init() override;
  // 0 when the stop flag is raised; shows "iteration -> misfit" when more than 400 ms went since the last
  // iteration.
  int OnIteration(int iteration, double misfit, double previous) override;
  // Once per run while a run goes on.
  void NoteNoPoints(const CString& text) override;
  // The cell of positions k < l, or the conjugate of the cell of l, k.
  std::complex<double> GetRatio(int k, int l, int n, int m) override;
  std::complex<double> GetModel(int k, int l, int n, int m) override;

  AInfoTextWnd* text;
  // Where the progress line goes instead of the text window, when set (a run shows it on its dialog's thread).
  std::function<void(const CString&)> show;
  ZorFFIntervalData* data;
  int* stop;
  int32_t lastTick = -1;
  ZorFFGainInitParFile* initFile = nullptr;
  int32_t workItem;
};
