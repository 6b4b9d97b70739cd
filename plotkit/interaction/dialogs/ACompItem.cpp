#include "interaction/dialogs/ACompItem.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/AFile.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180;
constexpr double k4Ln2 = 2.772588722239781;

// The shape a component is drawn and transformed as. A thick ring of no width is the thin
// ring it tends to, one wider than its radius the disk; unknown codes stay as they are.
int shapeOf(const ACompItem& c, double& w) {
  w = c.width;
  if (c.type != ACompItem::kThickRing) return c.type;
  if (!(w > 0)) return ACompItem::kThinRing;
  w = std::min(w, 1.0);
  return ACompItem::kThickRing;
}

// 2 J1(x) / x, the disk of unit diameter at x = pi theta rho. The C library's j0/j1 are
// the standard library's cyl_bessel_j of orders 0 and 1 at half the cost.
double jinc(double x) {
  if (std::fabs(x) < 1e-4) return 1 - x * x / 8;
  return 2 * ::j1(x) / x;
}

// Transform of a shape of unit full axis, normalised to 1 at the origin.
double shapeFactor(int shape, double x, double s, double w) {
  switch (shape) {
    case ACompItem::kGaussian:
      return std::exp(std::max(-10000.0, -x * x / k4Ln2));
    case ACompItem::kDisk:
      return jinc(x);
    case ACompItem::kThinRing:
      return ::j0(x);
    case ACompItem::kSphere: {
      double x2 = x * x;
      if (std::fabs(x) < 0.1) return 1 - x2 / 10 * (1 - x2 / 28 * (1 - x2 / 54));
      return 3 * (std::sin(x) - x * std::cos(x)) / (x2 * x);
    }
    case ACompItem::kStrip:
      if (std::fabs(s) < 1e-4) return 1 - s * s / 6;
      return std::sin(s) / s;
    case ACompItem::kThickRing: {
      // Annulus of outer diameter 1 and inner diameter 1 - w: the disks' difference over its area.
      double ri = 1 - w, area = 1 - ri * ri;
      if (std::fabs(x) < 1e-4) return 1 - x * x * (1 + ri * ri) / 8;
      return (jinc(x) - ri * ri * jinc(ri * x)) / area;
    }
    default:
      return 1;
  }
}

// Reads one integer or double field in the manner of scanf's "%d" and "%lg"; false when the
// text holds no number there or the number does not fit.
bool readInt(const char*& p, int& out) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(p, &end, 10);
  if (end == p || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  out = (int)v;
  p = end;
  return true;
}

bool readDouble(const char*& p, double& out) {
  char* end = nullptr;
  double v = std::strtod(p, &end);
  if (end == p) return false;
  out = v;
  p = end;
  return true;
}

// The fields after the type, in record order.
void set(ACompItem& c, int type, const double d[7]) {
  c.type = type;
  c.flux = d[0];
  c.largeAxis = d[1];
  c.axisRatio = d[2];
  c.inclination = d[3];
  c.angle = d[4];
  c.distance = d[5];
  c.width = d[6];
}

}  // namespace

ACompItem::ACompItem()
    : type(kPoint), flux(1.0), largeAxis(0.0), axisRatio(1.0), inclination(0.0), angle(0.0), distance(0.0),
      width(0.5) {}

ACompItem::ACompItem(const char* line) : ACompItem() { Load(line); }

int ACompItem::Load(const char* line) {
  if (!line) return 0;
  int t = 0;
  double d[7];
  const char* p = line;
  if (!readInt(p, t)) return 0;
  for (double& x : d)
    if (!readDouble(p, x)) return 0;
  set(*this, t, d);
  return 1;
}

int ACompItem::Store(char* buffer) const {
  int n = std::snprintf(buffer, kLineSize, "%d %lg %lg %lg %lg %lg %lg %lg", type, flux, largeAxis, axisRatio,
                        inclination, angle, distance, width);
  return std::clamp(n, 0, kLineSize - 1);
}

int ACompItem::Load(ABFile& file) {
  unsigned char b[64];
  if (!file.ReadL(b, sizeof b)) return 0;
  int32_t t;
  double d[7];
  std::memcpy(&t, b, 4);
  std::memcpy(d, b + 8, sizeof d);
  set(*this, t, d);
  return 1;
}

int ACompItem::Store(ABFile& file) const {
  unsigned char b[64] = {};
  int32_t t = type;
  const double d[7] = {flux, largeAxis, axisRatio, inclination, angle, distance, width};
  std::memcpy(b, &t, 4);  // the suite's hosts are little-endian
  std::memcpy(b + 8, d, sizeof d);
  return file.WriteL(b, sizeof b) ? 1 : 0;
}

