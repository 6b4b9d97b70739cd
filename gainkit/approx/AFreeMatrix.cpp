/*
 * Keeps the sizes of a multi-dimensional array in the AArray base and the elements in one separate
 * block that the object owns. Constructors, GrowBy and Load rebuild the size list first and then
 * call Reserve, which replaces the block and its count together. Size and index lists arrive as C
 * varargs, so a size list has to end in 0 and an index list has to supply one unsigned int per
 * dimension.
 */
#include "approx/AFreeMatrix.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include <foundation/AFile.h>

namespace {
// Bytes of one element in the stored form.
template <class T>
constexpr int kStored = sizeof(T);
}  // namespace

template <class T>
AFreeMatrix<T>::AFreeMatrix() : AArray<unsigned int>(0, 0, 256) {}

template <class T>
AFreeMatrix<T>::AFreeMatrix(unsigned int size, ...) : AArray<unsigned int>(0, 0, 256) {
  uint64_t n = 1;
  va_list ap;
  va_start(ap, size);
  for (unsigned int s = size; s != 0; s = va_arg(ap, unsigned int)) {
    Add(s);
    n *= s;
  }
  va_end(ap);
  if (size > 0) Reserve(n);
}

template <class T>
AFreeMatrix<T>::AFreeMatrix(AFile& file) : AArray<unsigned int>(0, 0, 256) {
  Load(file);
}

template <class T>
AFreeMatrix<T>::AFreeMatrix(const AFreeMatrix& o) : AArray<unsigned int>(o) {
  // m_data is still null from its member initialiser here, so the release at the start of Reserve
  // has nothing to free.
  if (Reserve(o.m_count) && m_count) std::memcpy((void*)m_data, o.m_data, SIZEOF());
}

template <class T>
AFreeMatrix<T>& AFreeMatrix<T>::operator=(const AFreeMatrix& o) {
  if (this == &o) return *this;
  AArray<unsigned int>::operator=(o);
  if (o.m_count != m_count) Reserve(o.m_count);
  if (m_count) std::memcpy((void*)m_data, o.m_data, SIZEOF());
  return *this;
}

template <class T>
AFreeMatrix<T>::~AFreeMatrix() {
  AFREE(m_data);
}

template <class T>
T* AFreeMatrix<T>::AMALLOC(uint64_t n) {
  // aligned_alloc wants a size that is a multiple of the alignment, hence the rounding up: 5
  // complex floats take 40 bytes and get 64.
  const uint64_t bytes = (n * sizeof(T) + 31) / 32 * 32;
  if (n == 0 || n > UINT64_MAX / sizeof(T) / 2) return nullptr;
  return static_cast<T*>(std::aligned_alloc(32, (size_t)bytes));
}

template <class T>
void AFreeMatrix<T>::AFREE(T* p) {
  std::free(p);
}

// The old block goes before the new one is requested, so the contents are lost even when the
// allocation fails; the count is then 0.
template <class T>
bool AFreeMatrix<T>::Reserve(uint64_t n) {
  AFREE(m_data);
  m_data = nullptr;
  m_count = 0;
  if (n == 0) return true;
  m_data = AMALLOC(n);
  if (!m_data) return false;
  m_count = n;
  return true;
}

template <class T>
uint64_t AFreeMatrix<T>::GrowBy(unsigned int size, ...) {
  AArray<unsigned int>::Free();
  // An empty list has to give 0 elements, not the empty product 1; this is what makes GrowBy(0)
  // release the block.
  uint64_t n = size > 0 ? 1 : 0;
  va_list ap;
  va_start(ap, size);
  for (unsigned int s = size; s != 0; s = va_arg(ap, unsigned int)) {
    Add(s);
    n *= s;
  }
  va_end(ap);
  if (n != m_count && !Reserve(n)) return 0;
  return m_count;
}

template <class T>
uint64_t AFreeMatrix<T>::Index(unsigned int index, ...) const {
  const int d = GetDims();
  if (d == 0) return 0;
  uint64_t k = index;
  va_list ap;
  va_start(ap, index);
  // Each step scales by the next size: for sizes 2, 3, 4 and indices 1, 2, 3 this is (1 * 3 + 2) *
  // 4 + 3 = 23. The first size never enters.
  for (int i = 1; i < d; ++i) k = k * Dim(i) + va_arg(ap, unsigned int);
  va_end(ap);
  return k;
}

template <class T>
T& AFreeMatrix<T>::operator()(unsigned int index, ...) {
  const int d = GetDims();
  uint64_t k = index;
  va_list ap;
  va_start(ap, index);
  for (int i = 1; i < d; ++i) k = k * Dim(i) + va_arg(ap, unsigned int);
  va_end(ap);
  return m_data[k];
}

template <class T>
AFreeMatrix<T>& AFreeMatrix<T>::Fill(const T& v) {
  for (uint64_t k = 0; k < m_count; ++k) m_data[k] = v;
  return *this;
}

template <class T>
AFreeMatrix<T>& AFreeMatrix<T>::ZeroFill() {
  if (m_count) std::memset((void*)m_data, 0, SIZEOF());
  return *this;
}

template <class T>
int AFreeMatrix<T>::Store(AFile& file) {
  const int32_t d = GetDims();
  if (!file.Write(&d, 4)) return 0;
  for (int i = 0; i < d; ++i) {
    const uint32_t s = Dim(i);
    if (!file.Write(&s, 4)) return 0;
  }
  const uint64_t n = m_count;
  if (!file.Write(&n, 8)) return 0;
  return n == 0 || file.WriteL(m_data, (int64_t)SIZEOF()) ? 1 : 0;
}

template <class T>
int AFreeMatrix<T>::Load(AFile& file) {
  int32_t d = 0;
  if (!file.ReadL(&d, 4) || d < 0) return 0;
  // Sizes and counts from a file are checked against what the file still holds.
  if ((int64_t)d * 4 + 8 > file.Remaining()) return 0;
  AArray<unsigned int>::Free();
  uint64_t product = d > 0 ? 1 : 0;
  for (int i = 0; i < d; ++i) {
    uint32_t s = 0;
    if (!file.ReadL(&s, 4)) return 0;
    Add(s);
    product *= s;
  }
  uint64_t n = 0;
  if (!file.ReadL(&n, 8)) return 0;
  // Dividing the remaining bytes, rather than multiplying n, keeps a huge count from overflowing
  // the check.
  if (n != product || (n && n > (uint64_t)file.Remaining() / kStored<T>)) return 0;
  if (n != m_count && !Reserve(n)) return 0;
  return n == 0 || file.ReadL(m_data, (int64_t)SIZEOF()) ? 1 : 0;
}

// The member definitions are visible only here, so another element type needs its own
// instantiation line.
template class AFreeMatrix<int>;
template class AFreeMatrix<std::complex<float>>;
