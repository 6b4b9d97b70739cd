// GND gain files as the calibration program's atmosphere task reads them: the items of the marked calibration
// sources as delay equations of each antenna against its reference, both systems solved, and records of every
// baseline corrected with the fitted delays.
#include <cstring>

#include <foundation/AMemFile.h>
#include <gains/AGainFileHdr.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXStokes.h>
#include <zid/AUVXVisibility.h>

#include "fuzz_util.h"
#include "tasks/AmpfixPage6GainArray.h"

// Only the header and the gain records come from the input; antennas, sources, products and the
// starting visibilities are fixed. Input that fails to load or to fit ends the run early with 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AMemFile f(data, size);
  AGainFileHdr hdr;
  AmpfixPage6GainArray gains;
  // Both read from the same f, so the header has to be loaded first.
  if (!hdr.Load(f) || !gains.Load(f)) return 0;
  AUVXAntenns antennas;
  const double xyz[4][3] = {{-2112065.2, -3705356.5, 4726813.7}, {-1324009.3, -5332182.0, 3231962.4},
                            {-1449752.6, -4975298.6, 3709123.8}, {-130872.5, -4762317.1, 4226851.0}};
  for (int a = 0; a < 4; ++a) {
    AUVXTlscItem t;
    std::memset(&t, 0, sizeof t);
    std::snprintf(t.name, sizeof t.name, "T%d", a + 1);
    for (int k = 0; k < 3; ++k) t.XYZ[k] = xyz[a][k];
    t.number = a + 1;
    antennas.Add(t);
  }
  AUVXSources sources;
  for (int s = 1; s <= 3; ++s) {
    AUVXSourceItem it;
    std::memset(&it, 0, sizeof it);
    it.ID = s;
    it.RAApp = 40.0 * s, it.DECApp = 20.0 * s;
    sources.Add(it);
  }
  ABitArray marks(3);
  marks = 1;
  gains.m_antennas = &antennas, gains.m_sources = &sources, gains.m_marks = &marks;
  // A date outside 2.3e6 to 2.6e6, NaN included, is replaced, so obsDate ends up inside that
  // range.
  gains.obsDate = hdr.date > 2.3e6 && hdr.date < 2.6e6 ? hdr.date : 2460000.5;
  int noRef = 0, noAnt = 0;
  if (!gains.FitSystems(hdr, marks, noRef, noAnt)) return 0;
  AUVXStokes products;
  products.nStokes = 4;
  const int16_t codes[4] = {-1, -2, -3, -4};
  for (int k = 0; k < 4; ++k) products.codes[k] = codes[k];
  AUVXFqTbl fq;
  AUVXVisibility vis(2, 1, 4);
  for (int k = 0; k < vis.count(); ++k) vis.lpArray()[k] = AUVXComplex(1, 0.5f, 1);
  for (int a = 1; a <= 4; ++a)
    for (int b = a; b <= 4; ++b) {
      AUVXGroup g;
      // Yields the IDs 1 to 3 added above: antennas 1 and 2 give 1 + 3 % 3 = 1.
      g.source = (int16_t)(1 + (a + b) % 3);
      g.fqSel = 1;
      g.ant1 = (int8_t)a, g.ant2 = (int8_t)b;
      // Half a length past the first record's time; gains(0) is read only when there is a record.
      g.time = gains.count() ? gains(0).time + gains(0).length / 2 : 0;
      // A baseline of an antenna with itself passes -1 in place of a source; the ten calls share
      // one vis.
      Sink(gains.Correct(g, vis, fq, a == b ? -1 : g.source, products, hdr.stokes));
    }
  return 0;
}