ACompItem::Prepared ACompItem::Prepare() const {
  Prepared p;
  const double pa = angle * kDeg, inc = inclination * kDeg;
  p.flux = flux;
  p.d = distance * kArcsecToRad;
  p.sinPA = std::sin(pa);
  p.cosPA = std::cos(pa);
  p.shape = shapeOf(*this, p.w);
  p.theta = largeAxis * kArcsecToRad;
  p.ci = std::cos(inc);
  p.si = std::sin(inc);
  p.axisRatio = axisRatio;
  return p;
}

std::complex<double> ACompItem::Prepared::VfromUV(double u, double v) const {
  const double phi = 2 * kPi * d * (sinPA * u + cosPA * v);
  double f = 1;
  if (shape >= kGaussian && shape <= kThickRing) {
    const double along = ci * u - si * v;
    const double a = axisRatio * along, b = si * u + ci * v;
    const double x = kPi * std::fabs(theta) * std::sqrt(a * a + b * b);  // the factors are even
    f = shapeFactor(shape, x, kPi * theta * along, w);
  }
  const double r = flux * f;
  return {r * std::cos(phi), r * std::sin(phi)};
}

void ACompItem::Prepared::AddChannels(double u, double v, double f0, double df, int n, double w, double* re,
                                      double* im) const {
  const bool point = shape < kGaussian || shape > kThickRing, gauss = shape == kGaussian;
  // The Gaussian's exponent is e1 f^2 and the phase k1 f.
  double e1 = 0;
  if (gauss) {
    const double along = ci * u - si * v;
    const double a = axisRatio * along, b = si * u + ci * v, t = kPi * theta;
    e1 = -(t * t) * (a * a + b * b) / k4Ln2;
  }
  const double fl = f0 + (n - 1) * df;
  // Near underflow (and for non-finite input) the steps lose the value: evaluate each channel.
  if ((!point && !gauss) || n < 2 || !(std::min(e1 * f0 * f0, e1 * fl * fl) > -700)) {
    for (int k = 0; k < n; ++k) {
      const double f = f0 + k * df;
      const std::complex<double> z = VfromUV(u * f, v * f);
      re[k] += w * z.real();
      im[k] += w * z.imag();
    }
    return;
  }
  const double k1 = 2 * kPi * d * (sinPA * u + cosPA * v);
  double s0, c0, s1, c1;
  ::sincos(k1 * f0, &s0, &c0);
  ::sincos(k1 * df, &s1, &c1);
  double g0 = 1, r0 = 1, q = 1;
  if (e1 != 0) {
    g0 = std::exp(e1 * f0 * f0);
    r0 = std::exp(e1 * df * (2 * f0 + df));
    q = std::exp(2 * e1 * df * df);
  }
  // z the value at channel k, R = ratio to the next, whose modulus changes by q per channel.
  const double a = w * flux * g0;
  double zr = a * c0, zi = a * s0, Rr = r0 * c1, Ri = r0 * s1;
  for (int k = 0; k < n; ++k) {
    re[k] += zr;
    im[k] += zi;
    const double t = zr * Rr - zi * Ri;
    zi = zr * Ri + zi * Rr;
    zr = t;
    Rr *= q;
    Ri *= q;
  }
}

std::complex<double> ACompItem::VfromUV(double u, double v) const { return Prepare().VfromUV(u, v); }

