/*
 * Keeps a file of fixed-size records in the order preamble, header, records, table directory and
 * table blocks, and marks it complete only after its layout has been checked. Each way of opening
 * runs Prepare and then Start, which either validates an existing file or writes a fresh preamble.
 * Record access moves the logical position pos_, while filePos_ remembers where the file
 * underneath stands, so most seeks cost nothing. Record writes that follow one another gather in a
 * window, which is flushed before the header, a table or the mark is written. A failed write sets
 * failed_, and that keeps Close from writing the mark.
 */
#include "zid/AUVXFile.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "foundation/ABlockBuffer.h"
#include "foundation/AFile.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXTableHeader.h"

namespace zid {
// Filled completely by geometryOf before Adopt copies it, so a header refused by Write leaves the
// object's geometry as it was. The all-zero default is what Refuse adopts.
struct RecordGeometry {
  int count = 0, stokes = 0, ifs = 0, channels = 0, freqs = 0, visSize = 0, recSize = 0;
  double freq0 = 0;
};

// Record writes held back: the window is open only while it holds bytes not yet written. Its bytes from
// start on, len of them known (written, or read from the file), those in [lo, hi) changed.
struct RecordWindow {
  // Bytes of the window; a write of half of it or more goes straight to the file.
  static constexpr size_t kBytes = (size_t)1 << 20;
  // Allocated for the first window and kept when a window closes, so the next one needs no new
  // allocation.
  ABlockBuffer bytes;
  int open = 0;
  int64_t start = 0;
  // Offsets from start, not file positions. A new window has lo at kBytes and hi at 0, so the
  // first min and max in WindowWrite take the bounds of that write.
  size_t len = 0, lo = 0, hi = 0;
  int64_t lastWriteEnd = -1;  // behind the last record write, -1 before the first

  int64_t end() const { return start + (int64_t)len; }
  // [p, p + n) fits in the window's room.
  bool Holds(int64_t p, int64_t n) const { return p >= start && p + n <= start + (int64_t)kBytes; }
  // [p, p + n) meets the changed bytes.
  bool Meets(int64_t p, int64_t n) const {
    return open && hi > lo && p < start + (int64_t)hi && p + n > start + (int64_t)lo;
  }
  // Leaves lastWriteEnd alone, so a write that continues the flushed ones can open the next window
  // at once.
  void Close() {
    open = 0;
    len = lo = hi = 0;
  }
};
}  // namespace zid

namespace {

using Geometry = zid::RecordGeometry;
using Window = zid::RecordWindow;

// The record geometry of a header, or 0 and the reason when it is out of range.
int geometryOf(const AUVXHeader& h, Geometry& g, CString& why) {
  int stokes = h.stokes.nStokes;
  if (h.count < 0) { why.Format("record count %d is negative", (int)h.count); return 0; }
  if (stokes < 1 || stokes > zid::kMaxStokes) {
    why.Format("Stokes count %d is out of range 1..%d", stokes, zid::kMaxStokes);
    return 0;
  }
  if (h.IFs < 0 || h.IFs > zid::kMaxIFs) { why.Format("IF count %d is out of range", (int)h.IFs); return 0; }
  if (h.channels < 0) { why.Format("channel count %d is negative", (int)h.channels); return 0; }
  // Without IFs the channels count alone: 0 IFs of 64 channels give 64 frequencies, 2 IFs give
  // 128, and with 4 Stokes products that makes 512 values per record.
  long long f = h.IFs ? (long long)h.IFs * h.channels : (long long)h.channels;
  long long vis = (long long)zid::kComplexSize * stokes * f;
  // Tested in 64 bits before the casts to int below, which therefore lose nothing.
  if (vis + zid::kGroupSize > INT_MAX) {
    why.Format("record size of %d IFs, %d channels and %d Stokes products is too large", (int)h.IFs,
               (int)h.channels, stokes);
    return 0;
  }
  g.count = h.count;
  g.stokes = stokes;
  g.ifs = h.IFs;
  g.channels = h.channels;
  g.freq0 = h.freq0;
  g.freqs = (int)f;
  g.visSize = (int)vis;
  g.recSize = (int)vis + zid::kGroupSize;
  return 1;
}

}  // namespace

