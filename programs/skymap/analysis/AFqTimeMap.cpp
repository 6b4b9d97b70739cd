/*
 * Builds a map of one baseline's visibilities over frequency and time, optionally
 * Fourier-transformed along either axis, and stores it as a scratch map file. The parameter object
 * is first fitted to the file and source, which fixes the frequency mask, the baseline and the map
 * size. The builder then sums matching records into a complex grid and transforms it, and the
 * command turns the cells into the wanted quantity and writes them with their axis ranges. The
 * stored header carries the antenna pair in its epoch field, from which the window's header line
 * reads it back.
 */
#include "analysis/AFqTimeMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <axes/ABAxis.h>
#include <foundation/Convert.h>
#include <foundation/FilePath.h>
#include <maps/ACMapFile.h>
#include <maps/AMapHeader.h>
#include <platcore/files.h>
#include <platsig/dft.h>
#include <zid/AUVXBaseLines.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXPosition.h>
#include <zid/AUVXRead.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXVisibility.h>

#include "maps/AIMapTables.h"

using cfloat = std::complex<float>;

// ---- ADFTPlan

bool ADFTPlan::Init(int length) {
  // Starts from an empty plan and sets the size last, so a failed Init leaves no half-built plan
  // behind.
  Free();
  if (length < 1) return false;
  auto* s = new (std::nothrow) plat::sig::Dft1D<float>();
  // The transform itself is unscaled; TransformFqTimeMap applies the 1/n factor when it stores the
  // results.
  if (!s || !s->Init(length, plat::sig::kNoScale, plat::sig::kHintFast)) {
    delete s;
    return false;
  }
  buffer = new (std::nothrow) cfloat[(size_t)length];
  if (!buffer) {
    delete s;
    return false;
  }
  dft_ = s;
  size = length;
  return true;
}

void ADFTPlan::Free() {
  delete dft_;
  delete[] buffer;
  Clear();
}

int ADFTPlan::Forward(cfloat* data) const { return dft_ && data ? dft_->Forward(data) : 0; }

int ADFTPlan::Forward(const cfloat* in, cfloat* out) const { return dft_ && in && out ? dft_->Forward(in, out) : 0; }

// ---- AIFqTimeParam

int AIFqTimeParam::Init(AUVXFile& file, int src) {
  // Refits earlier choices to a new file or source: an index that is out of range falls back to 0,
  // and a map size of 0 means it is to be worked out here.
  source = src;
  // Cleared first, so a file without a BL table ends with an empty list instead of the previous
  // file's baselines.
  baselines = ABaseLine();
  if (std::unique_ptr<AUVXTable> bl(file.GetTable("BL")); bl) baselines.Init(AUVXBaseLines(*bl), src);
  fqTable.Init(file, src);
  const int bits = fqTable.GetIFs() * fqTable.GetChannels();
  // The mask holds one flag per channel, IF after IF: with 16 channels, channel 3 of IF 1 is flag
  // 19. A user's selection survives while the total is unchanged; a new total selects everything.
  if (ifMask.count() != bits) {
    ifMask.reSize(bits);
    ifMask = 1;
  }
  stokes.Load(file);
  AArray<AStokesMix> list;
  if (baselineIndex >= baselines.count() || baselineIndex < 0) baselineIndex = 0;
  if (freqSetupIndex >= fqTable.GetFreqSels() || freqSetupIndex < 0) freqSetupIndex = 0;
  if (stokesIndex >= GetStokesList(list) || stokesIndex < 0) stokesIndex = 0;
  if (mapSizeY == 0 && baselines.count() > 0) {
    const int id = fqTable.GetFreqSelID(freqSetupIndex);
    int records = 0;
    if (std::unique_ptr<AUVXTable> nx(file.GetTable("NX")); nx) {
      AUVXPosition index(*nx);
      // Record ranges include both ends, hence the added 1. Dividing the total by the number of
      // baselines gives about one row per time: 600 records on 20 baselines give 30 rows.
      for (int k = 0; k < index.count(); ++k)
        if (index(k).source == src && index(k).freqSel == id) records += index(k).last - index(k).first + 1;
    }
    mapSizeY = records / baselines.count();
  }
  // The width spans the first to the last selected channel, gaps included: flags 4 and 10 alone
  // give 7 columns.
  if (mapSizeX == 0) {
    int first = -1, last = -1;
    for (int k = 0; k < ifMask.count(); ++k)
      if (ifMask(k)) {
        if (first < 0) first = k;
        last = k;
      }
    if (first >= 0) mapSizeX = last - first + 1;
  }
  return 1;
}

