// Correlator configuration files from memory: every section, the format probe of each station and
// the finishing steps, then every record read back.
#include <cstdio>
#include <sstream>
#include <string>

#include "config/AfxConfig.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The reader's notes go to the standard output; the sanitizers' reports keep the standard error.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string((const char*)data, size));
  AfxConfig cfg;
  Sink(cfg.Read(in));
  double sum = (double)cfg.channels + (double)cfg.fftSize + cfg.fqLow + cfg.outFile.GetLength();
  for (int i = 0; i < cfg.tlscs.count(); ++i) {
    const AfxConfTlscItem& t = *cfg.tlscs(i);
    sum += (double)t.halfRate + t.files.count() + t.ifs.count() + t.clkOfs.count();
    for (int k = 0; k < t.formats.count(); ++k) sum += t.formats(k).GetLength();
  }
  for (int i = 0; i < cfg.skans.count(); ++i) sum += (double)cfg.skans(i)->telescopes.count() + cfg.skans(i)->sourceIndex;
  for (int i = 0; i < cfg.pulsars.count(); ++i) sum += cfg.pulsars(i)->phaseEnd.count();
  for (int i = 0; i < cfg.clocks.count(); ++i) sum += cfg.clocks(i).tStart + cfg.clocks(i).tEnd;
  Sink(sum);
  return 0;
}
