// Growable arrays: plain records (AArray), owned pointers (APtrArray) and whole objects (AObjArray).
#pragma once
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "foundation/AFile.h"

namespace arraydetail {
// A stored count is believable when it is not negative and its bytes fit in what is left of the file.
inline bool countFits(ABFile& f, int n, size_t elemSize) {
  if (n < 0) return false;
  int64_t left = f.Remaining();
  // Dividing the bytes left avoids a product with a count taken from the file: 100 bytes left
  // allow 12 elements of 8 bytes.
  return (int64_t)n <= left / (int64_t)(elemSize ? elemSize : 1);
}
}  // namespace arraydetail

// The elements are moved as raw bytes in a malloc block, with no constructor or destructor run, so
// T must be a plain record. Memory failures are not thrown: the methods report them by their
// result or by an empty or unchanged array.
template <class T>
class AArray {
public:
  // The n elements are counted but not initialised; ZeroInit clears them. A cap below n is raised
  // to n, and a failed allocation leaves the array empty.
  explicit AArray(int n = 0, int cap = 0, int step = 256)
      : count_(n > 0 ? n : 0), cap_(0), step_(step > 0 ? step : 256), data_(nullptr) {
    int c = cap > count_ ? cap : count_;
    if (c >= 1) {
      data_ = static_cast<T*>(std::malloc((size_t)c * sizeof(T)));
      if (data_) cap_ = c; else count_ = 0;
    }
  }
  AArray(T* p, int n, int step, unsigned char copy) : count_(0), cap_(0), step_(step > 0 ? step : 256), data_(nullptr) {
    if (n < 1) return;
    if (!copy) {
      // The array now owns p and will free it with std::free, so p must come from malloc. With n
      // below 1 it is not taken over.
      data_ = p;
    } else {
      data_ = static_cast<T*>(std::malloc((size_t)n * sizeof(T)));
      if (!data_) return;
      std::memcpy((void*)data_, (const void*)p, (size_t)n * sizeof(T));
    }
    count_ = cap_ = n;
  }
  explicit AArray(ABFile& f) : count_(0), cap_(0), step_(256), data_(nullptr) { Load(f); }
  AArray(const AArray& o) : count_(0), cap_(0), step_(o.step_), data_(nullptr) {
    if (o.count_ >= 1) {
      data_ = static_cast<T*>(std::malloc((size_t)o.count_ * sizeof(T)));
      if (data_) {
        std::memcpy((void*)data_, (const void*)o.data_, (size_t)o.count_ * sizeof(T));
        count_ = cap_ = o.count_;
      }
    }
  }
  virtual ~AArray() {
    // A derived class that allocates in another way must have released its block and set data_ to
    // null by now, as AObjArray does.
    std::free(data_);
    data_ = nullptr;
    count_ = cap_ = 0;
  }

  // Growing and reloading go through these two hooks, while the constructors and the destructor
  // call malloc and free directly. An override therefore has to give blocks that suit both.
  virtual T* AMALLOC(int n) { return static_cast<T*>(std::malloc((size_t)n * sizeof(T))); }
  virtual void AFREE(T* p) { std::free(p); }

  int count() const { return count_; }
  int capacity() const { return cap_; }
  int growStep() const { return step_; }
  T* lpArray() const { return data_; }
  T& operator()(int i) { return data_[i]; }
  const T& operator()(int i) const { return data_[i]; }

  // Returns the index of the new element, or -1 when memory cannot be had.
  int Add(const T& x) { return InsertAt(count_, x); }

  // Expects i from 0 to count_. A full array grows by step_ elements: with a capacity and step of
  // 256 the next block holds 512.
  int InsertAt(int i, const T& x) {
    if (count_ >= cap_) {
      // x may live in the old block: copy it before the block moves.
      T tmp;
      std::memcpy((void*)&tmp, (const void*)&x, sizeof(T));
      T* nb = AMALLOC(cap_ + step_);
      // Nothing has been changed yet, so a failed insertion leaves the array as it was.
      if (!nb) return -1;
      if (data_) {
        std::memcpy((void*)nb, (const void*)data_, (size_t)count_ * sizeof(T));
        AFREE(data_);
      }
      data_ = nb;
      cap_ += step_;
      return place(i, tmp);
    }
    return place(i, x);
  }

