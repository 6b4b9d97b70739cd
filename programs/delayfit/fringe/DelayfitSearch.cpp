/*
 * Finds the delay of each baseline by a two-dimensional Fourier search. SearchInterval sizes the
 * maps, creates the solution record and calls SearchBaseline for the baselines one after another.
 * That function places the combined values on a grid of time rows and frequency columns, and
 * TransformCell turns each grid into rate by delay, where the position of the greatest cell gives
 * the delay. The baselines share one set of maps, which therefore has to be zeroed before each of
 * them. Parallel work is divided by map, so no two threads write to the same one.
 */
#include "DelayfitSearch.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <zid/AUVXVisibility.h>

#include "DelayfitVisFile.h"

// Smallest power of two not below n: 5 gives 8, and n below 2 gives 1. The cap at 2^30 keeps the
// shift inside the range of int.
int DelayfitPow2(int n) {
  int p = 1;
  while (p < n && p < (1 << 30)) p <<= 1;
  return p;
}

// The columns beyond the data stay zero and make the delay steps finer: N = 100 with an
// oversampling of 4 gives 4 x 128 = 512. A single channel has no frequency axis to transform and
// is left at 1.
int DelayfitFreqSize(int N, int freqOversampling) { return N > 1 ? freqOversampling * DelayfitPow2(N) : N; }

// Any earlier set is released first, and a return of 0 leaves the set empty.
int DelayfitMatrixSet::Allocate(int B, int A, int R, int F) {
  Free();
  if (B < 1 || A < 1 || R < 1 || F < 1) return 0;
  // The whole set must fit in the machine's memory: a request beyond it fails before any map is made.
  const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGE_SIZE);
  // The product is taken in double because it can exceed the range of int. The limit is half of
  // the physical memory.
  const double bytes = (double)B * A * R * F * sizeof(DelayfitCell);
  if (pages > 0 && page > 0 && bytes > (double)pages * (double)page / 2) return 0;
  if (!m_Set.reSize((unsigned)B, (unsigned)A)) return 0;
  // All entries become null before the first allocation, so that Free can run on a half-built set
  // and meets only real maps or nulls.
  for (int m = 0; m < B; ++m)
    for (int j = 0; j < A; ++j) m_Set(m, j) = nullptr;
  for (int m = 0; m < B; ++m)
    for (int j = 0; j < A; ++j) {
      auto* map = new (std::nothrow) DelayfitMap((unsigned)R, (unsigned)F);
      m_Set(m, j) = map;
      if (!map || map->rows() != (unsigned)R || !map->lpMatrix()) {
        Free();
        return 0;
      }
    }
  return 1;
}

void DelayfitMatrixSet::Free() {
  for (unsigned m = 0; m < m_Set.rows(); ++m)
    for (unsigned j = 0; j < m_Set.columns(); ++j) delete m_Set(m, j);
  m_Set.reSize(0, 0);
}

void DelayfitMatrixSet::Zero() {
  const int A = (int)m_Set.columns(), cells = (int)m_Set.rows() * A;
  // Index i stands for map (i / A, i % A), so each task clears a map of its own.
  tbb::parallel_for(tbb::blocked_range<int>(0, cells, 1), [&](const tbb::blocked_range<int>& r) {
    for (int i = r.begin(); i != r.end(); ++i) m_Set((unsigned)(i / A), (unsigned)(i % A))->Zero();
  });
}

namespace {
// The code of the product a single-product combination takes.
int productCode(const AStokesMix& mix) { return mix.A.pos >= 0 ? mix.A.code : mix.B.code; }

// The combination that holds the other hand of mix m (RL for LR and back), or m itself.
int otherHand(const AArray<AStokesMix>& mixes, int m) {
  const AStokesMix& x = mixes(m);
  if (x.code != 0) return m;
  const int code = productCode(x);
  if (code != -3 && code != -4) return m;
  // Only the products -3 and -4 trade places; a list that lacks the partner leaves the mix where
  // it is.
  const int want = code == -3 ? -4 : -3;
  for (int k = 0; k < mixes.count(); ++k)
    if (mixes(k).code == 0 && productCode(mixes(k)) == want) return k;
  return m;
}
}  // namespace