void AUVXFile::Adopt(const Geometry& g) {
  count_ = g.count;
  stokes_ = (short)g.stokes;
  ifs_ = (short)g.ifs;
  channels_ = g.channels;
  freq0_ = g.freq0;
  freqs_ = g.freqs;
  visSize_ = g.visSize;
  recSize_ = g.recSize;
}

AUVXFile::AUVXFile() : win_(new Window) {}

// Close comes first because it still needs the file to flush held records and write the mark. A
// file being written is thus completed on destruction if it qualifies, unless Abandon was called
// before.
AUVXFile::~AUVXFile() {
  Close();
  ReleaseFile();
}

// Drops any bytes still held in the window, so callers close or flush first. The borrowed flag
// must be tested before flags_ is cleared.
void AUVXFile::ReleaseFile() {
  if (file_ && !(flags_ & kBorrowed)) delete file_;
  file_ = nullptr;
  flags_ = 0;
  win_->Close();
  win_->bytes.Reset(0);
}

// A file open for reading is closed and replaced, but one being written is refused so that it is
// not ended by accident. Apart from that refusal, all state of the previous file is reset,
// including failed_.
int AUVXFile::Prepare() {
  if (flags_ & kWriting) {
    error_ = "the file object is already open for writing";
    return 0;
  }
  Close();
  ReleaseFile();
  dataStart_ = count_ = channels_ = freqs_ = recSize_ = visSize_ = 0;
  stokes_ = ifs_ = 0;
  freq0_ = 0;
  tablesOffset_ = 0;
  headerWritten_ = failed_ = posLost_ = 0;
  error_.Empty();
  direct_ = 0;
  pos_ = 0;
  // Unknown positions: the next Place has to seek, and the first record write goes straight to the
  // file.
  filePos_ = win_->lastWriteEnd = -1;
  return 1;
}

int AUVXFile::Open(const char* path, int write) {
  if (!Prepare()) return 0;
  AFile* f = new AFile;
  // Stored before the open is tried, so that the object is deleted by ReleaseFile even when
  // opening fails.
  file_ = f;
  if (!f->Open(path, write ? 0x8101 : 0x8001)) return Refuse(CString("cannot open ") + (path ? path : ""));
  // Set only after success, because Refuse closes the file whenever this flag is set.
  flags_ |= kOpen;
  return Start(write);
}

int AUVXFile::OpenBuff(const char* path, int write, int bufferSize) {
  if (!Prepare()) return 0;
  AStreamFile* f = new AStreamFile;
  file_ = f;
  if (!f->Open(path, write ? "wb+" : "rb+", bufferSize)) return Refuse(CString("cannot open ") + (path ? path : ""));
  flags_ |= kOpen;
  return Start(write);
}

int AUVXFile::Attach(ABFile* file, int write, int own) {
  if (!Prepare()) return 0;
  // Prepare has already closed the previous file here, so a null argument leaves the object
  // closed.
  if (!file) {
    error_ = "no file to attach";
    return 0;
  }
  file_ = file;
  flags_ = (own ? 0 : kBorrowed) | kOpen;
  // The owner may use a borrowed file beside this object.
  direct_ = own ? 0 : 1;
  return Start(write);
}

int AUVXFile::Start(int write) {
  if (!write) return InitForRead();
  // No mark and no directory until they are earned, whatever an attached file held before.
  char pre[16] = {};
  int32_t start = zid::kDataStart;
  std::memcpy(pre + zid::kOfsDataStart, &start, 4);
  if (!file_->Seek(zid::kOfsMark) || !file_->Write(pre, sizeof(pre))) return Refuse("cannot write the preamble");
  pos_ = filePos_ = sizeof(pre);
  dataStart_ = zid::kDataStart;
  // Set last: if the preamble fails, Close has no mark to write.
  flags_ |= kWriting;
  return 1;
}

