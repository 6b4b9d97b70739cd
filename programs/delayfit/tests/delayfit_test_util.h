// Fringe-test fixtures read back through the program's own readers, and a small driver that runs the
// combination and the search over one interval holding every stamp of a file.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include <zid/AStokesMix.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXRead.h>
#include <zid/AUVXStokes.h>
#include <zid/AUVXTable.h>

#include "DelayfitClosedSearch.h"
#include "DelayfitSearch.h"
#include "DelayfitTIRead.h"
#include "DelayfitVisFile.h"
#include "fringesim.h"

namespace dftest {

// An open fixture: its file, cross-hand and parallel-hand lists, frequency table, antennas and stamps.
struct Fixture {
  AUVXFile file;
  AArray<AStokesMix> mixes, hands;
  AUVXFqTbl freqs;
  AUVXAntenns antennas;
  DelayfitStamps stamps;

  int Open(const std::string& path) {
    if (!file.Open(path.c_str(), 0)) return 0;
    AUVXStokes st(file);
    toListMixRL_LR(st, mixes);
    toListMixRL(st, hands);
    freqs.Init(file, 1);
    if (std::unique_ptr<AUVXTable> an(file.GetTable("AN")); an) antennas.Init(*an);
    AUVXRead_FqS reader(&file, 1, 1, nullptr);
    DelayfitTIRead ti(&reader, mixes, &hands);
    while (ti.GetTimeInterval()) stamps.Add(ti.TakeArray());
    return stamps.count() > 0;
  }
  double Start() const { return stamps(0)->time; }
  double End() const { return stamps(stamps.count() - 1)->time; }
};

struct SearchRun {
  DelayfitCorrectArray store;
  DelayfitSearchLog log;
  int combined = 0;  // result of the combination
  int searched = 0;  // result of the search
  int records = 0;   // records written
};

// Combines every stamp as one interval and searches it.
inline void search(Fixture& fx, const std::string& visPath, const DelayfitSearchSetup& setup, int reference,
                   int maxClosings, SearchRun& run) {
  DelayfitVisFile vf;
  ASSERT_TRUE(vf.OpenVisFile(visPath.c_str(),
                             DelayfitVisFile::RecordLength(fx.mixes.count(), fx.freqs.GetChannels(),
                                                           fx.freqs.GetIFs())));
  DelayfitCombineSetup cs;
  cs.reference = reference;
  cs.baselineOnly = setup.baselineOnly;
  cs.maxClosings = maxClosings;
  cs.stop = setup.stop;
  DelayfitPosArray pos;
  pos.start = fx.Start();
  pos.end = fx.End();
  CString err;
  run.combined = DelayfitCombineInterval(fx.stamps, cs, vf, run.records, pos, err);
  if (run.combined != 1) return;
  DelayfitMatrixSet maps;
  run.searched = SearchInterval(setup, run.log, maps, vf, pos, 1, 1, 0, reference, run.store, fx.antennas, fx.mixes,
                                fx.freqs);
}

// Index of the combination with this product code in the list, -1 when absent.
inline int mixOf(const AArray<AStokesMix>& mixes, int code) {
  for (int k = 0; k < mixes.count(); ++k)
    if (mixes(k).A.code == code || (mixes(k).A.pos < 0 && mixes(k).B.code == code)) return k;
  return -1;
}

}  // namespace dftest
