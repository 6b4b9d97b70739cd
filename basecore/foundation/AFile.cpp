/*
 * Supplies the transfer and line loops shared by binary files, and two concrete forms, one over a
 * descriptor and one over a C stream. The base loops cut 64-bit counts into int-sized calls of the
 * virtual ReadPiece and Write. The descriptor form asks the system for its position each time,
 * while the stream form remembers it in pos_. Stream reads and writes pass through Turn first and
 * then update pos_, so that a seek to the present place can be skipped.
 */
#include "foundation/AFile.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <platcore/files.h>

namespace {
constexpr int64_t kPiece = INT_MAX;
}

int ABFile::ReadL(void* buf, int64_t count) {
  char* p = static_cast<char*>(buf);
  while (count > 0) {
    // 3000000000 bytes are asked for as 2147483647 and then 852516353; a piece that comes back
    // short only makes the loop ask again for the rest.
    int piece = (int)(count < kPiece ? count : kPiece);
    int64_t got = ReadPiece(p, piece);
    if (got <= 0) return 0;
    p += got;
    count -= got;
  }
  return 1;
}

int ABFile::WriteL(const void* buf, int64_t count) {
  const char* p = static_cast<const char*>(buf);
  while (count > 0) {
    int piece = (int)(count < kPiece ? count : kPiece);
    if (!Write(p, piece)) return 0;
    p += piece;
    count -= piece;
  }
  return 1;
}

int64_t ABFile::Remaining() {
  int64_t size = GetFileSize(), pos = Tell();
  if (size < 0 || pos < 0 || pos >= size) return 0;
  return size - pos;
}

int AFile::Open(const char* name, int mode) {
  fd_ = plat::fileOpen(name, mode);
  return fd_ >= 0 ? 1 : 0;
}

int AFile::Close() {
  if (fd_ < 0) return 0;
  int r = plat::fileClose(fd_);
  fd_ = -1;
  return r == 0 ? 1 : 0;
}

int AFile::Seek(const int64_t& pos) {
  if (fd_ < 0 || pos < 0) return 0;
  return plat::fileSeek(fd_, pos, SEEK_SET) >= 0 ? 1 : 0;
}

int64_t AFile::Tell() { return fd_ < 0 ? -1 : plat::fileSeek(fd_, 0, SEEK_CUR); }

int AFile::Read(void* buf, int count) {
  if (fd_ < 0 || count <= 0) return 0;
  // Even one byte counts as success here, so ReadL relies on the ReadPiece override below for the
  // true count.
  return plat::fileRead(fd_, buf, (size_t)count) > 0 ? 1 : 0;
}

int64_t AFile::ReadPiece(void* buf, int count) {
  if (fd_ < 0) return -1;
  return plat::fileRead(fd_, buf, (size_t)count);
}

// A write that stops short (a full disk) is a failure, not a success with lost bytes.
int AFile::Write(const void* buf, int count) {
  if (fd_ < 0 || count <= 0) return 0;
  const char* p = static_cast<const char*>(buf);
  size_t left = (size_t)count;
  while (left > 0) {
    int64_t w = plat::fileWrite(fd_, p, left);
    if (w <= 0) return 0;
    p += w;
    left -= (size_t)w;
  }
  return 1;
}

int64_t AFile::ReadAt(void* buf, int64_t count, int64_t pos) {
  if (fd_ < 0 || count < 0 || pos < 0) return -1;
  return plat::fileReadAt(fd_, buf, (size_t)count, pos);
}

int AFile::GetLine(char* buf, int size, char delim) { return ReadLineBytes(buf, size, delim); }

int ABFile::ReadLineBytes(char* buf, int size, char delim) {
  if (size < 1) return 1;
  int n = 0;
  for (;;) {
    // One byte is kept for the terminator: size 5 takes at most 4 bytes, and size 1 gives an empty
    // string without reading.
    if (n == size - 1) { buf[n] = 0; return 1; }
    // At the end of the file the bytes gathered so far stay in buf, terminated, though the result
    // is 0.
    if (!Read(buf + n, 1)) { buf[n] = 0; return 0; }
    if (buf[n] == delim || buf[n] == 0) { buf[n] = 0; return 1; }
    ++n;
  }
}

int64_t AFile::GetFileSize() { return fd_ < 0 ? -1 : plat::fileSize(fd_); }

int AFile::Trunc() {
  int64_t pos = Tell();
  if (pos < 0) return 0;
  return plat::fileTruncate(fd_, pos) == 0 ? 1 : 0;
}

AStreamFile::~AStreamFile() {
  Close();
  // The stream uses this buffer through setvbuf, so it is freed only after the close.
  std::free(buf_);
}

