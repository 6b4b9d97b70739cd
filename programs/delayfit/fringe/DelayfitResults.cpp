/*
 * Turns the store of fringe solutions into results. AverageRL reduces the cross-hand delays of
 * each record to one offset between the hands and overwrites the measured values, so a table
 * written after it shows the averages with ratio 0. BuildGains reads the combination index as a
 * hand index and therefore needs the averaged store. Its items can be masked in place by
 * DelayfitMaskGains before DelayfitWriteGainScratch stores them behind a header.
 */
#include "DelayfitResults.h"

#include <cmath>
#include <memory>
#include <numbers>

#include <foundation/AFile.h>
#include <foundation/Convert.h>
#include <foundation/FilePath.h>
#include <gains/AGainArray.h>
#include <gains/AGainFileHdr.h>
#include <platcore/files.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXHeader.h>

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;

int codeOf(const AStokesMix& m) { return m.GetStokesID(); }
}  // namespace

// The first match of each kind wins. When only one kind is found the other stays -1, and the
// fallback to list order is not used.
void DelayfitCrossHands(const AArray<AStokesMix>& mixes, int& rl, int& lr) {
  rl = lr = -1;
  for (int k = 0; k < mixes.count(); ++k) {
    const int c = codeOf(mixes(k));
    if ((c == -3 || c == -7) && rl < 0) rl = k;
    if ((c == -4 || c == -8) && lr < 0) lr = k;
  }
  if (rl < 0 && lr < 0) {
    rl = mixes.count() > 0 ? 0 : -1;
    lr = mixes.count() > 1 ? 1 : -1;
  }
}

// RL and LR see the offset with opposite signs, hence the minus for RL. With a = b = 20, an RL
// slope of -3 and an LR slope of 5, the sum is 60 + 100 = 160, the weight 40 and the mean 4, so
// hand 1 gets -4.
int AverageRL(DelayfitCorrectArray& store, const AArray<AStokesMix>& mixes) {
  int rl, lr;
  DelayfitCrossHands(mixes, rl, lr);
  for (int r = 0; r < store.count(); ++r) {
    DelayfitCorrectItemArray*& rec = store(r);
    const int A = rec->A, B = rec->B, C = rec->C;
    // The list may name more products than the record holds; an index beyond B counts as absent.
    const int irl = rl < B ? rl : -1, ilr = lr < B ? lr : -1;
    // The first product present decides whether an antenna has a solution.
    const int first = irl >= 0 ? irl : ilr;
    std::unique_ptr<DelayfitCorrectItemArray> out;
    // Both hand slots are written below, so a record with a single combination is rebuilt with
    // two.
    if (B < 2) {
      out = std::make_unique<DelayfitCorrectItemArray>(*rec, 2);
      if (!out->IsValid()) return 0;
    }
    DelayfitCorrectItemArray& dst = out ? *out : *rec;
    for (int j = 0; j < A; ++j) {
      double sum = 0, weight = 0;
      for (int k = 0; k < C && first >= 0; ++k) {
        // NaN marks an antenna without a solution. The reference antenna is finite but has ratio
        // 0, so the ratio test below drops it.
        if (!std::isfinite(rec->Item(first, j, k)[2])) continue;
        const double a = irl >= 0 ? rec->Item(irl, j, k)[5] : 0;
        const double b = ilr >= 0 ? rec->Item(ilr, j, k)[5] : 0;
        // With one product only its own ratio decides.
        const bool counts = irl >= 0 && ilr >= 0 ? DelayfitRatiosCount(a, b) : (irl >= 0 ? a >= 11 : b >= 11);
        if (!counts) continue;
        if (irl >= 0 && a > 10) {
          sum -= a * rec->Item(irl, j, k)[2];
          weight += a;
        }
        if (ilr >= 0 && b > 10) {
          sum += b * rec->Item(ilr, j, k)[2];
          weight += b;
        }
      }
      // Without an antenna that counts, the mean is 0 and both hands end up with no delay.
      const double mean = weight > 0 ? sum / weight : 0;
      // When dst is rec itself this overwrites the solutions just read, which works because the
      // sums of this IF are complete and the other IFs lie in other items.
      for (int k = 0; k < C; ++k)
        for (int h = 0; h < dst.B; ++h) {
          DelayfitCorrectItem& it = dst.Item(h, j, k);
          it.Set(0);
          if (h == 1) it[2] = -mean;
        }
    }
    if (out) {
      // rec refers to the store's own slot, so the assignment puts the rebuilt record in the place
      // of the deleted one.
      delete rec;
      rec = out.release();
    }
  }
  return 1;
}