// Needs plans of length F for rows and R for columns, and room for 2 x R cells in column. The map
// is transformed in place, and zero rate and zero delay end up at row R / 2 and column F / 2.
void TransformCell(DelayfitMap& map, int count, int timeOversampling, int freqOversampling, double step,
                   const plat::sig::Dft1D<float>& rows, const plat::sig::Dft1D<float>& columns,
                   DelayfitCell* column, double& delay, double& ratio) {
  delay = 0;
  ratio = 1e38;
  if (count < 1) return;
  const unsigned R = map.rows(), F = map.columns();
  if (F > 1)
    for (unsigned i = 0; i < R; ++i) rows.Backward(map.row(i));
  // |cell| without the overflow guard of std::abs: the sums of unit-scale values stay far from it. The sums
  // and the peak are of |cell| itself; the division by the count is done once on them at the end.
  auto amp = [&](unsigned i, unsigned j) {
    const DelayfitCell c = map(i, j);
    return std::sqrt((double)c.real() * c.real() + (double)c.imag() * c.imag());
  };
  // The quadrant swap is the cyclic shift by half of each axis: a transformed column goes straight to its
  // shifted place, so columns are taken in pairs (j, j + F/2) that trade places. The sums and the peak
  // (the first greatest cell in row order) are taken as the cells are placed.
  const unsigned hr = R / 2, hf = F / 2;
  // The second half of the buffer holds the partner column of a pair.
  DelayfitCell* other = column + R;
  double S1 = 0, S2 = 0, peak = 0;
  uint64_t best = 0;
  auto place = [&](const DelayfitCell* col, unsigned to) {
    for (unsigned i = 0; i < R; ++i) {
      // With R = 8, row 0 moves to row 4 and row 4 to row 0.
      const unsigned row = i + hr < R ? i + hr : i + hr - R;
      map(row, to) = col[i];
      const double v = amp(row, to);
      S1 += v;
      S2 += v * v;
      // Computed in 64 bits, since the cell number of a large map can exceed 32 bits.
      const uint64_t at = (uint64_t)row * F + to;
      // Columns are not placed in ascending order, so equal peaks are decided by the lower cell
      // number and not by which came first.
      if (v > peak || (v == peak && peak > 0 && at < best)) {
        peak = v;
        best = at;
      }
    }
  };
  auto load = [&](unsigned j, DelayfitCell* col) {
    for (unsigned i = 0; i < R; ++i) col[i] = map(i, j);
    columns.Forward(col);
  };
  if (F > 1) {
    for (unsigned j = 0; j < hf; ++j) {
      // Both columns must be loaded before either is placed, because each one's destination is the
      // other's source. This needs an even F, which DelayfitFreqSize gives for more than one
      // channel.
      load(j, column);
      load(j + hf, other);
      place(column, j + hf);
      place(other, j);
    }
  } else {
    load(0, column);
    place(column, 0);
  }
  const unsigned pm = (unsigned)(best / F), po = (unsigned)(best % F);
  // The cells around the peak, one oversampling factor to each side, belong to the peak and not to
  // the noise. The comparison comes before the subtraction because unsigned values would wrap
  // below zero: a peak in row 3 with a factor of 4 starts at row 0.
  const unsigned r0 = pm > (unsigned)timeOversampling ? pm - timeOversampling : 0;
  const unsigned r1 = pm + timeOversampling < R - 1 ? pm + timeOversampling : R - 1;
  const unsigned c0 = po > (unsigned)freqOversampling ? po - freqOversampling : 0;
  const unsigned c1 = po + freqOversampling < F - 1 ? po + freqOversampling : F - 1;
  // K becomes the number of noise cells. With R = 64, F = 512 and factors 2 and 4, a peak away
  // from the edges removes 5 x 9 = 45 of the 32768 cells and leaves 32723.
  double K = (double)R * F;
  for (unsigned i = r0; i <= r1; ++i)
    for (unsigned j = c0; j <= c1; ++j) {
      const double v = amp(i, j);
      S1 -= v;
      S2 -= v * v;
      K -= 1;
    }
  // Peak and sums are scaled alike, with count squared for the squares, so the ratio does not
  // depend on the count.
  S1 /= count;
  S2 /= (double)count * count;
  peak /= count;
  if (K > 0) {
    // Rounding can push the variance of an even background to zero or below; sigma is then 0 and
    // the ratio is set to 1e38.
    const double mean = S1 / K, var = S2 / K - mean * mean;
    const double sigma = var > 0 ? std::sqrt(var) : 0;
    ratio = sigma > 0 ? peak / sigma : 1e38;
  }
  // One column is 1 / (F x step) seconds: F = 512 and a step of 0.5 MHz give about 3.906 ns, so a
  // peak in column 266, ten past the centre, means 39.06 ns. A step of 0 makes the cell infinite
  // and the delay 0.
  const double cell = 1.0 / ((double)F * step);
  delay = std::isfinite(cell) ? ((double)po - (double)(F / 2)) * cell : 0;
}