int AIFqTimeParam::GetStokesList(AArray<AStokesMix>& list) {
  std::unique_ptr<AArray<AStokesMix>> all(toListMix(stokes));
  list.DeleteItems(0, list.count());
  if (all)
    for (int k = 0; k < all->count(); ++k) list.Add((*all)(k));
  return list.count();
}

AStokesMix AIFqTimeParam::GetStokes() {
  AArray<AStokesMix> list;
  if (stokesIndex >= 0 && stokesIndex < GetStokesList(list)) return list(stokesIndex);
  return AStokesMix();
}

// ---- the builder

void TransformFqTimeMap(AMatrix<cfloat>& map, int axisX, int axisY, ADFTPlan& rowPlan, ADFTPlan& columnPlan) {
  const int R = (int)map.rows(), C = (int)map.columns();
  // An axis is transformed only if its plan matches the map size, so a plan that failed to
  // initialise leaves the axis as it is.
  if (axisY == 1 && columnPlan.Length() == R && R > 0) {
    // Columns in blocks: gathered into contiguous runs, transformed, put back shifted and scaled.
    constexpr int kBlock = 16;
    // Column k of the block occupies work[k * R] onwards, so each transform runs over contiguous
    // memory while the map is still read row by row.
    std::vector<cfloat> work((size_t)kBlock * R);
    const float scale = 1.0f / (float)R;
    const int half = R / 2;
    for (int c0 = 0; c0 < C; c0 += kBlock) {
      const int n = std::min(kBlock, C - c0);
      for (int r = 0; r < R; ++r) {
        const cfloat* src = map.row((unsigned)r) + c0;
        for (int k = 0; k < n; ++k) work[(size_t)k * R + r] = src[k];
      }
      for (int k = 0; k < n; ++k) columnPlan.Forward(work.data() + (size_t)k * R);
      for (int b = 0; b < R; ++b) {
        // Moves the zero bin to row R / 2. With R = 5, bins 0 to 4 go to rows 2, 3, 4, 0 and 1.
        cfloat* dst = map.row((unsigned)((b + half) % R)) + c0;
        for (int k = 0; k < n; ++k) dst[k] = work[(size_t)k * R + b] * scale;
      }
    }
  }
  if (axisX == 1 && rowPlan.Length() == C && C > 0) {
    const float scale = 1.0f / (float)C;
    // Into the plan's buffer, then back halves exchanged and scaled in one pass.
    cfloat* buf = rowPlan.Buffer();
    // For odd C the two parts differ: C = 5 gives half 2 and rest 3, so bins 0 to 2 go to cells 2
    // to 4 and bins 3 and 4 to cells 0 and 1. This is the same shift as for the columns.
    const int half = C / 2, rest = C - half;
    for (int r = 0; r < R; ++r) {
      cfloat* row = map.row((unsigned)r);
      if (!rowPlan.Forward(row, buf)) break;
      for (int c = 0; c < rest; ++c) row[c + half] = buf[c] * scale;
      for (int c = 0; c < half; ++c) row[c] = buf[c + rest] * scale;
    }
  }
}

