/*
 * Transforms a complex matrix in place, first along the rows, then along the columns, each pass
 * split into bands that run on their own threads. transform2D checks the dimensions and sets up
 * one packet and one event per band; runPass starts the workers and waits for all of them, so the
 * columns never see unfinished rows. The lines are computed in double for both element types. In
 * direction 1 the passes together scale by 1 / (rows * columns).
 */
#include "zid/MT_FFT.h"

#include <memory>
#include <new>
#include <type_traits>

#include "foundation/AArray.h"
#include "platcore/CEvent.h"
#include "platcore/threads.h"
#include "zid/FFTComplex1D.h"

namespace {

// Columns gathered and transformed together: a few cache lines of every row per visit.
constexpr int kColumnBlock = 8;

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

// May return null; TransformLines then takes the plain path. The plan is only read, so all bands
// can share it.
const fft1d::Radix2Plan* planFor(int n, int direction) {
  return (direction == 1 || direction == -1) ? fft1d::PlanOfOrder(fft1d::Log2OfLength(n)) : nullptr;
}

template <class T>
int rowBand(AMatrix<std::complex<T>>& m, int first, int last, int direction) {
  const int C = (int)m.columns();
  const fft1d::Radix2Plan* plan = planFor(C, direction);
  if constexpr (std::is_same_v<T, double>) {
    for (int r = first; r <= last; ++r)
      fft1d::TransformLines(reinterpret_cast<double*>(m.row((unsigned)r)), C, 1, direction, plan);
  } else {
    // Float rows are widened into one buffer per band and narrowed back. If it can't be allocated,
    // the band fails before changing a row.
    std::unique_ptr<double[]> buf(new (std::nothrow) double[2 * (size_t)C]);
    if (!buf) return 0;
    double* b = buf.get();
    for (int r = first; r <= last; ++r) {
      T* line = reinterpret_cast<T*>(m.row((unsigned)r));
      for (size_t q = 0; q < 2 * (size_t)C; ++q) b[q] = line[q];
      fft1d::TransformLines(b, C, 1, direction, plan);
      for (size_t q = 0; q < 2 * (size_t)C; ++q) line[q] = (T)b[q];
    }
  }
  return 1;
}

template <class T>
int columnBand(AMatrix<std::complex<T>>& m, int first, int last, int direction) {
  const int R = (int)m.rows();
  const fft1d::Radix2Plan* plan = planFor(R, direction);
  // A band narrower than a full block gets a buffer of just its own width.
  const int block = last - first + 1 < kColumnBlock ? last - first + 1 : kColumnBlock;
  std::unique_ptr<double[]> buf(new (std::nothrow) double[2 * (size_t)R * (size_t)block]);
  if (!buf) return 0;
  double* b = buf.get();
  for (int c0 = first; c0 <= last; c0 += block) {
    // The last block may be narrower: 20 columns are taken as 8, 8 and 4. The row stride rw
    // follows w, since TransformLines expects rows packed without gaps.
    const int w = last - c0 + 1 < block ? last - c0 + 1 : block;
    const size_t rw = 2 * (size_t)w;
    for (int r = 0; r < R; ++r) {
      const T* src = reinterpret_cast<const T*>(m.row((unsigned)r) + c0);
      double* d = b + (size_t)r * rw;
      for (size_t q = 0; q < rw; ++q) d[q] = src[q];
    }
    fft1d::TransformLines(b, R, w, direction, plan);
    for (int r = 0; r < R; ++r) {
      T* dst = reinterpret_cast<T*>(m.row((unsigned)r) + c0);
      const double* s = b + (size_t)r * rw;
      for (size_t q = 0; q < rw; ++q) dst[q] = (T)s[q];
    }
  }
  return 1;
}

template <class T, bool Rows>
unsigned bandWorker(void* p) {
  auto* d = static_cast<typename PacketOf<T>::type*>(p);
  // With fewer lines than bands, all but the last band are empty; they count as done so that the
  // pass does not fail.
  if (d->first > d->last)
    d->done = 1;
  else
    d->done = Rows ? rowBand<T>(*d->matrix, d->first, d->last, d->direction)
                   : columnBand<T>(*d->matrix, d->first, d->last, d->direction);
  // The packet and its event may be gone as soon as the event is signalled.
  HANDLE event = *d->event;
  SetEvent(event);
  return 0;
}

// Both passes use the same events, so the wait must consume each signal; one left set would let
// the column pass return before its work is done.
template <class T, bool Rows>
int runPass(AMatrix<std::complex<T>>& m, AArray<typename PacketOf<T>::type>& packets, AObjArray<CEvent>& events,
            AArray<void*>& handles, int direction) {
  const int bands = packets.count();
  const int lines = Rows ? (int)m.rows() : (int)m.columns();
  // All packets are filled before the first thread starts, because a worker reads its packet at
  // once.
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
    // Closing the handle does not stop the thread; its end is reported through the event.
    if (t)
      CloseHandle(t);
    else
      bandWorker<T, Rows>(&packets(k));  // no thread to be had: the band is done here
  }
  // One call waits for at most MAXIMUM_WAIT_OBJECTS (64) handles, so 100 bands take a wait for 64
  // and one for 36. The packets belong to the caller's stack frame, so no worker may still be
  // running on return.
  for (int k0 = 0; k0 < bands; k0 += MAXIMUM_WAIT_OBJECTS) {
    const int n = bands - k0 < MAXIMUM_WAIT_OBJECTS ? bands - k0 : MAXIMUM_WAIT_OBJECTS;
    WaitForMultipleObjects((DWORD)n, handles.lpArray() + k0, TRUE, INFINITE);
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
  // A thread count below 1 means one band per processor.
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
  // Skipped when a row band failed. Nothing is rolled back, so after a result of 0 the matrix may
  // be partly transformed.
  if (ok && m.rows() > 1) ok = runPass<T, false>(m, packets, events, handles, direction);
  return ok;
}

}  // namespace

void mtfft::BandOf(int count, int bands, int k, int* first, int* last) {
  // The last band takes the remainder: 10 lines in 4 bands give 0-1, 2-3, 4-5 and 6-9.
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