// The size of t is the antenna slot plus one, and its sign is positive when the reference is
// antenna 2. Returns 1 when solved, 0 when stopped and -1 on an error described in the log. The
// maps must be zero on entry, because values are added to them.
int SearchBaseline(const DelayfitSearchSetup& setup, DelayfitSearchLog& log, DelayfitMatrixSet& maps,
                   DelayfitVisFile& file, const DelayfitPosItem& item, const AUVXFqTbl& freqs, int setupRow,
                   double start, double end, double f0, double fEnd, DelayfitCorrectItemArray& target, int t,
                   const AArray<AStokesMix>& mixes) {
  const int B = target.B, A = target.A;
  const int IFs = freqs.GetIFs() > 1 ? freqs.GetIFs() : 1, channels = freqs.GetChannels();
  AMatrix<int> counts((unsigned)B, (unsigned)A);
  counts.Zero();
  const int R = (int)maps(0, 0).rows(), F = (int)maps(0, 0).columns();
  const double span = end - start, width = fEnd - f0;
  // Records are read a block at a time; across the IFs each block is added into the maps in parallel, one map
  // per body and the records in order, so the sums do not depend on the threads.
  constexpr int kBlock = 64;
  const int total = item.records.count();
  const int blockSize = total < kBlock ? (total > 0 ? total : 1) : kBlock;
  std::vector<AUVXVisibility> block((size_t)blockSize);
  std::vector<int> rowOf((size_t)blockSize, -1);
  for (AUVXVisibility& v : block)
    if (v.GrowBy(IFs, channels, B) != IFs * channels * B) {
      log.error = "Not enought memory. Change FFT size or oversanmpling factor.";
      return -1;
    }
  for (int k0 = 0; k0 < total; k0 += blockSize) {
    const int nb = total - k0 < blockSize ? total - k0 : blockSize;
    for (int b = 0; b < nb; ++b) {
      double tr = 0;
      if (!file.ReadRecord(item.records(k0 + b), tr, block[(size_t)b])) {
        log.error = "Error reading the combined visibilities of the interval";
        return -1;
      }
      // Data fill only the first timeSize rows, and the rest stay zero as padding for the finer
      // rate steps. With timeSize = 5 and a span of 40 s, a record 10 s after the start goes to
      // row 1.
      const int E = span > 0 ? (int)std::lround((setup.timeSize - 1) * (tr - start) / span) : 0;
      // Row -1 marks a record outside the interval or the map; both filling loops skip it.
      rowOf[(size_t)b] = E < 0 || E >= setup.timeSize || E >= R ? -1 : E;
    }
    if (setup.ifAxis) {
      for (int b = 0; b < nb; ++b) {
        const int E = rowOf[(size_t)b];
        if (E < 0) continue;
        AUVXVisibility& vis = block[(size_t)b];
        for (int m = 0; m < B; ++m)
          for (int i = 0; i < IFs; ++i) {
            const AUVXComplex& v = vis(0, i, m);
            if (!(v.weight > 0)) continue;
            counts(m, 0) += 1;
            const double fi = freqs.GetStartIFFq(i, setupRow);
            // SearchInterval sets the width to F - 1 steps, so this is the distance in steps: with
            // 8 MHz steps and F = 16 the width is 120 MHz, and an IF 16 MHz above f0 goes to
            // column 2.
            const int col = width > 0 ? (int)std::lround((fi - f0) * (F - 1) / width) : 0;
            if (col < 0 || col >= F) {
              // Only the first value outside the map is described; later ones just raise the
              // counter.
              if (log.outsideColumns++ == 0) {
                char s[160];
                std::snprintf(s, sizeof s, "ifreq >= map.GetjSize() %.5E %.5E %.5E %d", fi, f0, fEnd, col);
                log.firstOutside = s;
              }
              continue;
            }
            maps(m, 0)(E, col) += v.FC();
          }
      }
      continue;
    }
    const int fill = B * (A < IFs ? A : IFs);
    tbb::parallel_for(tbb::blocked_range<int>(0, fill, 1), [&](const tbb::blocked_range<int>& r) {
      for (int x = r.begin(); x != r.end(); ++x) {
        const int m = x / (A < IFs ? A : IFs), j = x % (A < IFs ? A : IFs);
        DelayfitMap& map = maps(m, j);
        int n = 0;
        for (int b = 0; b < nb; ++b) {
          const int E = rowOf[(size_t)b];
          if (E < 0) continue;
          AUVXVisibility& vis = block[(size_t)b];
          // Columns from the channel count up to F stay zero, which is the padding
          // DelayfitFreqSize provides.
          for (int c = 0; c < channels && c < F; ++c) {
            const AUVXComplex& v = vis(c, j, m);
            if (!(v.weight > 0)) continue;
            ++n;
            map(E, c) += v.FC();
          }
        }
        counts(m, j) += n;
      }
    });
  }
  // Checked before the transforms, which are then skipped, so the target keeps what it had in this
  // slot.
  if (setup.stop && setup.stop->load()) return 0;

  const int cells = B * A;
  const int threads = tbb::info::default_concurrency();
  // Rounded up, so that 10 cells on 4 threads give ranges of about 3 and the plans and buffer of a
  // range serve several cells.
  const int grain = (cells + threads - 1) / threads;
  // With the reference as antenna 2 the map holds the other hand's product of the baseline to it.
  const bool swapHands = t > 0 && !setup.baselineOnly;
  // Both t = 3 and t = -3 mean slot 2; only the sign of the delay differs.
  const int slot = (t > 0 ? t : -t) - 1;
  tbb::parallel_for(
      tbb::blocked_range<int>(0, cells, grain > 0 ? grain : 1),
      [&](const tbb::blocked_range<int>& r) {
        plat::sig::Dft1D<float> rows(F), columns(R);
        DelayfitCell* column = matrixdetail::alignedNew<DelayfitCell>(2 * (uint64_t)R);
        if (!column) return;
        for (int i = r.begin(); i != r.end(); ++i) {
          const int m = i / A, j = i % A;
          double c = 0, ratio = 1e38;
          TransformCell(maps(m, j), counts(m, j), setup.timeOversampling, setup.freqOversampling,
                        target.freqStep(j), rows, columns, column, c, ratio);
          const int to = swapHands ? otherHand(mixes, m) : m;
          DelayfitCorrectItem& it = target.Item(to, j, slot);
          // Clearing the NaN marks the slot as solved; the coefficients the search does not fit
          // stay 0.
          it.Set(0);
          // The sign follows the order of the antennas, so that an antenna's slope means the same
          // on either side of the reference. The factor 2 pi turns seconds into radians per Hz.
          it[2] = t > 0 ? -2 * M_PI * c : 2 * M_PI * c;
          // AverageRL later uses this ratio both to select antennas and as their weight.
          it[5] = ratio;
        }
        std::free(column);
      },
      tbb::auto_partitioner());
  return 1;
}