int BuildFqTimeMap(AIFqTimeParam& par, AUVXFile& file, TMinMax& range, CProgressCtrl* progress,
                   AMatrix<cfloat>& map, CString* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return 0;
  };
  const int row = par.freqSetupIndex, IFs = par.fqTable.GetIFs(), channels = par.fqTable.GetChannels();
  // The limits start reversed, so the first selected channel sets both. lastIF also serves as the
  // flag that something was selected.
  double lo = 1e300, hi = -1e300;
  int lastIF = -1;
  for (int l = 0; l < IFs; ++l)
    for (int c = 0; c < channels; ++c) {
      const int bit = l * channels + c;
      if (bit >= par.ifMask.count() || !par.ifMask(bit)) continue;
      const double f = par.fqTable.GetFreq(c, l, row);
      lo = std::min(lo, f);
      hi = std::max(hi, f);
      lastIF = l;
    }
  if (lastIF < 0) return fail("Can`t find selected frequency.");
  // A single frequency has no width, so it is widened by its IF's step; otherwise the column scale
  // below would divide by zero.
  if (hi == lo) hi += par.fqTable.GetDeltaIFFq(lastIF, row);
  const int R = par.mapSizeY, C = par.mapSizeX;
  if (R < 1 || C < 1 || par.baselineIndex < 0 || par.baselineIndex >= par.baselines.count())
    return fail("No records of this source and setup");
  ADFTPlan rowPlan, columnPlan;
  rowPlan.Init(C);
  columnPlan.Init(R);

  const int fqId = par.fqTable.GetFreqSelID(row);
  int first = 0, last = -1;
  if (std::unique_ptr<AUVXTable> nx(file.GetTable("NX")); nx) {
    AUVXPosition index(*nx);
    for (int k = 0; k < index.count(); ++k)
      if (index(k).source == par.source && index(k).freqSel == fqId) {
        // The negative start value of last marks the first match, since first has no usable value
        // until then.
        if (last < 0 || index(k).first < first) first = index(k).first;
        last = std::max(last, index(k).last);
      }
  }
  if (last < 1 || first < 1) return fail("No records of this source and setup");
  AUVXGroup g0, g1;
  // The index counts records from 1 and the seek from 0, hence the subtraction. These two records
  // supply the time limits of the map.
  if (!file.SeekUVGroup(first - 1) || !g0.load(file) || !file.SeekUVGroup(last - 1) || !g1.load(file))
    return fail("No records of this source and setup");
  const double t0 = g0.uvTime(), t1 = g1.uvTime();

  if (!map.reSize((unsigned)R, (unsigned)C)) return fail("Not enough memory");
  map.Zero();

  const ABaseLineItem want = par.baselines(par.baselineIndex);
  const AStokesMix mix = par.GetStokes();
  // Puts t0 on row 0 and t1 on row R - 1. With 101 rows over a span of 0.5 the scale is 200, so a
  // record 0.1 after t0 lands on row 20. Without a time span the scale is 0 and records fall on
  // row 0.
  const double rowScale = t1 > t0 ? (R - 1) / (t1 - t0) : 0;
  const double colScale = (C - 1) / (hi - lo);
  AUVXRead_FqS reader(&file, par.source, fqId, progress);
  AUVXGroup g;
  AUVXVisibility vis(file.IFs(), file.channels(), file.stokes());
  int record = 0;
  while (reader.GetUVGVis(g, vis, record)) {
    if (g.tlsc1() != want.tlsc1() || g.tlsc2() != want.tlsc2()) continue;
    const int r = (int)(0.5 + (g.uvTime() - t0) * rowScale);
    if (r < 0 || r >= R) continue;
    cfloat* line = map.row((unsigned)r);
    // Bounded by the parameter table and by the open file, so indexes into the visibility array
    // stay within its dimensions.
    for (int l = 0; l < IFs && l < std::max(1, file.IFs()); ++l)
      for (int c = 0; c < channels && c < file.channels(); ++c) {
        const int bit = l * channels + c;
        if (bit >= par.ifMask.count() || !par.ifMask(bit)) continue;
        const AUVXComplex z = mix.GetVisible(&vis(c, l, 0), par.useWeight);
        // Written as a negation so that a NaN weight is skipped along with zero and negative ones.
        if (!(z.weight > 0)) continue;
        const int col = (int)(0.5 + (par.fqTable.GetFreq(c, l, row) - lo) * colScale);
        // Samples that share a cell are summed, not averaged, so a map smaller than the data gives
        // larger values.
        if (col >= 0 && col < C) line[col] += cfloat(z.re, z.im);
      }
  }
  TransformFqTimeMap(map, par.axisX, par.axisY, rowPlan, columnPlan);
  // The ranges still describe frequency and time even after a transform; MakeFqTimeMap derives the
  // transformed axes from them. The z range is a fixed 0 to 1, not measured from the data.
  range.x = TMnMx(lo, hi);
  range.y = TMnMx(t0, t1);
  range.z = TMnMx(0, 1);
  return 1;
}

