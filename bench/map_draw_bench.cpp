// The colour map of a 4096 x 4096 map drawn into a surface beside a plain loop that maps the same floats to
// palette indexes, and the rebuilt plane of a 2048 x 1025 complex map beside a copy of its bytes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <vector>

#include <axes/A2_3DAxis.h>
#include <colour/APalette.h>
#include <maps/ACMapFile.h>
#include <maps/AMapAccess.h>
#include <maps/AMapFile.h>
#include <maps/AMapGraph.h>
#include <platcore/files.h>
#include <platcore/paths.h>
#include <platgui/application.h>
#include <platgui/drawing.h>

namespace {

TMinMax rangeOf(double x0, double x1, double y0, double y1, double z0, double z1) {
  TMinMax r;
  r.x = TMnMx(x0, x1);
  r.y = TMnMx(y0, y1);
  r.z = TMnMx(z0, z1);
  return r;
}

// 236 entries: a ramp over the scales, grey work colours.
struct RampPalette {
  RampPalette() {
    // LOGPALETTE already ends in one PALETTEENTRY, so the buffer has room for one entry more than
    // the 236 that are filled.
    std::vector<unsigned char> buf(sizeof(LOGPALETTE) + 236 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 236;
    // Entry 0 is (0, 255, 100) and entry 225 is (225, 30, 100); entries 226 to 235 are all (128,
    // 128, 100).
    for (int i = 0; i < 236; ++i)
      lp->palPalEntry[i] = {(BYTE)(i < 226 ? i : 128), (BYTE)(i < 226 ? 255 - i : 128), 100, 0};
    handle = CreatePalette(lp);
  }
  ~RampPalette() { DeleteObject(handle); }
  HPALETTE handle = nullptr;
};

constexpr int kN = 4096;

CString benchFile(const char* name) { return plat::RuntimeFolder() + name; }

// The peak lies at column 2048, row 1900. The sine adds at most 0.01 either way, so values can
// fall slightly outside 0 to 1.
float gauss(int r, int c) {
  const double dx = (c - 2048.0) / 300, dy = (r - 1900.0) / 500;
  return (float)(std::exp(-(dx * dx + dy * dy)) + 0.01 * std::sin(r * 0.01 + c * 0.02));
}

// Changes the process-wide palette and palette parameters while it lives, and puts the parameters
// back when it goes. Both benchmarks of the large map share one instance, so they work on the same
// floats and the same range.
struct ColourMap {
  ColourMap() {
    saved = glPalPar();
    SetGlobalPalette(pal.handle);
    glPalPar() = APaletteParameters{0, 200, -1, 201, 225, -1};
    path = benchFile("map_draw_bench.exm");
    {
      // The block ends the life of f before AMapAccess is given the same path.
      AMapFile f;
      f.Open(path, 1);
      AMapHeader h;
      h.beam.bmaj = 40;
      h.beam.bmin = 20;
      h.beam.bpa = 30;
      h.Store(f);
      // Both ends count: -2048 to 2047 is 4096 cells, one for each row or column of the matrix.
      TMinMax r = rangeOf(-2048, 2047, -2048, 2047, 0, 1);
      f.PutMinMax(r);
      AMatrix<float> m(kN, kN);
      for (int i = 0; i < kN; ++i)
        for (int j = 0; j < kN; ++j) m((unsigned)i, (unsigned)j) = gauss(i, j);
      f.PutMatrix(m);
    }
    axis = std::make_unique<A2_3DAxis>(1, 1, nullptr, ABAxis::afDIB);
    graph = new AMapGraph(axis.get(), 0);
    graph->SetColorType(0);
    access = new AMapAccess(path);
    graph->SetAccess(access);
    // A surface whose plot is the map's size: one pixel a cell, as in the plain loop.
    int w = 4500, h = 4700;
    // The first pass only measures the margins. If 4500 wide gave a plot of 4300, w becomes 4500 -
    // 204 = 4296, and with the same margin of 200 the second plot is 4096 wide. The margins must
    // not change with the size for this to come out exactly.
    for (int pass = 0; pass < 2; ++pass) {
      surface = std::make_unique<plat::Surface>(w, h);
      // On the second pass dc still holds the first surface's handle and must let go of it before
      // it takes the new one.
      if (dc.GetSafeHdc()) dc.Detach();
      dc.Attach(surface->CreateDC());
      CRect all(0, 0, w, h);
      axis->draw(dc, all);  // lays out the plot and builds the colour classes
      w -= axis->getGraphRect().Width() - kN;
      h -= axis->getGraphRect().Height() - kN;
    }
    // Read only after the axis has been drawn. The matrix assigned for this range is the one the
    // plain loop reads, kN * kN floats of it.
    range = axis->getMinMax();
    access->Assign(range);
  }
  ~ColourMap() {
    access->Close();
    graph = nullptr;
    axis.reset();
    SetGlobalPalette(nullptr);
    glPalPar() = saved;
    plat::removeFile(path);
  }
  // Declared first, so it is destroyed last: the destructor body has taken the handle out of
  // global use before DeleteObject runs.
  RampPalette pal;
  APaletteParameters saved{};
  CString path;
  std::unique_ptr<A2_3DAxis> axis;
  AMapGraph* graph = nullptr;
  AMapAccess* access = nullptr;
  std::unique_ptr<plat::Surface> surface;
  CDC dc;
  TMinMax range;
};

ColourMap& colourMap() {
  // Must come before the static map below, whose constructor already draws. The final 0 of setenv
  // keeps a platform the caller has set.
  static bool started = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new CWinApp("map_draw_bench");
    return plat::StartGui();
  }();
  (void)started;
  static ColourMap m;
  return m;
}

void BM_MapGraphDraw(benchmark::State& state) {
  ColourMap& m = colourMap();
  CRect plot = m.axis->getGraphRect();
  m.axis->SetDib(nullptr);
  for (auto _ : state) {
    m.graph->DrawMap(m.dc, plot, m.range);
    m.graph->AdditionDraw(m.dc, plot, m.range);
    benchmark::ClobberMemory();
  }
  // Items are map cells, not pixels; the two agree when this counter shows 4096 * 4096 =
  // 16,777,216.
  state.counters["plot_pixels"] = (double)plot.Width() * plot.Height();
  state.SetItemsProcessed(state.iterations() * (int64_t)kN * kN);
}
BENCHMARK(BM_MapGraphDraw)->Unit(benchmark::kMillisecond);

void BM_PlainIndexLoop(benchmark::State& state) {
  ColourMap& m = colourMap();
  const float* z = m.access->GetMatrix()->lpMatrix();
  std::vector<uint8_t> out((size_t)kN * kN);
  const double lo = m.range.z.min, scale = 200 / (m.range.z.max - m.range.z.min);
  for (auto _ : state) {
    for (size_t k = 0; k < out.size(); ++k) {
      // With a range of 0 to 1, 0.25 gives index 50 and 1.005 gives 201, held at 200. The limits
      // are applied before the cast, since a byte would wrap larger values.
      double c = (z[k] - lo) * scale;
      out[k] = (uint8_t)(c < 0 ? 0 : c > 200 ? 200 : (int)c);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)kN * kN);
}
BENCHMARK(BM_PlainIndexLoop)->Unit(benchmark::kMillisecond);

constexpr int kRows = 2048, kCols = 1025;

// The file is written once, on the first call; later calls return the same path.
CString complexMap() {
  static CString path = [] {
    CString p = benchFile("map_draw_bench_c.exm");
    ACMapFile f;
    f.Open(p, 1);
    AMapHeader h;
    h.Store(f);
    TMinMax r = rangeOf(0, 1024, -1024, 1023, 0, 1);
    f.PutMinMax(r);
    AMatrix<std::complex<float>> m(kRows, kCols);
    for (int i = 0; i < kRows; ++i)
      for (int j = 0; j < kCols; ++j) m((unsigned)i, (unsigned)j) = std::complex<float>(gauss(i, j), gauss(j, i));
    f.PutMatrix(m);
    return p;
  }();
  return path;
}

void BM_ComplexAssign(benchmark::State& state) {
  ACMapAccess a(complexMap(), (int)state.range(0));
  TMinMax r = a.minmax();
  for (auto _ : state) {
    a.Assign(r);
    benchmark::DoNotOptimize(a.GetMatrix());
    // Close is timed too, so each figure covers assigning the plane and releasing it, but not
    // constructing the access.
    a.Close();
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)kRows * kCols * 8);
}
BENCHMARK(BM_ComplexAssign)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_CopyComplexBytes(benchmark::State& state) {
  // Both buffers are filled here, so their pages are already touched when the timed copy starts.
  // Their size is 2048 * 1025 * 8 bytes, the same count BM_ComplexAssign reports, so the two rates
  // compare directly.
  std::vector<char> src((size_t)kRows * kCols * 8, 1), dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)src.size());
}
BENCHMARK(BM_CopyComplexBytes)->Unit(benchmark::kMillisecond);

}  // namespace
