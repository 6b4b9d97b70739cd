// A file held in memory: the bytes of a file read and written through the file interface, for
// readers given bytes instead of a path. TMemFile<Base> puts the memory under any file class
// whose operations go through the virtual slots (TMemFile<AFile>, TMemFile<AMapFile>).
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/AFile.h"

template <class Base = ABFile>
class TMemFile : public Base {
public:
  TMemFile() = default;
  TMemFile(const void* bytes, size_t size) : data_(static_cast<const char*>(bytes), size) {}
  explicit TMemFile(std::string bytes) : data_(std::move(bytes)) {}
  ~TMemFile() override { open_ = false; }

  const std::string& bytes() const { return data_; }
  // Writes fail once the file would grow beyond this many bytes (a full disk); negative: no limit.
  void SetLimit(int64_t bytes) { limit_ = bytes; }

  int Close() override {
    int was = open_;
    open_ = false;
    return was;
  }
  int Seek(const int64_t& pos) override {
    if (!open_ || pos < 0) return 0;
    pos_ = pos;
    return 1;
  }
  int64_t Tell() override { return open_ ? pos_ : -1; }
  // As a descriptor file: 1 when at least one byte was read.
  int Read(void* buf, int count) override { return count > 0 && ReadPiece(buf, count) > 0 ? 1 : 0; }
  int Write(const void* buf, int count) override {
    if (!open_ || count <= 0) return 0;
    int64_t end = pos_ + count;
    if (limit_ >= 0 && end > limit_) return 0;
    if (end > (int64_t)data_.size()) data_.resize((size_t)end, '\0');
    std::memcpy(&data_[(size_t)pos_], buf, (size_t)count);
    pos_ = end;
    return 1;
  }
  using Base::GetLine;
  int GetLine(char* buf, int size, char delim) override { return this->ReadLineBytes(buf, size, delim); }
  int64_t GetFileSize() override { return open_ ? (int64_t)data_.size() : -1; }
  int Trunc() override {
    if (!open_) return 0;
    if (pos_ < (int64_t)data_.size()) data_.resize((size_t)pos_);
    return 1;
  }

protected:
  int64_t ReadPiece(void* buf, int count) override {
    if (!open_) return -1;
    if (count <= 0 || pos_ >= (int64_t)data_.size()) return 0;
    int64_t n = (int64_t)data_.size() - pos_;
    if (n > count) n = count;
    std::memcpy(buf, data_.data() + pos_, (size_t)n);
    pos_ += n;
    return n;
  }

private:
  std::string data_;
  int64_t pos_ = 0;
  int64_t limit_ = -1;
  bool open_ = true;
};

using AMemFile = TMemFile<ABFile>;
