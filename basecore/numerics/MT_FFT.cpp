#include "numerics/MT_FFT.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <type_traits>
#include <vector>

#include "foundation/AArray.h"
#include "numerics/FFTComplex1D.h"
#include "platcore/CEvent.h"
#include "platcore/threads.h"
#include "platsig/dft.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// Workers kept for the life of the process: a pass hands its work to threads that already wait
// instead of starting one thread per band and pass. A crew serves one transform at a time; a
// transform asked for while every crew is busy gets a crew of its own.
class Crew {
public:
  // Runs work on the calling thread and on as many as `helpers` threads of the crew as come free
  // while it runs; returns when every one of them is through. A helper may come late or not at
  // all, so work shares its items out itself: each call takes items until none are left.
  void Run(int helpers, const std::function<void()>& work) {
    {
      std::lock_guard<std::mutex> lk(m_);
      for (; threads_ < helpers; ++threads_) std::thread([this] { serve(); }).detach();
      work_ = &work;
      seats_ = helpers;
      open_ = true;
      ++generation_;
    }
    go_.notify_all();
    work();
    std::unique_lock<std::mutex> lk(m_);
    open_ = false;
    while (busy_ > 0) done_.wait(lk);
    work_ = nullptr;
  }

  static Crew* Take() {
    std::lock_guard<std::mutex> g(freeLock());
    auto& v = freeCrews();
    if (v.empty()) return new Crew;  // crews are kept, never deleted: their threads wait on them
    Crew* c = v.back();
    v.pop_back();
    return c;
  }
  static void Give(Crew* c) {
    std::lock_guard<std::mutex> g(freeLock());
    freeCrews().push_back(c);
  }

private:
  void serve() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lk(m_);
    for (;;) {
      while (generation_ == seen) go_.wait(lk);
      seen = generation_;
      if (!open_ || seats_ == 0) continue;
      --seats_;
      ++busy_;
      const std::function<void()>* w = work_;
      lk.unlock();
      (*w)();
      lk.lock();
      if (--busy_ == 0 && !open_) done_.notify_one();
    }
  }
  static std::mutex& freeLock() {
    static auto* m = new std::mutex;
    return *m;
  }
  static std::vector<Crew*>& freeCrews() {
    static auto* v = new std::vector<Crew*>;
    return *v;
  }

  std::mutex m_;
  std::condition_variable go_, done_;
  const std::function<void()>* work_ = nullptr;
  uint64_t generation_ = 0;
  int threads_ = 0, seats_ = 0, busy_ = 0;
  bool open_ = false;
};

// work() on the calling thread and count - 1 helpers.
void runShared(int count, const std::function<void()>& work) {
  if (count <= 1) {
    work();
    return;
  }
  Crew* crew = Crew::Take();
  crew->Run(count - 1, work);
  Crew::Give(crew);
}

// Lines per transform of the signal module: every block of lines goes through the same plan,
// so that the result does not depend on which thread takes which block.
constexpr int kRowLines = 8;
constexpr int kColumnLines = 16;

int linesPerBlock(int lines, bool rows) { return std::min(lines, rows ? kRowLines : kColumnLines); }

// A work array of the thread, 64-byte aligned (so that every thread's blocks get the same plan).
template <class T>
std::complex<T>* scratch(size_t count) {
  struct Free {
    void operator()(void* p) const { std::free(p); }
  };
  thread_local std::unique_ptr<void, Free> buf;
  thread_local size_t have = 0;
  const size_t bytes = (count * sizeof(std::complex<T>) + 63) / 64 * 64;
  if (bytes > have) {
    buf.reset(std::aligned_alloc(64, bytes));
    have = buf ? bytes : 0;
  }
  return static_cast<std::complex<T>*>(buf.get());
}

// Columns of a block of B neighbouring columns (p their first cell, C cells a row, R rows) into B
// contiguous lines of R points, line j at buf + j R, and back; the matrix is read kAhead rows ahead.
template <class T>
void prefetchRows(const std::complex<T>* p, size_t C, int r, int rows, int B) {
  for (int k = 0; k < rows; ++k) prefetchLines<0>(p + (size_t)(r + k) * C, B * sizeof(std::complex<T>));
}

