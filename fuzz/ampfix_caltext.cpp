// ampfix's calibration text from memory: every line read, the whole text checked against a file of three
// antennas, then each series interpolated and each gain curve evaluated.
#include <string>
#include <vector>

#include <caltext/AmpfixCalText.h>
#include <amplitude/AntennaFactors.h>
#include <foundation/AMemFile.h>
#include <platcore/UiScript.h>
#include <zid/AUVXAntenns.h>

#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::UiScript quiet;  // boxes are recorded, not shown
  AUVXAntenns antennas;
  for (const char* n : {"EF", "WB", "ON"}) {
    AUVXTlscItem a{};
    std::snprintf(a.name, sizeof a.name, "%s", n);
    a.XYZ[0] = 4e6, a.XYZ[1] = 5e5, a.XYZ[2] = 4.9e6;
    a.number = antennas.count() + 1;
    antennas.Add(a);
  }
  const int shape = size ? data[0] : 0;
  TMemFile<ABFile> file(data, size);
  AmpfixCalText p;
  p.m_antennas = &antennas;
  p.Prepare(1 + shape % 4, 1 + (shape / 4) % 4);
  int32_t stop = 0;
  if (p.ReadText(file, "fuzz.txt", &stop, [](int v) { Sink(v); }) != 1) return 0;
  Sink(p.Validate("fuzz.txt"));
  const double centre[3] = {0, 0, 0};
  for (int i = 0; i < p.m_items.count(); ++i) {
    std::vector<double> T;
    Sink(p.m_series(i)->Interpolate(123.5, T) + (T.empty() ? 0.0 : T[0]));
    const AmpfixLook look = AntennaFactors(antennas(i % 3), centre, true, 1.0, 0.5, 0.7);
    Sink(CurveGain(p.m_items(i), look, 0.7));
    Sink(p.ItemFor(p.m_items(i).name));
  }
  return 0;
}
