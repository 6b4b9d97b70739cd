/*
 * Fills the gaps in one source's visibilities: scattered samples become evenly spaced estimates
 * from AIDRN, written as a new ZID file. RunGapfill checks the parameters, lets WriteFilled write
 * baseline after baseline into a scratch file, has that resorted into a second one and renames it
 * to the output last. WriteFilled reads the first source's setup 1 records into memory, splits
 * them into one series per stokes, IF and channel, runs the engine on them and puts the estimates
 * of a baseline on a common grid. The stop flag is looked at before a series is run and is handed
 * to the resorting.
 */
#include "GapfillRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include <sys/stat.h>

#include <foundation/FilePath.h>
#include <numerics/APhJustify.h>
#include <platcore/CProgressCtrl.h>
#include <platcore/files.h>
#include <zid/ABaseLine.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXBaseLines.h>
#include <zid/AUVXFastRead.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXPosition.h>
#include <zid/AUVXRead.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXVisibility.h>
#include <zid/CalculateUVW.h>
#include <zid/ZIDRewrite.h>
#include <zid/ZIDTransform.h>

#include "engine/AIDRN.h"

namespace {

// The longest grid a series or a baseline gets; longer ones (times far apart in a damaged file) are skipped.
constexpr int kMaxGridCells = 1 << 22;

// Grid cells of a span: the small slack keeps a last sample that sits on the grid within rounding; 0 for a span
// that gives no grid or one beyond the limit.
int GridCells(double span, double dt) {
  // A span of 600 at dt 60 gives 11 cells; if rounding makes it 599.99999, the slack still gives
  // 11. The limits are tested on the double, before the cast could overflow, and NaN fails them
  // and gives 0.
  const double n = span / dt + 1 + 1e-6;
  return n >= 1 && n <= kMaxGridCells ? (int)n : 0;
}

struct Scratch {
  CString path;
  // Removes the file when the scope ends, also after a failure; an empty path means nothing to
  // remove.
  ~Scratch() {
    if (!path.IsEmpty()) plat::removeFile(path.GetString());
  }
};

// One baseline's records of the source and setup, as read.
struct BaselineData {
  std::vector<double> times;
  std::vector<AUVXComplex> values;  // record after record, in the file's value order
};

// A value of a series: weight above 0 and finite parts.
bool Usable(const AUVXComplex& z) { return z.weight > 0 && std::isfinite(z.re) && std::isfinite(z.im); }

void Say(const GapfillHooks& h, const CString& s) {
  if (h.status) h.status(s);
}

void Bar(CProgressCtrl* bar, int n, int of) {
  if (bar && of > 0) bar->SetPos((int)(100.0 * n / of));
}

}  // namespace

double GapfillDefaultStep(AUVXFile& file) {
  AUVXHeader h;
  if (!h.load(file)) return 0;
  // The header's own steps come first; zero, negative, huge and NaN values fail the tests and fall
  // through to the records.
  if (h.timeStep > 0 && h.timeStep < 1e38) return h.timeStep;
  if (h.minTimeStep > 0 && h.minTimeStep < 1e38) return h.minTimeStep;
  std::vector<double> t;
  {
    AUVXFastRead r(&file, nullptr);
    AUVXVisibility vis(file);
    AUVXGroup g;
    int n;
    while (r.GetUVGVis(g, vis, n)) t.push_back((double)g.time);
  }
  std::sort(t.begin(), t.end());
  double best = 0;
  // Records of several baselines can share a time, so zero differences are skipped: 0, 0, 60, 60,
  // 180 gives 60. Fewer than two distinct times leave 0, which the dialog takes as no step.
  for (size_t i = 1; i < t.size(); ++i) {
    const double d = t[i] - t[i - 1];
    if (d > 0 && (best == 0 || d < best)) best = d;
  }
  return best;
}

double GapfillDefaultStep(const CString& path) {
  AUVXFile f;
  if (!f.Open(path.GetString(), 0)) return 0;
  return GapfillDefaultStep(f);
}

