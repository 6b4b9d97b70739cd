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

  // The Moore-Penrose pseudo-inverse by Greville's recursion over the columns: a new columns x rows matrix that
  // the caller deletes; a column whose residual has a squared norm below tolerance counts as dependent. Null for
  // an empty matrix or when storage cannot be had.
  AMatrix* PInverse(double tolerance) const
    requires std::is_floating_point_v<T>;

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
  const unsigned m = R_, n = C_;
  if (m == 0 || n == 0) return nullptr;
  AMatrix* X = new AMatrix(n, m);  // rows 0..k-1 hold the pseudo-inverse of the first k columns
  if (!X->m_) {
    delete X;
    return nullptr;
  }
  X->Zero();
  T* d = matrixdetail::alignedNew<T>(n);
  T* c = matrixdetail::alignedNew<T>(m);
  T* a = matrixdetail::alignedNew<T>(m);  // the column at hand
  if (!d || !c || !a) {
    std::free(d);
    std::free(c);
    std::free(a);
    delete X;
    return nullptr;
  }
  T norm = 0;
  for (unsigned i = 0; i < m; ++i) norm += (*this)(i, 0) * (*this)(i, 0);
  if (norm >= tolerance)
    for (unsigned i = 0; i < m; ++i) (*X)(0, i) = (*this)(i, 0) / norm;
  for (unsigned k = 1; k < n; ++k) {
    for (unsigned i = 0; i < m; ++i) a[i] = (*this)(i, k);
    // d = X a over the earlier columns, c = a - A d.
    T dd = 0;
    for (unsigned r = 0; r < k; ++r) {
      T s = 0;
      const T* x = X->row(r);
      for (unsigned i = 0; i < m; ++i) s += x[i] * a[i];
      d[r] = s;
      dd += s * s;
    }
    T cc = 0;
    for (unsigned i = 0; i < m; ++i) {
      T s = a[i];
      const T* ai = row(i);
      for (unsigned r = 0; r < k; ++r) s -= ai[r] * d[r];
      c[i] = s;
      cc += s * s;
    }
    T* b = X->row(k);
    if (cc >= tolerance) {
      for (unsigned i = 0; i < m; ++i) b[i] = c[i] / cc;
    } else {
      const T f = T(1) / (T(1) + dd);
      for (unsigned i = 0; i < m; ++i) b[i] = 0;
      for (unsigned r = 0; r < k; ++r) {
        const T* x = X->row(r);
        const T w = f * d[r];
        for (unsigned i = 0; i < m; ++i) b[i] += w * x[i];
      }
    }
    for (unsigned r = 0; r < k; ++r) {
      T* x = X->row(r);
      for (unsigned i = 0; i < m; ++i) x[i] -= d[r] * b[i];
    }
  }
  std::free(d);
  std::free(c);
  std::free(a);
  return X;
}
