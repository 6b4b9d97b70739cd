// Writes to another file gathered in one block: the walks over every record write a few bytes at a
// time, and each would otherwise be a system call. Seeks inside the block move in it without writing.
#pragma once
#include <cstdint>
#include <memory>

#include "foundation/ABlockBuffer.h"
#include "foundation/AFile.h"

class ABackgroundJob;

class ABufferedFile : public ABFile {
public:
  // file is not owned and must stay open while this object writes to it; its position is taken
  // as the start. bytes is the block size (at least 4 KiB). In the background form a full block is
  // written by a thread while the next one fills: the file is left to this object until it is gone.
  explicit ABufferedFile(ABFile& file, int bytes = 1 << 20, bool background = false);
  ABufferedFile(const ABufferedFile&) = delete;
  ABufferedFile& operator=(const ABufferedFile&) = delete;
  // Writes what is left; a failure there is lost, so callers Flush or Close first.
  ~ABufferedFile() override;

  // Writes the block out and waits for it; 0 when a write (now or an earlier one) failed.
  int Flush();
  // Flushes and closes the file underneath; 0 when either failed.
  int Close() override;

  int Seek(const int64_t& pos) override;
  int64_t Tell() override { return start_ + (int64_t)cur_; }
  // Reads see what was written: the block goes out first.
  int Read(void* buf, int count) override;
  int ReadL(void* buf, int64_t count) override;
  int Write(const void* buf, int count) override;
  int WriteL(const void* buf, int64_t count) override;
  // The next count bytes of the block to be filled in place, as a write of them would go: the position
  // moves past them. Null when the block is smaller or a write failed.
  char* Room(size_t count);
  int GetLine(char* buf, int size, char delim) override;
  int64_t GetFileSize() override;
  int Trunc() override;

  // 1 while no write failed.
  int Good() const { return !failed_; }

private:
  // Moves the file underneath to pos unless it stands there.
  int Place(int64_t pos);
  // Writes the block out (or hands it to the thread) and starts the next one where this one ends.
  int Spill();
  // Waits for the block being written by the thread.
  void Settle();

  ABFile& file_;
  ABlockBuffer buf_;
  size_t size_;
  int64_t start_;     // file position of the block's first byte
  size_t cur_ = 0;    // position in the block
  size_t len_ = 0;    // bytes of the block that hold data
  int64_t filePos_;   // where the file underneath stands; -1 when not known
  int failed_ = 0;
  // The background form: the block being written, whether it failed, the thread.
  ABlockBuffer spare_;
  int spareFailed_ = 0;
  bool writing_ = false;
  std::unique_ptr<ABackgroundJob> job_;
};
