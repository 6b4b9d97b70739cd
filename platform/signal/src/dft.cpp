/*
 * Runs one- and two-dimensional complex transforms, and batches of strided complex or real ones,
 * through FFTW in float and double. A set-up turns its arguments into a detail::Layout, which
 * Plans::Set checks and probe confirms FFTW can plan; without a successful Init the transforms
 * return 0. Plans::Run picks a plan by direction, array alignment and whether input and output
 * coincide, looking first in the holder's own memo, then in a process-wide cache under a mutex,
 * which plans on scratch memory when it has none. Execution happens outside that mutex, and
 * applyScale then multiplies the output, since FFTW leaves both directions unscaled.
 */
#include "platsig/dft.h"

#include <fftw3.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

namespace plat::sig {

int initDispatch() { return 1; }

namespace {

// Relaxed ordering is enough, because no other data is published along with this value. It is read
// when a PlanKey is built, so a change affects later keys and not plans already cached.
std::atomic<int> gRigor{(int)PlanRigor::Estimate};

unsigned rigorFlags(int rigor) {
  switch ((PlanRigor)rigor) {
    case PlanRigor::Measure: return FFTW_MEASURE;
    case PlanRigor::Patient: return FFTW_PATIENT;
    default: return FFTW_ESTIMATE;
  }
}

// The largest element count a layout may span; FFTW indexes with int.
const int64_t kMaxExtent = (int64_t)1 << 31;

// FFTW in the two precisions behind one interface.
template <class T>
struct Kit;

// Plan handles travel as void* so that one cache can hold both precisions; whoever takes one out
// must cast it back by the layout's precision. The nullptr embed arguments tell FFTW that rows are
// packed, with no padding between them beyond the strides.
template <>
struct Kit<float> {
  typedef fftwf_complex C;
  static int alignmentOf(const void* p) { return fftwf_alignment_of((float*)p); }
  static void* malloc(size_t n) { return fftwf_malloc(n); }
  static void free(void* p) { fftwf_free(p); }
  static void* planC2C(int rank, const int* n, int howmany, void* in, int is, int id, void* out, int os, int od,
                       int sign, unsigned flags) {
    return fftwf_plan_many_dft(rank, n, howmany, (C*)in, nullptr, is, id, (C*)out, nullptr, os, od, sign, flags);
  }
  static void* planR2C(int rank, const int* n, int howmany, void* in, int is, int id, void* out, int os, int od,
                       unsigned flags) {
    return fftwf_plan_many_dft_r2c(rank, n, howmany, (float*)in, nullptr, is, id, (C*)out, nullptr, os, od, flags);
  }
  static void* planC2R(int rank, const int* n, int howmany, void* in, int is, int id, void* out, int os, int od,
                       unsigned flags) {
    return fftwf_plan_many_dft_c2r(rank, n, howmany, (C*)in, nullptr, is, id, (float*)out, nullptr, os, od, flags);
  }
  // Executes on the caller's arrays instead of those the plan was made with. FFTW requires the
  // same alignment and the same in-place or out-of-place state as at planning, which is why both
  // belong to the plan's key. kind must also be the one the plan was made for.
  static void run(int kind, void* plan, const void* in, void* out) {
    fftwf_plan p = (fftwf_plan)plan;
    if (kind == detail::kC2C) fftwf_execute_dft(p, (C*)in, (C*)out);
    else if (kind == detail::kR2C) fftwf_execute_dft_r2c(p, (float*)in, (C*)out);
    else fftwf_execute_dft_c2r(p, (C*)in, (float*)out);
  }
};

template <>
struct Kit<double> {
  typedef fftw_complex C;
  static int alignmentOf(const void* p) { return fftw_alignment_of((double*)p); }
  static void* malloc(size_t n) { return fftw_malloc(n); }
  static void free(void* p) { fftw_free(p); }
  static void* planC2C(int rank, const int* n, int howmany, void* in, int is, int id, void* out, int os, int od,
                       int sign, unsigned flags) {
    return fftw_plan_many_dft(rank, n, howmany, (C*)in, nullptr, is, id, (C*)out, nullptr, os, od, sign, flags);
  }
  static void* planR2C(int rank, const int* n, int howmany, void* in, int is, int id, void* out, int os, int od,
                       unsigned flags) {
    return fftw_plan_many_dft_r2c(rank, n, howmany, (double*)in, nullptr, is, id, (C*)out, nullptr, os, od, flags);
  }
  static void* planC2R(int rank, const int* n, int howmany, void* in, int is, int id, void* out, int os, int od,
                       unsigned flags) {
    return fftw_plan_many_dft_c2r(rank, n, howmany, (C*)in, nullptr, is, id, (double*)out, nullptr, os, od, flags);
  }
  static void run(int kind, void* plan, const void* in, void* out) {
    fftw_plan p = (fftw_plan)plan;
    if (kind == detail::kC2C) fftw_execute_dft(p, (C*)in, (C*)out);
    else if (kind == detail::kR2C) fftw_execute_dft_r2c(p, (double*)in, (C*)out);
    else fftw_execute_dft_c2r(p, (C*)in, (double*)out);
  }
};

// Bytes of one element on the input and the output side.
void elementBytes(const detail::Layout& l, size_t* in, size_t* out) {
  // One real and one complex size: for float, 4 and 8 bytes, so a real-to-complex layout reads
  // 4-byte elements and writes 8-byte ones.
  size_t r = (size_t)l.precision, c = 2 * r;
  *in = l.kind == detail::kR2C ? r : c;
  *out = l.kind == detail::kC2R ? r : c;
}

// Process-wide plans, never destroyed: a plan may be in use by any holder until the end.
struct PlanKey {
  detail::Layout l;
  int sign, inplace, ialign, oalign;
  // Captured when the key is built, so plans of different rigor live side by side in the cache.
  int rigor = (int)planRigor();
  // Every field that changes the plan has to appear here, or two different layouts would share
  // one. The extents are left out because the set-ups below derive them from fields that are
  // compared.
  auto tie() const {
    return std::tie(l.kind, l.precision, l.rank, l.n[0], l.n[1], l.howmany, l.istride, l.idist, l.ostride, l.odist,
                    sign, inplace, ialign, oalign, rigor);
  }
  bool operator<(const PlanKey& o) const { return tie() < o.tie(); }
};

struct PlanCache {
  std::mutex lock;  // FFTW's planner is not reentrant; executing plans is
  std::map<PlanKey, void*> plans;
};

// The local static is initialised once even when several threads make the first call together.
PlanCache& cache() {
  static PlanCache* c = new PlanCache;  // kept to the end, so plans stay reachable
  return *c;
}

// Makes one plan for the key, or returns null when memory or FFTW refuses. The caller must hold
// the cache lock, because this enters FFTW's planner.
template <class T>
void* makePlan(const PlanKey& k, unsigned flags) {
  const detail::Layout& l = k.l;
  size_t ib, ob;
  elementBytes(l, &ib, &ob);
  // Plan on scratch arrays of the same alignment: FFTW may overwrite them while measuring,
  // and a plan runs only on arrays aligned as the ones it was made for.
  size_t inBytes = (size_t)l.inExtent * ib, outBytes = (size_t)l.outExtent * ob;
  // Room for shifting the start of each array by its alignment offset while the whole extent still
  // fits behind it.
  const size_t pad = 64;
  // In place, one block serves both sides and must hold the larger. A complex-to-real layout may
  // need more bytes for its spectrum than for its real output: n = 16 in float takes 9 * 8 = 72
  // bytes against 16 * 4 = 64.
  char* a = (char*)Kit<T>::malloc((k.inplace ? std::max(inBytes, outBytes) : inBytes) + pad);
  char* b = k.inplace ? a : (char*)Kit<T>::malloc(outBytes + pad);
  void* plan = nullptr;
  if (a && b) {
    // FFTW's allocator returns memory at alignment offset 0, so adding the recorded offset
    // reproduces the alignment of the caller's array.
    void* in = a + k.ialign;
    void* out = k.inplace ? in : (void*)(b + k.oalign);
    if (l.kind == detail::kC2C)
      plan = Kit<T>::planC2C(l.rank, l.n, l.howmany, in, l.istride, l.idist, out, l.ostride, l.odist, k.sign, flags);
    else if (l.kind == detail::kR2C)
      plan = Kit<T>::planR2C(l.rank, l.n, l.howmany, in, l.istride, l.idist, out, l.ostride, l.odist, flags);
    else
      plan = Kit<T>::planC2R(l.rank, l.n, l.howmany, in, l.istride, l.idist, out, l.ostride, l.odist, flags);
  }
  // In place b is the same block as a, so it must not be freed twice. The plan outlives the
  // scratch arrays because run passes its own pointers at each execution.
  if (b && b != a) Kit<T>::free(b);
  if (a) Kit<T>::free(a);
  return plan;
}

// Looks up and plans under one lock, so two threads asking for the same key get one plan. A
// thorough planning therefore holds up other threads that need the cache, though not transforms
// already executing.
void* cachedPlan(const PlanKey& k) {
  PlanCache& c = cache();
  std::lock_guard<std::mutex> g(c.lock);
  auto it = c.plans.find(k);
  if (it != c.plans.end()) return it->second;
  unsigned flags = rigorFlags(k.rigor);
  void* p = k.l.precision == (int)sizeof(float) ? makePlan<float>(k, flags) : makePlan<double>(k, flags);
  // A failure is not stored, so the next request for the key tries again.
  if (p) c.plans.emplace(k, p);
  return p;
}

// Whether the kit can plan the layout at all, found by the cheapest planning.
bool canPlan(const PlanKey& k) {
  // This has to come before the lock below: cachedPlan takes the same non-recursive mutex. At this
  // rigor the probe's plan stays in the cache for later use.
  if (k.rigor == (int)PlanRigor::Estimate) return cachedPlan(k) != nullptr;
  PlanCache& c = cache();
  std::lock_guard<std::mutex> g(c.lock);
  if (k.l.precision == (int)sizeof(float)) {
    // A throwaway plan keeps Init cheap at higher rigor; the slow planning waits until the first
    // transform. It never enters the cache, so destroying it cannot hurt another holder, but the
    // destruction still needs the lock.
    void* p = makePlan<float>(k, FFTW_ESTIMATE);
    if (p) fftwf_destroy_plan((fftwf_plan)p);
    return p != nullptr;
  }
  void* p = makePlan<double>(k, FFTW_ESTIMATE);
  if (p) fftw_destroy_plan((fftw_plan)p);
  return p != nullptr;
}

int alignmentOf(int precision, const void* p) {
  return precision == (int)sizeof(float) ? Kit<float>::alignmentOf(p) : Kit<double>::alignmentOf(p);
}

// Elements from the first to the last one touched, gaps included. Twelve elements at stride 7,
// four times at distance 1, span (12 - 1) * 7 + 1 + 3 = 81. The sum is 64-bit so that Plans::Set
// can see an oversized layout before it wraps. The rank 2 branch assumes stride 1; last is the
// length of the innermost dimension on the side being measured.
int64_t extentOf(int rank, const int* n, int howmany, int stride, int dist, int last) {
  int64_t e = 1;
  if (rank == 1) e = (int64_t)(last - 1) * stride + 1;
  else e = (int64_t)n[0] * last;
  return e + (int64_t)(howmany - 1) * dist;
}

// Multiplies every output element of the layout by f.
template <class T>
void scaleOutput(const detail::Layout& l, void* out, T f) {
  // A real-to-complex output holds only the non-redundant half of the spectrum, n / 2 + 1
  // elements: 5 for n = 9.
  int len = l.kind == detail::kR2C ? l.n[l.rank - 1] / 2 + 1 : l.n[l.rank - 1];
  int rows = l.rank == 2 ? l.n[0] : 1;
  // Complex values are scaled as two neighbouring reals. Strides and distances count whole
  // elements, so the index is multiplied by this only at the end.
  int perElem = l.kind == detail::kC2R ? 1 : 2;
  T* p = (T*)out;
  for (int b = 0; b < l.howmany; ++b)
    for (int r = 0; r < rows; ++r) {
      int64_t base = (int64_t)b * l.odist + (int64_t)r * len * l.ostride;
      for (int j = 0; j < len; ++j) {
        T* e = p + (base + (int64_t)j * l.ostride) * perElem;
        for (int q = 0; q < perElem; ++q) e[q] *= f;
      }
    }
}

// The square-root flag wins over the others and applies both ways, so a round trip gains 1 / n in
// total. n is the logical length even for real transforms, not the half-spectrum count.
template <class T>
void applyScale(const detail::Layout& l, int scale, int sign, void* out) {
  double n = (double)l.n[0] * (l.rank == 2 ? l.n[1] : 1);
  double f = 1;
  if (scale & kScaleSqrt) f = 1 / std::sqrt(n);
  else if ((scale & kScaleForward) && sign == kForward) f = 1 / n;
  else if ((scale & kScaleBackward) && sign == kBackward) f = 1 / n;
  // Skips a pass over the whole output when nothing changes, as without a flag or with n = 1.
  if (f != 1) scaleOutput<T>(l, out, (T)f);
}

// For rank 2, n0 counts the rows and n1 is the row length, the order in which FFTW reads row-major
// data.
template <class T>
detail::Layout complexLayout(int rank, int n0, int n1, int howmany, int stride, int dist) {
  detail::Layout l;
  l.kind = detail::kC2C;
  l.precision = sizeof(T);
  l.rank = rank;
  l.n[0] = n0;
  l.n[1] = n1;
  l.howmany = howmany;
  l.istride = l.ostride = stride;
  l.idist = l.odist = dist;
  const int* n = l.n;
  l.inExtent = l.outExtent = extentOf(rank, n, howmany, stride, dist, rank == 1 ? n0 : n1);
  return l;
}

}  // namespace

void setPlanRigor(PlanRigor r) { gRigor.store((int)r, std::memory_order_relaxed); }
PlanRigor planRigor() { return (PlanRigor)gRigor.load(std::memory_order_relaxed); }

namespace detail {

// Takes over the layout only after every check has passed, so a refusal leaves the holder cleared.
// The extents must already be filled in by the caller; they are only checked here.
bool Plans::Set(const Layout& l) {
  Clear();
  if (l.precision != (int)sizeof(float) && l.precision != (int)sizeof(double)) return false;
  if (l.rank < 1 || l.rank > 2 || l.howmany < 1) return false;
  for (int i = 0; i < l.rank; ++i)
    if (l.n[i] < 1) return false;
  if (l.istride < 1 || l.ostride < 1 || l.idist < 0 || l.odist < 0) return false;
  // With several transforms a distance of 0 would put them all on the same elements; with a single
  // one the distance is never used.
  if (l.howmany > 1 && (l.idist < 1 || l.odist < 1)) return false;
  if (l.inExtent < 1 || l.outExtent < 1 || l.inExtent > kMaxExtent || l.outExtent > kMaxExtent) return false;
  layout_ = l;
  return true;
}

// Forgets the memo but destroys no plan, since the cache owns them and other holders may be using
// them.
void Plans::Clear() {
  layout_ = Layout();
  memoCount_ = memoNext_ = 0;
}

void* Plans::find(int sign, const void* in, const void* out) const {
  // The untyped addresses are compared, so a real view of the complex buffer counts as in place
  // too.
  int inplace = in == out;
  int ia = alignmentOf(layout_.precision, in), oa = inplace ? ia : alignmentOf(layout_.precision, out);
  // Finds repeated calls without touching the global lock. Rigor is not compared, so a remembered
  // plan stays in use after setPlanRigor until its slot is reused or the holder is cleared.
  for (int i = 0; i < memoCount_; ++i) {
    const Memo& m = memo_[i];
    if (m.sign == sign && m.inplace == inplace && m.ialign == ia && m.oalign == oa) return m.plan;
  }
  // Real layouts fix their direction by kind, so their sign is set to 0 to give equal transforms
  // one key.
  PlanKey k{layout_, layout_.kind == kC2C ? sign : 0, inplace, ia, oa};
  void* p = cachedPlan(k);
  if (!p) return nullptr;
  Memo& m = memo_[memoNext_];
  m = Memo{sign, inplace, ia, oa, p};
  // The four slots are refilled in turn, the oldest entry going first.
  memoNext_ = (memoNext_ + 1) % 4;
  if (memoCount_ < 4) ++memoCount_;
  return p;
}

int Plans::Run(int sign, const void* in, void* out) const {
  if (!valid() || !in || !out) return 0;
  void* p = find(sign, in, out);
  if (!p) return 0;
  if (layout_.precision == (int)sizeof(float)) Kit<float>::run(layout_.kind, p, in, out);
  else Kit<double>::run(layout_.kind, p, in, out);
  return 1;
}

}  // namespace detail

// A set-up is accepted only when the kit can plan it, so a refusal shows at Init.
static bool probe(const detail::Plans& p, int sign) {
  const detail::Layout& l = p.layout();
  // In place only where any layout allows it.
  int c2c = l.kind == detail::kC2C;
  // Alignment offset 0 stands in for the caller's arrays, which are not known yet. Run makes or
  // finds the plan for the real offsets later.
  PlanKey k{l, c2c ? sign : 0, c2c, 0, 0};
  return canPlan(k);
}

template <class T>
bool Dft1D<T>::Init(int n, int scale, int) {
  Free();
  if (n < 1 || !plans_.Set(complexLayout<T>(1, n, 0, 1, 1, 0)) || !probe(plans_, kForward)) {
    Free();
    return false;
  }
  scale_ = scale;
  return true;
}

template <class T>
void Dft1D<T>::Free() {
  plans_.Clear();
  scale_ = kNoScale;
}

template <class T>
int Dft1D<T>::Transform(int sign, const std::complex<T>* in, std::complex<T>* out) const {
  // Any negative sign means forward, and zero or above means backward, so Run and applyScale see
  // just the two named values.
  sign = sign < 0 ? kForward : kBackward;
  if (!plans_.Run(sign, in, out)) return 0;
  applyScale<T>(plans_.layout(), scale_, sign, out);
  return 1;
}

template <class T>
bool Fft1D<T>::Init(int order, int scale, int hint) {
  // Reset first, so that each failing path below leaves the order at -1. Orders stop at 30 because
  // 1 << 31 does not fit an int.
  order_ = -1;
  if (order < 0 || order > 30) {
    this->Free();
    return false;
  }
  if (!Dft1D<T>::Init(1 << order, scale, hint)) return false;
  order_ = order;
  return true;
}

template <class T>
bool Dft2D<T>::Init(int width, int height, int scale, int) {
  Free();
  if (width < 1 || height < 1 || !plans_.Set(complexLayout<T>(2, height, width, 1, 1, 0)) ||
      !probe(plans_, kForward)) {
    Free();
    return false;
  }
  scale_ = scale;
  return true;
}

template <class T>
void Dft2D<T>::Free() {
  plans_.Clear();
  scale_ = kNoScale;
}

template <class T>
int Dft2D<T>::Transform(int sign, const std::complex<T>* in, std::complex<T>* out) const {
  sign = sign < 0 ? kForward : kBackward;
  if (!plans_.Run(sign, in, out)) return 0;
  applyScale<T>(plans_.layout(), scale_, sign, out);
  return 1;
}

template <class T>
bool DftMany<T>::Init(int n, int howmany, int stride, int dist, int scale) {
  Free();
  if (n < 1 || howmany < 1 || stride < 1 || dist < 0 ||
      !plans_.Set(complexLayout<T>(1, n, 0, howmany, stride, howmany > 1 ? dist : 0)) || !probe(plans_, kForward)) {
    Free();
    return false;
  }
  scale_ = scale;
  return true;
}

template <class T>
void DftMany<T>::Free() {
  plans_.Clear();
  scale_ = kNoScale;
}

template <class T>
int DftMany<T>::Transform(int sign, const std::complex<T>* in, std::complex<T>* out) const {
  sign = sign < 0 ? kForward : kBackward;
  if (!plans_.Run(sign, in, out)) return 0;
  applyScale<T>(plans_.layout(), scale_, sign, out);
  return 1;
}

template <class T>
bool RealDftMany<T>::Init(int n, int howmany, int realStride, int realDist, int complexStride, int complexDist,
                          int scale) {
  Free();
  if (n < 1 || howmany < 1 || realStride < 1 || complexStride < 1 || realDist < 0 || complexDist < 0) return false;
  if (howmany == 1) realDist = complexDist = 0;
  // The rest of a real signal's spectrum is the conjugate mirror of these elements. Distances
  // count elements of their own side, so in-place rows need a real distance of twice the complex
  // one.
  int half = n / 2 + 1;
  detail::Layout f;
  f.kind = detail::kR2C;
  f.precision = sizeof(T);
  f.n[0] = n;
  f.howmany = howmany;
  f.istride = realStride;
  f.idist = realDist;
  f.ostride = complexStride;
  f.odist = complexDist;
  f.inExtent = extentOf(1, f.n, howmany, realStride, realDist, n);
  f.outExtent = extentOf(1, f.n, howmany, complexStride, complexDist, half);
  // The backward layout is the forward one with its two sides exchanged, extents included.
  detail::Layout b = f;
  b.kind = detail::kC2R;
  b.istride = complexStride;
  b.idist = complexDist;
  b.ostride = realStride;
  b.odist = realDist;
  std::swap(b.inExtent, b.outExtent);
  if (!forward_.Set(f) || !backward_.Set(b) || !probe(forward_, kForward) || !probe(backward_, kBackward)) {
    Free();
    return false;
  }
  scale_ = scale;
  return true;
}

template <class T>
void RealDftMany<T>::Free() {
  forward_.Clear();
  backward_.Clear();
  scale_ = kNoScale;
}

template <class T>
int RealDftMany<T>::Forward(const T* in, std::complex<T>* out) const {
  if (!forward_.Run(kForward, in, out)) return 0;
  applyScale<T>(forward_.layout(), scale_, kForward, out);
  return 1;
}

template <class T>
int RealDftMany<T>::Backward(std::complex<T>* in, T* out) const {
  // Checked here as well as in Run, because the loop below writes to the input before Run is
  // reached.
  if (!backward_.valid() || !in || !out) return 0;
  const detail::Layout& l = backward_.layout();
  int n = l.n[0];
  // The mirror of a real spectrum has real ends; make sure the kit sees them so.
  for (int b = 0; b < l.howmany; ++b) {
    std::complex<T>* x = in + (int64_t)b * l.idist;
    // This changes the caller's spectrum even out of place. An even length has a second real
    // element in the middle, index 8 for n = 16; an odd length has none.
    x[0].imag(0);
    if (n % 2 == 0) x[(int64_t)(n / 2) * l.istride].imag(0);
  }
  if (!backward_.Run(kBackward, in, out)) return 0;
  applyScale<T>(l, scale_, kBackward, out);
  return 1;
}

// The template bodies are visible only in this source file, so other callers can link against
// float and double alone.
template class Dft1D<float>;
template class Dft1D<double>;
template class Fft1D<float>;
template class Fft1D<double>;
template class Dft2D<float>;
template class Dft2D<double>;
template class DftMany<float>;
template class DftMany<double>;
template class RealDftMany<float>;
template class RealDftMany<double>;

}  // namespace plat::sig
