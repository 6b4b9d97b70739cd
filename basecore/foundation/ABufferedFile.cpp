/*
 * Gathers small writes in a memory block that stands for the file range from start_, and passes it
 * to the file underneath when it fills, when a seek leaves it or when a read needs the data. Spill
 * ends a block, Settle waits for one being written by the thread, and Flush does both. In the
 * background form two buffers change places, and the file and filePos_ belong to the thread until
 * Settle returns. A failure stays in failed_ for the life of the object.
 */
#include "foundation/ABufferedFile.h"

#include <algorithm>
#include <cstring>

#include "foundation/ABackgroundJob.h"

ABufferedFile::ABufferedFile(ABFile& file, int bytes, bool background)
    : file_(file), size_((size_t)std::max(bytes, 4096)), start_(file.Tell()), filePos_(start_) {
  if (!buf_.Reset(size_) || start_ < 0) failed_ = 1;
  // Without the second block job_ stays null, and Spill writes in the caller's thread.
  if (background && spare_.Reset(size_)) job_.reset(new ABackgroundJob);
}

ABufferedFile::~ABufferedFile() {
  Flush();
  job_.reset();
}

int ABufferedFile::Place(int64_t pos) {
  if (filePos_ == pos) return 1;
  if (!file_.Seek(pos)) return 0;
  filePos_ = pos;
  return 1;
}

void ABufferedFile::Settle() {
  if (!writing_) return;
  job_->Wait();
  writing_ = false;
  // The thread sets spareFailed_, so it is read only after the wait.
  if (spareFailed_) failed_ = 1;
}

int ABufferedFile::Spill() {
  if (len_ > 0 && job_) {
    // The block before must be done first: the thread reads spare_ until then, and the swap would
    // change the bytes under it.
    Settle();
    if (!failed_) {
      buf_.swap(spare_);
      const int64_t at = start_;
      const size_t n = len_;
      writing_ = true;
      // Only the thread uses the file and its position until it is settled.
      job_->Start([this, at, n] {
        spareFailed_ = !Place(at) || !file_.WriteL(spare_.get(), (int64_t)n);
        filePos_ = spareFailed_ ? -1 : at + (int64_t)n;
      });
    }
  } else if (len_ > 0) {
    if (!failed_ && (!Place(start_) || !file_.WriteL(buf_.get(), (int64_t)len_))) failed_ = 1;
    filePos_ = failed_ ? -1 : start_ + (int64_t)len_;
  }
  // The next block starts at the position, not at the end of the data. After a seek back, with
  // start_ 1000, len_ 300 and cur_ 100, bytes 1000 to 1299 go out and start_ becomes 1100.
  start_ += (int64_t)cur_;
  cur_ = len_ = 0;
  return !failed_;
}

int ABufferedFile::Flush() {
  Spill();
  Settle();
  return !failed_;
}

int ABufferedFile::Close() {
  int ok = Flush();
  return file_.Close() && ok;
}

int ABufferedFile::Seek(const int64_t& pos) {
  if (pos < 0) return 0;
  // The end of the data counts as inside, so appending goes on in the same block.
  if (pos >= start_ && pos <= start_ + (int64_t)len_) {
    cur_ = (size_t)(pos - start_);
    return 1;
  }
  if (!Spill()) return 0;
  start_ = pos;
  return 1;
}

int ABufferedFile::Write(const void* buf, int count) {
  if (count <= 0 || failed_) return 0;
  return WriteL(buf, count);
}

int ABufferedFile::WriteL(const void* buf, int64_t count) {
  if (count <= 0) return count == 0;
  if (failed_) return 0;
  const char* p = static_cast<const char*>(buf);
  // With a 4096-byte block and cur_ at 4000, 200 bytes spill the block and are then buffered,
  // while 5000 go directly. Only the direct write needs the full Flush, because it uses the file
  // from this thread.
  if ((size_t)count > size_ - cur_) {
    // Larger than the block: straight through, after the blocks before.
    if ((size_t)count >= size_ ? !Flush() : !Spill()) return 0;
    if ((size_t)count >= size_) {
      if (!Place(start_) || !file_.WriteL(p, count)) {
        failed_ = 1;
        filePos_ = -1;
        return 0;
      }
      start_ += count;
      filePos_ = start_;
      return 1;
    }
  }
  std::memcpy(buf_.get() + cur_, p, (size_t)count);
  cur_ += (size_t)count;
  len_ = std::max(len_, cur_);
  return 1;
}

char* ABufferedFile::Room(size_t count) {
  if (failed_ || count > size_) return nullptr;
  if (count > size_ - cur_ && !Spill()) return nullptr;
  char* p = buf_.get() + cur_;
  // The bytes count as data at once, so the caller must fill them before another call can spill
  // the block.
  cur_ += count;
  len_ = std::max(len_, cur_);
  return p;
}

int ABufferedFile::Read(void* buf, int count) {
  if (count <= 0) return 0;
  return ReadL(buf, count);
}

int ABufferedFile::ReadL(void* buf, int64_t count) {
  if (!Flush() || !Place(start_)) return 0;
  int ok = file_.ReadL(buf, count);
  // A read that failed may have moved the file by an unknown amount, so its position is asked for
  // instead of computed.
  start_ = filePos_ = file_.Tell();
  return ok && start_ >= 0;
}

int ABufferedFile::GetLine(char* buf, int size, char delim) {
  if (!Flush() || !Place(start_)) return 0;
  int ok = file_.GetLine(buf, size, delim);
  start_ = filePos_ = file_.Tell();
  return ok;
}

int64_t ABufferedFile::GetFileSize() {
  Settle();
  int64_t size = file_.GetFileSize();
  // Data still in the block may reach past the end of the file underneath.
  return std::max(size, start_ + (int64_t)len_);
}

int ABufferedFile::Trunc() {
  if (!Flush() || !Place(start_)) return 0;
  return file_.Trunc();
}