  // Both paths return the new count, and the capacity stays. Removing 3 of 10 elements at index 2
  // moves the 5 behind them down and returns 7.
  int DeleteItems(int i, int n) {
    if (i + n >= count_) {
      count_ = i;
      return i;
    }
    std::memmove((void*)(data_ + i), (const void*)(data_ + i + n), (size_t)(count_ - i - n) * sizeof(T));
    count_ -= n;
    return count_;
  }

  // Old contents are never kept.
  AArray& GrowBy(int n) {
    if (data_) AFREE(data_);
    data_ = nullptr;
    count_ = cap_ = 0;
    // The n new elements are not initialised. With n below 1, or without memory, the array ends up
    // empty.
    if (n >= 1) {
      data_ = AMALLOC(n);
      if (data_) count_ = cap_ = n;
    }
    return *this;
  }

  AArray& ZeroInit() {
    if (data_ && count_ > 0) std::memset((void*)data_, 0, (size_t)count_ * sizeof(T));
    return *this;
  }

  AArray& Free() {
    if (data_) AFREE(data_);
    data_ = nullptr;
    count_ = cap_ = 0;
    return *this;
  }

  AArray& operator=(const AArray& o) {
    // The old block is freed before the copy, so assigning an array to itself would lose its
    // contents without this test.
    if (this == &o) return *this;
    if (data_) AFREE(data_);
    data_ = nullptr;
    cap_ = 0;
    step_ = o.step_;
    count_ = 0;
    if (o.count_ >= 1) {
      data_ = AMALLOC(o.count_);
      if (data_) {
        std::memcpy((void*)data_, (const void*)o.data_, (size_t)o.count_ * sizeof(T));
        count_ = cap_ = o.count_;
      }
    }
    return *this;
  }

  AArray& operator=(const T& x) {
    for (int i = 0; i < count_; ++i) data_[i] = x;
    return *this;
  }

  AArray& operator+=(const AArray& b) {
    int bn = b.count_;
    if (bn < 1) return *this;
    int nn = count_ + bn;
    const T* src = b.data_;
    T* nb = nullptr;
    // Grows to exactly the size needed, not by step_. Without memory the array stays as it was.
    if (cap_ < nn) {
      nb = AMALLOC(nn);
      if (!nb) return *this;
      if (data_) std::memcpy((void*)nb, (const void*)data_, (size_t)count_ * sizeof(T));
      std::memcpy((void*)(nb + count_), (const void*)src, (size_t)bn * sizeof(T));
      // Freed only after both copies, because b may be this same array and src then points into
      // the old block.
      if (data_) AFREE(data_);
      data_ = nb;
      cap_ = nn;
    } else {
      std::memmove((void*)(data_ + count_), (const void*)src, (size_t)bn * sizeof(T));
    }
    count_ = nn;
    return *this;
  }

  // Reads a 4-byte count and then the raw elements, as Store writes them. A count of 0 is a valid
  // empty array and returns 1; a negative count or a short read empties the array and returns 0.
  int Load(ABFile& f) {
    int n = 0;
    int r = f.ReadL(&n, 4) ? 1 : 0;
    if (!r || n < 1) {
      Free();
      return (r && n == 0) ? 1 : 0;
    }
    // Tested before allocating, so that a damaged count does not ask for a huge block.
    if (!arraydetail::countFits(f, n, sizeof(T))) {
      Free();
      return 0;
    }
    // A block that is already large enough is used again.
    if (cap_ < n) {
      Free();
      data_ = AMALLOC(n);
      if (!data_) return 0;
      cap_ = n;
    }
    count_ = n;
    if (!f.ReadL(data_, (int64_t)n * (int64_t)sizeof(T))) {
      Free();
      return 0;
    }
    return 1;
  }

  int Store(ABFile& f) const {
    int n = count_;
    if (!f.Write(&n, 4)) return 0;
    // An empty array is complete with its count, which Load accepts.
    if (n < 1) return 1;
    return f.WriteL(data_, (int64_t)n * (int64_t)sizeof(T));
  }

protected:
  // Needs a free slot, count_ below cap_, which InsertAt provides. At i == count_ nothing has to
  // move.
  int place(int i, const T& x) {
    if (i < count_) std::memmove((void*)(data_ + i + 1), (const void*)(data_ + i), (size_t)(count_ - i) * sizeof(T));
    std::memcpy((void*)(data_ + i), (const void*)&x, sizeof(T));
    ++count_;
    return i;
  }

