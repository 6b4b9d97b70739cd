/*
 * Turns the visibilities of one baseline into a delay and fringe-rate map and writes it out, with
 * a text table beside it. FRMapWork::Grid sums the records into grid and count, normalises,
 * transforms and centres the grid, then fills map and the axes, peak and SNR of the result. Write
 * depends on a finished Grid run, because it stores those matrices and ranges, and FillHeader
 * reads the oversampling that Grid may have reset. FRTextTable gathers its lines in a scratch file
 * until Close renames it. The free functions format table text, make scratch paths and convert
 * scan times.
 */
#include "frmap/CorrscopeFRMap.h"

#include <cmath>
#include <filesystem>
#include <vector>

#include <foundation/Convert.h>
#include <foundation/FilePath.h>
#include <foundation/TimeFunc.h>
#include <maps/ACMapFile.h>
#include <maps/AMapFile.h>
#include <maps/AMapHeader.h>
#include <platsig/dft.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXVisibility.h>

namespace corrscope {

using cf = std::complex<float>;

// Puts the zero-frequency element at index n/2, which is where the delay and rate axes of Grid
// place their zero. With n = 4 the order 0 1 2 3 becomes 2 3 0 1. A stride of 1 walks a row, a
// stride of the row length walks a column.
void centre(cf* line, int n, int stride) {
  if (n < 2) return;
  std::vector<cf> tmp(n);
  for (int k = 0; k < n; ++k) tmp[(k + n / 2) % n] = line[(size_t)k * stride];
  for (int k = 0; k < n; ++k) line[(size_t)k * stride] = tmp[k];
}

namespace {

// A null mask or an index past its end counts as not marked, so without a mask Grid finds no
// channels and refuses the run.
int markedIF(const ABitArray* IFs, int i) { return IFs && i < IFs->count() && (*IFs)(i); }

}  // namespace

int FRMapWork::Grid(FRMapResult& r) {
  r = FRMapResult();
  AUVXFile& f = *in.file;
  const AUVXFqTbl& fq = *in.fq;
  const int row = fq.GetFreqSelNum(in.fqId) < 0 ? 0 : fq.GetFreqSelNum(in.fqId);
  const int nIF = fq.GetIFs(), nCh = fq.GetChannels();
  // Oversampling pads an axis for its transform, so an axis that is not transformed drops to 1.
  // The change stays in p and reaches the map header through FillHeader.
  if (p.xType != kXDelay) p.xOver = 1;
  if (p.yType != kYFringeRate) p.yOver = 1;
  // The extra 1e-7 keeps a record exactly at the end in the last row: with ny = 10 and step = 2 it
  // lands at 10 x 20 / 20.0000001, which truncates to 9.
  if (p.stepMode) p.stop = p.start + p.ny * p.step + 1e-7;
  r.start = p.start;
  r.stop = p.stop;
  // Written as a negated comparison so that a NaN time is refused as well.
  if (p.nx <= 0 || p.ny <= 0 || !(p.stop > p.start)) {
    r.error = "Not find data for this baseline";
    return 1;
  }
  // Frequency range over the marked IFs.
  double lo = 1e300, hi = -1e300, width = 0;
  for (int i = 0; i < nIF; ++i) {
    if (!markedIF(in.IFs, i)) continue;
    for (int c = 0; c < nCh; ++c) {
      double fr = fq.GetFreq(c, i, row);
      lo = std::min(lo, fr);
      hi = std::max(hi, fr);
      ++r.channels;
    }
    width = std::fabs(fq.GetDeltaIFFq(i, row));
  }
  if (r.channels == 0) {
    r.error = "Not find data for this baseline";
    return 1;
  }
  // A single frequency has no extent; half a channel width on each side gives the X axis one.
  if (lo == hi) {
    lo -= width / 2;
    hi += width / 2;
  }
  if (lo < 0) lo = 0;
  r.lowest = lo;
  r.highest = hi;
  r.width = width;
  if (r.channels < 2 && p.xType == kXDelay) {
    r.error = "Change axis X type.";
    return 1;
  }
  // The data fill only the first nx by ny positions, apart from the mirroring of x below. The rest
  // of the enlarged grid stays zero, which samples the transform more finely: nx = 64 with xOver =
  // 2 makes 128 columns.
  const int nx2 = p.xType == kXDelay ? p.nx * p.xOver : p.nx;
  const int ny2 = p.yType == kYFringeRate ? p.ny * p.yOver : p.ny;
  r.nx2 = nx2;
  r.ny2 = ny2;
  if (!grid.reSize(ny2, nx2)) {
    r.error = "Invalid allocale memory for <cmatr>";
    return 1;
  }
  if (!count.reSize(ny2, nx2)) {
    r.error = "Invalid allocale memory for <sum>";
    return 1;
  }
  grid.Zero();
  count.Zero();

  // Gridding over the records of the source and setup.
  AUVXVisibility vis;
  vis.GrowBy(f);
  const int S = f.stokes() > 0 ? f.stokes() : 1;
  const int fIFs = f.IFs() > 0 ? f.IFs() : 1;
  const double span = p.stop - p.start;
  const double fspan = hi - lo;
  for (int n = 0; n < f.count(); ++n) {
    if (progress) progress(progressCtx, n);
    // The flag is polled once per record, so a stop takes effect at the next record and leaves
    // error empty.
    if (cancel && cancel->load()) return 2;
    AUVXGroup g;
    if (!f.SeekUVGroup(n) || !g.load(f)) continue;
    if (g.sourceNo() != in.source || g.freqSel() != in.fqId || g.isFlagged()) continue;
    const double t = g.uvTime();
    if (t < p.start) continue;
    // Ending the loop here relies on the records being in time order; a later record inside the
    // interval would not be reached.
    if (t > p.stop) break;
    const int a1 = g.tlsc1(), a2 = g.tlsc2();
    if (p.autoCorr && a1 == a2) {
      // Side 1 belongs to ant2 and is tested first, so when both antennas are the same the sums go
      // to side 1 and are copied to side 0 below.
      int side = a1 == in.ant2 ? 1 : (a1 == in.ant1 ? 0 : -1);
      if (side < 0) continue;
      if (!vis.load(f)) continue;
      for (int i = 0; i < fIFs && i < nIF; ++i) {
        if (!markedIF(in.IFs, i)) continue;
        for (int c = 0; c < nCh && c < f.channels(); ++c) {
          const AUVXComplex& v = vis(c, i, in.stokesIndex);
          if (v.weight >= 0.25f) {
            r.acSum[side] += v.re;
            ++r.acCount[side];
          }
        }
      }
      // An autocorrelation record goes on to the grid only when the chosen baseline is itself an
      // autocorrelation; otherwise it serves the two antenna sums alone.
      if (in.ant1 != in.ant2) continue;
      r.acSum[0] = r.acSum[1];
      r.acCount[0] = r.acCount[1];
    } else if (a1 != in.ant1 || a2 != in.ant2) {
      continue;
    } else if (!vis.load(f)) {
      continue;
    }
    // Scaled by ny, not ny2, so the padding rows stay out of the way: with ny = 10 and a span of
    // 100 s, a record 25 s after the start goes to row 2.
    const int y = (int)(p.ny * (t - p.start) / span);
    if (y < 0 || y >= ny2) continue;
    (void)S;
    for (int i = 0; i < fIFs && i < nIF; ++i) {
      if (!markedIF(in.IFs, i)) continue;
      for (int c = 0; c < nCh && c < f.channels(); ++c) {
        const AUVXComplex& v = vis(c, i, in.stokesIndex);
        if (!(v.weight > 0)) continue;
        const double fr = fq.GetFreq(c, i, row);
        // Rounds to the nearest of nx columns, with lo at 0 and hi at nx - 1. For nx = 5, lo = 100
        // and hi = 108, a frequency of 103 gives 4 x 3 / 8 + 0.5 = 2.
        int x = fspan > 0 ? (int)((p.nx - 1) * (fr - lo) / fspan + 0.5) : 0;
        if (x < 0 || x >= nx2) continue;
        // Mirrors the columns modulo nx2, which reverses the sign of the delay after the
        // transform. Column 0 stays, column 1 goes to nx2 - 1.
        if (p.xType == kXDelay && x > 0) x = nx2 - x;
        // In scalar mode the real part carries the amplitude and the imaginary part the phase, so
        // the two are summed separately; std::polar makes them a complex number again before the
        // transforms.
        cf add = p.gridType == kGridScalar ? cf((float)v.ampl(), (float)v.phase()) : v.FC();
        grid(y, x) += add;
        count(y, x) += 1;
        ++r.gridded;
      }
    }
  }

  if (r.gridded == 0) {
    r.error = "Not find data for this baseline: no unflagged value of weight > 0 in the marked IFs between " +
              timeToStr(p.start, 3) + " and " + timeToStr(p.stop, 3) + ". No map was made.";
    return 1;
  }

  // Normalisation.
  const bool delay = p.xType == kXDelay && r.channels >= 2;
  const bool rate = p.yType == kYFringeRate;
  const bool two = delay && rate && ny2 > 1;
  // count holds whole numbers as floats, so 0.9 means at least one value.
  auto filled = [&](int y, int x) { return count(y, x) >= 0.9f; };
  if (p.gridAs == kGridMean)
    for (int y = 0; y < ny2; ++y)
      for (int x = 0; x < nx2; ++x)
        if (filled(y, x)) grid(y, x) /= count(y, x);
  // The scale is one over the number of filled cells, so empty and padding cells do not lower the
  // level. With both axes transformed one factor serves the whole grid; otherwise each row or
  // column along the transform gets its own. Where nothing is filled the cells are left as they
  // are, which avoids a division by zero.
  if (two) {
    int nf = 0;
    for (int y = 0; y < ny2; ++y)
      for (int x = 0; x < nx2; ++x) nf += filled(y, x);
    if (nf > 0)
      for (int y = 0; y < ny2; ++y)
        for (int x = 0; x < nx2; ++x) grid(y, x) *= 1.0f / nf;
  } else if (delay) {
    for (int y = 0; y < ny2; ++y) {
      int nf = 0;
      for (int x = 0; x < nx2; ++x) nf += filled(y, x);
      if (nf > 0)
        for (int x = 0; x < nx2; ++x) grid(y, x) *= 1.0f / nf;
    }
  } else if (rate && r.channels >= 2) {
    for (int x = 0; x < nx2; ++x) {
      int nf = 0;
      for (int y = 0; y < ny2; ++y) nf += filled(y, x);
      if (nf > 0)
        for (int y = 0; y < ny2; ++y) grid(y, x) *= 1.0f / nf;
    }
  }
  if (p.gridType == kGridScalar)
    for (int y = 0; y < ny2; ++y)
      for (int x = 0; x < nx2; ++x) {
        cf a = grid(y, x);
        grid(y, x) = std::polar(a.real(), a.imag());
      }

  // Transforms and centring.
  cf* g0 = &grid(0, 0);
  // The pointer arithmetic needs the matrix stored row after row without gaps, nx2 elements apart.
  // Both transforms work in place, and centring follows on each transformed axis to match the
  // ranges set below.
  if (two) {
    plat::sig::Dft2D<float> d;
    if (!d.Init(nx2, ny2) || !d.Forward(g0, g0)) {
      r.error = "Error create DFT2D.";
    }
    for (int y = 0; y < ny2; ++y) centre(g0 + (size_t)y * nx2, nx2, 1);
    for (int x = 0; x < nx2; ++x) centre(g0 + x, ny2, nx2);
  } else {
    if (rate) {
      plat::sig::Dft1D<float> d;
      // Cells of a column are nx2 apart in memory, so each column is copied to a contiguous buffer
      // for the transform and copied back.
      std::vector<cf> col(ny2);
      if (!d.Init(ny2)) r.error = "Error create DFT_J.";
      else
        for (int x = 0; x < nx2; ++x) {
          for (int y = 0; y < ny2; ++y) col[y] = grid(y, x);
          d.Forward(col.data());
          centre(col.data(), ny2, 1);
          for (int y = 0; y < ny2; ++y) grid(y, x) = col[y];
        }
    }
    if (delay) {
      plat::sig::Dft1D<float> d;
      if (!d.Init(nx2)) r.error = "Error create DFT_J.";
      else
        for (int y = 0; y < ny2; ++y) {
          d.Forward(g0 + (size_t)y * nx2);
          centre(g0 + (size_t)y * nx2, nx2, 1);
        }
    }
  }

  // Axes.
  const double df = p.nx > 1 ? fspan / (p.nx - 1) : fspan;
  const double dt = p.ny > 1 ? span / (p.ny - 1) : span;
  if (p.xType == kXFrequency) {
    r.range.x = TMnMx(lo, nx2 < 2 ? hi : lo + (nx2 - 1) * df);
  } else {
    // The delay step is the inverse of the padded bandwidth. With nx = 5, df = 2 MHz and nx2 = 10
    // it is 50 ns, and the axis runs from -250 to 200 ns with zero at column 5.
    double s = 1.0 / (nx2 * df);
    double mn = -(nx2 / 2) * s;
    r.range.x = TMnMx(mn, mn + (nx2 - 1) * s);
  }
  if (p.yType == kYTime) {
    r.range.y = TMnMx(p.start, p.start + (ny2 - 1) * dt);
  } else {
    double s = 1.0 / (ny2 * dt);
    double mn = -(ny2 / 2) * s;
    r.range.y = TMnMx(mn, mn + (ny2 - 1) * s);
  }

  // Real map, peak and SNR over the finite values.
  if (!map.reSize(ny2, nx2)) {
    r.error = "Invalid allocale memory for <cmatr>";
    return 1;
  }
  double sum = 0, sum2 = 0;
  int nfin = 0;
  // Starts far below any expected value because real parts, phases and logarithms can all be
  // negative.
  double best = -1e300;
  for (int y = 0; y < ny2; ++y)
    for (int x = 0; x < nx2; ++x) {
      cf c = grid(y, x);
      double v;
      switch (p.visAs) {
        case kVisRe: v = c.real(); break;
        case kVisIm: v = c.imag(); break;
        case kVisPhase: v = std::atan2(c.imag(), c.real()); break;
        case kVisLogAmpl: v = std::log10(std::abs(c)); break;
        default: v = std::abs(c); break;
      }
      // An empty cell has a logarithm of minus infinity. Such values are stored as NaN and kept
      // out of the range, the peak and the statistics.
      if (!std::isfinite(v)) v = NAN;
      map(y, x) = (float)v;
      if (!std::isfinite(v)) continue;
      r.range.z.check(v);
      sum += v;
      sum2 += v * v;
      ++nfin;
      if (v > best) {
        best = v;
        r.peakRow = y;
        r.peakCol = x;
      }
    }
  if (nfin > 0) {
    r.peak = best;
    r.mean = sum / nfin;
    // Rounding can make the variance of a flat map slightly negative, so it is held at zero before
    // the root.
    r.sd = std::sqrt(std::max(0.0, sum2 / nfin - r.mean * r.mean));
    r.snr = r.sd > 0 ? r.peak / r.sd : 0;
    // Converts the peak column to axis units: column 7 of 10 on an axis from -250 to 200 ns gives
    // -250 + 450 x 7 / 9 = 100 ns.
    r.peakX = r.range.x.min + (nx2 > 1 ? (r.range.x.max - r.range.x.min) * r.peakCol / (nx2 - 1) : 0);
    r.peakY = r.range.y.min + (ny2 > 1 ? (r.range.y.max - r.range.y.min) * r.peakRow / (ny2 - 1) : 0);
  }
  return 0;
}

void FRMapWork::FillHeader(AMapHeader& h, const FRMapResult& r) const {
  CString name = in.sourceName;
  name.TrimRight();
  char src[16] = {};
  // Cuts the name to 15 characters and a terminator; the zeroed buffer gives the remaining bytes
  // of the 16-byte field a defined value.
  std::snprintf(src, sizeof(src), "%s", name.GetString());
  std::memcpy(h.source, src, 16);
  // Packs both antenna numbers, the first in the low byte: 3 and 5 give 3 + 5 x 256 = 1283. Each
  // number has to fit in 8 bits.
  const int16_t code = (int16_t)(uint8_t)in.ant1 | (int16_t)((uint8_t)in.ant2 << 8);
  h.epoch = code;
  h.reserved1 = 0;
  h.ra = 0;
  h.dec = 0;
  h.SetUnit(p.visAs == kVisLogAmpl ? "Log" : in.unit.GetString());
  h.mix = AStokesMix(0, AStokesItem(in.stokesIndex, in.stokesCode), AStokesItem(-1, 0));
  h.mix.B.pos = (int8_t)-1;
  h.freq = r.lowest;
  // Stores both oversampling factors in one number, as 258 for 2 and 2. AFqTimeAccess::Search
  // divides by 128 to get the Y factor back.
  h.obsDate = p.yOver * 128.0 + p.xOver;
}

namespace {

template <class File, class Matrix>
int writeMap(File& f, AMapHeader& h, TMinMax range, Matrix& m) {
  return h.Store(f) && f.PutMinMax(range) && f.PutMatrix(m);
}

}  // namespace

// Returns 1 on success, the opposite of Grid. The real map goes first, so if the complex one fails
// the real one is already in place.
int FRMapWork::Write(const CString& mapPath, const CString& complexPath, FRMapResult& r) {
  AMapHeader h;
  FillHeader(h, r);
  {
    AMapFile f;
    CString scratch;
    int ok = OpenScratchFile(mapPath, f, scratch) && writeMap(f, h, r.range, map);
    // Close stands before the && so that it runs even after a failed write, and a failing close
    // keeps the scratch file from replacing the target.
    ok = f.Close() && ok;
    if (ok) ok = std::rename(scratch, mapPath) == 0;
    if (!ok) {
      if (!scratch.IsEmpty()) std::remove(scratch);
      r.error = "Can`t write map file: " + mapPath;
      return 0;
    }
  }
  ACMapFile c;
  CString scratch;
  int ok = OpenScratchFile(complexPath, c, scratch) && writeMap(c, h, r.range, grid);
  ok = c.Close() && ok;
  if (ok) ok = std::rename(scratch, complexPath) == 0;
  if (!ok) {
    if (!scratch.IsEmpty()) std::remove(scratch);
    r.error = "Can`t write map file: " + complexPath;
    return 0;
  }
  return 1;
}

CString FRTableHead(const CString& observer, const CString& path, const CString& source, const CString& ant1,
                    const CString& ant2, const CString& baseline, int channels, double integration, double jd,
                    const CString& freqs, const CString& stokes, int xType, int yType) {
  CString s;
  s.Format("Experiment: %s\nFile: %s\nSource: %s\nBaseline: %s-%s (%s)\nChannels: %d\n", observer.GetString(),
           path.GetString(), source.GetString(), ant1.GetString(), ant2.GetString(), baseline.GetString(), channels);
  s.AppendFormat("Solution interval: %g sec\n", integration);
  int day = 0, month = 0, year = 0;
  jdToDateStrFull(jd, &day, &month, &year);
  s.AppendFormat("Start date: %02d-%02d-%04d\n", day, month, year);
  s.AppendFormat("Frequency(s):%s\nStokes: %s\n", freqs.GetString(), stokes.GetString());
  // The column order must match the values FRTableLine prints.
  s.AppendFormat("UTC start\tUTC stop\tStart[h]\tLength[h]\tAmplitude\tSNR     \t%s\t%s\tACorr ampl1\tACorr ampl2\n",
                 xType == kXDelay ? "Delay    " : "Frequency", yType == kYFringeRate ? "F.Rate   " : "Time     ");
  return s;
}

CString FRTableLine(const FRMapResult& r) {
  CString a = timeToStr(r.start, 3), b = timeToStr(r.stop, 3);
  CString s;
  // An antenna without accepted autocorrelation values shows 0 instead of dividing by zero.
  auto ac = [&](int k) { return r.acCount[k] > 0 ? r.acSum[k] / r.acCount[k] : 0.0; };
  s.Format("%-13s\t%-13s\t%.6f\t%.7f\t%.5e\t%.5e\t%.5e\t%.5e\t%.5e\t%.5e\n", a.GetString(), b.GetString(),
           r.start / 3600, (r.stop - r.start) / 3600, r.peak, r.snr, r.peakX, r.peakY, ac(0), ac(1));
  return s;
}

CString ScratchFolder() {
  // With an error code the lookup reports failure without throwing, and /tmp takes over.
  std::error_code ec;
  std::filesystem::path t = std::filesystem::temp_directory_path(ec);
  if (ec) t = "/tmp";
  std::string s = t.string();
  if (s.empty() || s.back() != '/') s += '/';
  return CString(s.c_str());
}

CString NewScratchMapPath() {
  // A name that cannot be opened is given up for a new one, 16 times at most. The file is closed
  // but left on disk, which keeps the name taken until the map replaces it.
  for (int k = 0; k < 16; ++k) {
    CString path = ScratchFolder() + GetTempFileNameA();
    AFile f;
    if (f.Open(path, 0x8101 | 0x0400)) {
      f.Close();
      return path;
    }
  }
  return CString();
}

}  // namespace corrscope

