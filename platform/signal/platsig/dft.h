// Discrete Fourier transforms of complex and real data in single and double precision.
//
// A holder is made once for a size and then run many times. The plans behind it are made
// once per size, layout and direction for the whole process and kept; holders of the same
// size share them, so making a holder again is cheap. Plan creation is thread-safe; one
// holder is run by one thread at a time, different holders may run at once.
// All transforms are unscaled unless a scaling flag says otherwise:
//   X[k] = sum_j x[j] exp(sign 2 pi i j k / n), sign -1 forward, +1 backward.
#pragma once
#include <complex>
#include <cstdint>

namespace plat::sig {

// Scaling flags: none, 1/n on the forward or on the backward transform, 1/sqrt(n) on both.
enum : int { kNoScale = 0, kScaleForward = 1, kScaleBackward = 2, kScaleSqrt = 4 };
// Algorithm hints; every hint gives the same transform.
enum : int { kHintNone = 0, kHintFast = 1, kHintAccurate = 2 };
// Directions: the sign of the exponent.
enum : int { kForward = -1, kBackward = 1 };

// Processor dispatch: the transforms pick their code at run time, so there is nothing to do.
int initDispatch();

// How hard the planner searches when it first meets a size. Plans are kept for the life of
// the process, so a thorough search pays off for sizes that are used many times.
enum class PlanRigor { Estimate, Measure, Patient };
void setPlanRigor(PlanRigor r);
PlanRigor planRigor();

namespace detail {
enum : int { kC2C = 0, kR2C = 1, kC2R = 2 };

// What a plan is made for; strides and distances count elements of each side's own type
// (complex or real).
struct Layout {
  int kind = kC2C;
  int precision = 0;  // sizeof the real type; 0 = nothing
  int rank = 1;
  int n[2] = {0, 0};  // logical sizes, slowest first
  int howmany = 1;
  int istride = 1, idist = 0;
  int ostride = 1, odist = 0;
  int64_t inExtent = 0, outExtent = 0;  // elements spanned on each side
};

// The layout and the plans this holder has used, by direction and pair of array alignments.
class Plans {
public:
  bool Set(const Layout& l);  // false when the kit cannot plan the layout
  void Clear();
  // Runs the plan for this direction on in -> out; 0 without a plan.
  int Run(int sign, const void* in, void* out) const;
  const Layout& layout() const { return layout_; }
  bool valid() const { return layout_.precision != 0; }

private:
  struct Memo {
    int sign, inplace, ialign, oalign;
    void* plan;
  };
  void* find(int sign, const void* in, const void* out) const;
  Layout layout_;
  mutable Memo memo_[4] = {};
  mutable int memoCount_ = 0;
  mutable int memoNext_ = 0;
};
}  // namespace detail

// Complex DFT of any length n >= 1, in place (out == in) or out of place.
template <class T>
class Dft1D {
public:
  Dft1D() = default;
  explicit Dft1D(int n, int scale = kNoScale, int hint = kHintFast) { Init(n, scale, hint); }
  Dft1D(const Dft1D&) = delete;
  Dft1D& operator=(const Dft1D&) = delete;

  // Releases what the holder had, then prepares length n; false (holder empty) when refused.
  bool Init(int n, int scale = kNoScale, int hint = kHintFast);
  void Free();
  bool IsValid() const { return plans_.valid(); }
  int Length() const { return plans_.layout().n[0]; }

