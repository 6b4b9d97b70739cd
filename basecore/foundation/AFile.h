// The suite's binary file interface: an abstract file and its descriptor and stream forms.
#pragma once
#include <cstdint>
#include <cstdio>

class ABFile {
public:
  virtual int Close() { return 1; }
  virtual int Seek(const int64_t& pos) = 0;
  virtual int64_t Tell() = 0;
  virtual int Read(void* buf, int count) = 0;
  // Reads the whole block, in pieces of at most 2^31-1 bytes; a short read is a failure.
  virtual int ReadL(void* buf, int64_t count);
  virtual int Write(const void* buf, int count) = 0;
  // Writes the whole block, in pieces of at most 2^31-1 bytes.
  virtual int WriteL(const void* buf, int64_t count);
  virtual int GetLine(char* buf, int size, char delim) = 0;
  virtual int64_t GetFileSize() = 0;
  virtual int Trunc() = 0;
  virtual ~ABFile() = default;

  // Bytes left between the position and the end of the file (0 when unknown or past the end).
  int64_t Remaining();

protected:
  // One piece of ReadL: the number of bytes read (0 at the end, negative on error).
  // The default trusts Read to read the whole piece.
  virtual int64_t ReadPiece(void* buf, int count) { return Read(buf, count) ? count : 0; }
  // GetLine one byte at a time through Read: up to delim or NUL (not kept) or size - 1 bytes,
  // always terminated; 0 when the file ended first.
  int ReadLineBytes(char* buf, int size, char delim);
};

// Descriptor file. Modes: 0x0001 write (read and write), 0x0100 create (truncates),
// 0x0400 with create: exclusive, 0x8000 binary.
class AFile : public ABFile {
public:
  AFile() = default;
  AFile(const AFile& o) : ABFile(), fd_(o.fd_) {}
  AFile& operator=(const AFile& o) { fd_ = o.fd_; return *this; }
  ~AFile() override { Close(); }

  int Open(const char* name, int mode);
  int IsOpen() const { return fd_ >= 0; }
  int Handle() const { return fd_; }

  int Close() override;
  int Seek(const int64_t& pos) override;
  int64_t Tell() override;
  int Read(void* buf, int count) override;
  int Write(const void* buf, int count) override;
  int GetLine(char* buf, int size, char delim) override;
  int64_t GetFileSize() override;
  int Trunc() override;
  // count bytes at pos, whatever the position (which stays): several threads may read at once. The bytes
  // read, fewer only where the file ends; -1 on error.
  virtual int64_t ReadAt(void* buf, int64_t count, int64_t pos);

protected:
  int64_t ReadPiece(void* buf, int count) override;

private:
  int fd_ = -1;
};

// Buffered stream with a buffer of the caller's size, given once per object.
class AStreamFile : public ABFile {
public:
  AStreamFile() = default;
  AStreamFile(const AStreamFile&) = delete;
  AStreamFile& operator=(const AStreamFile&) = delete;
  ~AStreamFile() override;

  int Open(const char* name, const char* mode, int bufSize);
  int IsOpen() const { return f_ != nullptr; }

  int Close() override;
  int Seek(const int64_t& pos) override;
  int64_t Tell() override;
  int Read(void* buf, int count) override;
  int ReadL(void* buf, int64_t count) override;
  int Write(const void* buf, int count) override;
  int WriteL(const void* buf, int64_t count) override;
  int GetLine(char* buf, int size, char delim) override;
  int64_t GetFileSize() override;
  int Trunc() override;

private:
  enum { kNone = 0, kReading = 1, kWriting = 2 };
  // Before a read or a write: a change of direction is preceded by a seek, as streams need.
  void Turn(int to);
  void Advance(size_t done, size_t asked);

  FILE* f_ = nullptr;
  char* buf_ = nullptr;
  int64_t pos_ = -1;  // where the stream stands; -1 when not known
  int last_ = kNone;
};