#include <zid/AUVXSkanList.h>

namespace corrscope {

std::vector<ScanSpan> ScanSpans(const AUVXSkanList& list, double jd, double intervalStart, double intervalStop) {
  auto span = [](double a, double b) { return ScanSpan{a, b, timeToStr(a, -1) + " - " + timeToStr(b, -1)}; };
  std::vector<ScanSpan> out{span(intervalStart, intervalStop)};
  if (list.count() == 1) return out;
  // Days between the list's reference date and the observation date: a list starting at MJD 60001
  // with jd = 2460000.5 gives 1, so a scan at day 0.25 starts at 108000 s.
  const double offset = list.GetStartMJD() - (jd - 2400000.5);
  for (int i = 0; i < list.count(); ++i)
    out.push_back(span((offset + list(i).tStart) * 86400.0, (offset + list(i).tStop) * 86400.0));
  return out;
}

}  // namespace corrscope

namespace corrscope {

int FRTextTable::Fail() {
  // Only the first failure since Open writes the message; later ones keep it. The 0 returned lets
  // callers pass it straight on.
  if (!failed_) error = "Can`t create out text file: " + path_;
  failed_ = 1;
  return 0;
}

int FRTextTable::Open(const CString& path, const CString& head) {
  // An earlier table is finished first, while path_ and scratch_ still name its files.
  Close();
  path_ = path;
  failed_ = 0;
  error = CString();
  if (!OpenScratchFile(path, file_, scratch_)) return Fail();
  open_ = 1;
  return Append(head);
}

int FRTextTable::Append(const CString& line) {
  if (!open_ || failed_) return 0;
  const int n = line.GetLength();
  if (n > 0 && !file_.Write(line.GetString(), n)) return Fail();
  return 1;
}

int FRTextTable::Close() {
  if (!open_) return 0;
  // Cleared before anything can fail, so a second call, such as the one from the destructor, does
  // nothing.
  open_ = 0;
  int ok = file_.Close() == 0 ? 0 : 1;
  // After a failed write the rename is skipped and the scratch file removed, so an incomplete
  // table never replaces the target.
  ok = ok && !failed_ && std::rename(scratch_, path_) == 0;
  if (!ok) {
    std::remove(scratch_);
    return Fail();
  }
  return 1;
}

}  // namespace corrscope
