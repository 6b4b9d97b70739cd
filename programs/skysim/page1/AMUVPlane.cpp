#include "page1/AMUVPlane.h"

#include <cmath>
#include <cstdlib>

#include <axes/ABAxis.h>
#include <colour/ADIBase.h>
#include <platgui/CDC.h>

AMUVPlane::AMUVPlane(ABAxis* a, const CString& scratchPath, const AMFreqSetup& setup) : AGraph(a), path(scratchPath) {
  freqs.resize((size_t)setup.setups());
  runs.resize(freqs.size());
  const int perIF = std::max<int>(setup.channels, 1);
  for (int r = 0; r < setup.setups(); ++r) {
    std::vector<double>& fs = freqs[(size_t)r];
    for (int i = 0; i < setup.IFs; ++i)
      for (int c = 0; c < setup.channels; ++c) {
        fs.push_back(setup.Frequency(i, c, r));
        fmax = std::max(fmax, fs.back());
      }
    // Contiguous IFs (as set up by default) rise through the whole row: one run.
    runs[(size_t)r] = std::is_sorted(fs.begin(), fs.end()) || std::is_sorted(fs.rbegin(), fs.rend())
                          ? std::max<int>((int)fs.size(), 1)
                          : perIF;
  }
}

void AMUVPlane::getMinMax(TMinMax& range) {
  AFile f;
  AMUVScratchHeader h{};
  double b = 1;
  if (f.Open(path, 0x8000) && f.ReadL(&h, sizeof h)) {
    double m = 0;
    for (double x : {h.h.mnmx[0].min, h.h.mnmx[0].max, h.h.mnmx[1].min, h.h.mnmx[1].max})
      if (std::isfinite(x) && std::fabs(x) < 1e37) m = std::max(m, std::fabs(x));
    if (fmax * m > 0) b = fmax * m;
  }
  range.x.min = -b;
  range.x.max = b;
  range.y.min = -b;
  range.y.max = b;
  range.z.min = -0.5;
  range.z.max = 0.5;
}

namespace {

// One axis of the plot: the pixel of a value, in the axis's own arithmetic (ABAxis::RPXtoGPX).
struct Scale {
  double lo = 0, d = 0, span = 0;
  int first = 0, last = 0;
  bool reversed = false;
  Scale(double mn, double mx, int a, int b, bool rev) : lo(mn), first(a), last(b), reversed(rev) {
    d = mx - mn;
    if (!(d != 0 && std::isfinite(d))) d = 0;
    span = b - a;
  }
  int operator()(double v) const {
    double w = (d != 0 ? (v - lo) / d : 0) * span + 0.5;
    constexpr double kLimit = 16777216.0;  // the axis's pixel limit
    if (!(w == w)) w = -kLimit;
    w = std::clamp(w, -kLimit, kLimit);
    const int p = (int)w;
    return reversed ? last - p : first + p;
  }
};

}  // namespace