bool GapfillSameFile(const CString& a, const CString& b) {
  if (a == b) return true;
  struct stat sa, sb;
  // Device and inode match when two spellings or links name one file. An output that does not
  // exist yet fails stat and counts as different.
  if (stat(a.GetString(), &sa) != 0 || stat(b.GetString(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

CString GapfillLogPath(const CString& output) { return getfPath(output) + "darn.txt"; }

namespace {

int Fail(const GapfillHooks& h, const CString& text) {
  if (h.message) h.message(text);
  return 0;
}

// The records and tables into out; 0 on a failure or a stop.
int WriteFilled(AUVXFile& in, AUVXFile& out, const CString& output, GapfillParams& p, int* stop,
                const GapfillHooks& hooks) {
  AUVXHeader header;
  if (!header.load(in)) return 0;
  // Compares the beginning of the name: VLA passes, VLBA does not. The result goes to
  // CalculateUVW.
  const int rotated = std::strncmp(header.info.telescop, "VLA", 3) == 0 ||
                      std::strncmp(header.info.telescop, "GMRT", 4) == 0;
  double tFirst = 0, tLast = 0;
  if (in.count() > 0) {
    AUVXGroup g;
    if (!in.SeekUVGroup(0) || !g.load(in)) return 0;
    tFirst = g.time;
    if (!in.SeekUVGroup(in.count() - 1) || !g.load(in)) return 0;
    tLast = g.time;
  }

  std::ofstream log(GapfillLogPath(output).GetString(), std::ios::out | std::ios::trunc);
  std::ostream* logp = log ? &log : nullptr;

  std::unique_ptr<AUVXTable> anT(in.GetTable("AN")), suT(in.GetTable("SU")), blT(in.GetTable("BL"));
  if (!anT || !suT || !blT) return Fail(hooks, "Can`t read the AN, SU or BL table of the input file.");
  AUVXAntenns antennas(*anT);
  AUVXSources sources(*suT);
  AUVXBaseLines allBaselines(*blT);
  if (sources.count() < 1) return Fail(hooks, "Can`t read the AN, SU or BL table of the input file.");
  AUVXSourceItem source = sources(0);
  const int nS = in.stokes(), nI = std::max(in.IFs(), 1), nC = in.channels();
  const int V = nS * nI * nC;
  ABaseLine list(allBaselines, source.ID);

  const double dt = p.dt;
  AUVXHeader outHeader = header;
  // A provisional count, bounded to what an int holds; the header is written again once the
  // records are counted.
  outHeader.count = (int)std::min<double>(2147483647.0, (double)list.count() * GridCells(tLast - tFirst, dt));
  outHeader.mnmx.init();
  if (!out.Write(outHeader)) return 0;

  // One pass over the source's records in setup 1, scattered per baseline.
  std::vector<BaselineData> data((size_t)list.count());
  {
    AUVXRead_FqS reader(&in, source.ID, 1, nullptr);
    AUVXVisibility vis(in);
    AUVXGroup g;
    int n;
    while (reader.GetUVGVis(g, vis, n)) {
      if (g.flags || !std::isfinite((double)g.time)) continue;
      int b;
      if (!list.hasBase(ABaseLineItem(g.ant1, g.ant2, false), b)) continue;
      BaselineData& d = data[(size_t)b];
      d.times.push_back((double)g.time);
      d.values.insert(d.values.end(), vis.lpArray(), vis.lpArray() + vis.count());
    }
    if (reader.Failed()) return 0;
  }

  AUVXPosition index;
  AUVXBaseLines written(0, 128);
  AUVXMinMax ranges;
  ranges.init();
  AUVXVisibility outVis(out);
  int record = 0;
  int grid = 0;  // the grid length computed last
  for (int b = 0; b < list.count(); ++b) {
    Bar(hooks.baselines, b + 1, list.count());
    const ABaseLineItem bl = list(b);
    if (bl.flag != 0) continue;
    const int i1 = antennas.IndexForID(bl.ant1), i2 = antennas.IndexForID(bl.ant2);
    if (i1 < 0 || i2 < 0) {
      Say(hooks, "-->Tlsc error");
      break;
    }
    const CString blText = bl.asString();
    BaselineData& d = data[(size_t)b];
    const int records = (int)d.times.size();

    AUVXVisibility shape(in.IFs(), nC, nS);
    auto seriesOf = [&](int k) {
      // Within a record the stokes run fastest; in a series index the channel does, then the IF,
      // then the stokes. With 2 stokes, 4 IFs and 1 channel, k = 5 is stokes 1, IF 2, and goes to
      // series (1 * 4 + 2) * 1 + 0 = 6.
      const int kk = k % shape.count(), s = kk % nS, q = kk / nS;  // q = IF x channels + channel
      return (s * nI + q / nC) * nC + q % nC;
    };
    std::vector<int> samples((size_t)V, 0);
    for (size_t k = 0; k < d.values.size(); ++k)
      if (Usable(d.values[k])) ++samples[(size_t)seriesOf((int)k)];
    std::vector<AArray<double>> times;
    std::vector<AArray<std::complex<float>>> values;
    times.reserve((size_t)V);
    values.reserve((size_t)V);
    for (int k = 0; k < V; ++k) {
      times.emplace_back(0, samples[(size_t)k], 4096);
      values.emplace_back(0, samples[(size_t)k], 4096);
    }
    for (int r = 0; r < records; ++r) {
      const AUVXComplex* rec = d.values.data() + (size_t)r * (size_t)shape.count();
      std::copy(rec, rec + shape.count(), shape.lpArray());
      for (int s = 0; s < nS; ++s)
        for (int i = 0; i < nI; ++i)
          for (int c = 0; c < nC; ++c) {
            const AUVXComplex& z = shape(c, i, s);
            if (!Usable(z)) continue;
            const int v = (s * nI + i) * nC + c;
            // Time and value are added together, so one index reads both arrays.
            times[(size_t)v].Add(d.times[(size_t)r]);
            std::complex<float> x(z.re, z.im);
            if (p.ampPhase) x = std::complex<float>(std::sqrt(z.re * z.re + z.im * z.im), std::atan2(z.im, z.re));
            values[(size_t)v].Add(x);
          }
    }
    // Swapping with a temporary frees the memory of the raw records, which clear would keep.
    BaselineData().times.swap(d.times);
    BaselineData().values.swap(d.values);

    std::vector<std::unique_ptr<AIDRN>> series((size_t)V);
    std::vector<char> filled((size_t)V, 0);
    for (int v = 0; v < V; ++v) {
      AArray<double>& tv = times[(size_t)v];
      AArray<std::complex<float>>& zv = values[(size_t)v];
      CString text;
      if (zv.count() == 0) {
        text.Format("%d %s %d %d   -> SKIP", v, blText.GetString(), 0, grid);
        Say(hooks, text);
        continue;
      }
      if (p.ampPhase) {
        // atan2 jumps by a whole turn at plus and minus pi, which would look like a real step in
        // the series, so the phases are unwrapped in sample order by an object of this series
        // alone.
        APhJustify unwrap;
        for (int k = 0; k < zv.count(); ++k) zv(k).imag((float)unwrap.Justify(zv(k).imag()));
      }
      // The first and last sample times (the smallest and largest, should the file be out of time order).
      double start = tv(0), end = tv(0);
      for (int k = 1; k < tv.count(); ++k) {
        start = std::min(start, tv(k));
        end = std::max(end, tv(k));
      }
      // Extra sets the grid to the times of the file's first and last records instead of this
      // series' own samples.
      if (p.Extra) {
        start = tFirst;
        end = tLast;
      }
      grid = GridCells(end - start, dt);
      text.Format("%d %s %d %d", v, blText.GetString(), zv.count(), grid);
      Say(hooks, text);
      if (stop && *stop) return 0;
      auto sr = std::make_unique<AIDRN>();
      sr->values = &zv;
      sr->times = &tv;
      sr->start = start;
      // The end is the last cell, not the last sample: 0 to 130 at dt 60 gives 3 cells and an end
      // of 120.
      sr->end = start + (grid - 1) * dt;
      sr->Amin = p.Amin;
      sr->L0 = p.L0;
      sr->log = logp;
      if (logp) *logp << blText.GetString() << ", " << v << "\n";
      const auto began = std::chrono::steady_clock::now();
      const int done = grid >= 2 && sr->Run(grid, p.Iters, p.Q, 1e-5) && sr->estimate.count() == grid;
      if (hooks.engineSeconds)
        *hooks.engineSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      if (!done) {
        text.Format("%d %s %d %d   -> SKIP", v, blText.GetString(), zv.count(), grid);
        Say(hooks, text);
        continue;
      }
      filled[(size_t)v] = 1;
      if (p.Graph && hooks.graph) {
        const int per = nI * nC;
        CString title;
        title.Format("Baseline %s, stokes #%d, freq #%d, %d", blText.GetString(), v / per, v % per, v);
        if (!hooks.graph(*sr, title, p)) p.Graph = 0;
      }
      series[(size_t)v] = std::move(sr);
    }

    // An empty range to widen: with no filled series the end stays below the start and the
    // baseline is passed over.
    double start = 1e300, end = -1e300;
    for (int v = 0; v < V; ++v)
      if (filled[(size_t)v]) {
        start = std::min(start, series[(size_t)v]->start);
        end = std::max(end, series[(size_t)v]->end);
      }
    if (!(end >= start)) continue;
    const int nb = GridCells(end - start, dt);
    // Added as doubles, since the int sum could overflow before the test.
    if (nb < 1 || (double)record + nb > 2147483647.0) {
      Say(hooks, blText + ": the grid is too long   -> SKIP");
      continue;
    }
    std::vector<int> offset((size_t)V, 0);
    // Series can start at different times, so they are shifted to the nearest row of the common
    // grid: a start 130 after the baseline's at dt 60 gives floor(2.17 + 0.5) = 2.
    for (int v = 0; v < V; ++v)
      if (filled[(size_t)v]) offset[(size_t)v] = (int)std::floor((series[(size_t)v]->start - start) / dt + 0.5);
    for (int r = 0; r < nb; ++r) {
      const double t = start + r * dt;
      AUVXGroup g;
      g.flags = 0;
      g.fqSel = 1;
      g.source = (int16_t)source.ID;
      g.ant1 = bl.ant1;
      g.ant2 = bl.ant2;
      // CalculateUVW is given days on top of obsDate, so 43200 seconds become half a day; the
      // record itself keeps seconds, put back after the call.
      g.time = t / 86400.0 + header.info.obsDate;
      CalculateUVW(g, antennas, i1, i2, source, rotated);
      g.time = t;
      for (int s = 0; s < nS; ++s)
        for (int i = 0; i < nI; ++i)
          for (int c = 0; c < nC; ++c) {
            const int v = (s * nI + i) * nC + c;
            // Weight 0 marks a cell without a value, as Usable reads it; an unfilled series and
            // rows outside a series' own grid stay so.
            AUVXComplex z(0, 0, 0);
            const int j = r - offset[(size_t)v];
            if (filled[(size_t)v] && j >= 0 && j < series[(size_t)v]->estimate.count()) {
              const std::complex<double> x = series[(size_t)v]->estimate(j);
              // Back from amplitude and phase; whole turns added by the unwrapping change neither
              // cosine nor sine.
              if (p.ampPhase)
                z = AUVXComplex((float)(x.real() * std::cos(x.imag())), (float)(x.real() * std::sin(x.imag())), 1);
              else
                z = AUVXComplex((float)x.real(), (float)x.imag(), 1);
            }
            outVis(c, i, s) = z;
          }
      if (!out.SeekUVGroup(record) || !g.store(out) || !outVis.store(out)) return 0;
      // Ranges, baselines and index are gathered as records are stored; the final header and
      // CopyTables need them.
      g.check(ranges);
      outVis.check(ranges);
      written.checkBase(AUVXBaseLineItem(g));
      index.CheckUVGroup(g, record);
      ++record;
    }
  }

  outHeader.count = record;
  outHeader.mnmx = ranges;
  outHeader.minTimeStep = dt;
  if (!out.Write(outHeader)) return 0;
  if (!zid::CopyTables(in, out, outHeader, index, &written, nullptr)) return 0;
  return !out.Failed();
}

}  // namespace

int RunGapfill(const CString& input, const CString& output, GapfillParams& p, int* stop, const GapfillHooks& hooks) {
  // The negated tests also turn away NaN.
  if (!(p.dt > 0)) return Fail(hooks, "Time step must be positive.");
  if (!(p.Amin >= 2 && p.Amin <= 1000000)) return Fail(hooks, "Amin must be from 2 to 1000000.");
  if (GapfillSameFile(input, output)) return Fail(hooks, "Output file is the input file.");
  AUVXFile in;
  if (!in.Open(input.GetString(), 0)) return Fail(hooks, "Can`t open input file.");
  const AWriteWatch writes;
  // A write of either scratch file or the move that failed, told once with the output and the system's reason;
  // a stop says nothing.
  auto failed = [&] {
    // Error 0 means no write failed; WriteFilled has then given its own message where it had one.
    const int error = writes.Error();
    if (error == 0 || (stop && *stop)) return 0;
    return Fail(hooks, WriteFailureText(output, error));
  };
  Scratch first, sorted;
  if (!zid::CreateScratch(output, 0, first.path)) return failed();
  {
    AUVXFile out;
    if (!out.Open(first.path.GetString(), 1)) return failed();
    int ok = WriteFilled(in, out, output, p, stop, hooks);
    in.Close();
    if (ok)
      ok = out.Close();
    else
      out.Abandon();
    if (!ok) return failed();
  }
  Say(hooks, "Resorting...");
  if (!zid::CreateScratch(output, 0, sorted.path)) return failed();
  if (!ResortZIDFile(first.path, sorted.path, hooks.statusWindow, hooks.resort, stop)) return failed();
  // The output is replaced here and not before, so a run stopped or failed earlier leaves an older
  // file there as it was.
  if (plat::renameFile(sorted.path.GetString(), output.GetString()) != 0) return failed();
  // The scratch name is gone with the rename, so ~Scratch must not act on it again.
  sorted.path.Empty();
  Say(hooks, "Success");
  return 1;
}
