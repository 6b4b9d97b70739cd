// Two-dimensional array in one 32-byte-aligned block, rows after rows.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "foundation/AFile.h"

namespace matrixdetail {
template <class T>
T* alignedNew(uint64_t n) {
  if (n == 0) return nullptr;
  uint64_t bytes = n * sizeof(T);
  bytes = (bytes + 31) & ~uint64_t(31);
  if (bytes / sizeof(T) < n) return nullptr;
  void* p = nullptr;
  if (posix_memalign(&p, 32, (size_t)bytes) != 0) return nullptr;
  return static_cast<T*>(p);
}
// The pseudo-inverse of the R x C matrix a (rows after rows) into x (C x R), with PInverse's cut-off; 0 when
// storage cannot be had or the decomposition does not converge. With modulus, x (C x C) is instead the
// pseudo-inverse of the modulus: for a square matrix through the eigenvalues of its symmetric part (the matrix
// with its eigenvalues taken positive), with negative (C, when given) the unit eigenvector of the most negative
// eigenvalue, or zeros when there is none; for another shape of (a^T a)^(1/2), negative zeros.
int PseudoInverse(const double* a, unsigned R, unsigned C, double tolerance, double* x, bool modulus = false,
                  double* negative = nullptr);
// The solution x of a x = b for the symmetric n x n matrix a (its lower triangle read) through its Cholesky
// factor; 0 when a is not positive definite or the estimate of its reciprocal condition number (1-norm) is
// below minRcond.
int SolvePositiveDefinite(const double* a, unsigned n, const double* b, double* x, double minRcond);
}  // namespace matrixdetail

template <class T>
class AMatrix {
public:
  AMatrix() = default;
  AMatrix(unsigned R, unsigned C) { allocate(R, C); }
  AMatrix(const AMatrix& o) {
    allocate(o.R_, o.C_);
    if (m_ && o.m_) std::memcpy((void*)m_, (const void*)o.m_, size() * sizeof(T));
  }
  virtual ~AMatrix() { std::free(m_); }

  AMatrix& operator=(const AMatrix& o) {
    if (this == &o) return *this;
    uint64_t n = (uint64_t)o.R_ * o.C_;
    if (n != size()) {
      std::free(m_);
      m_ = matrixdetail::alignedNew<T>(n);
    }
    R_ = m_ || n == 0 ? o.R_ : 0;
    C_ = m_ || n == 0 ? o.C_ : 0;
    if (m_ && o.m_) std::memcpy((void*)m_, (const void*)o.m_, size() * sizeof(T));
    return *this;
  }

  // v times the identity (every off-diagonal element 0).
  AMatrix& operator=(const T& v) {
    for (unsigned i = 0; i < R_; ++i)
      for (unsigned j = 0; j < C_; ++j) m_[(uint64_t)C_ * i + j] = (i == j) ? v : T(0);
    return *this;
  }

  void Zero() {
    if (m_) std::memset((void*)m_, 0, size() * sizeof(T));
  }

  // New dimensions lose the contents; the same dimensions keep them.
  T* reSize(unsigned R, unsigned C) {
    if (R == R_ && C == C_) return m_;
    std::free(m_);
    m_ = nullptr;
    R_ = C_ = 0;
    allocate(R, C);
    return m_;
  }

  T& operator()(unsigned i, unsigned j) { return m_[(uint64_t)C_ * i + j]; }
  const T& operator()(unsigned i, unsigned j) const { return m_[(uint64_t)C_ * i + j]; }

  unsigned rows() const { return R_; }
  unsigned columns() const { return C_; }
  uint64_t size() const { return (uint64_t)R_ * C_; }
  T* lpMatrix() const { return m_; }
  T* row(unsigned i) const { return m_ + (uint64_t)C_ * i; }

  // Hand-over of the block: the matrix lets go of it (the caller frees it with std::free)...
  T* Detach() {
    T* p = m_;
    m_ = nullptr;
    R_ = C_ = 0;
    return p;
  }
  // ...or takes over a block from another matrix or from alignedNew, with new dimensions.
  void Attach(T* p, unsigned R, unsigned C) {
    if (p != m_) std::free(m_);
    m_ = p;
    R_ = p ? R : 0;
    C_ = p ? C : 0;
  }

  // Row-by-column product; empty when the inner dimensions differ or storage cannot be had.
  AMatrix operator*(const AMatrix& B) const {
    AMatrix P;
    if (C_ != B.R_ || R_ == 0 || B.C_ == 0) return P;
    if (!P.reSize(R_, B.C_)) return P;
    for (unsigned i = 0; i < R_; ++i)
      for (unsigned j = 0; j < B.C_; ++j) {
        T s = T(0);
        for (unsigned l = 0; l < C_; ++l) s += (*this)(i, l) * B(l, j);
        P(i, j) = s;
      }
    return P;
  }

  // Every element times s; empty when storage cannot be had.
  AMatrix operator*(const T& s) const {
    AMatrix P;
    if (size() == 0 || !P.reSize(R_, C_)) return P;
    for (uint64_t i = 0; i < size(); ++i) P.m_[i] = m_[i] * s;
    return P;
  }

  // The columns x rows transpose; empty when storage cannot be had.
  AMatrix Transpose() const {
    AMatrix P;
    if (size() == 0 || !P.reSize(C_, R_)) return P;
    for (unsigned i = 0; i < R_; ++i)
      for (unsigned j = 0; j < C_; ++j) P(j, i) = (*this)(i, j);
    return P;
  }