  // 1 done, 0 without a set-up or with a null array.
  int Transform(int sign, const std::complex<T>* in, std::complex<T>* out) const;
  int Forward(const std::complex<T>* in, std::complex<T>* out) const { return Transform(kForward, in, out); }
  int Backward(const std::complex<T>* in, std::complex<T>* out) const { return Transform(kBackward, in, out); }
  int Forward(std::complex<T>* inOut) const { return Transform(kForward, inOut, inOut); }
  int Backward(std::complex<T>* inOut) const { return Transform(kBackward, inOut, inOut); }

protected:
  detail::Plans plans_;
  int scale_ = kNoScale;
};

// Complex FFT of length 2^order (order 0 to 30).
template <class T>
class Fft1D : public Dft1D<T> {
public:
  Fft1D() = default;
  explicit Fft1D(int order, int scale = kNoScale, int hint = kHintFast) { Init(order, scale, hint); }
  bool Init(int order, int scale = kNoScale, int hint = kHintFast);
  int Order() const { return order_; }

private:
  int order_ = -1;
};

// Two-dimensional complex DFT of height rows by width columns, rows contiguous.
template <class T>
class Dft2D {
public:
  Dft2D() = default;
  Dft2D(int width, int height, int scale = kNoScale, int hint = kHintFast) { Init(width, height, scale, hint); }
  Dft2D(const Dft2D&) = delete;
  Dft2D& operator=(const Dft2D&) = delete;

  bool Init(int width, int height, int scale = kNoScale, int hint = kHintFast);
  void Free();
  bool IsValid() const { return plans_.valid(); }
  int Width() const { return plans_.layout().n[1]; }
  int Height() const { return plans_.layout().n[0]; }

  int Transform(int sign, const std::complex<T>* in, std::complex<T>* out) const;
  int Forward(const std::complex<T>* in, std::complex<T>* out) const { return Transform(kForward, in, out); }
  int Backward(const std::complex<T>* in, std::complex<T>* out) const { return Transform(kBackward, in, out); }

private:
  detail::Plans plans_;
  int scale_ = kNoScale;
};

// howmany complex DFTs of length n at once: element j of transform b at b * dist + j * stride,
// the same layout on both sides (columns of a matrix: stride = row length, dist = 1).
template <class T>
class DftMany {
public:
  DftMany() = default;
  DftMany(const DftMany&) = delete;
  DftMany& operator=(const DftMany&) = delete;

  bool Init(int n, int howmany, int stride, int dist, int scale = kNoScale);
  void Free();
  bool IsValid() const { return plans_.valid(); }

  int Transform(int sign, const std::complex<T>* in, std::complex<T>* out) const;

private:
  detail::Plans plans_;
  int scale_ = kNoScale;
};

// howmany real DFTs of length n at once, between n reals and n/2 + 1 complex values (the other
// half being the Hermitian mirror). Reals of transform b at b * realDist + j * realStride,
// complex values at b * complexDist + k * complexStride. In place when the arrays coincide.
// The backward (complex-to-real) transform destroys its input.
template <class T>
class RealDftMany {
public:
  RealDftMany() = default;
  RealDftMany(const RealDftMany&) = delete;
  RealDftMany& operator=(const RealDftMany&) = delete;

  bool Init(int n, int howmany, int realStride, int realDist, int complexStride, int complexDist,
            int scale = kNoScale);
  void Free();
  bool IsValid() const { return forward_.valid(); }

  // Real to complex: X[k] = sum_j x[j] exp(-2 pi i j k / n), k = 0 .. n/2.
  int Forward(const T* in, std::complex<T>* out) const;
  // Complex to real: x[j] = sum over the full Hermitian spectrum of X[k] exp(+2 pi i j k / n).
  // The imaginary parts of X[0] and (for even n) X[n/2] are taken as 0.
  int Backward(std::complex<T>* in, T* out) const;

private:
  detail::Plans forward_, backward_;
  int scale_ = kNoScale;
};

extern template class Dft1D<float>;
extern template class Dft1D<double>;
extern template class Fft1D<float>;
extern template class Fft1D<double>;
extern template class Dft2D<float>;
extern template class Dft2D<double>;
extern template class DftMany<float>;
extern template class DftMany<double>;
extern template class RealDftMany<float>;
extern template class RealDftMany<double>;

}  // namespace plat::sig