// Leaves the object closed, with no geometry; a borrowed file is left open to its owner and
// let go.
int AUVXFile::Refuse(const CString& why) {
  error_ = why;
  Adopt(Geometry());
  dataStart_ = 0;
  tablesOffset_ = 0;
  if (file_ && (flags_ & kBorrowed)) {
    file_ = nullptr;
    flags_ = 0;
    return 0;
  }
  // An owned file object stays in file_ with its flags cleared: calls treat it as closed, and the
  // next ReleaseFile deletes it.
  if (file_ && (flags_ & kOpen)) file_->Close();
  flags_ &= ~(kOpen | kWriting);
  return 0;
}

// failed_ stays set until Prepare clears it, while error_ keeps just the latest reason.
void AUVXFile::Fail(const CString& why) {
  failed_ = 1;
  error_ = why;
}

int AUVXFile::InitForRead() {
  char pre[16];
  if (!file_->Seek(0) || !file_->ReadL(pre, sizeof(pre))) return Refuse("the file is too short for a ZID file");
  int32_t mark, start;
  int64_t dir;
  // The fields are copied out because a char array need not be aligned for integers.
  std::memcpy(&mark, pre + zid::kOfsMark, 4);
  std::memcpy(&start, pre + zid::kOfsDataStart, 4);
  std::memcpy(&dir, pre + zid::kOfsTables, 8);
  if (mark != zid::kCompleteMark)
    return Refuse("no completion mark: the file was not closed after writing, or is no ZID file");
  AUVXHeader h;
  if (!file_->ReadL(&h, sizeof(h))) return Refuse("the ZID header is incomplete");
  Geometry g;
  CString why;
  if (!geometryOf(h, g, why)) return Refuse(why);
  if (start < zid::kDataStart) {
    why.Format("data start %d lies inside the header", (int)start);
    return Refuse(why);
  }
  // CheckLayout works on the members, so they are set before it runs; Refuse wipes them again if
  // it fails.
  dataStart_ = start;
  tablesOffset_ = dir;
  Adopt(g);
  pos_ = filePos_ = (int64_t)sizeof(pre) + (int64_t)sizeof(h);
  if (!CheckLayout(FileSize())) return Refuse(error_);
  return 1;
}

int64_t AUVXFile::FileSize() {
  if (!file_) return -1;
  if (!FlushWindow()) return -1;
  int64_t p = file_->Tell();
  if (p >= 0 && !file_->Seek(p)) return -1;  // a stream writes out its buffer here
  return file_->GetFileSize();
}

// Run both on opening for reading and before the mark is written, so a marked file has passed the
// same tests a reader applies. With data start 1000 and 40 records of 100 bytes, the records end
// at 5000: a shorter file is truncated, and a directory must start exactly there.
int AUVXFile::CheckLayout(int64_t size) {
  if (size < 0) {
    error_ = "the file length is not known";
    return 0;
  }
  int64_t end = RecordsEnd();
  if (end > size) {
    error_.Format("the file is truncated: %lld bytes of %d records need %lld bytes, the file has %lld",
                  (long long)(end - dataStart_), count_, (long long)end, (long long)size);
    return 0;
  }
  // Every reader of the frequencies makes a list of them; a file without records still has to
  // hold as many bytes as that list.
  if ((int64_t)freqs_ * (int64_t)sizeof(double) > size) {
    error_.Format("%d IFs of %d channels make %d frequencies, more than a file of %lld bytes can describe",
                  (int)ifs_, channels_, freqs_, (long long)size);
    return 0;
  }
  // Zero means that there are no tables, and nothing more is left to check.
  if (tablesOffset_ == 0) return 1;
  if (tablesOffset_ < end) {
    error_.Format("the table directory at %lld lies inside the records", (long long)tablesOffset_);
    return 0;
  }
  if (tablesOffset_ != end) {
    error_.Format("the table directory at %lld does not follow the last record, which ends at %lld",
                  (long long)tablesOffset_, (long long)end);
    return 0;
  }
  if (tablesOffset_ > size - zid::kDirectorySize) {
    error_.Format("the table directory at %lld runs past the end of the file", (long long)tablesOffset_);
    return 0;
  }
  AUVXTableHeader dir;
  return dir.Load(*this) && dir.CheckBlocks(*this);
}