int AStreamFile::Open(const char* name, const char* mode, int bufSize) {
  // Close leaves buf_ in place, so an object that got its buffer cannot be opened again.
  if (buf_ || f_) return 0;
  f_ = plat::streamOpen(name, mode);
  if (!f_) return 0;
  // In append mode writes go to the end of the file wherever the stream stood, so the position is
  // left unknown and Tell asks the stream.
  pos_ = mode && std::strchr(mode, 'a') ? -1 : 0;
  last_ = kNone;
  if (bufSize < 1) bufSize = BUFSIZ;
  buf_ = static_cast<char*>(std::malloc((size_t)bufSize));
  if (!buf_) return 1;
  return std::setvbuf(f_, buf_, _IOFBF, (size_t)bufSize) == 0 ? 1 : 0;
}

int AStreamFile::Close() {
  if (!f_) return 0;
  int r = plat::streamClose(f_);
  f_ = nullptr;
  pos_ = -1;
  last_ = kNone;
  return r == 0 ? 1 : 0;
}

// A seek to where the stream stands keeps the buffer (a stream being written is not flushed);
// the change between reading and writing that the stream needs a seek for is made in Turn.
int AStreamFile::Seek(const int64_t& pos) {
  if (!f_ || pos < 0) return 0;
  // After the end of the file or an error the real seek is made even to the same place, since it
  // clears the end-of-file flag.
  if (pos == pos_ && !std::feof(f_) && !std::ferror(f_)) return 1;
  last_ = kNone;
  if (plat::streamSeek(f_, pos, SEEK_SET) != 0) {
    pos_ = -1;
    return 0;
  }
  pos_ = pos;
  return 1;
}

int64_t AStreamFile::Tell() {
  if (!f_) return -1;
  return pos_ >= 0 ? pos_ : plat::streamTell(f_);
}

void AStreamFile::Turn(int to) {
  if (last_ != kNone && last_ != to) {
    // The seek goes to where the stream already stands; it is there only because C streams require
    // one between writing and reading. With an unknown position a relative seek by 0 does the
    // same.
    if (pos_ >= 0) plat::streamSeek(f_, pos_, SEEK_SET);
    else plat::streamSeek(f_, 0, SEEK_CUR);
  }
  last_ = to;
}

void AStreamFile::Advance(size_t done, size_t asked) {
  // A short read at the end of the file keeps the position known: 100 bytes asked with 40 left
  // moves pos_ by 40. After a read error it becomes unknown.
  if (pos_ >= 0 && (done == asked || !std::ferror(f_))) pos_ += (int64_t)done;
  else pos_ = -1;
}

int AStreamFile::Read(void* buf, int count) {
  if (!f_ || count <= 0) return 0;
  Turn(kReading);
  size_t n = plat::streamRead(buf, (size_t)count, f_);
  Advance(n, (size_t)count);
  return n > 0 ? 1 : 0;
}

int AStreamFile::ReadL(void* buf, int64_t count) {
  if (count < 1) return 1;
  if (!f_) return 0;
  Turn(kReading);
  size_t n = plat::streamRead(buf, (size_t)count, f_);
  Advance(n, (size_t)count);
  return n == (size_t)count ? 1 : 0;
}

int AStreamFile::Write(const void* buf, int count) {
  if (!f_ || count <= 0) return 0;
  Turn(kWriting);
  size_t n = plat::streamWrite(buf, (size_t)count, f_);
  // How much of a short write reached the file cannot be told, so the position is dropped.
  if (n != (size_t)count) pos_ = -1;
  else Advance(n, n);
  return n == (size_t)count ? 1 : 0;
}

int AStreamFile::WriteL(const void* buf, int64_t count) {
  if (count < 1) return 1;
  if (!f_) return 0;
  Turn(kWriting);
  size_t n = plat::streamWrite(buf, (size_t)count, f_);
  if (n != (size_t)count) pos_ = -1;
  else Advance(n, n);
  return n == (size_t)count ? 1 : 0;
}

int AStreamFile::GetLine(char* buf, int size, char) {
  if (!f_ || size < 1) return 0;
  Turn(kReading);
  // fgets does not report how many bytes it took. It also stops at a newline and keeps it in buf,
  // whatever delimiter was passed.
  pos_ = -1;
  if (!std::fgets(buf, size, f_)) { buf[0] = 0; return 0; }
  return 1;
}

// Written bytes still in the buffer count: they are written out first.
int64_t AStreamFile::GetFileSize() {
  if (!f_) return -1;
  if (last_ == kWriting && std::fflush(f_) != 0) return -1;
  return plat::streamFileSize(f_);
}

int AStreamFile::Trunc() {
  if (!f_) return 0;
  int64_t pos = Tell();
  if (pos < 0) return 0;
  return plat::streamTruncate(f_, pos) == 0 ? 1 : 0;
}
