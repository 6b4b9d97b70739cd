/*
 * Draws the UV points of the chosen setups by reading the files anew on each draw. SetParameters
 * keeps pointers to the caller's parallel arrays, where index i means the same file in each, so it
 * must come before draw and the arrays must outlive the graph. For each file, draw walks the
 * records of its source, drops flagged records and unmarked setups, and scales u and v by the
 * frequency of each channel.
 */
#include "AUVPGraph.h"

#include <algorithm>
#include <climits>

#include <axes/ABAxis.h>
#include <axes/APartCrossScope.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXPosIndex.h>

void AUVPGraph::SetParameters(const AObjArray<CString>* paths, const AObjArray<AUVXFqTbl>* tables,
                              const AObjArray<ABitArray>* selections, const AArray<int>* sources, double lowest,
                              double highest, double uMax, double vMax) {
  paths_ = paths;
  tables_ = tables;
  selections_ = selections;
  sources_ = sources;
  lowest_ = lowest;
  highest_ = highest;
  uMax_ = uMax;
  vMax_ = vMax;
}

void AUVPGraph::getMinMax(TMinMax& r) {
  const double a = std::max(uMax_, vMax_);
  // Both axes take the larger extent, so the plane stays square: uMax 100 and vMax 80 give -105 to
  // 105 on each.
  r.x = r.y = TMnMx(-1.05 * a, 1.05 * a);
  r.z = TMnMx(0, 1);
}

void AUVPGraph::draw(CDC&, CRect&, TMinMax& range) {
  drawn_ = 0;
  if (!axis || !paths_ || !tables_ || !selections_ || !sources_) return;
  APartCrossScope cross(16);
  const DWORD colour = axis->workColor(1);
  const int* stop = axis->getStopFlag();
  const int files = std::min({paths_->count(), tables_->count(), selections_->count(), sources_->count()});
  for (int i = 0; i < files; ++i) {
    AUVXFile f;
    // A file that can't be opened ends the whole drawing, so the files after it are not drawn
    // either.
    if (!f.Open((*paths_)(i), 0)) return;
    const AUVXFqTbl& table = (*tables_)(i);
    const ABitArray& bits = (*selections_)(i);
    const int IFs = std::max(table.GetIFs(), 1), channels = table.GetChannels();
    AUVXPosIndex walker(&f, (*sources_)(i), nullptr);
    AUVXGroup g;
    int record;
    // INT_MIN is no pixel position in practice, so the first cross of each file is drawn.
    int last[4] = {INT_MIN, INT_MIN, INT_MIN, INT_MIN};  // the pixels of the last point and mirror
    while (walker.GetIndex(record)) {
      // Checked for each record, so that a long drawing can be broken off between two of them.
      if (stop && *stop) return;
      if (!f.SeekUVGroup(record) || !g.load(f) || g.flags != 0) continue;
      // The group holds a setup's ID, while the bits are indexed by its position in the table; an
      // ID without a position inside the bits is skipped.
      const int s = table.GetFreqSelNum(g.freqSel());
      if (s < 0 || s >= bits.count() || !bits(s)) continue;
      const double u = g.u(), v = g.v();
      for (int k = 0; k < IFs; ++k)
        for (int l = 0; l < channels; ++l) {
          const double fq = table.GetFreq(l, k, s);
          const double x = -fq * u, y = -fq * v;
          // Tests the point alone. On a range symmetric about 0, such as getMinMax gives, the
          // mirror is then inside as well.
          if (x < range.x.min || x > range.x.max || y < range.y.min || y > range.y.max) continue;
          // Neighbouring channels often fall on one pixel: a cross drawn again there changes nothing.
          const int at[4] = {axis->RPXtoGPX(x), axis->RPYtoGPY(y), axis->RPXtoGPX(-x), axis->RPYtoGPY(-y)};
          // m = 0 is the point and m = 2 its mirror, each compared with its own last pixel.
          for (int m = 0; m < 4; m += 2)
            if (at[m] != last[m] || at[m + 1] != last[m + 1]) {
              axis->pointCross(at[m], at[m + 1], colour);
              last[m] = at[m];
              last[m + 1] = at[m + 1];
            }
          // Counts points, not crosses, so one that fell on the last pixel is included.
          ++drawn_;
        }
    }
    f.Close();
  }
}