bool AMUVPlane::DrawIntoBitmap(ADIBase& dib) {
  const TMinMax& mm = axis->getMinMax();
  const CRect& g = axis->getGraphRect();
  // x grows to the right unless reversed; y grows upwards unless reversed.
  const Scale sx(mm.x.min, mm.x.max, g.left, g.right, axis->getXDirect() < 0);
  const Scale sy(mm.y.min, mm.y.max, g.top, g.bottom, axis->getYDirect() >= 0);
  const int a = std::max(1, (int)((double)axis->getFHeight() / 20 + 0.5));
  const CRect box = dib.GetRect();
  const uint8_t plus = (uint8_t)(axis->workColor(1) & 0xFF), minus = (uint8_t)(axis->workColor(3) & 0xFF);
  const ptrdiff_t scan = dib.GetScanLineWidth();
  uint8_t* const px = dib.lpArray();
  // Pixel (x, y) is px[at(x, y)]: rows are stored bottom-up.
  auto at = [&](int x, int y) { return (ptrdiff_t)(box.bottom - y) * scan - box.left + x; };
  auto put = [&](int x, int y, uint8_t c) {
    if (x - a >= box.left && x + a <= box.right && y - a >= box.top && y + a <= box.bottom) {
      uint8_t* p = px + at(x, y);
      std::fill_n(p - a, 2 * a + 1, c);
      for (int k = 1; k <= a; ++k) p[k * scan] = p[-k * scan] = c;
      return;
    }
    if (y >= box.top && y <= box.bottom) {
      const int x0 = std::max(x - a, (int)box.left), x1 = std::min(x + a, (int)box.right);
      if (x0 <= x1) std::fill_n(px + at(x0, y), x1 - x0 + 1, c);
    }
    if (x >= box.left && x <= box.right) {
      const int y0 = std::max(y - a, (int)box.top), y1 = std::min(y + a, (int)box.bottom);
      for (int yy = y0; yy <= y1; ++yy) px[at(x, yy)] = c;
    }
  };
  // Neighbouring channels mostly fall on the same pixel: a cross is drawn again only when the last one of its
  // colour stood elsewhere or a cross of the other colour has been drawn over it since.
  struct Last {
    int x = 0, y = 0;
    bool drawn = false, covered = false;
  } last[2];
  auto cross = [&](int x, int y, int side, uint8_t c) {
    Last& mine = last[side];
    if (mine.drawn && x == mine.x && y == mine.y && !mine.covered) return;
    put(x, y, c);
    mine = Last{x, y, true, false};
    Last& other = last[1 - side];
    if (other.drawn && std::abs(x - other.x) <= 2 * a && std::abs(y - other.y) <= 2 * a) other.covered = true;
  };
  struct Pix {
    int x, y, mx, my;
    bool operator==(const Pix&) const = default;
  };
  auto point = [&](const Pix& p) {
    cross(p.mx, p.my, 0, minus);
    cross(p.x, p.y, 1, plus);
  };
  return ForEachRecord([&](const AMUVScratchRecord& r, const std::vector<double>& fs, int runLength) {
    const double u = r.u, v = r.v;
    auto pix = [&](int c) {
      const double uf = u * fs[(size_t)c], vf = v * fs[(size_t)c];
      return Pix{sx(uf), sy(vf), sx(-uf), sy(-vf)};
    };
    // Along a run of rising (or falling) frequencies the pixel moves monotonically: a run whose first and last
    // channels fall on the same pixels is drawn by one pair of crosses, the others are halved, so the picture is
    // that of every channel drawn in turn.
    auto run = [&](auto& self, int c0, const Pix& p0, int c1, const Pix& p1) -> void {
      if (p0 == p1 || c1 - c0 <= 1) {
        point(p0);
        if (!(p0 == p1)) point(p1);
        return;
      }
      const int m = (c0 + c1) / 2;
      const Pix pm = pix(m);
      self(self, c0, p0, m, pm);
      self(self, m, pm, c1, p1);
    };
    for (int c0 = 0; c0 < (int)fs.size(); c0 += runLength) {
      const int c1 = std::min<int>(c0 + runLength, (int)fs.size()) - 1;
      run(run, c0, pix(c0), c1, pix(c1));
    }
  });
}

void AMUVPlane::draw(CDC& dc, CRect& rect, TMinMax&) {
  if (!axis) return;
  const int saved = GetPartCrossHeight();
  SetPartCrossHeight(20);
  ADIBase* dib = axis->dib();
  bool ok = false;
  if (dib && !dib->IsEmpty() && dib->GetLineWidth() <= 1 && dib->GetLinePattern() == -1 && axis->getXDirect() != 0 &&
      axis->getYDirect() != 0) {
    ok = DrawIntoBitmap(*dib);
  } else {
    const DWORD plus = axis->workColor(1), minus = axis->workColor(3);
    ok = ForEachPoint([&](double uf, double vf) {
      axis->pointCross(axis->RPXtoGPX(-uf), axis->RPYtoGPY(-vf), minus);
      axis->pointCross(axis->RPXtoGPX(uf), axis->RPYtoGPY(vf), plus);
    });
  }
  SetPartCrossHeight(saved);
  if (!ok) {
    CRect t = rect;
    dc.DrawText(kOpenError, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
}
