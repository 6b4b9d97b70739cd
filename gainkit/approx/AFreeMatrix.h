// A dense array of any number of dimensions in one 32-byte aligned block, the last index running fastest, with
// a stored form: int32 d, d uint32 sizes, uint64 N, then N elements (int32, or float32 real and imaginary).
// Sizes and indices are given as lists: AFreeMatrix<int> m(2, 3, 4, 0) has 24 elements; m(1, 2, 3) is the last.
#pragma once
#include <complex>
#include <cstdint>

#include <foundation/AArray.h>

class AFile;

template <class T>
class AFreeMatrix : public AArray<unsigned int> {
public:
  AFreeMatrix();
  // Sizes ended by a 0; the block is allocated (not cleared) when the first size is above 0.
  explicit AFreeMatrix(unsigned int size, ...);
  explicit AFreeMatrix(AFile& file);
  AFreeMatrix(const AFreeMatrix& o);
  AFreeMatrix& operator=(const AFreeMatrix& o);
  ~AFreeMatrix() override;

  // New sizes, ended by a 0: a new block when the element count changes (contents undefined), else the same
  // block and contents. The new count, 0 when the block could not be had (the count is then 0 too).
  uint64_t GrowBy(unsigned int size, ...);
  void Free() { GrowBy(0); }
  // One index per dimension; no bounds check.
  uint64_t Index(unsigned int index, ...) const;
  T& operator()(unsigned int index, ...);
  AFreeMatrix& Fill(const T& v);
  AFreeMatrix& operator=(const T& v) { return Fill(v); }
  AFreeMatrix& ZeroFill();

  int GetDims() const { return AArray<unsigned int>::count(); }
  unsigned int GetDim(unsigned int k) const { return Dim((int)k); }
  uint64_t count() const { return m_count; }
  uint64_t SIZEOF() const { return m_count * sizeof(T); }
  T* lpArray() const { return m_data; }

  // 1 on success, 0 at the first failed read or write.
  int Load(AFile& file);
  int Store(AFile& file);

protected:
  virtual T* AMALLOC(uint64_t n);
  virtual void AFREE(T* p);

private:
  unsigned int Dim(int k) const { return AArray<unsigned int>::operator()(k); }
  // The block for n elements; false when it cannot be had (no block then).
  bool Reserve(uint64_t n);

  T* m_data = nullptr;
  uint64_t m_count = 0;
};

extern template class AFreeMatrix<int>;
extern template class AFreeMatrix<std::complex<float>>;
