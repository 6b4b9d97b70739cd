// In-place quick sort and binary search over a caller's block, driven by virtual hooks.
#pragma once
#include <cstring>
#include <type_traits>

template <class T, class K>
class ABSort {
public:
  explicit ABSort(T* block) : block_(block) {}
  virtual ~ABSort() = default;

  virtual int Compare(const T*, const T*) { return 0; }
  virtual int CompareKey(const K*, const T*) { return 0; }
  virtual void Swap(int, int) {}

  // Sorts elements first..last inclusive; the pivot is a copy of the middle element.
  void Sort(int first, int last) {
    if (first >= last) return;
    int mid = floorHalf(first + last);
    T pivot = block_[mid];
    int i = first, j = last;
    do {
      while (i < last && Compare(&block_[i], &pivot) < 0) ++i;
      while (j > first && Compare(&pivot, &block_[j]) < 0) --j;
      if (i > j) break;
      Swap(i, j);
      ++i;
      --j;
    } while (i <= j);
    if (first < j) Sort(first, j);
    if (i < last) Sort(i, last);
  }

  // Binary search of elements 0..last: 1 with the index found, or 0 with the insertion index.
  int Search(int last, const K& key, int& index) {
    int lo = 0, hi = last;
    if (hi < 0) { index = 0; return 0; }
    while (lo <= hi) {
      int mid = floorHalf(lo + hi);
      int c = CompareKey(&key, &block_[mid]);
      if (c >= 0) {
        hi = mid - 1;
        if (c == 0) { index = mid; return 1; }
      } else {
        lo = mid + 1;
      }
    }
    index = lo;
    return 0;
  }

protected:
  static int floorHalf(int s) { return s >= 0 ? s / 2 : -((-s + 1) / 2); }
  T* block_;
};

// The natural order for numbers.
template <class T, class K = T>
class ASort : public ABSort<T, K> {
public:
  explicit ASort(T* block) : ABSort<T, K>(block) {}
  int Compare(const T* a, const T* b) override {
    if constexpr (std::is_floating_point_v<T>) {
      if (!(*a >= *b)) return -1;
      return *a > *b ? 1 : 0;
    } else {
      return *a < *b ? -1 : (*a == *b ? 0 : 1);
    }
  }
  int CompareKey(const K* key, const T* e) override {
    if (*key > *e) return -1;
    if (*e > *key) return 1;
    return 0;
  }
  void Swap(int i, int j) override {
    T t = this->block_[i];
    this->block_[i] = this->block_[j];
    this->block_[j] = t;
  }
};

// Quick sort of whole records with a compare function; records are exchanged by assignment.
template <class T>
void QuickSort(T** block, int first, int last, int (*compare)(const T*, const T*)) {
  if (first >= last) return;
  T* b = *block;
  int s = first + last;
  int mid = s >= 0 ? s / 2 : -((-s + 1) / 2);
  T pivot = b[mid];
  int i = first, j = last;
  do {
    while (i < last && compare(&b[i], &pivot) < 0) ++i;
    while (j > first && compare(&pivot, &b[j]) < 0) --j;
    if (i > j) break;
    T t = b[i];
    b[i] = b[j];
    b[j] = t;
    ++i;
    --j;
  } while (i <= j);
  if (first < j) QuickSort(block, first, j, compare);
  if (i < last) QuickSort(block, i, last, compare);
}

// Binary search of count sorted elements; keyVsElement(i) is <0 when the key sorts before element i,
// 0 when equal, >0 after. 1 with the index found, or 0 with the insertion index.
template <class F>
int BinarySearch(int count, F keyVsElement, int& index) {
  int lo = 0, hi = count - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    int c = keyVsElement(mid);
    if (c == 0) {
      index = mid;
      return 1;
    }
    if (c < 0) hi = mid - 1;
    else lo = mid + 1;
  }
  index = lo;
  return 0;
}
