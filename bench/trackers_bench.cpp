// The mask of a set of CLEAN boxes over a 4096 x 4096 map (50 rotated rectangles, 20 ellipses, 30 polygons of
// 100 corners) beside plain loops that set the same spans row by row: cell by cell, and byte-wise.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "interaction/trackers/ARPAreaTracker.h"
#include "interaction/trackers/ARPEllipseTracker.h"
#include "interaction/trackers/ARPRotateRectTracker.h"
#include "interaction/trackers/ARPTrackerArray.h"

namespace {

// Compares the tracker array's mask fill with two loops that write the same cells from a prepared
// list. The shapes and their spans are built once, on the first call of boxes(), before any timed
// loop. Each shape is rasterised alone and scanned into inclusive column runs, which the two
// baselines then replay. They therefore carry none of the cost of finding the edges.
constexpr int kN = 4096;

struct Span {
  int row, x1, x2;
};

struct Boxes {
  Boxes() {
    range.x = TMnMx(-2048, 2047);
    range.y = TMnMx(-2048, 2047);
    // The fixed seed makes the same shapes in every run, so timings of different runs can be
    // compared.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> pos(-1800, 1800), size(40, 400), turn(-M_PI, M_PI), radius(0.6, 1.0);
    for (int i = 0; i < 50; ++i) {
      auto* t = new ARPRotateRectTracker;
      const double x = pos(rng), y = pos(rng), w = size(rng), h = size(rng);
      t->rect = ARect<double>(x - w / 2, y + h / 2, x + w / 2, y - h / 2);
      t->angle = turn(rng);
      boxes.Add(t, 0);
    }
    for (int i = 0; i < 20; ++i) {
      auto* t = new ARPEllipseTracker;
      const double x = pos(rng), y = pos(rng), w = size(rng), h = size(rng);
      t->rect = ARect<double>(x - w / 2, y + h / 2, x + w / 2, y - h / 2);
      t->angle = turn(rng);
      boxes.Add(t, 0);
    }
    for (int i = 0; i < 30; ++i) {
      auto* t = new ARPAreaTracker;
      const double x = pos(rng), y = pos(rng), r = size(rng) / 2;
      for (int k = 0; k < 100; ++k) {
        // The angle grows by 3.6 degrees a corner while the radius varies between 0.6 and 1.0 of
        // r, so the outline is ragged but does not cross itself.
        const double a = 2 * M_PI * k / 100, q = r * radius(rng);
        t->corners.Add(APoint<double>(x + q * std::cos(a), y + q * std::sin(a)));
      }
      t->style |= TRK_READY;
      boxes.Add(t, 0);
    }
    // The spans each shape sets, as the fill leaves them row by row.
    ABitMatrix one(kN, kN);
    for (int i = 0; i < boxes.count(); ++i) {
      // Without clearing, the cells of earlier shapes would be recorded again with this one. Cells
      // where shapes overlap still appear once for each shape.
      one = 0;
      boxes.FillMatrixForItem(i, one, kN, kN, range);
      for (int r = 0; r < kN; ++r) {
        int c = 0;
        while (c < kN) {
          while (c < kN && !one(r, c)) ++c;
          const int start = c;
          while (c < kN && one(r, c)) ++c;
          // Here c is one past the run, hence c - 1 for the inclusive end. A row's trailing empty
          // cells leave c equal to start and add nothing.
          if (c > start) spans.push_back({r, start, c - 1});
        }
      }
    }
  }
  alignas(8) TMinMax range;
  ARPTrackerArray boxes;
  std::vector<Span> spans;
};

Boxes& boxes() {
  static Boxes b;
  return b;
}

void BM_FillMatrix(benchmark::State& st) {
  Boxes& b = boxes();
  ABitMatrix mask(kN, kN);
  for (auto _ : st) {
    b.boxes.FillMatrix(mask, kN, kN, b.range);
    benchmark::DoNotOptimize(mask.lpArray());
  }
  st.counters["spans"] = (double)b.spans.size();
}
BENCHMARK(BM_FillMatrix)->Unit(benchmark::kMillisecond);

// The baseline: the mask cleared and the spans set cell by cell.
void BM_PlainSpanLoop(benchmark::State& st) {
  Boxes& b = boxes();
  ABitMatrix mask(kN, kN);
  for (auto _ : st) {
    mask = 0;
    for (const Span& s : b.spans)
      for (int c = s.x1; c <= s.x2; ++c) mask(s.row, c, 1);
    benchmark::DoNotOptimize(mask.lpArray());
  }
}
BENCHMARK(BM_PlainSpanLoop)->Unit(benchmark::kMillisecond);

// A stricter one: whole bytes at a time.
void BM_ByteSpanLoop(benchmark::State& st) {
  Boxes& b = boxes();
  ABitMatrix mask(kN, kN);
  for (auto _ : st) {
    mask = 0;
    for (const Span& s : b.spans) {
      unsigned char* row = reinterpret_cast<unsigned char*>(mask.lpArray()) + (size_t)s.row * mask.BytesPerRow();
      int c = s.x1;
      // Cell c is taken as bit c & 7 of byte c >> 3, lowest bit first. For columns 5 to 30 this
      // loop sets 5, 6 and 7 and stops at 8; whole is then 23 >> 3 = 2, so bytes 1 and 2 are
      // filled, and the last loop sets 24 to 30. A span that ends before a byte boundary is
      // finished here, with whole 0.
      for (; c <= s.x2 && (c & 7); ++c) row[c >> 3] |= (unsigned char)(1u << (c & 7));
      const int whole = (s.x2 + 1 - c) >> 3;
      if (whole > 0) std::memset(row + (c >> 3), 0xFF, (size_t)whole);
      for (c += whole * 8; c <= s.x2; ++c) row[c >> 3] |= (unsigned char)(1u << (c & 7));
    }
    benchmark::DoNotOptimize(mask.lpArray());
  }
}
BENCHMARK(BM_ByteSpanLoop)->Unit(benchmark::kMillisecond);

}  // namespace