void WriteDelayTable(const DelayfitCorrectArray& store, std::ostream& out, const AUVXAntenns& antennas,
                     const AArray<AStokesMix>& mixes) {
  if (store.count() < 1) return;
  const DelayfitCorrectItemArray& head = *store(0);
  // Column labels by the products of the first record (two hand slots after averaging).
  auto label = [&](int m) {
    if (head.B >= 2) return m == 0 ? " RL_delay(SNR)\t" : " LR_delay(SNR)\t";
    int rl, lr;
    DelayfitCrossHands(mixes, rl, lr);
    return lr == 0 && rl < 0 ? " LR_delay(SNR)\t" : " RL_delay(SNR)\t";
  };
  const int columns = head.B >= 2 ? 2 : 1;
  out << "# time range\t\tTLSC\t";
  for (int i = 1; i <= head.A; ++i)
    for (int m = 0; m < columns; ++m) out << "IF" << i << label(m);
  out << "\n";
  for (int r = 0; r < store.count(); ++r) {
    const DelayfitCorrectItemArray& rec = *store(r);
    out << timeToStr(rec.start, 0).GetString() << "-" << timeToStr(rec.end, 0).GetString() << "\t";
    const int cols = rec.B >= 2 ? 2 : 1;
    int shown = 0;
    for (int l = 0; l < rec.C; ++l) {
      if (!std::isfinite(rec.Item(0, 0, l)[2])) continue;
      // The first antenna continues the line that holds the time range; later ones are indented to
      // the same column.
      if (shown++ > 0) out << "\t\t\t";
      const CString name = l < antennas.count() ? antennas(l).Name() : CString();
      out << name.GetString() << "\t";
      for (int m = 0; m < rec.A; ++m)
        for (int c = 0; c < cols; ++c) {
          const DelayfitCorrectItem& it = rec.Item(c, m, l);
          // Dividing the phase slope in radians per Hz by 2 pi gives the delay in seconds.
          out << it[2] / kTwoPi << "(" << it[5] << ")\t";
        }
      out << "\n";
    }
  }
}

AGainArray* BuildGains(const DelayfitCorrectArray& store, AUVXFile& file, const AArray<AStokesMix>& hands,
                       const AUVXAntenns& antennas) {
  const int nIF = file.IFs() > 1 ? file.IFs() : 1, nSt = hands.count();
  auto gains = std::make_unique<AGainArray>(nIF, nSt);
  for (int r = 0; r < store.count(); ++r) {
    const DelayfitCorrectItemArray& rec = *store(r);
    for (int j = 0; j < rec.C; ++j) {
      AGainArrayItem g;
      g.time = rec.start;
      g.length = rec.end - rec.start;
      g.source = (int16_t)rec.source;
      g.freqSel = (int16_t)rec.setup;
      g.antenna = (int16_t)(j < antennas.count() ? antennas(j).number : 0);
      g.model = 1;
      g.refAnt = (int16_t)rec.reference;
      if (g.pars.GrowBy(nIF * nSt).count() != nIF * nSt) return nullptr;
      bool finite = false;
      for (int l = 0; l < nIF; ++l)
        for (int k = 0; k < nSt; ++k) {
          AGainParItem& p = g.pars(gains->Index(l, k));
          p = AGainParItem();
          // A record solved over the IFs together has A = 1, and its one solution then serves
          // every IF of the gains.
          const int d = l < rec.A ? l : 0;
          p.t0 = rec.start;
          p.f0 = rec.refFreq(d);
          if (k >= rec.B) continue;
          const DelayfitCorrectItem& it = rec.Item(k, d, j);
          // The coefficients go to the even entries, and the order changes on the way: t*f ([4])
          // goes to c[6] and t^2 ([3]) to c[8].
          p.c[0] = (float)it[0];
          p.c[2] = (float)it[1];
          p.c[4] = (float)it[2];
          p.c[6] = (float)it[4];
          p.c[8] = (float)it[3];
          p.c[10] = (float)it[5];
          finite = finite || std::isfinite(p.c[0]);
        }
      // An antenna without a finite phase in any IF and hand gets no gain item.
      if (finite && gains->Add(g) < 0) return nullptr;
    }
  }
  return gains.release();
}

void DelayfitMaskGains(AGainArray& gains, int applyPhase, int applyRate, int applyDelay) {
  for (int i = 0; i < gains.count(); ++i) {
    AGainArrayItem& g = gains(i);
    for (int p = 0; p < g.pars.count(); ++p) {
      float* c = g.pars(p).c;
      if (!applyPhase) c[0] = 0;
      if (!applyRate) c[2] = 0;
      if (!applyDelay) c[4] = 0;
    }
  }
}

int DelayfitWriteGainScratch(AGainArray& gains, AUVXFile& file, AArray<AStokesMix>& hands, const CString& path,
                             CString& scratch) {
  AGainFileHdr hdr;
  hdr.SetStokes(hands);
  hdr.date = AUVXHeader(file).info.obsDate;
  hdr.SetSrcs(gains);
  AFile f;
  if (!OpenScratchFile(path, f, scratch)) return 0;
  const bool ok = hdr.Store(f) && gains.Store(f);
  // The file is closed even after a failed write, so it is no longer open when it is removed, and
  // a failing close counts as a failed write.
  const bool closed = f.Close() != 0;
  if (ok && closed) return 1;
  plat::removeFile(scratch);
  scratch = "";
  return 0;
}
