// The UV coverage of a UV scratch file as crosses: every record at every channel frequency of its setup, the
// point (u f, v f) in work colour 1 and its mirror (-u f, -v f) in work colour 3, in wavelengths.
#pragma once
#include <algorithm>
#include <vector>

#include <axes/AGraph.h>
#include <foundation/AFile.h>
#include <platcore/CString.h>

#include "model/AMFreqSetup.h"
#include "uv/AMUVScratch.h"

class ADIBase;

class AMUVPlane : public AGraph {
public:
  AMUVPlane(ABAxis* axis, const CString& scratchPath, const AMFreqSetup& setup);

  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;

  // fn(u f, v f) for every record of the file in file order, then IF and channel order within a record; records
  // of a setup the frequencies do not have are left out. false when the file does not open or its header does
  // not read.
  template <class F>
  bool ForEachPoint(F&& fn) const;
  // fn(record, its channel frequencies, the length of the runs over which they rise or fall monotonically) for
  // every record of a known setup.
  template <class F>
  bool ForEachRecord(F&& fn) const;
  // The channel frequencies of each setup row, IF outer.
  const std::vector<std::vector<double>>& Frequencies() const { return freqs; }

  static constexpr const char* kOpenError = "agraphs error open file";

private:
  // The crosses written straight into the plot's bitmap, as the axis would draw them there; false as above.
  bool DrawIntoBitmap(ADIBase& dib);

  CString path;
  std::vector<std::vector<double>> freqs;
  std::vector<int> runs;  // per row: the channels over which the frequencies rise or fall monotonically
  double fmax = 0;
};

template <class F>
bool AMUVPlane::ForEachRecord(F&& fn) const {
  AFile f;
  AMUVScratchHeader h{};
  if (!f.Open(path, 0x8000) || !f.ReadL(&h, sizeof h)) return false;
  const int n = h.h.count;
  std::vector<AMUVScratchRecord> block(4096);
  for (int done = 0; done < n;) {
    const int k = std::min<int>(n - done, (int)block.size());
    if (!f.ReadL(block.data(), (int64_t)k * (int64_t)sizeof(AMUVScratchRecord))) break;
    for (int j = 0; j < k; ++j) {
      const AMUVScratchRecord& r = block[(size_t)j];
      const int row = r.freqSetup - 1;
      if (row < 0 || row >= (int)freqs.size() || freqs[(size_t)row].empty()) continue;
      fn(r, freqs[(size_t)row], runs[(size_t)row]);
    }
    done += k;
  }
  return true;
}

template <class F>
bool AMUVPlane::ForEachPoint(F&& fn) const {
  return ForEachRecord([&](const AMUVScratchRecord& r, const std::vector<double>& fs, int) {
    const double u = r.u, v = r.v;
    for (double fq : fs) fn(u * fq, v * fq);
  });
}