int SearchInterval(const DelayfitSearchSetup& setup, DelayfitSearchLog& log, DelayfitMatrixSet& maps,
                   DelayfitVisFile& file, DelayfitPosArray& positions, int source, int setupNumber, int setupRow,
                   int reference, DelayfitCorrectArray& store, const AUVXAntenns& antennas,
                   const AArray<AStokesMix>& mixes, const AUVXFqTbl& freqs) {
  const int IFs = freqs.GetIFs() > 1 ? freqs.GetIFs() : 1, channels = freqs.GetChannels();
  // The frequency axis runs either over the IFs, one column each, or over the channels of one IF.
  const int N = setup.ifAxis ? IFs : channels;
  const int F = DelayfitFreqSize(N, setup.freqOversampling);
  const int R = setup.timeSize * setup.timeOversampling;
  const int B = mixes.count();
  // With the IFs as the axis they all share one map per combination; otherwise each IF gets its
  // own.
  const int A = setup.ifAxis || freqs.GetRealIFs() < 1 ? 1 : IFs;
  if (!maps.Allocate(B, A, R, F)) {
    log.error = "Not enought memory. Change FFT size or oversanmpling factor.";
    return 0;
  }
  const int C = setup.baselineOnly ? 1 : antennas.count();
  auto record = std::make_unique<DelayfitCorrectItemArray>(A, B, C > 0 ? C : 1);
  if (!record->IsValid()) {
    maps.Free();
    log.error = "Not enought memory. Change FFT size or oversanmpling factor.";
    return 0;
  }
  double f0 = 0, fEnd = 0;
  if (setup.ifAxis) {
    f0 = freqs.GetStartIFFq(0, setupRow);
    record->refFreq(0) = f0;
    // Mean spacing of the IFs: four of them whose starts span 24 MHz give 8 MHz.
    record->freqStep(0) = IFs > 1 ? (freqs.GetStartIFFq(IFs - 1, setupRow) - f0) / (IFs - 1) : 0;
    // The frequency of the last padded column, not of the last IF.
    fEnd = f0 + (F - 1) * record->freqStep(0);
  } else {
    for (int j = 0; j < A; ++j) {
      record->refFreq(j) = freqs.GetStartIFFq(j, setupRow);
      record->freqStep(j) = freqs.GetDeltaIFFq(j, setupRow);
    }
  }
  record->source = source;
  record->setup = setupNumber;
  record->reference = reference;
  record->start = positions.start;
  record->end = positions.end;
  DelayfitCorrectItemArray* target = nullptr;
  std::unique_ptr<DelayfitCorrectItemArray> templ;
  // In baseline-only mode the record serves as a template that is copied for each baseline.
  // Otherwise one record enters the store now and is filled baseline by baseline, so antennas not
  // reached keep NaN.
  if (setup.baselineOnly) {
    templ = std::move(record);
  } else {
    // The plain pointer is taken before release, since it is needed both to fill the record and to
    // delete it when the store does not accept it.
    target = record.get();
    if (store.Add(record.release()) < 0) {
      delete target;
      maps.Free();
      log.error = "Not enought memory. Change FFT size or oversanmpling factor.";
      return 0;
    }
  }
  const int refRow = antennas.IndexForID(reference);
  int result = 1;
  for (int p = 0; p < positions.count(); ++p) {
    const DelayfitPosItem& item = *positions(p);
    if (setup.baselineOnly) {
      auto copy = std::make_unique<DelayfitCorrectItemArray>(*templ);
      copy->baseline = item.baseline;
      target = copy.get();
      if (!copy->IsValid() || store.Add(copy.release()) < 0) {
        log.error = "Not enought memory. Change FFT size or oversanmpling factor.";
        result = 0;
        break;
      }
    }
    maps.Zero();
    int t = 1;
    if (!setup.baselineOnly) {
      const int a1 = item.tlsc1(), a2 = item.tlsc2();
      // If antenna 1 is not the reference, antenna 2 is taken to be it, so outside baseline-only
      // mode positions must hold only baselines to the reference.
      const bool refFirst = a1 == reference;
      const int other = refFirst ? a2 : a1;
      // One is added so that row 0 can carry a sign and an unknown antenna (-1) becomes 0. With
      // reference 3 and antenna 7 in row 6, baseline 3-7 gives t = -7 and slot 6.
      const int v = antennas.IndexForID(other) + 1;
      if (v < 1) {
        ++log.skippedBaselines;
        continue;
      }
      t = refFirst ? -v : v;
      // The reference has zero delay by definition. Its zero ratio keeps it out of the mean in
      // AverageRL.
      if (refRow >= 0)
        for (int m = 0; m < B; ++m)
          for (int j = 0; j < A; ++j) target->Item(m, j, refRow).Set(0);
    }
    const int r = SearchBaseline(setup, log, maps, file, item, freqs, setupRow, positions.start, positions.end, f0,
                                 fEnd, *target, t, mixes);
    if (r < 0) {
      result = 0;
      break;
    }
    // A stop is not an error: the result stays 1 and the baselines already solved remain in the
    // store.
    if (r == 0) break;
  }
  maps.Free();
  return result;
}
