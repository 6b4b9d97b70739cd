// delayfit's source models from memory: the bytes as a model ZID applied to the stamps of a search (records
// found by the input's record numbers), and the same bytes as a map whose pixels become components.
#include <memory>

#include <foundation/AMemFile.h>
#include <maps/AMapFile.h>
#include <model/AMapComps.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>

#include "DelayfitModelWorkArray.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    TMemFile<AMapFile> f(data, size);
    TMinMax range = f.GetMinMax();
    std::unique_ptr<AMatrix<float>> m(f.GetMatrix());
    AMapComps comps;
    int undefined = 0;
    if (m && (uint64_t)m->rows() * m->columns() <= (1u << 22)) {
      Sink(comps.SetMap(m.get(), &range, nullptr, &undefined));
      Sink(comps.GetVis(1e4, -2e4));
    }
  }
  AMemFile mem(data, size);
  AUVXFile f;
  if (!f.Attach(&mem, 0, 0)) return 0;
  const int IFs = f.IFs() > 1 ? f.IFs() : 1, channels = f.channels(), stokes = f.stokes();
  if (channels < 1 || stokes < 1 || (int64_t)IFs * channels * stokes > (1 << 16)) return 0;
  // Stamps of the model file's shape with record numbers inside, at the end and beyond it.
  DelayfitBLVisArray stamp;
  const int records[] = {0, 1, f.count() - 1, f.count(), 1 << 30};
  for (int i = 0; i < 5; ++i) {
    DelayfitBLVisItem item;
    item.baseline = ABaseLineItem(1, i + 2, false);
    item.values.GrowBy(IFs, channels, stokes);
    for (int k = 0; k < item.values.count(); ++k) item.values.lpArray()[k] = AUVXComplex(1, 0.5, 1);
    item.record = records[i];
    item.u = 1e-3f;
    item.v = -2e-3f;
    stamp.Insert(item);
  }
  DelayfitModelWorkArray models;
  AUVXFqTbl freqs;
  DelayfitModelLog log;
  Sink(DelayfitApplyModel(stamp, models, freqs, 0, 0, &f, log));
  return 0;
}