template <class T>
void moveScalar(std::complex<T>* p, size_t C, int R, int B, std::complex<T>* buf, bool toLines) {
  for (int r0 = 0; r0 < R; r0 += 8) {
    const int h = std::min(8, R - r0);
    for (int j = 0; j < B; ++j) {
      std::complex<T>* l = buf + (size_t)j * R + r0;
      std::complex<T>* m = p + (size_t)r0 * C + j;
      for (int i = 0; i < h; ++i) {
        if (toLines) l[i] = m[(size_t)i * C];
        else m[(size_t)i * C] = l[i];
      }
    }
  }
}

#if defined(__x86_64__)
// Four rows by four columns of single-precision complex values (64 bits each) turned at a time.
__attribute__((target("avx"))) inline void turn4(__m256d& a0, __m256d& a1, __m256d& a2, __m256d& a3) {
  const __m256d t0 = _mm256_unpacklo_pd(a0, a1), t1 = _mm256_unpackhi_pd(a0, a1);
  const __m256d t2 = _mm256_unpacklo_pd(a2, a3), t3 = _mm256_unpackhi_pd(a2, a3);
  a0 = _mm256_permute2f128_pd(t0, t2, 0x20);
  a1 = _mm256_permute2f128_pd(t1, t3, 0x20);
  a2 = _mm256_permute2f128_pd(t0, t2, 0x31);
  a3 = _mm256_permute2f128_pd(t1, t3, 0x31);
}

__attribute__((target("avx"))) void moveAvx(std::complex<float>* p, size_t C, int R, int B, std::complex<float>* buf,
                                            bool toLines) {
  for (int r = 0; r < R; r += 4) {
    if (r + kAhead < R) prefetchRows(p, C, r + kAhead, 4, B);
    for (int j = 0; j < B; j += 4) {
      double* m[4];
      double* l[4];
      for (int k = 0; k < 4; ++k) {
        m[k] = reinterpret_cast<double*>(p + (size_t)(r + k) * C + j);
        l[k] = reinterpret_cast<double*>(buf + (size_t)(j + k) * R + r);
      }
      double** from = toLines ? m : l;
      double** to = toLines ? l : m;
      __m256d a0 = _mm256_loadu_pd(from[0]), a1 = _mm256_loadu_pd(from[1]);
      __m256d a2 = _mm256_loadu_pd(from[2]), a3 = _mm256_loadu_pd(from[3]);
      turn4(a0, a1, a2, a3);
      _mm256_storeu_pd(to[0], a0);
      _mm256_storeu_pd(to[1], a1);
      _mm256_storeu_pd(to[2], a2);
      _mm256_storeu_pd(to[3], a3);
    }
  }
}

// Two rows by two columns of double-precision complex values (128 bits each).
__attribute__((target("avx"))) void moveAvx(std::complex<double>* p, size_t C, int R, int B,
                                            std::complex<double>* buf, bool toLines) {
  for (int r = 0; r < R; r += 2) {
    if (r + kAhead < R) prefetchRows(p, C, r + kAhead, 2, B);
    for (int j = 0; j < B; j += 2) {
      double* m0 = reinterpret_cast<double*>(p + (size_t)r * C + j);
      double* m1 = reinterpret_cast<double*>(p + (size_t)(r + 1) * C + j);
      double* l0 = reinterpret_cast<double*>(buf + (size_t)j * R + r);
      double* l1 = reinterpret_cast<double*>(buf + (size_t)(j + 1) * R + r);
      const __m256d a0 = _mm256_loadu_pd(toLines ? m0 : l0), a1 = _mm256_loadu_pd(toLines ? m1 : l1);
      _mm256_storeu_pd(toLines ? l0 : m0, _mm256_permute2f128_pd(a0, a1, 0x20));
      _mm256_storeu_pd(toLines ? l1 : m1, _mm256_permute2f128_pd(a0, a1, 0x31));
    }
  }
}
#endif

template <class T>
void moveColumns(std::complex<T>* p, size_t C, int R, int B, std::complex<T>* buf, bool toLines) {
#if defined(__x86_64__)
  static const bool avx = __builtin_cpu_supports("avx");
  const int step = sizeof(T) == sizeof(float) ? 4 : 2;
  if (avx && R % step == 0 && B % step == 0) {
    moveAvx(p, C, R, B, buf, toLines);
    return;
  }
#endif
  moveScalar(p, C, R, B, buf, toLines);
}

template <class T>
void columnsToLines(const std::complex<T>* p, size_t C, int R, int B, std::complex<T>* buf) {
  moveColumns(const_cast<std::complex<T>*>(p), C, R, B, buf, true);
}