// ---- the command's map file

namespace {

CString sourceName(AUVXFile& file, int src) {
  std::unique_ptr<AUVXTable> su(file.GetTable("SU"));
  if (!su) return CString();
  AUVXSources list(*su);
  const int k = list.IndexForID(src);
  if (k < 0) return CString();
  CString s(list(k).name);
  return s.Trim();
}

// The centres of the first and last cell after the halves are exchanged: the zero bin sits in cell n div 2, so
// (-(n div 2) w, (n - 1 - n div 2) w) with w = 1 / span; one cell gives (-w/2, w/2).
TMnMx transformAxis(int n, double span) {
  const double w = span > 0 ? 1 / span : 0;
  if (n <= 1) return TMnMx(-w / 2, w / 2);
  // The integer division happens before the multiplication. For n = 5 and span 10, w is 0.1 and
  // the range is -0.2 to 0.2; for n = 4 it is -0.2 to 0.1.
  return TMnMx(n / -2 * w, (n - 1 - n / 2) * w);
}

}  // namespace

int MakeFqTimeMap(AIFqTimeParam& par, AUVXFile& file, int fqId, const CString& prefix, CProgressCtrl* progress,
                  AFqTimeResult& out, CString& error) {
  AMatrix<cfloat> map;
  TMinMax range;
  if (!BuildFqTimeMap(par, file, range, progress, map, &error)) return 0;
  // Gives a single time a non-zero width: 2 becomes 1.8 to 2.2. Zero cannot be widened by a
  // factor, so it becomes 0 to 1.
  if (range.y.min == range.y.max) {
    range.y.min -= 0.1 * range.y.min;
    range.y.max *= 1.1;
    if (range.y.min == range.y.max) range.y.max = range.y.min + 1;
  }
  AMapHeader h;
  h.SetSource(sourceName(file, par.source));
  const ABaseLineItem bl = par.baselines(par.baselineIndex);
  // Packs the antenna pair into the epoch field, the first in the low byte and the second in the
  // next: 3 and 7 give 3 + 7 * 256 = 1795.
  h.epoch = (int32_t)(int16_t)((uint8_t)bl.ant1 | ((uint8_t)bl.ant2 << 8));
  h.mix = par.GetStokes();
  h.freq = range.x.min;
  const bool vector = par.mapType == 2;
  // Only a phase map is in radians. A vector map ignores visibilityAs and takes its unit from the
  // file.
  if (!vector && par.visibilityAs == 3) {
    h.SetUnit("Rad");
  } else {
    AUVXHeader zh;
    CString bunit;
    if (zh.load(file)) bunit = CString(zh.info.bunit, (int)strnlen(zh.info.bunit, sizeof zh.info.bunit));
    bunit.MakeUpper();
    h.SetUnit(bunit.Find("JY") >= 0 ? "Jy" : "");
  }
  TMinMax axes = range;
  const double df = range.x.max - range.x.min, dt = range.y.max - range.y.min;
  // An axis that is not transformed is stored as an offset from 0. The starting frequency is kept
  // in the header's freq.
  axes.x = par.axisX == 1 ? transformAxis((int)map.columns(), df) : TMnMx(0, df);
  axes.y = par.axisY == 1 ? transformAxis((int)map.rows(), dt) : TMnMx(0, dt);

  ACMapFile cf;
  // Both names refer to one file object: the complex matrix is written through cf and the real one
  // through the base class.
  AMapFile& f = cf;
  CString scratch;
  if (!OpenScratchFile(prefix + "fqtime", f, scratch)) {
    error = "Error create EXM file: " + prefix;
    return 0;
  }
  int ok = h.Store(f) && f.PutMinMax(axes);
  if (vector) {
    for (uint64_t j = 0; j < map.size(); ++j) {
      const cfloat z = map.lpMatrix()[j];
      // Vector cells hold amplitude and phase in place of real and imaginary parts, so 3 + 4i
      // becomes 5 and about 0.927.
      map.lpMatrix()[j] = cfloat(std::sqrt(z.real() * z.real() + z.imag() * z.imag()), std::atan2(z.imag(), z.real()));
    }
    ok = ok && cf.PutMatrix(map);
  } else {
    AMatrix<float> real(map.rows(), map.columns());
    ok = ok && real.lpMatrix();
    for (uint64_t j = 0; ok && j < map.size(); ++j) {
      const cfloat z = map.lpMatrix()[j];
      // Values of visibilityAs other than 1, 2 and 3 leave the real part in place.
      float v = z.real();
      if (par.visibilityAs == 1) v = z.imag();
      if (par.visibilityAs == 2) v = std::sqrt(z.real() * z.real() + z.imag() * z.imag());
      if (par.visibilityAs == 3) v = std::atan2(z.imag(), z.real());
      real.lpMatrix()[j] = v;
    }
    ok = ok && f.PutMatrix(real);
  }
  // Close stands first so that it runs even after a failed write, and its own failure counts too.
  ok = f.Close() && ok;
  if (!ok) {
    plat::removeFile(scratch);
    error = "Error create EXM file: " + scratch;
    return 0;
  }
  // The result is filled in only after a complete write, so on failure out stays untouched.
  out.path = scratch;
  out.axes = axes;
  out.unit = h.Unit();
  CString t;
  t.Format("%d", fqId);
  out.title = h.Source() + ", FqS " + t + ",  " + h.mix.asString() + ", " + bl.asString();
  if (!vector) {
    static const char* part[4] = {" Re.", " Im.", "", " Phase"};
    if (par.visibilityAs >= 0 && par.visibilityAs < 4) out.title += part[par.visibilityAs];
  }
  out.title += par.mapType == 0 ? " (Color)" : (par.mapType == 1 ? " (Gray)" : " (Vector)");
  return 1;
}

