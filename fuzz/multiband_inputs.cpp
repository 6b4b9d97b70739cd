// ZID files and EXM maps as multiband reads them; the first byte picks the path. Bit 0 clear: the rest is a
// ZID file imaged with one or two terms (bit 1) on a 16 x 16 map. Bit 0 set: the rest is an EXM map read as
// every beam and dirty map of the CLEAN's preparation (then a few iterations) and as both restored terms
// of the spectral-index step.
#include <memory>

#include <platcore/CString.h>

#include "engine/MultibandMakeWork.h"
#include "engine/MultibandRun.h"
#include "fuzz_files.h"
#include "fuzz_util.h"
#include "imaging/ABMakeParameters.h"
#include "zid/AStokesMix.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXTable.h"

namespace {

void imageZID(const FuzzFolder& dir, const std::string& path, int terms) {
  AObjArray<CString> paths;
  AObjArray<AUVXFqTbl> tables;
  AObjArray<ABitArray> selections;
  AObjArray<AStokesMix> mixes;
  AArray<int> sources;
  ABMakeParameters params;
  params.mapNX = params.mapNY = 16;
  {
    AUVXFile f;
    if (!f.Open(path.c_str(), 0)) return;
    int source = 1;
    std::unique_ptr<AUVXTable> su(f.GetTable("SU"));
    if (su) {
      AUVXSources s(*su);
      if (s.count() > 0) source = s(0).ID;
    }
    AUVXFqTbl fq(f, source);
    ABitArray sel(fq.GetFreqSels());
    for (int j = 0; j < fq.GetFreqSels(); ++j) sel(j, 1);
    paths.Add(CString(path.c_str()));
    tables.Add(fq);
    selections.Add(sel);
    mixes.Add(AStokesMix(0, AStokesItem(0, 1), AStokesItem(-1, 0)));
    sources.Add(source);
    params.ovrX = params.ovrY = 0;
    if (!params.Setup(f, source)) return;
  }
  MultibandMakeWork work(terms);
  work.SetParameters(&params, paths, tables, selections, mixes, sources);
  work.refFreq = 5e9;
  for (int k = 0; k < work.Terms(); ++k) work.dirtyNames[(size_t)k] = dir.Path(k ? "d1.exm" : "d0.exm").c_str();
  for (int k = 0; k < work.Beams(); ++k) work.beamNames[(size_t)k].Format("%s/b%d.exm", dir.Path("").c_str(), k);
  Sink(work.Run(nullptr, nullptr, nullptr, nullptr, nullptr));
  Sink(work.Error().GetLength());
}

void readMaps(const FuzzFolder& dir, const uint8_t* data, size_t size) {
  MultibandRun run;
  run.folder = (dir.Path("") ).c_str();
  run.prefix = "F";
  run.clean.iterations = 3;
  // The same bytes as beams 0 to 2, dirty maps 0 and 1 and both restored terms.
  MultibandMakeWork work(2);
  for (int k = 0; k < 3; ++k) work.beamNames[(size_t)k] = dir.Put(("b" + std::to_string(k) + ".exm").c_str(), data, size).c_str();
  for (int k = 0; k < 2; ++k) work.dirtyNames[(size_t)k] = dir.Put(("d" + std::to_string(k) + ".exm").c_str(), data, size).c_str();
  dir.Put("F^cln0.exm", data, size);
  dir.Put("F^cln1.exm", data, size);
  Sink(run.MakeSpectralIndex());
  if (run.LoadMaps(work) && run.residuals[0].size() <= 4096 && run.beams[0].size() <= 16384) Sink(run.Clean(nullptr));
  dir.Remove("F^sindex.exm");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const FuzzFolder dir;
  if (data[0] & 1) {
    readMaps(dir, data + 1, size - 1);
  } else {
    const std::string path = dir.Put("in.zid", data + 1, size - 1);
    imageZID(dir, path, data[0] & 2 ? 2 : 1);
    for (const char* n : {"b0.exm", "b1.exm", "b2.exm", "d0.exm", "d1.exm"}) dir.Remove(n);
  }
  return 0;
}
