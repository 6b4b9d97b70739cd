/*
 * Reduces the records of one solution interval to one averaged observed-to-model ratio per
 * baseline, time point and frequency point. The constructor fixes the axes from the times list and
 * shapes zeroed cells; Read then sums records into those cells and turns the sums into ratios in a
 * final pass. Read adds onto what the cells hold, so it needs them freshly shaped. Cells are
 * indexed by antenna position, not number: Position maps a number to its place, and Baseline maps
 * two ascending places to a cell row.
 */
#include "gains/ZorFFIntervalData.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <numerics/APhJustify.h>
#include <platcore/CProgressCtrl.h>
#include <platcore/CString.h>
#include <platcore/uihooks.h>
#include <zid/ABaseLine.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXVisibility.h>
#include <zid/ZIDProgress.h>
#include <zid/ZIDTransform.h>

#include "project/ZorFFUVXTimes.h"
#include "run/ZorFFRunNotes.h"

void ZorFFTimeDataArray::Shape(int baselines, int timePoints, int freqPoints) {
  nBL = std::max(baselines, 0);
  nT = std::max(timePoints, 0);
  nF = std::max(freqPoints, 0);
  GrowBy(nBL * nT * nF);
  ZeroInit();
}

ZorFFIntervalData::ZorFFIntervalData(ZorFFUVXTimes* t, const AArray<int>& indices, int src, int first, int last,
                                     AUVXFqTbl* fq, int oneTime, int oneFreq)
    : list(t), items(indices), firstChannel(first), lastChannel(last), source(src), singleTime(oneTime),
      singleFreq(oneFreq) {
  uint64_t mask = 0;
  for (int k = 0; k < items.count(); ++k) mask |= (*list)(items(k)).mask;
  // A merged axis still gets one entry, so the cell shape and the solver's counts come out as 1.
  if (singleTime) {
    times.Add(1.0);
  } else {
    for (int k = 0; k < items.count(); ++k) times.Add((*list)(items(k)).time);
  }
  if (singleFreq) {
    freqs.Add(1.0);
  } else if (fq) {
    const int row = items.count() > 0 ? fq->GetFreqSelNum((*list)(items(0)).fqId) : -1;
    for (int c = first; c <= last; ++c) freqs.Add(fq->GetFreq(c, row));
  }
  // The ascending order matters: Position does a binary search on this list.
  for (int a = 1; a <= 63; ++a)
    if (mask & ZorFFUVXTimesItem::AntennaBit(a)) antennas.Add(a);
  const int nA = antennas.count();
  // offsets(p) is the number of pairs whose lower position is below p. With four antennas it is 0,
  // 3, 5, 6, so Baseline(1, 3) is 3 + 3 - 1 - 1 = 4, the fifth of six rows.
  for (int p = 0, sum = 0; p < nA; ++p) {
    offsets.Add(sum);
    sum += nA - 1 - p;
  }
  cells.Shape(nA * (nA - 1) / 2, times.count(), freqs.count());
}

int ZorFFIntervalData::Position(int antenna) const {
  const int* b = antennas.lpArray();
  const int* e = b + antennas.count();
  const int* it = std::lower_bound(b, e, antenna);
  return it != e && *it == antenna ? (int)(it - b) : -1;
}