// A second call finds kOpen cleared and returns 1. A borrowed file is closed here as well;
// borrowing only spares it the delete.
int AUVXFile::Close() {
  if (!file_ || !(flags_ & kOpen)) return 1;
  // Must precede the mark: a failed flush sets failed_, and WriteMark then refuses.
  int ok = FlushWindow();
  if (flags_ & kWriting) {
    flags_ &= ~kWriting;
    // WriteMark stands first in the condition so that it runs, and sets its reason, even after a
    // failed flush. It needs kOpen still set for the layout check.
    ok = WriteMark() && ok;
  }
  flags_ &= ~kOpen;
  if (!file_->Close()) {
    if (ok) error_ = "closing the file failed";
    ok = 0;
  }
  win_->bytes.Reset(0);
  return ok;
}

// Held records still go out, with the result ignored; clearing kWriting keeps a later Close from
// writing the mark.
void AUVXFile::Abandon() {
  if (file_ && (flags_ & kOpen)) FlushWindow();
  win_->bytes.Reset(0);
  flags_ &= ~kWriting;
  if (file_ && (flags_ & kOpen)) file_->Close();
  flags_ &= ~kOpen;
}

int AUVXFile::WriteMark() {
  CString why;
  if (failed_) {
    error_ = CString("not marked complete: ") + error_;
    return 0;
  }
  if (!headerWritten_) {
    error_ = "not marked complete: no header was written";
    return 0;
  }
  if (!CheckLayout(FileSize())) {
    error_ = CString("not marked complete: ") + error_;
    return 0;
  }
  int32_t mark = zid::kCompleteMark;
  // The seek and write below bypass Place, so the remembered position would be stale.
  filePos_ = -1;
  if (!file_->Seek(zid::kOfsMark) || !file_->Write(&mark, 4)) {
    Fail("the completion mark could not be written");
    return 0;
  }
  return 1;
}

int AUVXFile::Write(AUVXHeader& header) {
  if (!file_ || !(flags_ & kOpen)) {
    error_ = "the file is not open";
    return 0;
  }
  Geometry g;
  CString why;
  if (!geometryOf(header, g, why)) {
    error_ = CString("header refused: ") + why;
    return 0;
  }
  int start = dataStart_ ? dataStart_ : zid::kDataStart;
  int64_t end = (int64_t)start + (int64_t)g.count * g.recSize;
  // Once tables exist, the records must keep their total size. With tables at 5000 and data start
  // 1000, 40 records of 100 bytes or 20 of 200 are accepted, while 39 or 41 of 100 are refused.
  if (tablesOffset_ != 0 && end > tablesOffset_) {
    error_ = "header refused: its records would run into the tables";
    return 0;
  }
  // The directory stays directly behind the last record.
  if (tablesOffset_ != 0 && end < tablesOffset_) {
    error_.Format("header refused: its records would end at %lld, before the table directory at %lld",
                  (long long)end, (long long)tablesOffset_);
    return 0;
  }
  if (!Seek(zid::kOfsHeader)) {
    Fail("cannot seek to the header");
    return 0;
  }
  if (!RawWrite(&header, sizeof(header))) return 0;
  // Adopted only after the header was written, so a failed write keeps the old geometry.
  Adopt(g);
  headerWritten_ = 1;
  return 1;
}

int AUVXFile::SeekUVGroup(int n) { return Seek((int64_t)dataStart_ + (int64_t)n * recSize_); }

int AUVXFile::SeekUVVis(int n) { return Seek((int64_t)dataStart_ + (int64_t)n * recSize_ + zid::kGroupSize); }

// Stokes products run fastest: with 4 of them, channel 3 and product 1 select value 13 of the
// record.
int AUVXFile::SeekZIDComplex(int n, int k, int s) {
  int64_t value = (int64_t)stokes_ * k + s;
  return Seek((int64_t)dataStart_ + (int64_t)n * recSize_ + zid::kGroupSize + zid::kComplexSize * value);
}

// Channels run within each IF: with 64 channels, IF 1 and channel 3 become index 67.
int AUVXFile::SeekZIDComplex(int n, int i, int c, int s) {
  return SeekZIDComplex(n, (int)((int64_t)channels_ * i + c), s);
}

