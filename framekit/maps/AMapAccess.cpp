#include "maps/AMapAccess.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <new>
#include <vector>

#include <axes/ABAxis.h>
#include <axes/AGraph.h>
#include <foundation/Convert.h>
#include <maps/ACMapFile.h>
#include <maps/AMapFile.h>

namespace {

CString unitName(const AMapHeader& h) {
  CString u = h.Unit();
  return u.IsEmpty() ? CString() : CString("[") + u + "]";
}

}  // namespace

CString MapFreqText(double hz) { return valToStr(std::trunc(hz * 1e-4 + 0.5) * 0.01); }

// ---- AMapAccess

AMapAccess::AMapAccess() = default;

AMapAccess::AMapAccess(const char* file) { SetParameters(file); }

AMapAccess::AMapAccess(const AMapAccess& o)
    : AMatrixAccess(o),
      m_rows(o.m_rows),
      m_columns(o.m_columns),
      m_lastRect(o.m_lastRect),
      fileName(o.fileName),
      zName(o.zName),
      beam(o.beam) {}

AMapAccess& AMapAccess::operator=(const AMapAccess& o) {
  if (this == &o) return *this;
  Close();
  AMatrixAccess::operator=(o);
  m_rows = o.m_rows;
  m_columns = o.m_columns;
  m_lastRect = o.m_lastRect;
  fileName = o.fileName;
  zName = o.zName;
  beam = o.beam;
  // The base shares the other's matrix; this one keeps a copy of its own.
  if (matrix) {
    AMatrix<float>* m = new (std::nothrow) AMatrix<float>(*matrix);
    if (m && m->size() != matrix->size()) {
      delete m;
      m = nullptr;
    }
    AMatrixAccess::SetParameters(nullptr, range);
    if (m) takeMatrix(m);
  }
  return *this;
}

AMapAccess::~AMapAccess() { Close(); }

AMatrixAccess* AMapAccess::Duplicate() { return new AMapAccess(*this); }

int AMapAccess::openMap(AMapFile& f) const {
  if (fileName.IsEmpty()) return 0;
  return f.AFile::Open(fileName, 0x8000);
}

void AMapAccess::takeMatrix(AMatrix<float>* m) {
  AMatrix<float>* old = loaded;
  loaded = m;
  AMatrixAccess::SetParameters(m, range);
  if (old != m) delete old;
}

int AMapAccess::SetParameters(const char* file) {
  fileName = file ? file : "";
  AMapFile f;
  if (!openMap(f)) return 0;
  AMapHeader h;
  h.Load(f);
  beam = h.beam;
  int R = 0, C = 0;
  f.GetDims(R, C);
  m_rows = R;
  m_columns = C;
  zName = unitName(h);
  TMinMax r = f.GetMinMax();
  AMatrixAccess::SetParameters(nullptr, r);
  return 1;
}

void AMapAccess::Assign(TMinMax& visible) {
  if (matrix) return;
  m_lastRect = GetMatrixRect(visible);
  AMapFile f;
  if (!openMap(f)) return;
  AMapHeader h;
  h.Load(f);
  beam = h.beam;
  int R = 0, C = 0;
  if (!f.GetDims(R, C)) return;
  if (R != m_rows || C != m_columns) {
    // Another map under the same name: its own shape, ranges and unit.
    m_rows = R;
    m_columns = C;
    range = f.GetMinMax();
    zName = unitName(h);
  }
  AMatrix<float>* m = f.GetMatrix();
  if (!m) {
    AMatrixAccess::SetParameters(nullptr, range);
    return;
  }
  takeMatrix(m);
}

void AMapAccess::Close() {
  AMatrix<float>* old = loaded;
  loaded = nullptr;
  AMatrixAccess::SetParameters(nullptr, range);
  delete old;
}

void AMapAccess::GetHeader(AMapHeader& header) {
  AMapFile f;
  if (openMap(f)) header.Load(f);
}