  // The elements in use are data_[0] to data_[count_ - 1]; the slots from there to cap_ are
  // allocated but hold nothing to rely on.
  int count_;
  int cap_;
  int step_;
  T* data_;
};

// Array of pointers that deletes its pointees while the auto-delete flag is set.
template <class P>
class APtrArray : public AArray<P> {
  static_assert(std::is_pointer_v<P>, "APtrArray holds pointers");
  using Base = AArray<P>;

public:
  explicit APtrArray(int n = 0, int cap = 0, int step = 256) : Base(n, cap, step) {
    // The slots start as null, so deleting one that was never filled does nothing.
    if (this->data_) std::memset((void*)this->data_, 0, (size_t)this->cap_ * sizeof(P));
  }
  // Takes over the block p and, as the flag starts set, the objects too: the block must come from
  // malloc and the objects from new.
  APtrArray(P* p, int n, int step) : Base(p, n, step, 0) {}
  explicit APtrArray(const Base& a) : Base(a) {}
  // Copies the pointers, not the objects. Both arrays then refer to the same objects with the same
  // flag, so no more than one of them may keep it set.
  APtrArray(const APtrArray& o) : Base(o), autoDelete_(o.autoDelete_) {}
  // Runs before the base destructor frees the block that holds the pointers.
  ~APtrArray() { deletePointees(0, this->count_); }

  APtrArray& operator=(const APtrArray& o) {
    if (this == &o) return *this;
    Base::operator=(o);  // releases the old block, not the objects
    autoDelete_ = o.autoDelete_;
    return *this;
  }

  int GetItemAutoDelete() const { return autoDelete_; }
  void SetItemAutoDelete(int f) { autoDelete_ = f; }

  int DeleteItems(int i, int n) {
    int e = i + n < this->count_ ? i + n : this->count_;
    // The objects have to go first, since the base then moves the tail over their slots.
    deletePointees(i, e);
    return Base::DeleteItems(i, n);
  }

  APtrArray& Free() {
    deletePointees(0, this->count_);
    Base::Free();
    return *this;
  }

private:
  void deletePointees(int b, int e) {
    if (!autoDelete_) return;
    for (int k = b; k < e; ++k) {
      delete this->data_[k];
      // Cleared so that a later pass over this slot does not delete the object again.
      this->data_[k] = nullptr;
    }
  }
  int autoDelete_ = 1;
};

// Array of whole objects: constructed with array new, copied by assignment, stored by their own Load/Store.
template <class T>
class AObjArray : public AArray<T> {
  using Base = AArray<T>;

public:
  // The base is given sizes of 0 so that it allocates nothing with malloc. All c objects are
  // constructed at once, including those beyond count_.
  explicit AObjArray(int n = 0, int cap = 0, int step = 256) : Base(0, 0, step) {
    int c = cap > n ? cap : n;
    if (c >= 1) {
      this->data_ = new (std::nothrow) T[(size_t)c];
      if (this->data_) { this->cap_ = c; this->count_ = n > 0 ? n : 0; }
    }
  }
  AObjArray(T* p, int n, int step, int copy) : Base(0, 0, step) {
    if (n < 1) return;
    if (!copy) {
      // The block is later released with delete[], so p must come from new T[].
      this->data_ = p;
    } else {
      this->data_ = new (std::nothrow) T[(size_t)n];
      if (!this->data_) return;
      for (int i = 0; i < n; ++i) this->data_[i] = p[i];
    }
    this->count_ = this->cap_ = n;
  }
  explicit AObjArray(ABFile& f) : Base(0, 0, 256) { Load(f); }
  AObjArray(const AObjArray& o) : Base(0, 0, o.step_) { assignFrom(o); }
  // Leaves data_ null, so the base destructor does not pass memory from new[] to std::free.
  ~AObjArray() { release(); }

  int Add(const T& x) { return InsertAt(this->count_, x); }

