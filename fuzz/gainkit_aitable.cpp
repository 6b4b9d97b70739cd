// An "AI" table from memory as the amplitude calibration reads it: its rows, the check against an antenna table
// of an "RA" and another antenna, the code correction, and the Van Vleck factors of records of every pair.
#include <memory>

#include <foundation/AMemFile.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXVisibility.h>

#include <digitiser/AAIShortTbl.h>
#include <digitiser/AVanFlakeCorrect.h>

#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AMemFile f(data, size);
  AUVXTable table;
  if (!table.Load(f)) return 0;
  AAIShortTbl ai(&table);
  AUVXAntenns antennas;
  for (const char* n : {"RA", "EF"}) {
    AUVXTlscItem a{};
    std::snprintf(a.name, sizeof a.name, "%s", n);
    a.number = antennas.count() + 1;
    antennas.Add(a);
  }
  std::unique_ptr<AUVXTable> an(antennas.ToZIDTable());
  if (!ai.IsOK(an.get())) ai.Correct();
  AVanFlakeCorrect vv;
  vv.Init(ai);
  APtrArray<AUVXVisibility*> vis;
  AArray<AUVXGroup> groups;
  for (int a = 1; a <= 3; ++a)
    for (int b = a; b <= 3; ++b) {
      AUVXGroup g;
      g.ant1 = (int8_t)a, g.ant2 = (int8_t)b, g.fqSel = (int8_t)(1 + (a + b) % 2), g.time = 1000.0 * a * b;
      groups.Add(g);
      vis.Add(new AUVXVisibility(1, 2, 2));
      Sink(ai.FindItem(g, true) != nullptr);
    }
  vv.Calculate(vis, groups, 0, 0);
  for (int k = 0; k < vis.count(); ++k) Sink(vis(k)->lpArray()[0].re);
  return 0;
}