// Normally just records the position, so success says nothing about the file's length. In direct
// mode the file moves at once, because the caller may be using it too. After a failure posLost_
// blocks reads and makes the next write fail.
int AUVXFile::Seek(__int64 position) {
  if (!file_ || !(flags_ & kOpen)) return 0;
  if (direct_) {
    int r = file_->Seek(position);
    posLost_ = !r;
    return r;
  }
  posLost_ = position < 0;
  if (posLost_) return 0;
  pos_ = position;
  return 1;
}

__int64 AUVXFile::GetPos() {
  if (!file_ || !(flags_ & kOpen)) return -1;
  return direct_ ? file_->Tell() : pos_;
}

int AUVXFile::Read(void* buffer, int n) {
  if (!file_ || !(flags_ & kOpen) || posLost_ || n < 0) return 0;
  if (n == 0) return 1;
  if (direct_) return file_->ReadL(buffer, n);
  int r = WindowRead(buffer, n);
  // -1 means the window has no part in this read, and the file supplies the bytes.
  return r >= 0 ? r : FileRead(buffer, n);
}

int AUVXFile::WindowRead(void* buffer, int n) {
  Window& w = *win_;
  if (!w.open) return -1;
  if (w.Holds(pos_, n)) {
    // The range fits the window's room but runs past its valid bytes, so the rest is loaded from
    // the file behind them.
    if (pos_ + n > w.end() && !FillWindow()) return 0;
    if (pos_ + n > w.end()) return 0;  // beyond the end of the file
    std::memcpy(buffer, w.bytes.get() + (pos_ - w.start), (size_t)n);
    pos_ += n;
    return 1;
  }
  // Changed bytes that the read would miss go out first.
  if (w.Meets(pos_, n) && !FlushWindow()) return 0;
  // The window may stay open: outside its changed range the file already has the right bytes.
  return -1;
}

int AUVXFile::ReadUVGroups(int first, int count, void* buffer) {
  // Read takes its length as an int, so the product is checked in 64 bits first.
  if (first < 0 || count < 1 || recSize_ < 1 || (int64_t)count * recSize_ > INT_MAX) return 0;
  return SeekUVGroup(first) && Read(buffer, count * recSize_);
}

int AUVXFile::Write(const void* buffer, int n) {
  if (!file_ || !(flags_ & kOpen) || n < 0) return 0;
  if (n == 0) return 1;
  if (tablesOffset_ != 0 && !posLost_) {
    // Records are never written over the tables behind them.
    int64_t p = direct_ ? file_->Tell() : pos_;
    // With tables at 5000, 100 bytes at 4900 still fit, while the same write at 4901 is refused
    // and marks the file failed.
    if (p < 0 || p + n > tablesOffset_) {
      Fail("a write would run into the table directory");
      return 0;
    }
  }
  // Writes before the record area are never held back, and a lost position goes to RawWrite so
  // that the failure is recorded.
  if (direct_ || posLost_ || pos_ < dataStart_) return RawWrite(buffer, n);
  return WindowWrite(buffer, n);
}

int AUVXFile::RawWrite(const void* buffer, int n) {
  if (posLost_) {
    Fail("a write was asked for after a failed seek");
    return 0;
  }
  if (direct_) {
    if (!file_->Write(buffer, n)) {
      Fail("a write to the file failed");
      return 0;
    }
    return 1;
  }
  // Held bytes go out first; flushed later, they could overwrite what is written here.
  if (!FlushWindow()) return 0;
  if (!FileWrite(buffer, n)) {
    Fail("a write to the file failed");
    return 0;
  }
  return 1;
}

int AUVXFile::Flush() {
  if (!file_ || !(flags_ & kOpen)) return 1;
  return FlushWindow();
}

ABFile* AUVXFile::GetFile() {
  if (file_ && (flags_ & kOpen) && !direct_) {
    // Direct reads and writes no longer look at the window, so nothing may stay in it. Direct mode
    // lasts until the object is opened again.
    FlushWindow();
    if (!posLost_) Place(pos_);
    direct_ = 1;
  }
  return file_;
}