// ---- the window's header line and range

CString AFqTimeAccess::GetHeaderStr(AGraph* graph) {
  AMapFile f;
  if (!openMap(f)) return CString();
  AMapHeader h;
  h.Load(f);
  f.Close();
  double mx;
  // Without a shown maximum there is no header line, just as when the map cannot be opened.
  if (!ShownMaximum(graph, mx)) return CString();
  // Reverses the packing done in MakeFqTimeMap: 1795 gives 3 and 7.
  const int8_t a1 = (int8_t)(h.epoch & 0xff), a2 = (int8_t)((h.epoch >> 8) & 0xff);
  CString fmt = MapWndText(15010);
  CString s;
  // The loaded text must take three strings and two integers in this order; the maximum goes to
  // the appended %s. The frequency is divided by a million and rounded to two decimals, so
  // 1665401800 gives 1665.4.
  s.Format(fmt + "%s", (const char*)h.Source(), (const char*)h.mix.asString(),
           (const char*)valToStr(std::trunc(h.freq * 1e-4 + 0.5) * 0.01), (int)a1, (int)a2,
           (const char*)nValToStr(mx, 4));
  return s;
}

void AFqTimeGraph::getMinMax(TMinMax& r) {
  ABMapGraph::getMinMax(r);
  // Lowers or raises the bottom of the value range to 0 for this kind of graph and leaves the
  // maximum as the base class found it.
  if (fqTimeGraph) r.z.min = 0;
}