  int InsertAt(int i, const T& x) {
    if (this->count_ >= this->cap_) {
      // x may be an element of the old block, which is deleted before it is placed.
      T tmp = x;
      T* nb = new (std::nothrow) T[(size_t)(this->cap_ + this->step_)];
      if (!nb) return -1;
      for (int k = 0; k < this->count_; ++k) nb[k] = this->data_[k];
      delete[] this->data_;
      this->data_ = nb;
      this->cap_ += this->step_;
      return placeObj(i, tmp);
    }
    return placeObj(i, x);
  }

  // Objects beyond the new count are not destroyed; they keep what they hold until they are
  // overwritten or the block is released.
  int DeleteItems(int i, int n) {
    if (i + n >= this->count_) {
      this->count_ = i;
      return i;
    }
    for (int k = i; k < this->count_ - n; ++k) this->data_[k] = this->data_[k + n];
    this->count_ -= n;
    return this->count_;
  }

  // Sets the count to n but never shrinks the block. keep matters only when a larger block is
  // needed; otherwise the old elements stay either way. Without memory the count is unchanged.
  AObjArray& GrowBy(int n, int keep) {
    if (this->cap_ < n) {
      T* nb = new (std::nothrow) T[(size_t)n];
      if (!nb) return *this;
      if (keep)
        for (int k = 0; k < this->count_; ++k) nb[k] = this->data_[k];
      delete[] this->data_;
      this->data_ = nb;
      this->cap_ = n;
    }
    this->count_ = n > 0 ? n : 0;
    return *this;
  }

  AObjArray& Free() {
    release();
    return *this;
  }

  AObjArray& operator=(const AObjArray& o) {
    if (this == &o) return *this;
    release();
    this->step_ = o.step_;
    assignFrom(o);
    return *this;
  }

  AObjArray& operator+=(const AObjArray& b) {
    int bn = b.count_;
    if (bn < 1) return *this;
    int old = this->count_, nn = old + bn;
    if (this->cap_ < nn) {
      T* nb = new (std::nothrow) T[(size_t)nn];
      if (!nb) return *this;
      for (int k = 0; k < old; ++k) nb[k] = this->data_[k];
      for (int k = 0; k < bn; ++k) nb[old + k] = b.data_[k];
      // b may be this array, so the old block goes only after both copies.
      delete[] this->data_;
      this->data_ = nb;
      this->cap_ = nn;
    } else {
      for (int k = 0; k < bn; ++k) this->data_[old + k] = b.data_[k];
    }
    this->count_ = nn;
    return *this;
  }

  int Load(ABFile& f) {
    release();
    int n = 0;
    if (!f.ReadL(&n, 4)) return 0;
    if (n < 1) return n == 0 ? 1 : 0;
    // Every element takes at least one byte in the file.
    if (!arraydetail::countFits(f, n, 1)) return 0;
    GrowBy(n, 1);
    // GrowBy has no result to test; a count other than n shows that the allocation failed.
    if (this->count_ != n) { release(); return 0; }
    for (int k = 0; k < n; ++k)
      if (!this->data_[k].Load(f)) { release(); return 0; }
    return 1;
  }

  int Store(ABFile& f) const {
    int n = this->count_;
    if (!f.Write(&n, 4)) return 0;
    for (int k = 0; k < n; ++k)
      if (!this->data_[k].Store(f)) return 0;
    return 1;
  }

private:
  void release() {
    delete[] this->data_;
    this->data_ = nullptr;
    this->count_ = this->cap_ = 0;
  }
  // Expects an array without a block, since data_ is overwritten without being deleted.
  void assignFrom(const AObjArray& o) {
    if (o.count_ < 1) return;
    this->data_ = new (std::nothrow) T[(size_t)o.count_];
    if (!this->data_) return;
    for (int k = 0; k < o.count_; ++k) this->data_[k] = o.data_[k];
    this->count_ = this->cap_ = o.count_;
  }
  int placeObj(int i, const T& x) {
    // Runs from the back so that an object is copied up before its slot is overwritten; needs one
    // free slot.
    for (int k = this->count_ - 1; k >= i; --k) this->data_[k + 1] = this->data_[k];
    this->data_[i] = x;
    ++this->count_;
    return i;
  }
  // The plain-record hooks of the base are not used for objects.
  T* AMALLOC(int) override { return nullptr; }
  void AFREE(T*) override {}
};