ABFile* AUVXFile::Raw() {
  if (direct_) return file_;
  if (!FlushWindow() || !Place(pos_)) return nullptr;
  // The caller is about to move the file, so its position counts as unknown until Resync.
  filePos_ = -1;
  return file_;
}

void AUVXFile::Resync() {
  if (direct_) return;
  int64_t p = file_->Tell();
  filePos_ = p;
  // If the position cannot be told, pos_ keeps its old value and the negative filePos_ forces a
  // seek next time.
  if (p >= 0) pos_ = p;
}

// Skips the seek when the file already stands at p. After a failure the position is unknown, so
// the next call seeks again.
int AUVXFile::Place(int64_t p) {
  if (filePos_ == p) return 1;
  if (!file_->Seek(p)) {
    filePos_ = -1;
    return 0;
  }
  filePos_ = p;
  return 1;
}

// pos_ advances only on success; a failed read may have moved the file, hence the unknown
// filePos_.
int AUVXFile::FileRead(void* buffer, int64_t n) {
  if (!Place(pos_) || !file_->ReadL(buffer, n)) {
    filePos_ = -1;
    return 0;
  }
  pos_ += n;
  filePos_ = pos_;
  return 1;
}

int AUVXFile::FileWrite(const void* buffer, int64_t n) {
  if (!Place(pos_) || !file_->WriteL(buffer, n)) {
    filePos_ = -1;
    return 0;
  }
  pos_ += n;
  filePos_ = pos_;
  return 1;
}

int AUVXFile::WindowWrite(const void* buffer, int n) {
  Window& w = *win_;
  // A write that leaves the window's room ends that window; whether a new one opens is decided
  // below.
  if (w.open && !w.Holds(pos_, n) && !FlushWindow()) return 0;
  if (!w.open) {
    // A write that follows the last one, with at most a quarter of the window between them, opens the window;
    // the first write after a jump, and a large one, go out at once.
    const int follows =
        w.lastWriteEnd >= 0 && pos_ >= w.lastWriteEnd && pos_ - w.lastWriteEnd <= (int64_t)Window::kBytes / 4;
    // If the last write ended at 10000, a write at 12000 can open a window, but one at 9000 or
    // 300000 goes out directly, the latter being more than 262144 bytes ahead. When the buffer
    // cannot be allocated, the write also goes out directly.
    if (!follows || (size_t)n > Window::kBytes / 2 || (!w.bytes.get() && !w.bytes.Reset(Window::kBytes))) {
      if (!FileWrite(buffer, n)) {
        Fail("a write to the file failed");
        return 0;
      }
      w.lastWriteEnd = pos_;
      return 1;
    }
    w.open = 1;
    w.start = pos_;
    w.len = 0;
    w.lo = Window::kBytes;
    w.hi = 0;
  }
  // For a window starting at 10000 with 100 valid bytes, a write at 10300 gives offset 300 and
  // leaves a gap of 200 bytes to fill.
  const size_t at = (size_t)(pos_ - w.start);
  if (at > w.len) {
    // The bytes between come from the file; past its end they are zero, as a gap reads.
    if (!FillWindow()) return 0;
    if (at > w.len) {
      std::memset(w.bytes.get() + w.len, 0, at - w.len);
      w.len = at;
    }
  }
  std::memcpy(w.bytes.get() + at, buffer, (size_t)n);
  w.len = std::max(w.len, at + (size_t)n);
  // One range covers all changes, and the flush writes everything between lo and hi. That is why
  // gaps must hold valid bytes first.
  w.lo = std::min(w.lo, at);
  w.hi = std::max(w.hi, at + (size_t)n);
  pos_ += n;
  w.lastWriteEnd = pos_;
  return 1;
}

// Reads only behind the valid bytes, so changed ones are not overwritten. At the end of the file
// it returns 1 with len unchanged, and callers must compare len again.
int AUVXFile::FillWindow() {
  Window& w = *win_;
  const int64_t from = w.end();
  const int64_t size = file_->GetFileSize();
  if (size < 0) {
    Fail("the file length is not known");
    return 0;
  }
  const int64_t n = std::min<int64_t>((int64_t)(Window::kBytes - w.len), size - from);
  if (n <= 0) return 1;
  if (!Place(from) || !file_->ReadL(w.bytes.get() + w.len, n)) {
    filePos_ = -1;
    Fail("a read of the file failed");
    return 0;
  }
  filePos_ = from + n;
  w.len += (size_t)n;
  return 1;
}

