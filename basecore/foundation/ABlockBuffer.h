// A large buffer for blocks of a file, owned alone; its memory is kept for the next buffer when it goes
// (see plat::takeBlockMemory). The bytes are not cleared.
#pragma once
#include <cstddef>
#include <utility>

class ABlockBuffer {
public:
  ABlockBuffer() = default;
  // Null (see get) when the memory cannot be had.
  explicit ABlockBuffer(size_t bytes) { Reset(bytes); }
  ~ABlockBuffer() { Reset(0); }
  ABlockBuffer(ABlockBuffer&& o) noexcept : p_(std::exchange(o.p_, nullptr)), size_(std::exchange(o.size_, 0)) {}
  ABlockBuffer& operator=(ABlockBuffer&& o) noexcept {
    if (this != &o) {
      Reset(0);
      p_ = std::exchange(o.p_, nullptr);
      size_ = std::exchange(o.size_, 0);
    }
    return *this;
  }
  ABlockBuffer(const ABlockBuffer&) = delete;
  ABlockBuffer& operator=(const ABlockBuffer&) = delete;

  // Gives back the buffer held and takes one of bytes (none for 0); 0 when it cannot be had.
  int Reset(size_t bytes);

  char* get() const { return p_; }
  template <class T>
  T* as() const {
    return reinterpret_cast<T*>(p_);
  }
  size_t size() const { return size_; }
  explicit operator bool() const { return p_ != nullptr; }
  void swap(ABlockBuffer& o) noexcept {
    std::swap(p_, o.p_);
    std::swap(size_, o.size_);
  }

private:
  char* p_ = nullptr;
  size_t size_ = 0;
};