int ZorFFIntervalData::Read(AUVXFile* observed, AUVXFile* model, const AStokesMix* mix, int modelSlot, int vector,
                            CProgressCtrl* progress, int* stop, const ABaseLine* baselines) {
  if (!observed || !model || !mix || modelSlot < 0 || modelSlot >= model->stokes()) return 0;
  if (firstChannel < 0 || lastChannel >= observed->freqs() || lastChannel >= model->freqs()) return 0;
  int64_t total = 0, done = 0;
  for (int k = 0; k < items.count(); ++k) total += (int64_t)(*list)(items(k)).last - (*list)(items(k)).first + 1;
  zid::StartPercent(progress);
  int percent = -1;
  // Phase averaging needs an unwrapping state for each cell; vector averaging needs none.
  std::vector<APhJustify> unwrap(vector ? 0 : (size_t)cells.count());
  AUVXVisibility obs(*observed), mod(*model);
  AUVXGroup g;
  int firstMissing[2][2] = {{0, 0}, {0, 0}};
  for (int j = 0; j < items.count(); ++j) {
    const ZorFFUVXTimesItem& it = (*list)(items(j));
    const int tp = singleTime ? 0 : j;
    for (int r = it.first; r <= it.last; ++r) {
      if (zid::FlagSet(stop)) return 0;
      zid::SendPercent(progress, zid::Percent(++done, total), percent);
      if (!observed->SeekUVGroup(r) || !g.load(*observed)) return 0;
      if (g.source != source) continue;
      if (baselines) {
        int at = 0;
        if (!baselines->hasBase(ABaseLineItem(g), at) || (*baselines)(at).flag != 0) continue;
      }
      int p = Position((uint8_t)g.ant1), q = Position((uint8_t)g.ant2);
      if (p < 0 || q < 0 || p == q) {
        // Antenna 1 is looked at first, so a record lacking both antennas counts once, under
        // antenna 1.
        const int which = p < 0 ? 0 : 1;
        if (missing[which]++ == 0) {
          firstMissing[which][0] = which == 0 ? (uint8_t)g.ant1 : (uint8_t)g.ant2;
          firstMissing[which][1] = g.source;
        }
        continue;
      }
      // The model is sought by the same record number r, which is why both files must be
      // record-aligned.
      if (!obs.load(*observed) || !model->SeekUVVis(r) || !mod.load(*model)) return 0;
      // A reversed pair belongs to the cell of the ascending one, as its conjugate.
      const bool reversed = p > q;
      if (reversed) std::swap(p, q);
      const int b = Baseline(p, q);
      for (int c = firstChannel; c <= lastChannel; ++c) {
        const AUVXComplex o = mix->GetVisible(obs(c), 0), m = mod(c)[modelSlot];
        // The negated form also skips a NaN weight.
        if (!(o.weight > 0) || !(m.weight > 0)) continue;
        std::complex<float> ov(o.re, reversed ? -o.im : o.im), mv(m.re, reversed ? -m.im : m.im);
        const int fp = singleFreq ? 0 : c - firstChannel;
        ZorFFTimeDataItem& cell = cells.Cell(b, tp, fp);
        if (!vector) {
          APhJustify& u = unwrap[(size_t)(((b * cells.nT) + tp) * cells.nF + fp)];
          // From here ov and mv hold (amplitude, phase) instead of (re, im), and both phases pass
          // through the cell's one state. Unwrapping matters for the mean: 179 and -179 degrees
          // average to 0, but 179 and 181 average to 180.
          const float op = (float)u.Justify(std::atan2(ov.imag(), ov.real()));
          const float mp = (float)u.Justify(std::atan2(mv.imag(), mv.real()));
          ov = {std::abs(ov), op};
          mv = {std::abs(mv), mp};
        }
        cell.ratio += ov;
        cell.model += mv;
        cell.weight += o.weight;
        cell.count += 1;
      }
    }
  }
  for (int k = 0; k < cells.count(); ++k) {
    ZorFFTimeDataItem& cell = cells(k);
    const int n = cell.count;
    // n keeps the number of values summed, because count is reset to 1 before the division.
    cell.count = 1;
    // Nothing was added to this cell, so its model and weight are still 0 from Shape.
    if (n == 0) {
      cell.ratio = {1.0f, 0.0f};
      continue;
    }
    const float f = (float)(1.0 / n);
    cell.ratio *= f;
    cell.model *= f;
    cell.weight *= f;
    if (!vector) {
      // The real part is the mean amplitude and the imaginary part the mean phase, so polar must
      // restore a complex value before the division.
      cell.ratio = std::polar(cell.ratio.real(), cell.ratio.imag());
      cell.model = std::polar(cell.model.real(), cell.model.imag());
    }
    if (cell.model == std::complex<float>(0.0f, 0.0f)) {
      // No model to divide by: the cell adds nothing to the misfit.
      cell.ratio = {1.0f, 0.0f};
      cell.weight = 0;
    } else {
      cell.ratio /= cell.model;
    }
  }
  for (int which = 0; which < 2; ++which)
    if (missing[which]) {
      CString text;
      text.Format("Error find baseline tlsc%d %d %d (%d records)", which + 1, firstMissing[which][0],
                  firstMissing[which][1], missing[which]);
      RunNote(which ? "Error find baseline tlsc2 " : "Error find baseline tlsc1 ", text);
    }
  if (progress) progress->SetPos(0);
  return 1;
}
