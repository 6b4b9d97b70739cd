// The two exports of a ZID file of 256 MB and of 2 GB, each beside CFITSIO writing the same rows
// with fits_write_col as the baseline of its ratio, and cp of the ZID file. Every run reads the
// same ZID file from the page cache through the same record reader, so the ratios compare the
// writers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_files.h"
#include "export/AUFWrite.h"
#include "export/AUVXtoIDI.h"

// The layer's 64-bit integer types serve CFITSIO too.
#define LONGLONG_TYPE
#include <fitsio.h>

namespace {

using benchfiles::KeptPath;

// The two files: 256 MB of 625,000 records of 16 channels and 2 Stokes, and 2 GB of 1,375,000
// records of 4 IFs x 16 channels x 2 Stokes.
struct Input {
  const char* name;
  int IFs, records;
};
const Input kInputs[] = {{"export_256mb.zid", 1, 625000}, {"export_2gb.zid", 4, 1375000}};

// Made once and kept for later runs. SUITE_BENCH_ZID names a file to export in place of the
// first, for comparing builds.
const std::string& zidFile(int which) {
  static std::string paths[2];
  std::string& p = paths[which];
  if (p.empty() && which == 0 && std::getenv("SUITE_BENCH_ZID")) p = std::getenv("SUITE_BENCH_ZID");
  if (p.empty()) {
    const Input& in = kInputs[which];
    p = KeptPath(in.name);
    if (!std::filesystem::exists(p)) {
      zidsim::Observation s;
      s.IFs = in.IFs;
      s.channels = 16;
      s.stokes = {-1, -2};
      s.antennas = 10;
      s.runs = {{1, 1, in.records}};
      if (!zidsim::writeZID(p + ".part", s) || std::rename((p + ".part").c_str(), p.c_str()) != 0)
        std::filesystem::remove(p + ".part");
    }
  }
  benchfiles::WarmCache(p);
  return p;
}

template <class Run>
void exportRuns(benchmark::State& state, const char* outName, Run run) {
  const std::string& zidPath = zidFile((int)state.range(0));
  if (!std::filesystem::exists(zidPath)) {
    state.SkipWithError("the ZID file could not be made");
    return;
  }
  std::string out = KeptPath(outName);
  for (auto _ : state) {
    AUVXFile zid;
    if (!zid.Open(zidPath.c_str(), 0)) {
      state.SkipWithError("the ZID file did not open");
      break;
    }
    if (run(zid, out) != 1) {
      state.SkipWithError("the export failed");
      break;
    }
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)std::filesystem::file_size(zidPath));
  // Kept for comparing builds when asked.
  const char* keep = std::getenv("SUITE_BENCH_KEEP");
  if (keep && std::filesystem::exists(out))
    std::filesystem::rename(out, std::string(keep) + "." + std::to_string(state.range(0)) + "." + outName);
  else
    std::filesystem::remove(out);
}

void BM_UVFitsExport(benchmark::State& state) {
  exportRuns(state, "export.uvf", [](AUVXFile& zid, const std::string& out) {
    CString history[2] = {" BENCH", " "};
    return AUFWriteUVFits(zid, out.c_str(), history, 2, 0, AFWorkLink());
  });
}

void BM_IdiExport(benchmark::State& state) {
  exportRuns(state, "export.idifits", [](AUVXFile& zid, const std::string& out) {
    return WriteIDIFile(zid, out.c_str(), AFWorkLink());
  });
}

// cp of the ZID file from the page cache: about the bytes each export reads and writes.
void BM_CopyZid(benchmark::State& state) {
  benchfiles::CopyRuns(state, zidFile((int)state.range(0)), "copy.zid", "the ZID file could not be made");
}

// The same copy written through to the disk: the peer of a durable save.
void BM_CopyZidSync(benchmark::State& state) {
  benchfiles::CopyRuns(state, zidFile((int)state.range(0)), "copy.zid", "the ZID file could not be made", true);
}

