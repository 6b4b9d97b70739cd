#include "numerics/MT_FFT.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "foundation/AArray.h"
#include "numerics/FFTComplex1D.h"
#include "platcore/CEvent.h"
#include "platcore/threads.h"
#include "platsig/dft.h"

namespace {

// Lines gathered and transformed together, so that the inner loops run over neighbouring lines and every
// row of the matrix is visited a few cache lines at a time.
constexpr int kBlock = 8;
constexpr int kColumnBlock = 16;

template <class T>
struct PacketOf;
template <>
struct PacketOf<float> {
  using type = AMT_FFT_Matr_Data_F;
};
template <>
struct PacketOf<double> {
  using type = AMT_FFT_Matr_Data_D;
};

const fft1d::Radix2Plan* planFor(int n, int direction) {
  return (direction == 1 || direction == -1) ? fft1d::PlanOfOrder(fft1d::Log2OfLength(n)) : nullptr;
}

// Rows first .. last, w at a time: row r0 + b, point c goes to buf[2 w c + b] (real) and [2 w c + w + b].
template <class T>
int rowBand(AMatrix<std::complex<T>>& m, int first, int last, int direction) {
  const int C = (int)m.columns();
  const fft1d::Radix2Plan* plan = planFor(C, direction);
  const int block = last - first + 1 < kBlock ? last - first + 1 : kBlock;
  std::unique_ptr<double[]> buf(new (std::nothrow) double[2 * (size_t)C * (size_t)block]);
  if (!buf) return 0;
  double* x = buf.get();
  for (int r0 = first; r0 <= last; r0 += block) {
    const int w = last - r0 + 1 < block ? last - r0 + 1 : block;
    const size_t rw = 2 * (size_t)w;
    const T* src[kBlock];
    for (int b = 0; b < w; ++b) src[b] = reinterpret_cast<const T*>(m.row((unsigned)(r0 + b)));
    for (int c = 0; c < C; ++c) {
      double* d = x + (size_t)c * rw;
      for (int b = 0; b < w; ++b) {
        d[b] = src[b][2 * (size_t)c];
        d[w + b] = src[b][2 * (size_t)c + 1];
      }
    }
    fft1d::TransformLines(x, C, w, direction, plan);
    T* dst[kBlock];
    for (int b = 0; b < w; ++b) dst[b] = reinterpret_cast<T*>(m.row((unsigned)(r0 + b)));
    for (int c = 0; c < C; ++c) {
      const double* d = x + (size_t)c * rw;
      for (int b = 0; b < w; ++b) {
        dst[b][2 * (size_t)c] = (T)d[b];
        dst[b][2 * (size_t)c + 1] = (T)d[w + b];
      }
    }
  }
  return 1;
}

// Rows of a column block lie a whole matrix row apart, beyond what the hardware prefetches.
constexpr int kAhead = 16;
template <int ForWrite>
inline void prefetchLines(const void* p, size_t bytes) {
  const char* c = static_cast<const char*>(p);
  for (size_t o = 0; o < bytes; o += 64) __builtin_prefetch(c + o, ForWrite);
}

// Columns first .. last, w at a time: point r of column c0 + b goes to buf[2 w r + b] and [2 w r + w + b].
template <class T>
int columnBand(AMatrix<std::complex<T>>& m, int first, int last, int direction) {
  const int R = (int)m.rows();
  const fft1d::Radix2Plan* plan = planFor(R, direction);
  const int block = last - first + 1 < kColumnBlock ? last - first + 1 : kColumnBlock;
  std::unique_ptr<double[]> buf(new (std::nothrow) double[2 * (size_t)R * (size_t)block]);
  if (!buf) return 0;
  double* x = buf.get();
  for (int c0 = first; c0 <= last; c0 += block) {
    const int w = last - c0 + 1 < block ? last - c0 + 1 : block;
    const size_t rw = 2 * (size_t)w;
    for (int r = 0; r < R; ++r) {
      const T* src = reinterpret_cast<const T*>(m.row((unsigned)r) + c0);
      if (r + kAhead < R) prefetchLines<0>(m.row((unsigned)(r + kAhead)) + c0, w * sizeof(std::complex<T>));
      double* d = x + (size_t)r * rw;
      for (int b = 0; b < w; ++b) {
        d[b] = src[2 * b];
        d[w + b] = src[2 * b + 1];
      }
    }
    fft1d::TransformLines(x, R, w, direction, plan);
    for (int r = 0; r < R; ++r) {
      T* dst = reinterpret_cast<T*>(m.row((unsigned)r) + c0);
      if (r + kAhead < R) prefetchLines<1>(m.row((unsigned)(r + kAhead)) + c0, w * sizeof(std::complex<T>));
      const double* d = x + (size_t)r * rw;
      for (int b = 0; b < w; ++b) {
        dst[2 * b] = (T)d[b];
        dst[2 * b + 1] = (T)d[w + b];
      }
    }
  }
  return 1;
}

// Lines per transform of the signal module: every block of lines goes through the same plan,
// so that the result does not depend on how the blocks are shared out among the threads.
constexpr int kRowLines = 8;
constexpr int kColumnLines = 16;

int linesPerBlock(int lines, bool rows) { return std::min(lines, rows ? kRowLines : kColumnLines); }

// Blocks first .. last of whole rows or columns (the counts are powers of two, so blocks are
// whole), transformed in place; direction +1 scales each line by 1/n. A block of columns is
// gathered into a buffer of its own first: transforms striding over whole matrix rows miss the
// cache at every point.
template <class T>
int signalBand(AMatrix<std::complex<T>>& m, int first, int last, int direction, bool rows) {
  const int R = (int)m.rows(), C = (int)m.columns();
  const int n = rows ? C : R, B = linesPerBlock(rows ? R : C, rows);
  plat::sig::DftMany<T> t;
  const int scale = direction > 0 ? plat::sig::kScaleBackward : plat::sig::kNoScale;
  if (!(rows ? t.Init(n, B, 1, C, scale) : t.Init(n, B, B, 1, scale))) return 0;
  std::unique_ptr<std::complex<T>[]> buf;
  if (!rows) {
    buf.reset(new (std::nothrow) std::complex<T>[(size_t)R * B]);
    if (!buf) return 0;
  }
  std::complex<T>* a = m.lpMatrix();
  const size_t bytes = (size_t)B * sizeof(std::complex<T>);
  for (int b = first; b <= last; ++b) {
    if (rows) {
      std::complex<T>* p = a + (size_t)b * B * C;
      if (!t.Transform(direction, p, p)) return 0;
      continue;
    }
    std::complex<T>* p = a + (size_t)b * B;
    for (int r = 0; r < R; ++r) std::memcpy((void*)(buf.get() + (size_t)r * B), (const void*)(p + (size_t)r * C), bytes);
    if (!t.Transform(direction, buf.get(), buf.get())) return 0;
    for (int r = 0; r < R; ++r) std::memcpy((void*)(p + (size_t)r * C), (const void*)(buf.get() + (size_t)r * B), bytes);
  }
  return 1;
}

// Directions -1 and +1 run on the signal module's transforms; any other keeps the radix-2 lines,
// whose exponent it multiplies.
bool onSignalModule(int direction) { return direction == 1 || direction == -1; }

template <class T, bool Rows>
unsigned bandWorker(void* p) {
  auto* d = static_cast<typename PacketOf<T>::type*>(p);
  if (d->first > d->last)
    d->done = 1;
  else if (onSignalModule(d->direction))
    d->done = signalBand<T>(*d->matrix, d->first, d->last, d->direction, Rows);
  else
    d->done = Rows ? rowBand<T>(*d->matrix, d->first, d->last, d->direction)
                   : columnBand<T>(*d->matrix, d->first, d->last, d->direction);
  // The packet and its event may be gone as soon as the event is signalled.
  HANDLE event = *d->event;
  SetEvent(event);
  return 0;
}

template <class T, bool Rows>
int runPass(AMatrix<std::complex<T>>& m, AArray<typename PacketOf<T>::type>& packets, AObjArray<CEvent>& events,
            AArray<void*>& handles, int direction) {
  const int bands = packets.count();
  int lines = Rows ? (int)m.rows() : (int)m.columns();
  // On the signal module the bands are made of whole blocks of lines.
  if (onSignalModule(direction)) lines /= linesPerBlock(lines, Rows);
  for (int k = 0; k < bands; ++k) {
    auto& d = packets(k);
    d.matrix = &m;
    mtfft::BandOf(lines, bands, k, &d.first, &d.last);
    d.direction = direction;
    d.done = 0;
    d.event = &events(k);
  }
  for (int k = 0; k < bands; ++k) {
    HANDLE t = (HANDLE)_beginthreadex(nullptr, 0, bandWorker<T, Rows>, &packets(k), 0, nullptr);
    if (t)
      CloseHandle(t);
    else
      bandWorker<T, Rows>(&packets(k));  // no thread to be had: the band is done here
  }
  for (int k0 = 0; k0 < bands; k0 += MAXIMUM_WAIT_OBJECTS) {
    const int n = bands - k0 < MAXIMUM_WAIT_OBJECTS ? bands - k0 : MAXIMUM_WAIT_OBJECTS;
    // The packets must outlive every worker, so a failed wait falls back to one event at a time.
    if (WaitForMultipleObjects((DWORD)n, handles.lpArray() + k0, TRUE, INFINITE) == WAIT_FAILED)
      for (int k = k0; k < k0 + n; ++k) WaitForSingleObject(handles(k), INFINITE);
  }
  int ok = 1;
  for (int k = 0; k < bands; ++k)
    if (!packets(k).done) ok = 0;
  return ok;
}

bool acceptedLength(unsigned n) { return n == 1 || fft1d::Log2OfLength(n) >= 1; }

template <class T>
int transform2D(AMatrix<std::complex<T>>& m, int direction, int threads) {
  if (!m.lpMatrix() || !acceptedLength(m.rows()) || !acceptedLength(m.columns())) return 0;
  const int bands = threads >= 1 ? threads : plat::ProcessorCount();
  AArray<typename PacketOf<T>::type> packets(bands);
  AObjArray<CEvent> events(bands);
  AArray<void*> handles(bands);
  if (packets.count() != bands || events.count() != bands || handles.count() != bands) return 0;
  for (int k = 0; k < bands; ++k) {
    handles(k) = events(k).m_hObject;
    if (!handles(k)) return 0;
  }
  // A dimension of 1 needs no pass.
  int ok = 1;
  if (m.columns() > 1) ok = runPass<T, true>(m, packets, events, handles, direction);
  if (ok && m.rows() > 1) ok = runPass<T, false>(m, packets, events, handles, direction);
  return ok;
}

}  // namespace

void mtfft::BandOf(int count, int bands, int k, int* first, int* last) {
  const int size = bands >= 1 ? count / bands : count;
  *first = k * size;
  *last = k == bands - 1 || bands < 1 ? count - 1 : *first + size - 1;
}

int MT_FFT_Matr_F(AMatrix<std::complex<float>>& m, int direction, int threads) {
  return transform2D<float>(m, direction, threads);
}

int MT_FFT_Matr_D(AMatrix<std::complex<double>>& m, int direction, int threads) {
  return transform2D<double>(m, direction, threads);
}
