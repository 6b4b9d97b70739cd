// corrscope's readers of a ZID file from memory: the RR/LL items of every baseline and IF in both ways of
// averaging, the pulse amplitudes and marks of a baseline, and the correlation window and label of the
// first records' channel values.
#include <complex>
#include <vector>

#include <foundation/ABitArray.h>
#include <foundation/AMemFile.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXVisibility.h>

#include "corrpower/CorrscopeCorrPower.h"
#include "fuzz_util.h"
#include "pulsar/ACorrscopeP4data.h"
#include "rrll/ARRLL_T_Data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AMemFile mem(data, size);
  AUVXFile f;
  if (!f.Attach(&mem, 0, 0) || f.stokes() < 1 || f.channels() < 1) return 0;
  AUVXFqTbl fq;
  fq.Init(f, 1);
  const int IFs = f.IFs() > 0 ? f.IFs() : 1;
  ABitArray marks(IFs);
  for (int i = 0; i < IFs; ++i) marks(i, 1);

  ARRLL_T_Reader r;
  r.file = &f;
  r.fq = &fq;
  r.IFs = &marks;
  for (int a = 1; a <= 3; ++a)
    for (int b = a + 1; b <= 4; ++b) r.baselines.Add(ABaseLineItem(a, b, false));
  r.lastChannel = f.channels();
  r.xProduct = 1;
  r.yProduct = f.stokes() > 1 ? 2 : 0;
  r.start = -1e9;
  r.stop = 1e9;
  r.step = 300;
  for (int sum : {0, 1}) {
    r.sumRatio = sum;
    if (r.Read(nullptr) != 0) continue;
    double s = 0;
    for (int k = 0; k < r.results.count(); ++k)
      for (int j = 0; j < r.results(k)->count(); ++j)
        s += RRLLValue((*r.results(k))(j), sum ? 1 : 0) + RRLLAxisX((*r.results(k))(j), 3);
    Sink(s);
  }

  AP4Items items;
  if (P4MeanPass(f, 1, 0, IFs - 1, 1, 2, items) == 0) {
    double mean = 0, sigma = 0;
    P4Marks(items, 1.0, &mean, &sigma);
    Sink(mean + sigma);
  }

  AUVXVisibility vis(f);
  for (int n = 0; n < f.count() && n < 4; ++n) {
    AUVXGroup g;
    if (!f.SeekUVGroup(n) || !f.Read(&g, (int)sizeof g) || !vis.load(f)) break;
    const std::vector<std::complex<float>> values = corrscope::ChannelValues(vis, 0, 0);
    const std::vector<std::complex<float>> w = corrscope::CorrelationWindow(values, 4);
    if (w.empty()) continue;
    Sink(corrscope::VisLabelOf(w, 0, 1, -1, 1e9, 2, 1).snr);
  }
  return 0;
}