// CFITSIO baseline: the records read the same way, their rows written column by column in pieces.
// groups: one float column of the random group's parameters and values, 4096 rows a piece (one run of
// bytes); else the twelve UV_DATA columns, in pieces of the row count CFITSIO finds best for its
// buffers (fits_get_rowsize), as larger pieces make it write every row once per column.
int cfitsioRows(AUVXFile& zid, const std::string& out, bool groups) {
  fitsfile* f = nullptr;
  int status = 0;
  std::filesystem::remove(out);
  fits_create_file(&f, out.c_str(), &status);
  fits_create_img(f, 8, 0, nullptr, &status);
  const int params = 6;
  const int nValues = zid.visSize() / (int)sizeof(AUVXComplex);
  std::string flux = std::to_string(3 * nValues) + "E";
  std::string group = std::to_string(params + 3 * nValues) + "E";
  if (groups) {
    char* type[] = {(char*)"GROUP"};
    char* form[] = {(char*)group.c_str()};
    fits_create_tbl(f, BINARY_TBL, 0, 1, type, form, nullptr, "GROUPS", &status);
  } else {
    char* type[] = {(char*)"UU--SIN", (char*)"VV--SIN", (char*)"WW--SIN", (char*)"DATE", (char*)"TIME",
                    (char*)"BASELINE", (char*)"FILTER", (char*)"SOURCE", (char*)"FREQID", (char*)"INTTIM",
                    (char*)"GATEID", (char*)"FLUX"};
    char* form[] = {(char*)"1E", (char*)"1E", (char*)"1E", (char*)"1D", (char*)"1D", (char*)"1J",
                    (char*)"1J", (char*)"1J", (char*)"1J", (char*)"1E", (char*)"0J", (char*)flux.c_str()};
    fits_create_tbl(f, BINARY_TBL, 0, 12, type, form, nullptr, "UV_DATA", &status);
  }
  long best = 0;
  fits_get_rowsize(f, &best, &status);
  const int rowsPerWrite = groups ? 4096 : (int)std::max(1L, best);
  std::vector<float> u(rowsPerWrite), v(rowsPerWrite), w(rowsPerWrite), inttim(rowsPerWrite);
  std::vector<double> date(rowsPerWrite), time(rowsPerWrite);
  std::vector<int32_t> baseline(rowsPerWrite), filter(rowsPerWrite), source(rowsPerWrite), freqid(rowsPerWrite);
  const int width = groups ? params + 3 * nValues : 3 * nValues;
  std::vector<float> values((size_t)rowsPerWrite * width);
  LONGLONG first = 1;
  int inPiece = 0;
  auto flush = [&] {
    if (inPiece == 0) return;
    if (groups) {
      fits_write_col(f, TFLOAT, 1, first, 1, (LONGLONG)inPiece * width, values.data(), &status);
    } else {
      fits_write_col(f, TFLOAT, 1, first, 1, inPiece, u.data(), &status);
      fits_write_col(f, TFLOAT, 2, first, 1, inPiece, v.data(), &status);
      fits_write_col(f, TFLOAT, 3, first, 1, inPiece, w.data(), &status);
      fits_write_col(f, TDOUBLE, 4, first, 1, inPiece, date.data(), &status);
      fits_write_col(f, TDOUBLE, 5, first, 1, inPiece, time.data(), &status);
      fits_write_col(f, TINT, 6, first, 1, inPiece, baseline.data(), &status);
      fits_write_col(f, TINT, 7, first, 1, inPiece, filter.data(), &status);
      fits_write_col(f, TINT, 8, first, 1, inPiece, source.data(), &status);
      fits_write_col(f, TINT, 9, first, 1, inPiece, freqid.data(), &status);
      fits_write_col(f, TFLOAT, 10, first, 1, inPiece, inttim.data(), &status);
      fits_write_col(f, TFLOAT, 12, first, 1, (LONGLONG)inPiece * width, values.data(), &status);
    }
    first += inPiece;
    inPiece = 0;
  };
  AUVXFastRead reader(&zid, nullptr);
  AUVXGroup g;
  AUVXVisibility vis(zid);
  int n = 0;
  while (status == 0 && reader.GetUVGVis(g, vis, n)) {
    float* row = values.data() + (size_t)inPiece * width;
    if (groups) {
      float p[params] = {g.U, g.V, g.W, (float)(256 * g.ant1 + g.ant2), (float)g.time, 0.0f};
      for (int k = 0; k < params; ++k) *row++ = p[k];
    } else {
      u[inPiece] = g.U, v[inPiece] = g.V, w[inPiece] = g.W;
      date[inPiece] = 2460000.5, time[inPiece] = g.time / 86400.0;
      baseline[inPiece] = g.ant1 * 256 + g.ant2, filter[inPiece] = 0;
      source[inPiece] = g.source, freqid[inPiece] = g.fqSel, inttim[inPiece] = 10.0f;
    }
    const AUVXComplex* c = vis.lpArray();
    for (int k = 0; k < nValues; ++k) {
      *row++ = c[k].re;
      *row++ = groups ? c[k].im : -c[k].im;
      *row++ = groups ? c[k].weight : std::min(c[k].weight, 1.0f);
    }
    if (++inPiece == rowsPerWrite) flush();
  }
  flush();
  fits_close_file(f, &status);
  return status == 0 ? 1 : 0;
}

void BM_CfitsioGroupRows(benchmark::State& state) {
  exportRuns(state, "cfitsio_groups.fits",
             [](AUVXFile& zid, const std::string& out) { return cfitsioRows(zid, out, true); });
}

void BM_CfitsioIdiRows(benchmark::State& state) {
  exportRuns(state, "cfitsio_idi.fits",
             [](AUVXFile& zid, const std::string& out) { return cfitsioRows(zid, out, false); });
}

#define EXPORT_BENCH(fn)                                                                                   \
  BENCHMARK(fn)->ArgName("file")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5) \
      ->UseRealTime()                                                                                       \
      ->ReportAggregatesOnly(true)
EXPORT_BENCH(BM_UVFitsExport);
EXPORT_BENCH(BM_CfitsioGroupRows);
EXPORT_BENCH(BM_IdiExport);
EXPORT_BENCH(BM_CfitsioIdiRows);
EXPORT_BENCH(BM_CopyZid);
EXPORT_BENCH(BM_CopyZidSync);

}  // namespace