int AUVXFile::FlushWindow() {
  Window& w = *win_;
  if (!w.open) return 1;
  const int64_t at = w.start + (int64_t)w.lo;
  const int64_t n = w.hi > w.lo ? (int64_t)(w.hi - w.lo) : 0;
  const char* bytes = w.bytes.get() + w.lo;
  // The range is taken before this call, which zeroes it; the buffer itself stays. The window is
  // closed even if the write fails, so the same bytes are not tried again.
  w.Close();
  if (n == 0) return 1;
  if (!Place(at) || !file_->WriteL(bytes, n)) {
    filePos_ = -1;
    Fail("a write to the file failed");
    return 0;
  }
  filePos_ = at + n;
  return 1;
}

// The result is dropped to allow chained calls: a refusal shows in ErrorText, a failed write also
// in Failed.
AUVXFile& AUVXFile::AddTable(AUVXTable& table) {
  PutTable(table, 0);
  return *this;
}

int AUVXFile::PutTable(AUVXTable& table, int replace) {
  if (!file_ || !(flags_ & kOpen)) {
    error_ = "the file is not open";
    return 0;
  }
  AUVXTableHeader dir;
  if (!dir.Load(*this)) return 0;
  // Without replace, a table is appended even if its id is already in the directory.
  int k = replace ? dir.HasTable(table.id()) : -1;
  if (k < 0 && dir.nTables >= zid::kMaxTables) {
    error_.Format("the table directory is full (%d tables)", zid::kMaxTables);
    return 0;
  }
  // The first table needs a directory in place before the end of the blocks can be worked out from
  // tablesOffset_.
  if (tablesOffset_ == 0 && !dir.Save(*this)) return 0;
  int size = table.GetSize();
  int64_t end = dir.EndOfBlocks(tablesOffset_);
  int64_t pos = end;
  if (k >= 0) {
    // A 100-byte block with another behind it takes 80 new bytes in place, but 120 go to the end.
    // If it is the last block, the 120 stay at its offset.
    const AUVXTableItem e = dir(k);
    // A block grows in place only when nothing follows it.
    if (size <= e.size() || e.offset() + e.size() == end) pos = e.offset();
  }
  ABFile* raw = Seek(pos) ? Raw() : nullptr;
  if (!raw) {
    Fail(CString("cannot seek to the block of table ") + table.IDtoStr());
    return 0;
  }
  int stored = table.store(*raw);
  // Done before the result is checked, so the position is known again after a failed store too.
  Resync();
  if (!stored) {
    Fail(CString("cannot write table ") + table.IDtoStr());
    return 0;
  }
  if (k < 0) k = dir.nTables++;
  // Changed only after the block was stored, so a failed store leaves the saved directory with its
  // old entry.
  dir(k) = AUVXTableItem(table.id(), pos, size);
  return dir.Save(*this);
}

AUVXTable* AUVXFile::GetTable(const CString& code) {
  if (!file_ || !(flags_ & kOpen)) return nullptr;
  AUVXTableHeader dir;
  if (!dir.Load(*this)) return nullptr;
  int k = dir.HasTable(code);
  if (k < 0) return nullptr;
  const AUVXTableItem e = dir(k);
  ABFile* raw = Seek(e.offset()) ? Raw() : nullptr;
  if (!raw) {
    error_.Format("cannot seek to table %s", code.GetString());
    return nullptr;
  }
  AUVXTable* t = new AUVXTable;
  int loaded = t->Load(*raw, e.size());
  Resync();
  // The loaded table must carry the code found in the low 16 bits of its directory id; otherwise
  // the block does not belong to the entry.
  if (!loaded || t->code() != (e.id() & 0xFFFF)) {
    delete t;
    error_.Format("table %s is damaged", code.GetString());
    return nullptr;
  }
  return t;
}
