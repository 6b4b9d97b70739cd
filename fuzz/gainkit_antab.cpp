// An ANTAB text for a ZID file of two antennas, from memory: every line read and checked against the file, then
// each section's Tsys and gain curve looked up at several times and records of every baseline calibrated.
#include <sstream>
#include <string>

#include <antab/AAntabData.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFreqs.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXVisibility.h>

#include "fuzz_files.h"
#include "fuzz_util.h"

namespace {

// RR, LL, RL, LR; 2 IFs of 2 channels near 5 GHz; antennas EF and ON; sources 1 and 2; no records.
std::string Fixture(const FuzzFolder& dir) {
  const std::string path = dir.Path("antab.zid");
  AUVXHeader h;
  h.info.obsDate = 2460000.5;
  h.stokes.nStokes = 4;
  const int16_t codes[4] = {-1, -2, -3, -4};
  for (int k = 0; k < 4; ++k) h.stokes.codes[k] = codes[k];
  h.IFs = 2, h.channels = 2, h.freq0 = 5e9;
  h.mnmx.init();
  AUVXFile f;
  if (!f.Open(path.c_str(), 1) || !f.Write(h)) return path;
  AUVXSources su;
  for (int s = 1; s <= 2; ++s) {
    AUVXSourceItem it{};
    it.ID = s;
    std::snprintf(it.name, sizeof it.name, "SRC%d", s);
    it.RAApp = it.RAEpo = 40.0 * s, it.DECApp = it.DECEpo = 30.0 + 10 * s;
    su.Add(it);
  }
  AUVXAntenns an;
  const double xyz[2][3] = {{4033947.262, 486990.787, 4900430.992}, {3370605.805, 711917.724, 5349830.900}};
  for (int a = 0; a < 2; ++a) {
    AUVXTlscItem it{};
    std::snprintf(it.name, sizeof it.name, "%s", a ? "ON" : "EF");
    for (int k = 0; k < 3; ++k) it.XYZ[k] = xyz[a][k];
    it.number = a + 1;
    an.Add(it);
  }
  AUVXFreqs fq(2, 2);
  for (int k = 0; k < 4; ++k) fq(k) = 5e9 + 16e6 * (k / 2) + 2e6 * (k % 2);
  for (AUVXTable* t : {su.ToZIDTable(), an.ToZIDTable(), fq.ToZIDTable(5e9)})
    if (t) f.AddTable(*t), delete t;
  f.Close();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzFolder dir;
  static const std::string zid = Fixture(dir);
  AUVXFile file;
  if (!file.Open(zid.c_str(), 0)) return 0;
  AAntabData d;
  if (!d.Init(file)) return 0;
  std::istringstream in(std::string((const char*)data, size));
  const bool ok = d.Load(in);
  Sink(d.GetErrMsg().GetLength());
  AUVXSourceItem src = d.m_sources(0);
  for (int k = 0; k < d.m_tlsc.count() && k < 16; ++k) {
    AAntabTlsc& t = *d.m_tlsc(k);
    for (double mjd : {59999.5, 60000.25, 60000.9, 60200.0})
      for (int c = 0; c < t.m_nPol * t.m_nIF; ++c) {
        double T = 0;
        if (t.GetTsys(mjd, c, T)) Sink(T);
        double g[2];
        if (t.GetGain(mjd, 5e9, src, g)) Sink(g[0] + g[1]);
      }
  }
  if (!ok) return 0;
  AUVXVisibility v(2, 2, 4);
  for (int a = 1; a <= 2; ++a)
    for (int b = a; b <= 2; ++b)
      for (double t : {0.0, 3600.0, 86000.0}) {
        AUVXGroup g;
        g.ant1 = (int8_t)a, g.ant2 = (int8_t)b, g.time = t, g.fqSel = 1, g.source = (int16_t)(1 + b % 2);
        for (int k = 0; k < v.count(); ++k) v.lpArray()[k] = AUVXComplex(0.01, -0.02, 1);
        if (d.Calibrate(g, v)) Sink(v.lpArray()[0].re);
      }
  return 0;
}