  // The Moore-Penrose pseudo-inverse through the singular value decomposition (through the eigenvalue
  // decomposition for an exactly symmetric matrix, whose singular values are the eigenvalues' moduli): a new
  // columns x rows matrix that the caller deletes. A singular value s counts as zero when s^2 is below tolerance
  // (the cut-off of the squared norms of dependent columns), or when s is within the rounding of the largest one
  // (rows or columns x the machine epsilon x the largest). Null for an empty matrix, when storage cannot be had
  // or when the decomposition does not converge.
  AMatrix* PInverse(double tolerance) const
    requires std::is_floating_point_v<T>;

  // The pseudo-inverse of the modulus, a new columns x columns matrix, with the same cut-off: for a square
  // matrix, of its symmetric part with the eigenvalues taken positive (through its eigenvalue decomposition); for
  // another shape, of (A^T A)^(1/2). When negative is given it becomes a unit column along the eigenvector of the
  // most negative eigenvalue of a square matrix, or empty when there is none. Null as PInverse.
  AMatrix* PInverseOfModulus(double tolerance, AMatrix* negative = nullptr) const
    requires std::is_same_v<T, double>
  {
    if (size() == 0) return nullptr;
    AMatrix* X = new AMatrix(C_, C_);
    if (negative) negative->reSize(C_, 1);
    if (!X->m_ || (negative && !negative->m_) ||
        !matrixdetail::PseudoInverse(m_, R_, C_, tolerance, X->m_, true, negative ? negative->m_ : nullptr)) {
      delete X;
      if (negative) negative->reSize(0, 0);
      return nullptr;
    }
    if (negative) {
      bool any = false;
      for (unsigned i = 0; i < C_; ++i) any = any || negative->m_[i] != 0;
      if (!any) negative->reSize(0, 0);
    }
    return X;
  }

  // The solution of A x = b (a new column) for a symmetric positive definite A whose reciprocal condition
  // number is at least minRcond, through the Cholesky factor; null otherwise (then PInverseOfModulus serves).
  AMatrix* SolvePositiveDefinite(const AMatrix& b, double minRcond) const
    requires std::is_same_v<T, double>
  {
    if (size() == 0 || R_ != C_ || b.size() != R_) return nullptr;
    AMatrix* x = new AMatrix(R_, 1);
    if (!x->m_ || !matrixdetail::SolvePositiveDefinite(m_, R_, b.m_, x->m_, minRcond)) {
      delete x;
      return nullptr;
    }
    return x;
  }

  // Element sum over the rows and columns both matrices have.
  AMatrix operator+(const AMatrix& B) const {
    AMatrix S;
    unsigned r = R_ < B.R_ ? R_ : B.R_, c = C_ < B.C_ ? C_ : B.C_;
    if (r == 0 || c == 0 || !S.reSize(r, c)) return S;
    for (unsigned i = 0; i < r; ++i)
      for (unsigned j = 0; j < c; ++j) S(i, j) = (*this)(i, j) + B(i, j);
    return S;
  }

  int Store(ABFile& f) const {
    uint32_t r = R_, c = C_;
    if (!f.Write(&r, 4) || !f.Write(&c, 4)) return 0;
    if (size() == 0) return 1;
    return f.WriteL(m_, (int64_t)(size() * sizeof(T)));
  }

  int Load(ABFile& f) {
    std::free(m_);
    m_ = nullptr;
    R_ = C_ = 0;
    uint32_t r = 0, c = 0;
    if (!f.ReadL(&r, 4) || !f.ReadL(&c, 4)) return 0;
    uint64_t n = (uint64_t)r * c;
    if (n == 0) return 1;
    if ((int64_t)(n * sizeof(T)) / (int64_t)sizeof(T) != (int64_t)n || (int64_t)(n * sizeof(T)) > f.Remaining()) return 0;
    m_ = matrixdetail::alignedNew<T>(n);
    if (!m_) return 0;
    R_ = r;
    C_ = c;
    if (!f.ReadL(m_, (int64_t)(n * sizeof(T)))) {
      std::free(m_);
      m_ = nullptr;
      R_ = C_ = 0;
      return 0;
    }
    return 1;
  }

private:
  void allocate(unsigned R, unsigned C) {
    uint64_t n = (uint64_t)R * C;
    m_ = matrixdetail::alignedNew<T>(n);
    if (m_ || n == 0) { R_ = R; C_ = C; }
  }

  T* m_ = nullptr;
  unsigned R_ = 0;
  unsigned C_ = 0;
};

template <class T>
AMatrix<T>* AMatrix<T>::PInverse(double tolerance) const
  requires std::is_floating_point_v<T>
{
  if (size() == 0) return nullptr;
  AMatrix* X = new AMatrix(C_, R_);
  int ok = X->m_ != nullptr;
  if constexpr (std::is_same_v<T, double>) {
    ok = ok && matrixdetail::PseudoInverse(m_, R_, C_, tolerance, X->m_);
  } else if (ok) {
    double* a = matrixdetail::alignedNew<double>(size());
    double* x = matrixdetail::alignedNew<double>(size());
    ok = a && x;
    if (ok) {
      for (uint64_t i = 0; i < size(); ++i) a[i] = (double)m_[i];
      ok = matrixdetail::PseudoInverse(a, R_, C_, tolerance, x);
      for (uint64_t i = 0; ok && i < size(); ++i) X->m_[i] = (T)x[i];
    }
    std::free(a);
    std::free(x);
  }
  if (!ok) {
    delete X;
    return nullptr;
  }
  return X;
}