bool AMapAccess::ShownMaximum(AGraph* graph, double& mx) {
  TMinMax shown;
  if (graph && graph->getAxis()) shown = graph->getAxis()->getMinMax();
  else shown = range;
  Assign(shown);
  if (!IsValidWork()) return false;
  mx = -1e38;
  for (int i = m_lastRect.i0; i <= m_lastRect.i1; ++i)
    for (int j = m_lastRect.j0; j <= m_lastRect.j1; ++j) {
      const double v = ReturnZ(j, i);
      if (std::isfinite(v) && v > mx) mx = v;
    }
  Close();
  return true;
}

CString AMapAccess::GetHeaderStr(AGraph* graph) {
  AMapFile f;
  if (!openMap(f)) return CString();
  AMapHeader h;
  h.Load(f);
  f.Close();
  double mx;
  if (!ShownMaximum(graph, mx)) return CString();

  CString unit = unitName(h), epoch;
  epoch.Format("(%d)", (int)h.epoch);
  CString s = h.Source() + ", " + h.mix.asString() + ", " + MapFreqText(h.freq) + "MHz Max. value: " +
              nValToStr(mx, 4) + " " + unit;
  s += CString("\nCenter at RA ") + timeToStr(h.ra / 15 * 3600, 1) + ", DEC " + angleToStr(h.dec * 3600, 1) + epoch;
  s += CString("\n") + nValToStr(h.beam.bmaj, 3) + " x " + nValToStr(h.beam.bmin, 3) + "[as] at " +
       nValToStr(std::trunc(h.beam.bpa * 100) * 0.01, 4) + "\xC2\xB0";
  return s;
}

// ---- ACMapAccess

ACMapAccess::ACMapAccess(const char* file, int type) { SetParameters(file, type); }

AMatrixAccess* ACMapAccess::Duplicate() { return new ACMapAccess(*this); }

int ACMapAccess::SetParameters(const char* file, int type) {
  fileName = file ? file : "";
  AMapFile f;
  if (!openMap(f)) return 0;
  visType = type;
  int R = 0, C = 0;
  f.GetDims(R, C);
  m_rows = R;
  m_columns = C > 0 ? 2 * C - 1 : 0;
  TMinMax r = f.GetMinMax();
  r.x.min = -r.x.max;
  AMatrixAccess::SetParameters(nullptr, r);
  return 1;
}

namespace {

// atan2(y, x) in degrees, within 3e-5 degrees of the single-precision atan2 and exactly 0, +-45, +-90, +-135
// and +-180 on the axes and diagonals (signed zeros and infinities as atan2 has them), NaN for NaN. Without
// branches, so that a row is computed in vector registers (the file is built without trapping math for
// that): |y| and |x| fold to the first octant, u = min / max there, and a ratio above tan(pi/8) moves by 45
// degrees through (min - max) / (min + max); a short odd polynomial in u covers the rest.
inline float phaseDeg(float y, float x) {
  const float top = std::numeric_limits<float>::max();
  const float ax = std::min(std::fabs(x), top), ay = std::min(std::fabs(y), top);
  const float mn = ay < ax ? ay : ax, mx = ay < ax ? ax : ay;
  const bool big = mn > 0.41421356237f * mx;
  const float num = big ? mn - mx : mn, den = big ? mn + mx : mx;
  const float u = num / (den == 0 ? 1.0f : den);
  const float z = u * u;
  float a = ((((4.61445568862f * z - 7.95132814473f) * z + 11.4463850445f) * z - 19.0983730524f) * z) * u +
            57.2957795131f * u;
  a = big ? a + 45.0f : a;
  a = ay > ax ? 90.0f - a : a;
  a = std::signbit(x) ? 180.0f - a : a;
  return std::copysign(a, y);
}

// Rows of amplitudes and phases. On processors with AVX-512 or AVX2 a clone of each computes sixteen or eight
// cells at a time with the same operations (no contraction into fused multiply-adds), so every clone gives the
// same values.
#if defined(__GNUC__) && defined(__x86_64__)
#define FK_ROW_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define FK_ROW_CLONES
#endif

FK_ROW_CLONES void amplitudeRow(const std::complex<float>* src, int c, float* out) {
  for (int j = 0; j < c; ++j) {
    const float re = src[j].real(), im = src[j].imag();
    out[j] = std::sqrt(re * re + im * im);
  }
}

FK_ROW_CLONES void phaseRow(const std::complex<float>* src, int c, float* out) {
  for (int j = 0; j < c; ++j) out[j] = phaseDeg(src[j].imag(), src[j].real());
}

#undef FK_ROW_CLONES

// Row r of the stored half plane into the right half of the plane (from column h on), and its point reflection
// (conjugated) into the left half of the mirrored row.
void placeRow(int type, const std::complex<float>* src, int c, float* right, float* mirroredRow) {
  switch (type) {
    case ACMapAccess::vtAmplitude:
      amplitudeRow(src, c, right);
      break;
    case ACMapAccess::vtPhase:
      phaseRow(src, c, right);
      break;
    case ACMapAccess::vtReal:
      for (int j = 0; j < c; ++j) right[j] = src[j].real();
      break;
    case ACMapAccess::vtImag:
      for (int j = 0; j < c; ++j) right[j] = src[j].imag();
      break;
    default:
      for (int j = 0; j < c; ++j) right[j] = 0;
      break;
  }
  // Column h + j of this row goes to column cols - 1 - (h + j) = c - 1 - j of the mirrored row (j >= 1).
  for (int j = 1; j < c; ++j) {
    float& out = mirroredRow[c - 1 - j];
    switch (type) {
      case ACMapAccess::vtPhase:
        out = -right[j];  // atan2 is odd in its first argument, and so is the rounding
        break;
      case ACMapAccess::vtImag:
        out = -src[j].imag();
        break;
      default:
        out = right[j];
        break;
    }
  }
}

}  // namespace

