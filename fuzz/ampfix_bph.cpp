// ampfix's bandpass channel-range file from memory: every line read, then each range laid on amplitude
// spectra of a few lengths for the antenna the first byte picks.
#include <string>

#include <bandpass/ABPass.h>
#include <bandpass/BandpassRanges.h>
#include <platcore/UiScript.h>

#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::UiScript quiet;
  AArray<ABPCHRange> ranges;
  ParseBandpassRanges((const char*)data, size, ranges);
  ABPass bp;
  const int antenna = size ? data[0] % 8 : 0;
  for (int n : {0, 1, 16, 64}) {
    AArray<float> ampl;
    for (int k = 0; k < n; ++k) ampl.Add(1.0f + 0.01f * (float)k);
    bp.ModifyAmpl(antenna, ampl, ranges);
    for (int k = 0; k < n; ++k) Sink(ampl(k));
  }
  Sink(ranges.count());
  return 0;
}
