#include "maps/AMapAccess.h"

#include <cmath>
#include <complex>
#include <new>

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

constexpr double kDeg = 57.29577951308232;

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

CString AMapAccess::GetHeaderStr(AGraph* graph) {
  AMapFile f;
  if (!openMap(f)) return CString();
  AMapHeader h;
  h.Load(f);
  f.Close();
  TMinMax shown;
  if (graph && graph->getAxis()) shown = graph->getAxis()->getMinMax();
  else shown = range;
  Assign(shown);
  if (!IsValidWork()) return CString();
  double mx = -1e38;
  for (int i = m_lastRect.i0; i <= m_lastRect.i1; ++i)
    for (int j = m_lastRect.j0; j <= m_lastRect.j1; ++j) {
      const double v = ReturnZ(j, i);
      if (std::isfinite(v) && v > mx) mx = v;
    }
  Close();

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

void ACMapAccess::Assign(TMinMax& visible) {
  if (matrix) return;
  m_lastRect = GetMatrixRect(visible);
  ACMapFile f;
  if (!openMap(f)) return;
  int R = 0, C = 0;
  // The plane keeps the shape it was bound with.
  if (!f.GetDims(R, C) || R != m_rows || (C > 0 ? 2 * C - 1 : 0) != m_columns || R == 0 || C == 0) return;
  AMatrix<std::complex<float>>* cm = f.GetMatrix();
  if (!cm) return;
  auto* m = new (std::nothrow) AMatrix<float>((unsigned)m_rows, (unsigned)m_columns);
  if (!m || m->size() != (uint64_t)m_rows * (uint64_t)m_columns || !m->lpMatrix()) {
    delete m;
    delete cm;
    return;
  }
  m->Zero();
  const int rowsN = m_rows, cols = m_columns, h = cols / 2;
  for (int i = 0; i < rowsN; ++i) {
    const std::complex<float>* src = cm->row((unsigned)i);
    float* dst = m->row((unsigned)i) + h;
    switch (visType) {
      case vtAmplitude:
        for (int j = 0; j < C; ++j) {
          const float re = src[j].real(), im = src[j].imag();
          dst[j] = std::sqrt(re * re + im * im);
        }
        break;
      case vtPhase:
        for (int j = 0; j < C; ++j) dst[j] = (float)(std::atan2(src[j].imag(), src[j].real()) * kDeg);
        break;
      case vtReal:
        for (int j = 0; j < C; ++j) dst[j] = src[j].real();
        break;
      case vtImag:
        for (int j = 0; j < C; ++j) dst[j] = src[j].imag();
        break;
      default:
        break;
    }
  }
  // The left half is the point reflection of the right half, conjugated.
  for (int r = 0; r < rowsN; ++r) {
    const std::complex<float>* src = cm->row((unsigned)r);
    const float* placed = m->row((unsigned)r);
    float* mirror = m->row((unsigned)(rowsN - 1 - r));
    for (int k = h + 1; k < cols; ++k) {
      const std::complex<float>& v = src[k - h];
      float& out = mirror[cols - 1 - k];
      switch (visType) {
        case vtPhase:
          out = (float)(std::atan2(-v.imag(), v.real()) * kDeg);
          break;
        case vtImag:
          out = -v.imag();
          break;
        case vtAmplitude:
        case vtReal:
          out = placed[k];
          break;
        default:
          break;
      }
    }
  }
  delete cm;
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