void ACompItem::ToMap(AMatrix<float>& map, TMinMax& range) const {
  const int R = (int)map.rows(), C = (int)map.columns();
  float* px = map.lpMatrix();
  if (R < 2 || C < 2 || !px) return;
  double w;
  const int shape = shapeOf(*this, w);
  if (shape < kPoint || shape > kThickRing) return;

  const double xmin = range.x.min, ymin = range.y.min;
  const double dx = (range.x.max - xmin) / (C - 1), dy = (range.y.max - ymin) / (R - 1);
  if (!std::isfinite(dx) || !std::isfinite(dy) || dx == 0 || dy == 0) return;
  const double pa = angle * kDeg;
  const double x0 = distance * std::sin(pa), y0 = distance * std::cos(pa);
  // Centre in pixels, rounded to the nearest (below the first pixel stays below it).
  const double ic = std::floor((x0 - xmin) / dx + 0.5), jc = std::floor((y0 - ymin) / dy + 0.5);
  if (!std::isfinite(ic) || !std::isfinite(jc)) return;

  auto add = [&](int j, int i, double value) {
    float& p = px[(size_t)j * (size_t)C + (size_t)i];
    p = (float)((double)p + value);
    range.z.check(p);
  };

  const double L = std::fabs(largeAxis), q = std::fabs(axisRatio);
  const double cell = std::fabs(dx * dy);
  // A component whose ellipse holds less than a pixel is, at this resolution, the point its
  // visibility then is: its flux goes into the nearest pixel.
  const double pixels = kPi / 4 * L * L * q / cell;
  if (shape == kPoint || !(pixels >= 1)) {
    if (ic >= 0 && ic < C && jc >= 0 && jc < R) add((int)jc, (int)ic, flux);
    return;
  }

  // Each pixel takes the shape's brightness averaged over sub-samples of its area, and the
  // pixels of the whole shape (on the map or not) are scaled to sum to the flux: edges that
  // cut pixels, and rings thinner than a pixel, keep their flux at any size.
  double reach = 0.5 * std::max(1.0, q);  // half extent in large axes
  int perAxis = 16;                       // sub-samples across the minor axis
  switch (shape) {
    case kGaussian: reach = 4 * std::max(1.0, q); perAxis = 8; break;
    case kThinRing: reach *= 1.03; perAxis = 80; break;
    case kStrip: reach = 0.5 * std::hypot(1.0, q); break;
  }
  const double hx = std::ceil(reach * L / std::fabs(dx)) + 1, hy = std::ceil(reach * L / std::fabs(dy)) + 1;
  const double minorPixels = L * std::min(1.0, q) / std::max(std::fabs(dx), std::fabs(dy));
  const int lowest = shape == kGaussian ? 1 : 4;
  int n = (int)std::clamp(std::ceil(perAxis / minorPixels), (double)lowest, 128.0);
  // A shape far larger than the map: the sum over its box would cost more than it corrects.
  const double boxPixels = (2 * hx + 1) * (2 * hy + 1);
  const bool whole = boxPixels * n * n <= 2e6;
  if (!whole) n = 1;

  const double inc = inclination * kDeg, ci = std::cos(inc), si = std::sin(inc);
  const double ri2 = (1 - w) * (1 - w);
  auto brightness = [&](double X, double Y) {
    const double a = (X * ci - Y * si) / (L * q), b = (X * si + Y * ci) / L;
    const double r2 = 4 * (a * a + b * b);  // 1 on the ellipse of the full axes
    switch (shape) {
      case kGaussian: return std::exp(std::max(-10000.0, -k4Ln2 * (a * a + b * b)));
      case kDisk: return r2 <= 1 ? 1.0 : 0.0;
      case kThinRing: return r2 >= 0.95 && r2 <= 1.05 ? 1.0 : 0.0;
      case kSphere: return r2 <= 1 ? std::sqrt(1 - r2) : 0.0;
      case kStrip: return std::fabs(a) <= 0.5 && std::fabs(b) <= 0.5 ? 1.0 : 0.0;
      case kThickRing: return r2 >= ri2 && r2 <= 1 ? 1.0 : 0.0;
    }
    return 0.0;
  };
  auto pixel = [&](double j, double i) {
    const double Y = ymin + j * dy - y0, X = xmin + i * dx - x0;
    if (n == 1) return brightness(X, Y);
    double g = 0;
    for (int sj = 0; sj < n; ++sj) {
      const double y = Y + ((sj + 0.5) / n - 0.5) * dy;
      for (int si_ = 0; si_ < n; ++si_) g += brightness(X + ((si_ + 0.5) / n - 0.5) * dx, y);
    }
    return g / ((double)n * n);
  };

  const double il = std::max(0.0, ic - hx), ih = std::min(C - 1.0, ic + hx);
  const double jl = std::max(0.0, jc - hy), jh = std::min(R - 1.0, jc + hy);
  if (!(il <= ih && jl <= jh)) return;
  const int i0 = (int)il, i1 = (int)ih, j0 = (int)jl, j1 = (int)jh;
  std::vector<double> g((size_t)(i1 - i0 + 1) * (size_t)(j1 - j0 + 1));
  double total = 0;
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) total += g[(size_t)(j - j0) * (size_t)(i1 - i0 + 1) + (size_t)(i - i0)] = pixel(j, i);
  double scale;
  if (whole) {
    // The parts of the box off the map count towards the whole.
    for (double j = jc - hy; j <= jc + hy; ++j)
      for (double i = ic - hx; i <= ic + hx; ++i)
        if (!(j >= j0 && j <= j1 && i >= i0 && i <= i1)) total += pixel(j, i);
    if (!(total > 0)) {
      // Too thin to meet a sub-sample: at this resolution the point it then is.
      if (ic >= 0 && ic < C && jc >= 0 && jc < R) add((int)jc, (int)ic, flux);
      return;
    }
    scale = flux / total;
  } else {
    // Pixel value of unit brightness: the pixel's area over the shape's area (arcseconds^2).
    const double ellipse = L * L * q;
    double norm = 0;
    switch (shape) {
      case kGaussian: norm = k4Ln2 / (kPi * ellipse); break;
      case kDisk: norm = 1 / (kPi / 4 * ellipse); break;
      case kThinRing: norm = 1 / (kPi / 40 * ellipse); break;
      case kSphere: norm = 1 / (kPi / 6 * ellipse); break;
      case kStrip: norm = 1 / ellipse; break;
      case kThickRing: norm = 1 / (kPi / 4 * ellipse * w * (2 - w)); break;
    }
    scale = flux * norm * cell;
  }
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) add(j, i, g[(size_t)(j - j0) * (size_t)(i1 - i0 + 1) + (size_t)(i - i0)] * scale);
}
