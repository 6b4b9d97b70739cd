// A sequential reader of an open file through one buffer of at most 4 MB, so that records are taken from
// memory and the file is read in large blocks.
#pragma once
#include <cstdint>

class ABFile;

class AReadBuffer {
public:
  AReadBuffer() = default;
  virtual ~AReadBuffer();
  AReadBuffer(const AReadBuffer&) = delete;
  AReadBuffer& operator=(const AReadBuffer&) = delete;

  // Binds the file from its current position on and reads the first block; false without a file, when the
  // buffer cannot be allocated or the read fails.
  bool Create(ABFile* file);
  // Copies len bytes, refilling the buffer whenever it is used up; false when a refill fails (the file ended).
  bool Read(void* dst, int len);
  // Passes over len bytes as Read would take them, without copying; false when a refill fails.
  bool Skip(int len);
  virtual void Free();

  static constexpr int kCapacity = 0x400000;

protected:
  bool Fill();

  ABFile* file = nullptr;
  char* buffer = nullptr;
  int64_t remaining = 0;  // bytes of the file behind what the buffer holds
  int position = 0;
  int fill = 0;
  int capacity = kCapacity;
};
