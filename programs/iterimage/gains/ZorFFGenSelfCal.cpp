/*
 * Feeds the gain solver from one interval's cells and lets the caller watch or stop it. The
 * constructor copies the axes and counts, GetRatio and GetModel then hand out cell values by
 * antenna position, and OnIteration returns 0 once the stop flag is raised. The data, window, stop
 * flag and start file are borrowed, so they must outlive the solver.
 */
#include "gains/ZorFFGenSelfCal.h"

#include <cmath>

#include <platcore/CString.h>
#include <platcore/threads.h>
#include <windows/AInfoTextWnd.h>
#include <zid/ZIDTransform.h>

#include "gains/ZorFFIntervalData.h"
#include "steps/ZorFFGainInitParFile.h"
#include "run/ZorFFRunNotes.h"

ZorFFGenSelfCal::ZorFFGenSelfCal(ZorFFIntervalData* d, AInfoTextWnd* t, int item, int* s)
    : text(t), data(d), stop(s), workItem(item) {
  if (!data) return;
  times = data->times;
  freqs = data->freqs;
  nAnt = data->antennas.count();
  nTimes = data->times.count();
  nFreqs = data->freqs.count();
}

void ZorFFGenSelfCal::Init() {
  GenSelfCal::Init();
  if (!initFile || !data) return;
  ZorFFGainInitParFile::Block block;
  // A block that does not read leaves the base's start values in place.
  if (!initFile->ReadBlock(workItem, block)) return;
  for (int k = 0; k < nAnt && k < data->antennas.count(); ++k) {
    const int a = data->antennas(k);
    // The block is indexed by antenna number, while params is indexed by the position k in the
    // interval's list.
    if (a < 0 || a >= ZorFFGainInitParFile::kAntennas) continue;
    for (int j = 0; j < nTerms; ++j) {
      if (!TermOn(j)) continue;
      const double re = block[a].c[j][0], im = block[a].c[j][1];
      if (!std::isfinite(re) || !std::isfinite(im)) continue;
      params(termOffset(j) + k) = re;
      // Imaginary parts sit P places after the real ones.
      params(termOffset(j) + P + k) = im;
    }
  }
}

int ZorFFGenSelfCal::OnIteration(int iteration, double misfit, double) {
  if (zid::FlagSet(stop)) return 0;
  const int32_t now = (int32_t)GetTickCount();
  // The first call finds lastTick at -1 and only records the time.
  if (lastTick >= 0 && (text || show) && (uint32_t)(now - lastTick) > 400) {
    CString s;
    s.Format("%d -> %.5E", iteration, misfit);
    if (show) show(s);
    else text->SetTextStr(s, 1);
  }
  lastTick = now;
  return 1;
}

std::complex<double> ZorFFGenSelfCal::GetRatio(int k, int l, int n, int m) {
  if (!data || k == l) return {1.0, 0.0};
  // Cells exist only for ascending pairs, so (3, 1) reads cell (1, 3) and conjugates it.
  const bool swap = k > l;
  const ZorFFTimeDataItem& c = data->cells.Cell(data->Baseline(swap ? l : k, swap ? k : l), n, m);
  const std::complex<double> r(c.ratio.real(), c.ratio.imag());
  return swap ? std::conj(r) : r;
}

std::complex<double> ZorFFGenSelfCal::GetModel(int k, int l, int n, int m) {
  if (!data || k == l) return {0.0, 0.0};
  const bool swap = k > l;
  const ZorFFTimeDataItem& c = data->cells.Cell(data->Baseline(swap ? l : k, swap ? k : l), n, m);
  const std::complex<double> r(c.model.real(), c.model.imag());
  return swap ? std::conj(r) : r;
}

void ZorFFGenSelfCal::NoteNoPoints(const CString& text) {
  if (ZorFFRunNotes::Current()) RunNote("GetMeanG n = 0, ", text);
  else GenSelfCal::NoteNoPoints(text);
}