void ACMapAccess::Assign(TMinMax& visible) {
  if (matrix) return;
  m_lastRect = GetMatrixRect(visible);
  ACMapFile f;
  if (!openMap(f)) return;
  int R = 0, C = 0;
  // The plane keeps the shape it was bound with; the file must hold all its pixels.
  if (!f.GetDims(R, C) || R != m_rows || (C > 0 ? 2 * C - 1 : 0) != m_columns || R == 0 || C == 0) return;
  const int64_t rowBytes = (int64_t)C * (int64_t)sizeof(std::complex<float>);
  if (f.GetFileSize() - exm::kOfsPixels < rowBytes * R || !f.Seek(exm::kOfsPixels)) return;
  auto* m = new (std::nothrow) AMatrix<float>((unsigned)m_rows, (unsigned)m_columns);
  if (!m || m->size() != (uint64_t)m_rows * (uint64_t)m_columns || !m->lpMatrix()) {
    delete m;
    return;
  }
  // Blocks of rows of about a megabyte: few reads, little memory.
  const int block = (int)std::max<int64_t>(1, std::min<int64_t>(R, (1 << 20) / rowBytes));
  std::vector<std::complex<float>> buf((size_t)block * (size_t)C);
  const int h = m_columns / 2;
  for (int r0 = 0; r0 < R; r0 += block) {
    const int n = std::min(block, R - r0);
    if (!f.ReadL(buf.data(), rowBytes * n)) {
      delete m;
      return;
    }
    for (int k = 0; k < n; ++k) {
      const int r = r0 + k;
      placeRow(visType, buf.data() + (size_t)k * C, C, m->row((unsigned)r) + h, m->row((unsigned)(R - 1 - r)));
    }
  }
  takeMatrix(m);
}

void ACMapAccess::GetMinMax(TMinMax& out) {
  TMinMax held = range;
  Assign(held);
  if (!IsValidWork()) return;
  TMnMx z;
  const uint64_t n = matrix->size();
  const float* p = matrix->lpMatrix();
  for (uint64_t k = 0; k < n; ++k)
    if (std::isfinite(p[k])) z.check(p[k]);
  out.x = range.x;
  out.y = range.y;
  out.z = z;
  Close();
}

CString ACMapAccess::GetHeaderStr(AGraph*) {
  AMapFile f;
  if (!openMap(f)) return CString();
  AMapHeader h;
  h.Load(f);
  CString epoch;
  epoch.Format("(%d)", (int)h.epoch);
  return h.Source() + ", " + h.mix.asString() + ", " + MapFreqText(h.freq) + "MHz\nCenter at RA " +
         timeToStr(h.ra / 15 * 3600, 4) + ", DEC " + angleToStr(h.dec * 3600, 4) + epoch;
}
