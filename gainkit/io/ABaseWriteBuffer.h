// A buffered record writer over an open file.
#pragma once

class ABFile;

class ABaseWriteBuffer {
public:
  virtual ~ABaseWriteBuffer() = default;
  // The buffer's size in bytes, 0 when it cannot be made.
  virtual int Create(int size, ABFile* file) = 0;
  // The bytes passed to the file by the flushes of this call; -1 when a flush failed.
  virtual int Write(const void*, int) { return -1; }
  // Writes what is buffered: the bytes written, their negative on a failed write, -1 without a file.
  virtual int Flush() { return -1; }
  virtual void Close() {}

protected:
  ABFile* file = nullptr;
};
