// Collects written bytes in one buffer and passes them to the file each time it is full.
#pragma once
#include "io/ABaseWriteBuffer.h"

class AWriteBuffer : public ABaseWriteBuffer {
public:
  AWriteBuffer() = default;
  ~AWriteBuffer() override;  // releases the buffer without flushing it
  AWriteBuffer(const AWriteBuffer&) = delete;
  AWriteBuffer& operator=(const AWriteBuffer&) = delete;

  int Create(int size, ABFile* file) override;
  int Write(const void* src, int len) override;
  int Flush() override;
  // Flushes and releases the buffer.
  void Close() override;

  int Capacity() const { return capacity; }
  int Used() const { return used; }

protected:
  char* buffer = nullptr;
  int capacity = 0;
  int used = 0;
};
