// mapconv's own matrix and row array of floats: plain blocks, rows one after the other.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

template <class T>
class CMatrix {
public:
  // Storage is not cleared; a matrix whose storage cannot be had has no rows.
  CMatrix(int nrows, int ncols) {
    if (nrows > 0 && ncols > 0) p_ = new (std::nothrow) T[(size_t)nrows * (size_t)ncols];
    if (p_) nrows_ = nrows, ncols_ = ncols;
  }
  virtual ~CMatrix() { delete[] p_; }
  CMatrix(const CMatrix&) = delete;
  CMatrix& operator=(const CMatrix&) = delete;

  void Zero() {
    if (p_) std::memset((void*)p_, 0, (size_t)nrows_ * (size_t)ncols_ * sizeof(T));
  }
  T& operator()(int r, int c) { return p_[(size_t)r * (size_t)ncols_ + (size_t)c]; }
  const T& operator()(int r, int c) const { return p_[(size_t)r * (size_t)ncols_ + (size_t)c]; }
  T* data() const { return p_; }
  int rows() const { return nrows_; }
  int cols() const { return ncols_; }

private:
  T* p_ = nullptr;
  int32_t nrows_ = 0, ncols_ = 0;
};

template <class T>
class CMArray {
public:
  // capacity is at least size; an array whose storage cannot be had is empty.
  CMArray(int size, int capacity, int growBy) : step_(growBy) {
    if (capacity < size) capacity = size;
    if (capacity > 0) p_ = new (std::nothrow) T[(size_t)capacity];
    if (p_) size_ = size, capacity_ = capacity;
  }
  virtual ~CMArray() { delete[] p_; }
  CMArray(const CMArray&) = delete;
  CMArray& operator=(const CMArray&) = delete;

  T& operator[](int i) { return p_[i]; }
  const T& operator[](int i) const { return p_[i]; }
  T* data() const { return p_; }
  int size() const { return size_; }

private:
  int32_t size_ = 0, capacity_ = 0, step_ = 256;
  T* p_ = nullptr;
};
