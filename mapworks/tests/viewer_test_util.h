// Helpers of the viewer tests: small ZID files with the tables the viewer reads.
#pragma once
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zid/AUVXAntenns.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXVisibility.h"

namespace viewertest {

// A file of the given records (one IF, one channel, one Stokes product of value (1, 0)) with the given antenna
// and source lists as its only tables; 1 when written.
inline int writeRecords(const std::string& path, double obsDate, const std::vector<AUVXGroup>& records,
                        const AUVXAntenns& antennas, const AUVXSources& sources, const char* telescope = "SIM") {
  AUVXHeader h;
  h.count = (int)records.size();
  h.info.epoch = 2000;
  h.info.obsDate = obsDate;
  std::strncpy(h.info.telescop, telescope, sizeof h.info.telescop - 1);
  h.stokes.nStokes = 1;
  h.stokes.codes[0] = -1;
  h.IFs = 1;
  h.channels = 1;
  h.freq0 = 5e9;
  AUVXMinMax ranges;
  ranges.init();
  for (const AUVXGroup& g : records) g.check(ranges);
  h.mnmx = ranges;
  AUVXFile f;
  if (!f.Open(path.c_str(), 1) || !f.Write(h)) return 0;
  AUVXVisibility vis(1, 1, 1);
  vis(0, 0, 0) = AUVXComplex(1, 0, 1);
  for (size_t n = 0; n < records.size(); ++n) {
    AUVXGroup g = records[n];
    if (!f.SeekUVGroup((int)n) || !g.store(f) || !vis.store(f)) return 0;
  }
  std::unique_ptr<AUVXTable> an(antennas.ToZIDTable()), su(sources.ToZIDTable());
  // An empty list leaves its table out.
  if (an && antennas.count() > 0) f.AddTable(*an);
  if (su && sources.count() > 0) f.AddTable(*su);
  return f.Failed() ? 0 : f.Close();
}

inline AUVXGroup record(int ant1, int ant2, int source, double seconds) {
  AUVXGroup g;
  g.ant1 = (int8_t)ant1;
  g.ant2 = (int8_t)ant2;
  g.source = (int16_t)source;
  g.fqSel = 1;
  g.time = seconds;
  g.U = 11.0f;
  g.V = 22.0f;
  g.W = 33.0f;
  return g;
}

inline AUVXSourceItem source(int id, double raDeg, double decDeg) {
  AUVXSourceItem s{};
  s.ID = id;
  std::snprintf(s.name, sizeof s.name, "SRC%d", id);
  s.epoch = 2000;
  s.RAApp = s.RAEpo = raDeg;
  s.DECApp = s.DECEpo = decDeg;
  return s;
}

inline AUVXTlscItem station(int number, const double xyz[3]) {
  AUVXTlscItem t{};
  std::snprintf(t.name, sizeof t.name, "ST%d", number);
  for (int k = 0; k < 3; ++k) t.XYZ[k] = xyz[k];
  t.number = number;
  return t;
}

// The records of the file, read back.
inline std::vector<AUVXGroup> readRecords(const std::string& path) {
  std::vector<AUVXGroup> out;
  AUVXFile f;
  if (!f.Open(path.c_str(), 0)) return out;
  for (int n = 0; n < f.count(); ++n) {
    AUVXGroup g;
    if (!f.SeekUVGroup(n) || !g.load(f)) break;
    out.push_back(g);
  }
  f.Close();
  return out;
}

}  // namespace viewertest