template <class T>
void linesToColumns(std::complex<T>* p, size_t C, int R, int B, const std::complex<T>* buf) {
  moveColumns(p, C, R, B, const_cast<std::complex<T>*>(buf), false);
}

// One pass on the signal module over whole blocks of rows or columns (the counts are powers of
// two, so blocks are whole), in place; direction +1 scales each line by 1/n. The threads take
// blocks as they come free. A block of columns is turned into contiguous lines first:
// transforms striding over whole matrix rows miss the cache at every point.
template <class T>
int signalPass(AMatrix<std::complex<T>>& m, int direction, bool rows, int threads) {
  const int R = (int)m.rows(), C = (int)m.columns();
  const int n = rows ? C : R, B = linesPerBlock(rows ? R : C, rows);
  const int blocks = (rows ? R : C) / B;
  const int scale = direction > 0 ? plat::sig::kScaleBackward : plat::sig::kNoScale;
  std::atomic<int> next{0}, failed{0};
  std::complex<T>* a = m.lpMatrix();
  auto work = [&] {
    plat::sig::DftMany<T> t;
    if (!t.Init(n, B, 1, n, scale)) {
      failed = 1;
      return;
    }
    std::complex<T>* buf = rows ? nullptr : scratch<T>((size_t)R * B);
    if (!rows && !buf) {
      failed = 1;
      return;
    }
    for (int b; !failed && (b = next.fetch_add(1)) < blocks;) {
      if (rows) {
        std::complex<T>* p = a + (size_t)b * B * C;
        if (!t.Transform(direction, p, p)) failed = 1;
        continue;
      }
      std::complex<T>* p = a + (size_t)b * B;
      columnsToLines(p, C, R, B, buf);
      if (!t.Transform(direction, buf, buf)) {
        failed = 1;
        continue;
      }
      linesToColumns(p, C, R, B, buf);
    }
  };
  runShared(std::min(threads, blocks), work);
  return failed ? 0 : 1;
}

// Directions -1 and +1 run on the signal module's transforms; any other keeps the radix-2 lines,
// whose exponent it multiplies.
bool onSignalModule(int direction) { return direction == 1 || direction == -1; }

template <class T, bool Rows>
void bandWorker(typename PacketOf<T>::type* d) {
  if (d->first > d->last)
    d->done = 1;
  else
    d->done = Rows ? rowBand<T>(*d->matrix, d->first, d->last, d->direction)
                   : columnBand<T>(*d->matrix, d->first, d->last, d->direction);
  SetEvent(*d->event);
}

// The radix-2 pass: the bands of lines, taken by the threads as they come free.
template <class T, bool Rows>
int runPass(AMatrix<std::complex<T>>& m, AArray<typename PacketOf<T>::type>& packets, AObjArray<CEvent>& events,
            AArray<void*>& handles, int direction) {
  const int bands = packets.count();
  const int lines = Rows ? (int)m.rows() : (int)m.columns();
  for (int k = 0; k < bands; ++k) {
    auto& d = packets(k);
    d.matrix = &m;
    mtfft::BandOf(lines, bands, k, &d.first, &d.last);
    d.direction = direction;
    d.done = 0;
    d.event = &events(k);
  }
  std::atomic<int> next{0};
  runShared(bands, [&] {
    for (int k; (k = next.fetch_add(1)) < bands;) bandWorker<T, Rows>(&packets(k));
  });
  for (int k0 = 0; k0 < bands; k0 += MAXIMUM_WAIT_OBJECTS) {
    const int n = bands - k0 < MAXIMUM_WAIT_OBJECTS ? bands - k0 : MAXIMUM_WAIT_OBJECTS;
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
  // A dimension of 1 needs no pass.
  if (onSignalModule(direction)) {
    int ok = 1;
    if (m.columns() > 1) ok = signalPass<T>(m, direction, true, bands);
    if (ok && m.rows() > 1) ok = signalPass<T>(m, direction, false, bands);
    return ok;
  }
  AArray<typename PacketOf<T>::type> packets(bands);
  AObjArray<CEvent> events(bands);
  AArray<void*> handles(bands);
  if (packets.count() != bands || events.count() != bands || handles.count() != bands) return 0;
  for (int k = 0; k < bands; ++k) {
    handles(k) = events(k).m_hObject;
    if (!handles(k)) return 0;
  }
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
